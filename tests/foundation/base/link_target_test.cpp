#include "foundation/base/link_target.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A new empty folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvale-links-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// Links l0 -> l1 -> ... -> end.conf, count of them.
std::vector<std::pair<std::string, std::string>> LinkChain(int count) {
    std::vector<std::pair<std::string, std::string>> links;
    for (int i = 0; i < count; ++i)
        links.emplace_back("l" + std::to_string(i), i + 1 == count ? "end.conf" : "l" + std::to_string(i + 1));
    return links;
}

// Each case lays out links in a fresh folder and names the path a write must reach (empty: refused).
TEST(LinkTargetTest, AWriteReachesTheEndOfTheChain) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, its text
        std::vector<std::string> files;  // regular files made first
        std::string path;  // what is written, in the folder
        std::string expected;  // relative to the folder; empty when refused
    };
    const Case cases[] = {
        {"a regular file", {}, {"a.conf"}, "a.conf", "a.conf"},
        {"a missing file", {}, {}, "a.conf", "a.conf"},
        {"a relative link", {{"a.conf", "sub/b.conf"}}, {"sub/b.conf"}, "a.conf", "sub/b.conf"},
        {"a relative link in a subfolder", {{"sub/a.conf", "../b.conf"}}, {"b.conf"}, "sub/a.conf", "sub/../b.conf"},
        {"a dangling link", {{"a.conf", "new.conf"}}, {}, "a.conf", "new.conf"},
        {"a chain", {{"a.conf", "b.conf"}, {"b.conf", "sub/c.conf"}}, {"sub/c.conf"}, "a.conf", "sub/c.conf"},
        {"a link to a folder", {{"a.conf", "sub"}}, {"sub/x"}, "a.conf", "sub"},
        {"a loop", {{"a.conf", "b.conf"}, {"b.conf", "a.conf"}}, {}, "a.conf", ""},
        {"a link to itself", {{"a.conf", "a.conf"}}, {}, "a.conf", ""},
        {"the longest chain the system follows", LinkChain(40), {"end.conf"}, "l0", "end.conf"},
        {"a chain too long to follow", LinkChain(41), {"end.conf"}, "l0", ""},
    };
    for (const Case& c : cases) {
        const TempFolder folder;
        const fs::path root = folder.Path();
        for (const std::string& file : c.files) {
            fs::create_directories((root / file).parent_path());
            std::ofstream(root / file) << "x";
        }
        for (const auto& [link, text] : c.links) {
            fs::create_directories((root / link).parent_path());
            fs::create_symlink(text, root / link);
        }
        const LinkChainEnd end = FollowLinkChain(Str((root / c.path).c_str()));
        if (c.expected.empty()) {
            EXPECT_EQ(end.stop, LinkChainStop::kTooLong) << c.name;
            EXPECT_EQ(std::string(end.link.c_str()), (root / c.path).string()) << c.name;
            continue;
        }
        ASSERT_EQ(end.stop, LinkChainStop::kNone) << c.name;
        EXPECT_EQ(std::string(end.path.c_str()), (root / c.expected).string()) << c.name;
    }
}

// An absolute target is taken as it is, and a bare name of the current folder stays bare.
TEST(LinkTargetTest, AbsoluteTargetsAndBareNames) {
    const TempFolder folder;
    const fs::path link = folder.Path() / "abs.conf";
    fs::create_symlink("/nonexistent-orvale/x.conf", link);
    EXPECT_EQ(std::string(FollowLinkChain(Str(link.c_str())).path.c_str()), "/nonexistent-orvale/x.conf");
    EXPECT_EQ(std::string(FollowLinkChain(Str("no-such-bare-name.conf")).path.c_str()), "no-such-bare-name.conf");
}

// The system's rule for links in shared folders: a follower may follow its own link anywhere; another's only
// outside a sticky world-writable folder, or when the folder's owner owns the link too.
TEST(LinkTargetTest, LinksAreFollowedAsTheSystemFollowsThem) {
    constexpr uid_t kMe = 1000;
    constexpr uid_t kOther = 1001;
    constexpr uid_t kRoot = 0;
    const struct {
        uid_t linkOwner;
        mode_t folderMode;
        uid_t folderOwner;
        bool followed;
    } cases[] = {
        {kMe, 01777, kRoot, true},    {kOther, 01777, kRoot, false}, {kOther, 01777, kOther, true},
        {kRoot, 01777, kRoot, true},  {kOther, 0777, kRoot, true},   {kOther, 01775, kRoot, true},
        {kOther, 01770, kRoot, true}, {kOther, 01755, kRoot, true},  {kOther, 01777, kMe, false},
        {kMe, 0755, kOther, true},    {kOther, 0755, kRoot, true},   {kRoot, 01777, kOther, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemFollowsLink(c.linkOwner, S_IFDIR | c.folderMode, c.folderOwner, kMe), c.followed)
            << "link of " << c.linkOwner << " in a folder of " << c.folderOwner << ", mode " << std::oct
            << c.folderMode;
    }
}

// Another user's link in a sticky world-writable folder stops the chain, wherever it lies in it; the links need
// another owner, which needs privileges.
TEST(LinkTargetTest, AChainStopsAtALinkTheSystemWouldNotFollow) {
    const TempFolder folder;
    const fs::path shared = folder.Path() / "shared";
    fs::create_directories(shared);
    std::ofstream(folder.Path() / "end.conf") << "x";
    fs::create_symlink(shared / "hop.conf", folder.Path() / "a.conf");
    fs::create_symlink(folder.Path() / "end.conf", shared / "hop.conf");
    const uid_t other = ::geteuid() + 4242;
    if (::lchown((shared / "hop.conf").c_str(), other, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "a link cannot be given another owner here";
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const LinkChainEnd end = FollowLinkChain(Str((folder.Path() / "a.conf").c_str()));
    EXPECT_EQ(end.stop, LinkChainStop::kProtected);
    EXPECT_EQ(std::string(end.link.c_str()), (shared / "hop.conf").string());
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    EXPECT_EQ(std::string(FollowLinkChain(Str((folder.Path() / "a.conf").c_str())).path.c_str()),
              (folder.Path() / "end.conf").string());
}

}  // namespace
