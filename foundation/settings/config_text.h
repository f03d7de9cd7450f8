// INI text checked before the toolkit's file configuration reads it. The toolkit makes one nested group per
// component of a group header ("[a/b/c]" is three levels) and frees them recursively, so a header of a
// hundred thousand components overflows the stack when the configuration goes. The program's own files
// nest two or three levels; text nesting deeper is refused or set aside before it reaches the toolkit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Far deeper than any file of the program, far below what the stack bears.
inline constexpr std::size_t kMaxConfigGroupDepth = 32;

// The greatest number of path components of any group header in the text.
std::size_t DeepestConfigGroup(std::string_view text);
inline bool HasTooDeepConfigGroup(std::string_view text) { return DeepestConfigGroup(text) > kMaxConfigGroupDepth; }

// Reads a whole regular file into text; false for anything else (missing, a folder, a FIFO or a device, which
// are never read) and on a read error.
bool ReadRegularFile(const std::string& path, std::string& text);

// Every line of more than maxLength bytes loses its value: it keeps its key and "=" when they lie within the
// bound, and is left out otherwise. The parser then never holds a huge value, and no value is read cut short.
std::string BlankOverlongValues(std::string_view text, std::size_t maxLength);
