#include "foundation/settings/config_text.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the toolkit skips ahead of a header: its blanks. A byte of a multi-byte character counts as one too,
// since the toolkit also skips Unicode blanks; a line taken for a header once too often is only counted.
bool IsLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || static_cast<unsigned char>(c) >= 0x80;
}

// The components of a group header ("[a/b]" has two; empty ones count for nothing). An escaped character
// belongs to its component, except an escaped '/', which separates as any other.
std::size_t HeaderDepth(std::string_view header) {
    std::size_t depth = 0;
    bool inComponent = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == '\\' && i + 1 < header.size())
            ++i;
        if (header[i] == '/') {
            inComponent = false;
        } else if (!inComponent) {
            inComponent = true;
            ++depth;
        }
    }
    return depth;
}

}  // namespace

std::optional<std::string_view> ConfigGroupHeader(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && IsLeadingBlank(line[start]))
        ++start;
    if (start == line.size() || line[start] != '[')
        return std::nullopt;
    std::size_t end = start + 1;
    for (; end < line.size() && line[end] != ']'; ++end) {
        if (line[end] == '\\' && end + 1 < line.size())
            ++end;
    }
    return line.substr(start + 1, end - start - 1);
}

std::size_t DeepestConfigGroup(std::string_view text) {
    std::size_t deepest = 0;
    ForEachConfigLine(text, [&deepest](std::string_view line) {
        if (const auto header = ConfigGroupHeader(line))
            deepest = std::max(deepest, HeaderDepth(*header));
    });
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
    ForEachConfigLine(text, [&](std::string_view line) {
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
