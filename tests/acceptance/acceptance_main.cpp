// The acceptance session: the real program, started in this process as a user starts it, driven step by
// step. The first process (ORVALE_SESSION=1) starts with a photo on its command line; the second one
// starts as the program does after the first one quit, in the same home.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "session_support.h"
#include "support/app_gui/real_app_start.h"
#include "support/app_gui/toolkit_warnings.h"

namespace {

bool IsFirstSession() {
    const char* session = std::getenv("ORVALE_SESSION");
    return session && std::string(session) == "1";
}

// The photo the program is started with: a copy of the example image under a name of its own.
bool PrepareStartPhoto() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(acceptance::Photos(), error);
    fs::copy_file(acceptance::Resources() / "example.jpg", acceptance::StartPhoto(),
                  fs::copy_options::overwrite_existing, error);
    if (error)
        return false;
    setenv("ORVALE_TEST_ARGS", acceptance::StartPhoto().c_str(), 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Before the toolkit writes anything.
    if (!CatchToolkitWarnings()) {
        fprintf(stderr, "cannot catch the toolkit's warnings\n");
        return 1;
    }
    if (IsFirstSession() && std::getenv("ORVALE_TEST_HOME") && !PrepareStartPhoto()) {
        fprintf(stderr, "cannot make the start photo\n");
        return 1;
    }
    acceptance::InstallHangGuard(std::chrono::seconds(120));
    int result = RunTestsInRealApplication(argc, argv);
    // The window's close and the toolkit's clean-up come after the last step.
    for (const std::string& warning : TakeToolkitWarnings()) {
        fprintf(stderr, "toolkit warning after the session: %s\n", warning.c_str());
        result = 1;
    }
    return result;
}
