#include "foundation/settings/config_text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(ConfigTextTest, OverlongLinesLoseTheirValues) {
    const std::pair<std::string, std::string> cases[] = {
        {"a=1\nkey=12345\n[g]\n", "a=1\nkey=\n[g]\n"},
        {"a=1\r\nkey=12345\r\n", "a=1\r\nkey=\n"},
        {"a=1\n" + std::string(20, 'k') + "=1\nb=2", "a=1\nb=2\n"},  // no key within the bound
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
