#include "real_app_start.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/init.h>
#include <wx/window.h>

#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "support/app_core/isolated_home.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/assert_failure.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/stand_in_window_manager.h"
#include "support/app_gui/toolkit_warnings.h"
#include "support/app_gui/window_manager_wait.h"

namespace {

constexpr std::chrono::seconds kWindowManagerDeadline{30};

// A home shared by the processes of a restart, or a fresh temporary one.
bool UseHome(const char* shared) {
    if (!shared)
        return IsolateUserFolders();
    const std::filesystem::path home(shared);
    std::error_code error;
    std::filesystem::create_directories(home / ".config", error);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    return !error;
}

std::vector<std::string> ProgramArguments(const char* program, const char* text) {
    std::vector<std::string> words{program};
    std::string word;
    for (const char* c = text ? text : "";; ++c) {
        if (*c == ' ' || *c == 0) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            if (*c == 0)
                break;
        } else {
            word += *c;
        }
    }
    return words;
}

}  // namespace

int RunTestsInRealApplication(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!UseHome(std::getenv("ORVALE_TEST_HOME"))) {
        fprintf(stderr, "cannot make a home folder\n");
        return 1;
    }
    std::vector<std::string> words = ProgramArguments(argv[0], std::getenv("ORVALE_TEST_ARGS"));
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    int argumentCount = static_cast<int>(words.size());
    // As the program's main does, before anything starts a thread.
    OrvaleApp::ChooseLanguage();
    // Before the toolkit starts: GLib takes one writer per process, and the toolkit looks for a window manager
    // once.
    CatchToolkitWarnings();
    if (std::getenv("ORVALE_TEST_WINDOW_MANAGER") && !StartStandInWindowManager()) {
        fprintf(stderr, "cannot start the stand-in window manager (no display?)\n");
        return 1;
    }
    // A real window manager started beside the program takes a moment to announce itself.
    if (std::getenv("ORVALE_TEST_AWAIT_WINDOW_MANAGER") && !AwaitWindowManager(kWindowManagerDeadline)) {
        fprintf(stderr, "no window manager announced itself on the display\n");
        return 1;
    }
    wxApp::SetInstance(new OrvaleApp());
    if (!wxEntryStart(argumentCount, arguments.data())) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    InstallDialogGuard();
    FailTestsOnToolkitAsserts();
    int result = 0;
    {
        ScriptedPrompt nothingScripted;
        ScopedPrompt scoped(nothingScripted);
        if (!wxTheApp->CallOnInit())
            return 1;
        result = RUN_ALL_TESTS();
        if (wxWindow* frame = wxTheApp->GetTopWindow())
            frame->Close(true);
        // The window goes at idle time, as it would leaving the event loop.
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    StopStandInWindowManager();
    return result;
}
