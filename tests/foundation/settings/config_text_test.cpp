#include "foundation/settings/config_text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <wx/fileconf.h>
#include <wx/log.h>

namespace {

std::string Nested(std::size_t depth) {
    std::string header = "[g";
    for (std::size_t i = 1; i < depth; ++i)
        header += "/g";
    return header + "]";
}

TEST(ConfigTextTest, GroupDepthCountsTheComponentsOfHeaders) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"Version=1.1\nx=1\n", 0},
        {"[Items/Item0]\nCmd=-i a\n[Settings]\n", 2},
        {"  [/Recent Images/]\n", 1},
        {"[a//b]\n", 2},
        {"x=[a/b/c]\n", 0},  // a value, not a header
        {"[a/b/c\n", 3},  // unclosed: the toolkit still makes the groups
        {Nested(150000) + "\nx=1", 150000},
    };
    for (const auto& [text, depth] : cases)
        EXPECT_EQ(DeepestConfigGroup(text), depth) << text.substr(0, 40);
    EXPECT_FALSE(HasTooDeepConfigGroup(Nested(kMaxConfigGroupDepth)));
    EXPECT_TRUE(HasTooDeepConfigGroup("x=1\r\n" + Nested(kMaxConfigGroupDepth + 1) + "\r\n"));
}

// How deep the toolkit's file configuration nests the groups of the text, read as a settings file.
std::size_t ToolkitDepth(const std::string& text) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvale-config-depth.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    const wxLogNull quiet;  // a line that is neither header nor entry
    wxFileConfig config("depth", "", wxString::FromUTF8(file.string()), "",
                        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH, wxConvUTF8);
    config.DisableAutoSave();
    std::filesystem::remove(file);
    const std::function<std::size_t()> deepest = [&config, &deepest]() -> std::size_t {
        std::size_t depth = 0;
        wxString name;
        long cookie = 0;
        std::vector<wxString> groups;
        for (bool more = config.GetFirstGroup(name, cookie); more; more = config.GetNextGroup(name, cookie))
            groups.push_back(name);
        for (const wxString& group : groups) {
            const wxString path = config.GetPath();
            config.SetPath(group);
            depth = std::max(depth, 1 + deepest());
            config.SetPath(path);
        }
        return depth;
    };
    return deepest();
}

// Every header the toolkit reads is counted at least as deep as the toolkit nests it, whatever ends its lines,
// leads its header or is escaped in it: none of these slips a deep header past the check.
TEST(ConfigTextTest, HeadersAreCountedAsTheToolkitReadsThem) {
    const std::string deep = Nested(kMaxConfigGroupDepth + 1).substr(1);  // "g/g/.../g]"
    const struct {
        const char* name;
        std::string text;
        bool exact;  // false: counted deeper than the toolkit nests (a blank the toolkit may not skip)
    } cases[] = {
        {"LF", "x=1\n[" + deep + "\ny=2\n", true},
        {"CR LF", "x=1\r\n[" + deep + "\r\ny=2\r\n", true},
        {"CR only", "x=1\r[" + deep + "\ry=2\r", true},
        {"CR only, header last", "x=1\r[" + deep, true},
        {"escaped bracket", "[a\\]/" + deep + "\nx=1\n", true},
        {"escaped separators", "[g\\/g\\/g\\/" + deep + "\nx=1\n", true},
        {"vertical tab ahead", "\v\f [" + deep + "\nx=1\n", true},
        {"ideographic space ahead", "\xE3\x80\x80[" + deep + "\nx=1\n", false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(HasTooDeepConfigGroup(c.text)) << c.name;
        const std::size_t toolkit = ToolkitDepth(c.text);
        if (c.exact) {
            EXPECT_EQ(DeepestConfigGroup(c.text), toolkit) << c.name;
        } else {
            EXPECT_GE(DeepestConfigGroup(c.text), toolkit) << c.name;
        }
    }
}

TEST(ConfigTextTest, LinesEndAtLfCrOrCrLf) {
    std::vector<std::string> lines;
    ForEachConfigLine("a\nb\r\nc\rd\r\re\n\nf", [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e", "", "f"}));
}

TEST(ConfigTextTest, OverlongLinesLoseTheirValues) {
    const std::pair<std::string, std::string> cases[] = {
        {"a=1\nkey=12345\n[g]\n", "a=1\nkey=\n[g]\n"},
        {"a=1\r\nkey=12345\r\n", "a=1\nkey=\n"},
        {"a=1\n" + std::string(20, 'k') + "=1\nb=2", "a=1\nb=2\n"},  // no key within the bound
        {"a=1\rkey=12345\rb=2\r", "a=1\nkey=\nb=2\n"},  // CR alone ends a line too
    };
    for (const auto& [text, kept] : cases)
        EXPECT_EQ(BlankOverlongValues(text, 8), kept) << text;
}

TEST(ConfigTextTest, OnlyRegularFilesAreRead) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orvale-config-text";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "a.ini").string();
    std::ofstream(file, std::ios::binary) << "x=1\n";
    const std::string fifo = (folder / "fifo").string();
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string text = "old";
    EXPECT_TRUE(ReadRegularFile(file, text));
    EXPECT_EQ(text, "x=1\n");
    // A FIFO with no writer would block a plain open; a device never ends.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.string(), file + "-missing"})
        EXPECT_FALSE(ReadRegularFile(path, text)) << path;
    std::filesystem::remove_all(folder);
}

}  // namespace
