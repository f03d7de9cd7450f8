// The acceptance session: the real program, started in this process as a user starts it, driven step by
// step. The first process (ORVALE_SESSION=1) starts with a photo on its command line; the second one
// starts as the program does after the first one quit, in the same home. Started with no session chosen (from
// a shell rather than CTest), the program runs both, one after the other, as CTest does.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// Both sessions, each in a process of its own (this program again, with the same arguments), in a fresh home
// they share, in the language CTest gives the first; the home goes afterwards unless a session failed.
int RunBothSessions(char** argv) {
    std::string home = (std::filesystem::temp_directory_path() / "orvale-acceptance-XXXXXX").string();
    if (!mkdtemp(home.data())) {
        fprintf(stderr, "cannot make a home folder\n");
        return 1;
    }
    setenv("ORVALE_TEST_HOME", home.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "", 1);
    setenv("LANGUAGE", "", 1);
    for (const char* session : {"1", "2"}) {
        setenv("ORVALE_SESSION", session, 1);
        const pid_t child = fork();
        if (child == 0) {
            execv("/proc/self/exe", argv);
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "session %s failed; its home is kept in %s\n", session, home.c_str());
            return 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("ORVALE_SESSION"))
        return RunBothSessions(argv);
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
