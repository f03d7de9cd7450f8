#include <gtest/gtest.h>

#include <vector>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/front_log.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "support/app_gui/dialog_guard.h"

namespace {

struct Shown {
    wxString message;
    wxWindow* parent;
};

// While a dialog is modal, every box (a prompt's message with no parent or with the main window, the log's
// warning of a damaged file) belongs to that dialog, so that none opens beneath it.
TEST(MessageParents, BoxesShownWhileADialogIsModalAreParentedToIt) {
    DialogPrompt prompt;
    ScopedPrompt scoped(prompt);
    // The application installs this log at start-up; the test program's start-up is not the application's.
    FrontLog log;
    wxLog* const previousLog = wxLog::SetActiveTarget(&log);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Main");
    frame->Show();
    wxDialog front(frame, wxID_ANY, "Front");
    std::vector<Shown> shown;
    ScopedDialogHandler handler([&](wxDialog* dialog) {
        if (dialog != &front) {
            const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
            shown.push_back({box ? box->GetMessage() : wxString(), dialog->GetParent()});
            return static_cast<int>(wxID_OK);
        }
        front.CallAfter([&front, frame] {
            ShowWarning("no parent");
            ShowWarning("the main window", frame);
            wxLogWarning("File truncated");
            wxLogWarning("a second warning");
            wxLog::FlushActive();
            front.EndModal(wxID_OK);
        });
        return static_cast<int>(wxID_NONE);
    });
    front.ShowModal();
    wxLog::SetActiveTarget(previousLog);
    ASSERT_EQ(shown.size(), 3u);
    for (const Shown& box : shown) {
        SCOPED_TRACE(box.message.utf8_string());
        EXPECT_EQ(box.parent, &front);
    }
    EXPECT_EQ(shown[2].message, "File truncated\na second warning") << "the log's messages share one box";
    frame->Destroy();
}

}  // namespace
