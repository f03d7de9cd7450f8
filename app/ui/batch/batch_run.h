// The one way into a batch run: the batch settings are asked, copied to every entry, and the batch runs in
// the save dialog while the navigator's preview is suspended.
#pragma once

#include <functional>

class BatchDoc;
class wxWindow;

// Stops the navigator's preview for a run and lets it compute again afterwards. lift may come more than once
// (the save dialog lifts it when its last entry ends); only the first after suspend counts.
struct PreviewSuspension {
    std::function<void()> suspend;
    std::function<void()> lift;
};

void StartBatchRun(BatchDoc& batch, wxWindow* parent, const PreviewSuspension& suspension = {});
