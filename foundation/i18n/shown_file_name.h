// File names as the file system gives them, bytes, shown as text. Every path goes to the file system as
// UTF-8, so a name of other bytes (written on a system of another encoding) opens nothing: it is only ever
// named to the user, its bytes that are no UTF-8 written "\ooo" so that the file can still be told apart.
//
// Where such a name must be kept as it is (a recent image in the settings), each byte that is no UTF-8 travels
// as a lone low surrogate, U+DC80..U+DCFF, as Python's "surrogateescape" does: no UTF-8 text decodes to a
// surrogate, so that no valid name can be taken for kept bytes, and every name comes back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <wx/string.h>

// Whether the bytes are UTF-8 text: a name the program can open. An encoded surrogate, an overlong form or a
// value past U+10FFFF is none.
bool IsUtf8FileName(std::string_view bytes);
// The name decoded; each byte that is no UTF-8 as a backslash and three octal digits.
wxString ShownFileName(std::string_view bytes);
// UTF-8 that reads each byte of no UTF-8 text as the character that keeps it and writes such a character back
// as that byte: any name read so (from a settings file) is written back unchanged, and every other character
// is written as UTF-8.
const wxMBConv& ByteKeepingUtf8();
// Whether the text holds a character that keeps a byte of no UTF-8 text (see ByteKeepingUtf8).
bool HoldsKeptBytes(const wxString& text);
// Makes the toolkit's file functions read and write names with ByteKeepingUtf8. Its own conversion keeps the
// bytes as the characters U+100000..U+1000FF, which a valid name may hold, and so reaches another file for such
// a name. Called once the toolkit has set up its own.
void UseByteKeepingFileNames();
// The toolkit hands over a name of such bytes (from a file chooser, a drop) decoded as Latin-1: "caf\xE9.png"
// arrives as "café.png", a name whose UTF-8 form is another file's; a settings file gives it read through
// ByteKeepingUtf8. When nothing has the path's UTF-8 name and a file has the bytes the path stands for, which
// are no UTF-8, those bytes; none otherwise.
std::optional<std::string> UndecodedFileNameBytes(const wxString& path);
// The bytes of a name the program cannot carry to the file system: one holding kept bytes, whether or not a file
// has it, or one UndecodedFileNameBytes finds; none for any other.
std::optional<std::string> NotUtf8NameBytes(const wxString& path);
