// INI text checked before the toolkit's file configuration reads it. The toolkit makes one nested group per
// component of a group header ("[a/b/c]" is three levels) and frees them recursively, so a header of a
// hundred thousand components overflows the stack when the configuration goes. The program's own files
// nest two or three levels; text nesting deeper is refused or set aside before it reaches the toolkit.
// Lines and headers are read as the toolkit reads them, so that no header it sees goes uncounted: a line
// ends at LF, CR or CR LF; blanks may lead a header; a backslash escapes the next character ("\]" does not
// close the header, "\/" still separates groups once the toolkit has dropped the backslash).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Far deeper than any file of the program, far below what the stack bears.
inline constexpr std::size_t kMaxConfigGroupDepth = 32;

// Calls visit with each line of the text, without its line end (LF, CR or CR LF).
template <typename Visit>
void ForEachConfigLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crLf ? 2 : 1));
    }
}

// The text between the brackets of a line's group header, escapes kept; none for a line that is no header.
// An unclosed header runs to the end of its line.
std::optional<std::string_view> ConfigGroupHeader(std::string_view line);

// The greatest number of path components of any group header in the text.
std::size_t DeepestConfigGroup(std::string_view text);
inline bool HasTooDeepConfigGroup(std::string_view text) { return DeepestConfigGroup(text) > kMaxConfigGroupDepth; }

// Reads a whole regular file into text; false for anything else (missing, a folder, a FIFO or a device, which
// are never read) and on a read error.
bool ReadRegularFile(const std::string& path, std::string& text);

// Every line (as ForEachConfigLine splits them; each written back with LF) of more than maxLength bytes loses its
// value: it keeps its key and "=" when they lie within the bound, and is left out otherwise. The parser then never
// holds a huge value, and no value is read cut short.
std::string BlankOverlongValues(std::string_view text, std::size_t maxLength);
