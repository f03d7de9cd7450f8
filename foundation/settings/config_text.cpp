#include "foundation/settings/config_text.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The components of the group header of one line ("[a/b]" has two; empty ones count for nothing);
// 0 for a line that is no header.
std::size_t GroupDepth(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] != '[')
        return 0;
    std::size_t depth = 0;
    bool inComponent = false;
    for (std::size_t i = start + 1; i < line.size() && line[i] != ']'; ++i) {
        if (line[i] == '/') {
            inComponent = false;
        } else if (!inComponent) {
            inComponent = true;
            ++depth;
        }
    }
    return depth;
}

// Calls visit with each line of the text, without its line break.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

std::size_t DeepestConfigGroup(std::string_view text) {
    std::size_t deepest = 0;
    ForEachLine(text, [&deepest](std::string_view line) { deepest = std::max(deepest, GroupDepth(line)); });
    return deepest;
}

bool ReadRegularFile(const std::string& path, std::string& text) {
    // Non-blocking, so that a FIFO put in a file's place cannot hold the program up before it is recognised.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    text.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else
            ok = got == 0;
        if (got == 0)
            break;
    }
    close(fd);
    return ok;
}

std::string CutOverlongLines(std::string_view text, std::size_t maxLength) {
    std::string result;
    result.reserve(text.size());
    bool first = true;
    ForEachLine(text, [&](std::string_view line) {
        if (!first)
            result += '\n';
        first = false;
        if (line.size() > maxLength) {
            std::size_t cut = maxLength;
            while (cut > 0 && IsUtf8Continuation(line[cut]))
                --cut;
            line = line.substr(0, cut);
        }
        result.append(line);
    });
    if (!text.empty() && text.back() == '\n')
        result += '\n';
    return result;
}
