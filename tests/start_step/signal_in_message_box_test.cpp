// SIGTERM to the program while a message box is open: the signal ends the program at once, the box
// notwithstanding. The box is the one Help shows when the desktop's opener finds no browser, the toolkit's own
// box with its own loop, shown when the opener ends (itself a signal). expect_signal_end.sh checks afterwards
// that the process ended by the signal.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <wx/timer.h>

#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "start_step/process_step.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A desktop's opener that finds no browser: it ends with a failure.
void PutOpenerWithoutBrowserFirstInPath() {
    const fs::path folder = fs::path(std::getenv("ORVALE_TEST_HOME")) / "bin";
    fs::create_directories(folder);
    std::ofstream(folder / "xdg-open") << "#!/bin/sh\nexit 3\n";
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    setenv("PATH", (folder.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
}

TEST(SignalInMessageBoxTest, SigtermEndsTheProgramWhileAMessageBoxIsOpen) {
    if (!IsProcessStep("signal-in-message-box"))
        GTEST_SKIP() << "a process of its own, ended by its signal (ORVALE_PROCESS_STEP=signal-in-message-box)";
    fs::create_directories(fs::path(std::getenv("ORVALE_TEST_HOME")) / "out");
    PutOpenerWithoutBrowserFirstInPath();
    DialogPrompt toolkitBoxes;
    ScopedPrompt scoped(toolkitBoxes);
    bool boxOpen = false;
    ScopedDialogHandler handler([&boxOpen](wxDialog*) {
        boxOpen = true;
        return static_cast<int>(wxID_NONE);
    });
    // The box runs its own loop: a timer sends the signal from inside it and waits for its effect, with
    // deadlines of its own.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
    std::optional<Clock::time_point> signalled;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (boxOpen && !signalled) {
            signalled = Clock::now();
            ::kill(::getpid(), SIGTERM);
        }
        if (signalled && Clock::now() > *signalled + std::chrono::seconds(10)) {
            ADD_FAILURE() << "the program outlived its SIGTERM by 10 s with a message box open";
            std::exit(1);
        }
        if (!signalled && Clock::now() > deadline) {
            ADD_FAILURE() << "Help showed no message box";
            std::exit(1);
        }
    });
    watcher.Start(20);
    PostMenuCommand(wxGetApp().GetMainFrame(), wxID_HELP);
    PumpUntil([] { return false; }, std::chrono::seconds(90));
    ADD_FAILURE() << "the program was not ended by its signal";
}

}  // namespace
