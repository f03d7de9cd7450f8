/*
 * Brings the running application back to its start state. It clears the batch's modified flag
 * before closing it, so closing asks nothing, and it posts the open command only when another file
 * is shown. Then it waits until the event queue is empty and the title names the example file.
 */
#include "start_state.h"

#include <wx/app.h>
#include <wx/filename.h>

#include "app/core/main_window/command_ids.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "documents/batch_doc.h"
#include "documents/image_doc.h"
#include "support/app_gui/event_pump.h"

bool ReturnToStartState() {
    OrvaleApp& app = wxGetApp();
    MainFrame& frame = *app.GetMainFrame();
    if (app.IsBatchMode()) {
        // With the modified flag cleared, dropping the batch has nothing to ask about.
        app.GetCurrentBatch()->Modify(false);
        app.SetCurrentBatch(nullptr, true);
    }
    const wxString example = frame.GetExampleImagePath().GetFullPath();
    const ImageDoc* shown = app.GetSelectedImageDoc();
    if (!shown || shown->GetFilename() != example)
        PostMenuCommand(&frame, kCmdOpenGivenFile, example);
    // The title alone may be an earlier showing's: the queued commands, the start-up's among them, must have run.
    const wxString name = wxFileName(example).GetFullName();
    // Both conditions are needed: the title alone could still be the one from an earlier showing
    // of the same file.
    return PumpUntil([&frame, name] { return !wxTheApp->HasPendingEvents() && frame.GetTitle() == name; },
                     kStartStateDeadline);
}
