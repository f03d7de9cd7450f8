// Starts the toolkit (under Xvfb when there is no display) with the program's application object, without its
// main window, before running the GUI tests. Questions go to a prompt with nothing scripted and modal dialogs
// to a guard, so that one a test did not expect fails it instead of waiting for a user.
#include <cstdio>
#include <gtest/gtest.h>
#include <wx/init.h>

#include "app/core/prompt/prompt.h"
#include "support/app_core/isolated_home.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/assert_failure.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/gui_test_app.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (done at build time) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!IsolateUserFolders()) {
        fprintf(stderr, "cannot make a temporary home folder\n");
        return 1;
    }
    wxApp::SetInstance(new GuiTestApp());
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    InstallDialogGuard();
    FailTestsOnToolkitAsserts();
    int result = 0;
    {
        ScriptedPrompt nothingScripted;
        ScopedPrompt scoped(nothingScripted);
        result = RUN_ALL_TESTS();
    }
    wxEntryCleanup();
    return result;
}
