#include "foundation/base/link_target.h"

#include <climits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows in one path before it gives up (ELOOP).
constexpr int kMaxLinksFollowed = 40;

bool IsSymbolicLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The text of a link, or none when it cannot be read.
std::optional<std::string> ReadLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// A link's target as a path: an absolute one as it is, a relative one beside the link.
std::string Beside(const std::string& link, const std::string& target) {
    if (target.starts_with('/'))
        return target;
    const std::size_t slash = link.rfind('/');
    return slash == std::string::npos ? target : link.substr(0, slash + 1) + target;
}

}  // namespace

std::optional<Str> FinalLinkTarget(const Str& path) {
    std::string current = path.c_str();
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        if (!IsSymbolicLink(current))
            return Str(std::string_view(current));
        const std::optional<std::string> target = ReadLink(current);
        if (!target || target->empty())
            return std::nullopt;
        current = Beside(current, *target);
    }
    return std::nullopt;
}
