// Why a file did not open, told to the user beside the message that names it ("Could not open file '%s'."),
// as a damaged file's reader tells its own ("File truncated") before it. The common reasons are short sentences
// of our own, in the program's language (which need not be the system's); any other is the system's text.
#pragma once

#include <vector>
#include <wx/string.h>

// The reason for an error number of an open (see OpenFileStream: EISDIR for a folder, ENODEV for a file that
// is not regular); empty for 0.
wxString OpenFailureText(int error);
// The lines that tell why path did not open: the error's reason (none for 0), then "Could not open file '%s'.";
// or, for a name the toolkit could not decode (see UndecodedFileNameBytes), NotUtf8NameText of the file's own.
std::vector<wxString> UnopenedFileLines(const wxString& path, int error);
// Those lines as one text, as a message box shows them.
wxString UnopenedFileText(const wxString& path, int error);
// The lines that tell why a new file at path could not be made, in the same order: the error's reason where
// an open's reads right for a file being made (a name too long, a part of the path that is no folder, the
// system's own text, which also tells of a missing folder), then "Unable to create the file '%s'.".
std::vector<wxString> UncreatedFileLines(const wxString& path, int error);
// The message for a name when its bytes are no UTF-8 text, which the program cannot carry to the file
// system: said instead of "Could not open file", which would suggest the file itself is at fault.
wxString NotUtf8NameText(const wxString& shownName);
