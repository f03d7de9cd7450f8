// Runs the real application object under Xvfb, started as a user starts it (no arguments, a fresh home), and
// then the main-window tests against its window. Questions go to a prompt with nothing scripted and modal
// dialogs to a guard, so that one a test did not expect fails it instead of waiting for a user.
#include <gtest/gtest.h>
#include <cstdio>
#include <wx/init.h>
#include <wx/window.h>

#include "app/core/prompt.h"
#include "app/corvane_app.h"
#include "support/app_core/isolated_home.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/assert_failure.h"
#include "support/app_gui/dialog_guard.h"

// The program's own entry (wxIMPLEMENT_APP) is not linked here; this is the accessor it would define.
CorvaneApp& wxGetApp() {
    return *static_cast<CorvaneApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (!IsolateUserFolders()) {
        fprintf(stderr, "cannot make a temporary home folder\n");
        return 1;
    }
    wxApp::SetInstance(new CorvaneApp());
    int programOnly = 1;
    if (!wxEntryStart(programOnly, argv)) {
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
    return result;
}
