#include "foundation/base/link_target.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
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
        const std::optional<Str> target = FinalLinkTarget(Str((root / c.path).c_str()));
        if (c.expected.empty()) {
            EXPECT_FALSE(target) << c.name;
            continue;
        }
        ASSERT_TRUE(target) << c.name;
        EXPECT_EQ(std::string(target->c_str()), (root / c.expected).string()) << c.name;
    }
}

// An absolute target is taken as it is, and a bare name of the current folder stays bare.
TEST(LinkTargetTest, AbsoluteTargetsAndBareNames) {
    const TempFolder folder;
    const fs::path link = folder.Path() / "abs.conf";
    fs::create_symlink("/nonexistent-orvale/x.conf", link);
    ASSERT_TRUE(FinalLinkTarget(Str(link.c_str())));
    EXPECT_EQ(std::string(FinalLinkTarget(Str(link.c_str()))->c_str()), "/nonexistent-orvale/x.conf");
    EXPECT_EQ(std::string(FinalLinkTarget(Str("no-such-bare-name.conf"))->c_str()), "no-such-bare-name.conf");
}

}  // namespace
