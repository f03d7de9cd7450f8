// The one way into a batch run: an image open beside the batch is offered to it, the batch settings are
// asked, copied to every entry, and the batch runs in the save dialog while the navigator's preview is
// suspended.
#pragma once

class BatchDoc;
class wxWindow;

void StartBatchRun(BatchDoc& batch, wxWindow* parent);
