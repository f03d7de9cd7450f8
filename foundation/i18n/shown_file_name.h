// File names as the file system gives them, bytes, shown as text. Every path goes to the file system as
// UTF-8, so a name of other bytes (written on a system of another encoding) opens nothing: it is only ever
// named to the user, its bytes that are no UTF-8 written "\ooo" so that the file can still be told apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <wx/string.h>

// Whether the bytes are UTF-8 text: a name the program can open.
bool IsUtf8FileName(std::string_view bytes);
// The name decoded; each byte that is no UTF-8 as a backslash and three octal digits.
wxString ShownFileName(std::string_view bytes);
// UTF-8 that reads each byte of no UTF-8 text as a character of a private plane and writes such a character
// back as that byte: a name of such bytes read so (from a settings file) is written back unchanged.
const wxMBConv& ByteKeepingUtf8();
// The toolkit hands over a name of such bytes (from a file chooser, a drop) decoded as Latin-1: "caf\xE9.png"
// arrives as "café.png", a name whose UTF-8 form is another file's; a settings file gives it read through
// ByteKeepingUtf8. When nothing has the path's UTF-8 name and a file has the bytes the path stands for, which
// are no UTF-8, those bytes; none otherwise.
std::optional<std::string> UndecodedFileNameBytes(const wxString& path);
