// SIGTERM to the program while a dialog that a menu command opened is open: the signal ends the program at once,
// whichever dialog runs its loop. Each case is a process of its own (ORVALE_SIGNAL_DIALOG names it), checked
// afterwards by expect_signal_end.sh.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/timer.h>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/main_window/command_ids.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "documents/batch_doc.h"
#include "start_step/process_step.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/start_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int BatchCommand(BatchMenuItem item) { return static_cast<int>(kCmdFirstBatch) + item; }

struct DialogCase {
    std::string name;
    int command;  // opens the dialog
    bool inBatch;  // the command is given to a new batch that holds the example image
};

// The example image is shown when a case begins.
const std::vector<DialogCase>& DialogCases() {
    static const std::vector<DialogCase> cases = {
        {"about", wxID_ABOUT, false},
        {"save-as", wxID_SAVEAS, false},
        {"open-file-chooser", wxID_OPEN, false},
        {"batch-settings", BatchCommand(kBatchMenuRun), true},
        {"batch-close-question", BatchCommand(kBatchMenuClose), true},
    };
    return cases;
}

// A new batch takes the example image, opened again once the batch is shown.
bool PutExampleInNewBatch() {
    OrvaleApp& app = wxGetApp();
    MainFrame* frame = app.GetMainFrame();
    PostMenuCommand(frame, BatchCommand(kBatchMenuNew));
    if (!PumpUntil([&app] { return app.IsBatchMode(); }, kStartStateDeadline))
        return false;
    PostMenuCommand(frame, kCmdOpenGivenFile, frame->GetExampleImagePath().GetFullPath());
    if (!PumpUntil([&app] { return app.GetSelectionCount() == 1; }, kStartStateDeadline))
        return false;
    PostMenuCommand(frame, BatchCommand(kBatchMenuAddPendingImage));
    return PumpUntil([&app] { return app.GetCurrentBatch()->GetEntryCount() == 1; }, kStartStateDeadline);
}

const DialogCase* ChosenCase() {
    const char* chosen = std::getenv("ORVALE_SIGNAL_DIALOG");
    for (const DialogCase& dialogCase : DialogCases()) {
        if (chosen && dialogCase.name == chosen)
            return &dialogCase;
    }
    return nullptr;
}

TEST(SignalInDialogTest, SigtermEndsTheProgramWhileADialogIsOpen) {
    if (!IsProcessStep("signal-in-dialog"))
        GTEST_SKIP() << "a process of its own, ended by its signal (ORVALE_PROCESS_STEP=signal-in-dialog)";
    const DialogCase* dialogCase = ChosenCase();
    ASSERT_NE(dialogCase, nullptr) << "ORVALE_SIGNAL_DIALOG names no case";
    fs::create_directories(fs::path(std::getenv("ORVALE_TEST_HOME")) / "out");
    ASSERT_TRUE(ReturnToStartState());
    if (dialogCase->inBatch) {
        ASSERT_TRUE(PutExampleInNewBatch());
    }
    DialogPrompt toolkitDialogs;
    ScopedPrompt scoped(toolkitDialogs);
    std::optional<Clock::time_point> opened;
    ScopedDialogHandler handler([&opened](wxDialog*) {
        opened = Clock::now();
        return static_cast<int>(wxID_NONE);
    });
    // The dialog runs its own loop: a timer sends the signal from inside it, once the dialog has had a moment
    // to show, and waits for its effect, with deadlines of its own.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    std::optional<Clock::time_point> signalled;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (opened && !signalled && Clock::now() > *opened + std::chrono::milliseconds(300)) {
            signalled = Clock::now();
            ::kill(::getpid(), SIGTERM);
        }
        if (signalled && Clock::now() > *signalled + std::chrono::seconds(1)) {
            ADD_FAILURE() << "the program outlived its SIGTERM by a second with the dialog open";
            std::exit(1);
        }
        if (!signalled && Clock::now() > deadline) {
            ADD_FAILURE() << "no dialog was opened";
            std::exit(1);
        }
    });
    watcher.Start(20);
    PostMenuCommand(wxGetApp().GetMainFrame(), dialogCase->command);
    PumpUntil([] { return false; }, std::chrono::seconds(90));
    ADD_FAILURE() << "the program was not ended by its signal";
}

}  // namespace
