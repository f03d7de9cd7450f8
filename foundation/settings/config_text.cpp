#include "foundation/settings/config_text.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // Only a regular file is opened: opening a device can act on it. Non-blocking, and checked again once
    // open, so that a FIFO put in the file's place meanwhile cannot hold the program up.
    struct stat before {};
    if (stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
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

std::string BlankOverlongValues(std::string_view text, std::size_t maxLength) {
    std::string result;
    result.reserve(std::min(text.size(), std::size_t{1} << 20));
    ForEachLine(text, [&](std::string_view line) {
        if (line.size() > maxLength) {
            const std::size_t equals = line.substr(0, maxLength).find('=');
            if (equals == std::string_view::npos)
                return;
            line = line.substr(0, equals + 1);
        }
        result.append(line);
        result += '\n';
    });
    return result;
}
