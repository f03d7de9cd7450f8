/*
 * Checks the platform helpers on the Linux host the tests run on. It covers the system-library
 * query, which has no answer here, and the warning text built from two library versions. It also
 * covers the OS version parsed from a kernel release string and the standard folders. The last
 * part is the browser-address helper, which turns local paths into percent-encoded file URLs and
 * leaves web addresses as given.
 */
#include "app/core/application/platform.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/utils.h>

#include "app/core/help/browser.h"

namespace {

TEST(PlatformTest, SystemLibraryQueryHasNoAnswerAndPasses) {
    EXPECT_EQ(QuerySystemLibraryVersion(), kUnansweredLibraryVersion);
    // The query gives the unanswered marker here, and that marker draws no warning against a
    // required version.
    EXPECT_FALSE(SystemLibraryWarning(QuerySystemLibraryVersion(), 0x0160));
}

TEST(PlatformTest, OlderLibraryIsWarnedAboutWithBothVersions) {
    EXPECT_FALSE(SystemLibraryWarning(0x0160, 0x0160));
    // 0x0145 is below 0x0160, so a warning comes back; its text shows them as 1.60 and 1.45.
    const auto warning = SystemLibraryWarning(0x0145, 0x0160);
    ASSERT_TRUE(warning);
    EXPECT_TRUE(
        warning->StartsWith("To run this application properly you need at least version 1.60 of CarbonLib. "
                            "You have version 1.45.\nCarbonLib is available from "));
    EXPECT_TRUE(warning->Contains(SystemLibraryDownloadPage()));
}

TEST(PlatformTest, OsVersionFromTheKernelRelease) {
    // Only the leading numeric parts count, up to three. A missing third part reads as 0, and text
    // with no number gives 0.0.0.
    EXPECT_EQ(OsVersionTextFromRelease("6.1.0-18-amd64"), "6.1.0");
    EXPECT_EQ(OsVersionTextFromRelease("5.15.153.1-microsoft-standard"), "5.15.153");
    EXPECT_EQ(OsVersionTextFromRelease("6.8"), "6.8.0");
    EXPECT_EQ(OsVersionTextFromRelease("weird"), "0.0.0");
    EXPECT_TRUE(GetPlatformText().StartsWith("linux"));
    EXPECT_EQ(GetPlatformText(), "linux" + GetOsVersionText());
}

TEST(PlatformTest, StandardFolders) {
    EXPECT_TRUE(GetStandardFolderPath(kFolderTemporary).DirExists());
    EXPECT_TRUE(GetStandardFolderPath(kFolderTemporary).GetFullName().empty());
    EXPECT_EQ(GetStandardFolderPath(kFolderApplication).GetFullPath(), GetApplicationBundlePath().GetFullPath());
    EXPECT_TRUE(GetApplicationBundlePath().FileExists());
    // Indexes outside the known folder constants give a path that is not ok.
    for (std::uint8_t index : {1, 2, 4, 7, 9, 200})
        EXPECT_FALSE(GetStandardFolderPath(index).IsOk()) << int(index);
    EXPECT_FALSE(GetStandardFolderPath(kFolderDocuments).GetPath().empty());
}

TEST(PlatformTest, PreferencesFolderFollowsXdgConfigHome) {
    // The variable is saved first and restored at the end, so the environment is left as found; if
    // it was unset, it stays unset.
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", "/tmp/config-here", 1);
    EXPECT_EQ(GetStandardFolderPath(kFolderPreferences).GetPath(), "/tmp/config-here");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetStandardFolderPath(kFolderPreferences).GetPath(), wxGetHomeDir() + "/.config");
    if (previous)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(BrowserAddressTest, PathsBecomeEncodedFileUrls) {
    EXPECT_EQ(BrowserAddress("/Users/a/readme.html"), "file:///Users/a/readme.html");
    // Spaces, '#' and '%' are percent-encoded, and non-ASCII characters become their UTF-8 bytes.
    // An address that already has a scheme comes back unchanged.
    EXPECT_EQ(BrowserAddress("/my help/#1 100%.html"), "file:///my%20help/%231%20100%25.html");
    EXPECT_EQ(BrowserAddress(wxString::FromUTF8("/hilfe/übersicht.html")), "file:///hilfe/%C3%BCbersicht.html");
    EXPECT_EQ(BrowserAddress("https://example.org/a b"), "https://example.org/a b");
}

}  // namespace
