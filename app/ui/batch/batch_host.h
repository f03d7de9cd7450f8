// What the batch window needs of the application: the batch commands that replace or run the current
// batch, the navigator's preview, the title, the commands' states and the method new entries copy. The
// application implements it; tests implement it with a frame of their own.
#pragma once

#include <memory>
#include <wx/string.h>

class ResizeMethod;

class BatchHost {
public:
    virtual ~BatchHost() = default;
    virtual void NewBatch() = 0;
    virtual void OpenBatchDialog() = 0;
    virtual bool CloseBatch() = 0;
    virtual void StartBatch() = 0;
    virtual void StopPreview() = 0;
    virtual void UpdateTitle() = 0;
    // A batch command has run: the menus and tools follow the batch. A host without them has nothing to do.
    virtual void UpdateCommandStates() {}
    // The batch was written to path: it joins the recent batches, where a host keeps them.
    virtual void AddRecentBatch(const wxString&) {}
    // A new copy of the method the method panel shows.
    virtual std::unique_ptr<ResizeMethod> GetCurrentMethod() = 0;
};
