/*
 * Answers the operating-system queries on Linux. Folders come from wxStandardPaths, the temporary
 * folder and XDG_CONFIG_HOME, and index 6 gives the executable's path. The kernel version is
 * parsed from uname's release text. QuerySystemLibraryVersion always returns
 * kUnansweredLibraryVersion, so a warning appears only when SystemLibraryWarning is given a lower
 * installed version.
 */
#include "app/core/application/platform.h"

#include <cstdlib>
#include <sys/utsname.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "foundation/i18n/translate.h"

namespace {

wxFileName FolderName(const wxString& path) {
    // An empty path gives an empty wxFileName rather than a directory name, so callers can test
    // for it.
    if (path.empty())
        return wxFileName();
    return wxFileName::DirName(path);
}

wxString ConfigurationFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is taken. An unset, empty or relative value falls back to
    // the home folder's .config.
    if (configHome && *configHome == '/')
        return configHome;
    return wxGetHomeDir() + "/.config";
}

// A binary-coded-decimal byte as its two decimal digits (0x60 reads 60).
int BcdByte(unsigned byte) { return static_cast<int>((byte >> 4) & 0xF) * 10 + static_cast<int>(byte & 0xF); }

}  // namespace

wxFileName GetStandardFolderPath(std::uint8_t index) {
    const wxStandardPaths& paths = wxStandardPaths::Get();
    // The enum's system and applications indexes have no case. They fall to default and, like any
    // unknown index, give an empty name.
    switch (index) {
        case kFolderTemporary: return FolderName(wxFileName::GetTempDir());
        case kFolderDesktop: return FolderName(paths.GetUserDir(wxStandardPaths::Dir_Desktop));
        case kFolderDocuments: return FolderName(paths.GetUserDir(wxStandardPaths::Dir_Documents));
        case kFolderApplication: return GetApplicationBundlePath();
        case kFolderPreferences: return FolderName(ConfigurationFolder());
        default: return wxFileName();
    }
}

wxFileName GetApplicationBundlePath() {
    const wxString path = wxStandardPaths::Get().GetExecutablePath();
    if (path.empty())
        return wxFileName();
    return wxFileName(path);
}

unsigned QuerySystemLibraryVersion() { return kUnansweredLibraryVersion; }

std::optional<wxString> SystemLibraryWarning(unsigned installed, unsigned minimum) {
    // Equal versions pass. Otherwise the high byte of each version is read as the major number and
    // the low byte as the minor, both in BCD, so 0x0125 prints as 1.25.
    if (installed >= minimum)
        return std::nullopt;
    const wxString versions = wxString::Format(
        Translate("To run this application properly you need at least version %d.%d of CarbonLib. You have "
                  "version %d.%d."),
        BcdByte(minimum >> 8), BcdByte(minimum & 0xFF), BcdByte(installed >> 8), BcdByte(installed & 0xFF));
    const wxString offer = wxString::Format(
        Translate("CarbonLib is available from %s. Would you like to visit this page?"), SystemLibraryDownloadPage());
    return versions + "\n" + offer;
}

wxString SystemLibraryDownloadPage() { return "https://support.apple.com/downloads"; }

wxString OsVersionTextFromRelease(const wxString& release) {
    long parts[3] = {0, 0, 0};
    wxString rest = release;
    // For "6.1.0-18-amd64" the loop reads 6, then 1, then 0, and stops at the '-'. For "5.15" the
    // third part stays 0. A leading non-digit leaves every part 0.
    for (long& part : parts) {
        wxString digits;
        size_t i = 0;
        while (i < rest.length() && wxIsdigit(rest[i]))
            digits += rest[i++];
        // A part with no digits stops the loop, leaving it and every later part at 0.
        if (digits.empty() || !digits.ToLong(&part))
            break;
        if (i >= rest.length() || rest[i] != '.')
            break;
        rest = rest.Mid(i + 1);
    }
    return wxString::Format("%ld.%ld.%ld", parts[0], parts[1], parts[2]);
}

wxString GetOsVersionText() {
    utsname names{};
    // If uname fails, the text is "0.0.0" rather than an error.
    if (uname(&names) != 0)
        return "0.0.0";
    return OsVersionTextFromRelease(names.release);
}

wxString GetPlatformText() { return "linux" + GetOsVersionText(); }
