// SIGTERM to the program while it saves (in the save dialog that single saves and batches share): the program
// ends the save as Abort does before the signal ends it. This process sends the signal to itself once the save's part
// file exists and never returns from the save dialog; expect_signal_end.sh checks afterwards that the process ended by
// the signal and that the output folder holds neither a part file nor the unfinished output. Before, the signal ended
// the program at once and the part file stayed.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/timer.h>

#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/save/save_dialog.h"
#include "documents/batch_doc.h"
#include "documents/image_doc.h"
#include "start_step/process_step.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/foundation/part_files.h"

namespace {

TEST(SignalDuringSaveTest, SigtermEndsTheSaveAsAbortDoesBeforeTheProgram) {
    if (!IsProcessStep("signal-during-save"))
        GTEST_SKIP() << "a process of its own, ended by its signal (ORVALE_PROCESS_STEP=signal-during-save)";
    const std::filesystem::path out = std::filesystem::path(std::getenv("ORVALE_TEST_HOME")) / "out";
    std::filesystem::create_directories(out);
    const std::filesystem::path target = out / "large.png";
    OrvaleApp& app = wxGetApp();
    ASSERT_TRUE(PumpUntil([&app] { return app.GetSelectedImageDoc() != nullptr; }));  // the example image
    ImageDoc& doc = *app.GetSelectedImageDoc();
    // Large enough that the save is still at work when the signal comes, however fast the machine.
    doc.SetWidth(8000, kUnitPixels);
    doc.SetOutputFileName(wxFileName(wxString::FromUTF8(target.string())));
    doc.SetOutputFormat("png");
    doc.SetFileExistsAction(kFileExistsOverwrite);

    ScopedDialogHandler handler([](wxDialog*) { return static_cast<int>(wxID_NONE); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool signalled = false;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!signalled && !PartFilesOf(target).empty()) {
            signalled = true;
            ::kill(::getpid(), SIGTERM);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << (signalled ? "the program outlived its SIGTERM" : "the save made no part file");
            std::exit(1);
        }
    });
    watcher.Start(20);
    RunSaveDialog(app.GetMainFrame(), *app.GetCurrentBatch(), false);
    ADD_FAILURE() << "the save dialog ended before the signal ended the program";
}

}  // namespace
