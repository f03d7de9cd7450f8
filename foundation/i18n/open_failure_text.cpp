/*
 * Turns the error number of an open or create into lines for the user. A known reason is a short
 * translated sentence, and any other is the system's text with a period. The message naming the
 * path follows the reason. A missing file whose name the toolkit decoded from non-UTF-8 bytes is
 * told instead, with the name's stray bytes shown as octal escapes.
 */
#include "foundation/i18n/open_failure_text.h"

#include <cerrno>
#include <optional>
#include <string>
#include <wx/log.h>

#include "foundation/i18n/shown_file_name.h"
#include "foundation/i18n/translate.h"

wxString OpenFailureText(int error) {
    switch (error) {
        case 0: return wxString();
        case ENOENT: return Translate("The file does not exist.");
        case ENOTDIR: return Translate("A part of its path is not a folder.");
        case EACCES:
        case EPERM: return Translate("You do not have permission to read it.");
        case EISDIR: return Translate("It is a folder, not a file.");
        case ENODEV:
        case ENXIO: return Translate("It is not a regular file.");
        case ELOOP: return Translate("Its path leads through too many symbolic links.");
        case ENAMETOOLONG: return Translate("Its name is too long.");
        // Any other number takes the system's text, which need not be in the program's language.
        default: return wxSysErrorMsgStr(static_cast<unsigned long>(error)) + ".";
    }
}

std::vector<wxString> UnopenedFileLines(const wxString& path, int error) {
    // Only a missing file is checked, since UndecodedFileNameBytes answers only when nothing has
    // the path's UTF-8 name.
    if (error == ENOENT) {
        if (const std::optional<std::string> bytes = UndecodedFileNameBytes(path))
            return {NotUtf8NameText(ShownFileName(*bytes))};
    }
    const wxString message = wxString::Format(Translate("Could not open file '%s'."), path);
    if (error == 0)
        return {message};
    return {OpenFailureText(error), message};
}

wxString UnopenedFileText(const wxString& path, int error) {
    wxString text;
    for (const wxString& line : UnopenedFileLines(path, error))
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::vector<wxString> UncreatedFileLines(const wxString& path, int error) {
    const wxString message = wxString::Format(Translate("Unable to create the file '%s'."), path);
    switch (error) {
        // A missing folder on the way: the system's own words, since ours speak of a file that is there to read.
        case ENOENT: return {wxSysErrorMsgStr(static_cast<unsigned long>(error)) + ".", message};
        // These reasons speak of a file that is there to be read.
        case 0:
        case EACCES:
        case EPERM:
        case EISDIR:
        case ENODEV:
        case ENXIO: return {message};
        default: return {OpenFailureText(error), message};
    }
}

wxString NotUtf8NameText(const wxString& shownName) {
    return wxString::Format(Translate("The name of '%s' is not in UTF-8, and the program cannot use it."), shownName);
}
