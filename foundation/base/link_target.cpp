#include "foundation/base/link_target.h"

#include <climits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows in one path before it gives up (ELOOP).
constexpr int kMaxLinksFollowed = 40;

// The text of a link, or none when it cannot be read.
std::optional<std::string> ReadLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// The folder that holds a path's last component.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link's target as a path: an absolute one as it is, a relative one beside the link.
std::string Beside(const std::string& link, const std::string& target) {
    if (target.starts_with('/'))
        return target;
    const std::size_t slash = link.rfind('/');
    return slash == std::string::npos ? target : link.substr(0, slash + 1) + target;
}

// Whether the system would follow the link at path (link holds its lstat) for this process.
bool MayFollow(const std::string& path, const struct stat& link) {
    struct stat folder {};
    if (::stat(FolderOf(path).c_str(), &folder) != 0)
        return false;
    return SystemFollowsLink(link.st_uid, folder.st_mode, folder.st_uid, ::geteuid());
}

}  // namespace

bool SystemFollowsLink(uid_t linkOwner, mode_t folderMode, uid_t folderOwner, uid_t follower) {
    const bool sharedFolder = (folderMode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return linkOwner == follower || !sharedFolder || linkOwner == folderOwner;
}

LinkChainEnd FollowLinkChain(const Str& path) {
    std::string current = path.c_str();
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return {Str(std::string_view(current)), LinkChainStop::kNone, Str()};
        const Str link{std::string_view(current)};
        if (!MayFollow(current, info))
            return {Str(), LinkChainStop::kProtected, link};
        const std::optional<std::string> target = ReadLink(current);
        if (!target || target->empty())
            return {Str(), LinkChainStop::kUnreadable, link};
        current = Beside(current, *target);
    }
    return {Str(), LinkChainStop::kTooLong, Str(path)};
}
