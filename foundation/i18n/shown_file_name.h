// File names as the file system gives them, bytes, shown as text. Every path goes to the file system as
// UTF-8, so a name of other bytes (written on a system of another encoding) opens nothing: it is only ever
// named to the user, its bytes that are no UTF-8 written "\ooo" so that the file can still be told apart.
#pragma once

#include <string_view>
#include <wx/string.h>

// Whether the bytes are UTF-8 text: a name the program can open.
bool IsUtf8FileName(std::string_view bytes);
// The name decoded; each byte that is no UTF-8 as a backslash and three octal digits.
wxString ShownFileName(std::string_view bytes);
