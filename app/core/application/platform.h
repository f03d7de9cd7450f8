// What the program asks of the operating system: standard folders, where the running program lies, the
// version of the system's own libraries and the platform's name for the web services. On Linux, the
// desktop and documents folders are the XDG user folders and there is no system library to check.
#pragma once

#include <cstdint>
#include <optional>
#include <wx/filename.h>
#include <wx/string.h>

// Indexes of GetStandardFolderPath.
enum StandardFolder : std::uint8_t {
    kFolderTemporary = 0,
    kFolderSystem = 1,
    kFolderApplications = 2,
    kFolderDesktop = 3,
    kFolderDocuments = 5,
    kFolderApplication = 6,  // the running program's file
    kFolderPreferences = 8,
};

// The folder of an index as a directory (no name part): temporary files, the desktop, the documents, the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config); index 6 the running program's file. Every
// other index gives an empty name.
wxFileName GetStandardFolderPath(std::uint8_t index);

// The running executable; empty when it cannot be found.
wxFileName GetApplicationBundlePath();

// The version of the system library the program needs, as 16-bit binary-coded decimal (0x0160 is 1.60).
// Linux has no such library: the query has no answer, which reads as 0x9999 and always passes.
inline constexpr unsigned kUnansweredLibraryVersion = 0x9999;
unsigned QuerySystemLibraryVersion();

// The warning shown when the installed version is below the minimum: the two translated sentences joined
// by a line feed. None when the installed version is recent enough.
std::optional<wxString> SystemLibraryWarning(unsigned installed, unsigned minimum);
// The page from which the system library is downloaded.
wxString SystemLibraryDownloadPage();

// The kernel's version, "%d.%d.%d" ("6.1.0"); missing parts read 0.
wxString GetOsVersionText();
// Parses a kernel release text ("6.1.0-18-amd64") the same way.
wxString OsVersionTextFromRelease(const wxString& release);
// The platform as the update and support services know it: "linux" followed by GetOsVersionText.
wxString GetPlatformText();
