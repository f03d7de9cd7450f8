#include "app/core/help/browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <wx/utils.h>

#include "support/app_gui/event_pump.h"

namespace {

namespace fs = std::filesystem;

// PATH holds only a folder with a stand-in for the desktop's opener, which ends with the given status; both
// are put back afterwards.
class StandInOpener {
public:
    explicit StandInOpener(int status) {
        std::string pattern = (fs::temp_directory_path() / "orvale-opener-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        m_folder = pattern;
        const fs::path script = m_folder / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit "
                              << status << "\n";
        fs::permissions(script, fs::perms::owner_all);
        wxGetEnv("PATH", &m_path);
        wxSetEnv("PATH", m_folder.string());
    }
    ~StandInOpener() {
        wxSetEnv("PATH", m_path);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

private:
    fs::path m_folder;
    wxString m_path;
};

// The opener's answer comes only when it ends: without a browser ("no method available", 3) or when the
// browser it found fails (4), the failure must still reach the user.
TEST(BrowserLaunch, AnOpenerThatFindsNoBrowserReportsTheFailure) {
    for (const int status : {3, 4}) {
        SCOPED_TRACE(status);
        const StandInOpener opener(status);
        bool failed = false;
        OpenInBrowser("/no/such/help.html", [&failed] { failed = true; });
        EXPECT_TRUE(PumpUntil([&failed] { return failed; }));
    }
}

}  // namespace
