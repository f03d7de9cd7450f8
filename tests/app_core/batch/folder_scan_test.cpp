#include "app/core/batch/folder_scan.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/foundation/temp_config_home.h"

namespace fs = std::filesystem;

namespace {

// A folder with everything a scan must survive: subfolders, a hidden file, a link to a file, two links
// back up the tree, a FIFO, a socket and a folder nobody may read.
class FolderScanTest : public TempConfigHome {
protected:
    void SetUp() override {
        TempConfigHome::SetUp();
        m_root = Home() / "scan";
        fs::create_directories(m_root / "sub" / "deeper");
        fs::create_directories(m_root / "locked");
        Touch(m_root / "b.png");
        Touch(m_root / "a.png");
        Touch(m_root / ".hidden.png");
        Touch(m_root / "sub" / "c.png");
        Touch(m_root / "sub" / "deeper" / "d.png");
        Touch(m_root / "locked" / "e.png");
        fs::create_symlink(m_root / "a.png", m_root / "link.png");
        fs::create_symlink(m_root, m_root / "sub" / "loop");
        fs::create_symlink(m_root / "sub", m_root / "sub" / "deeper" / "loop2");
        ASSERT_EQ(mkfifo((m_root / "fifo.png").c_str(), 0600), 0);
        MakeSocket(m_root / "socket.png");
        fs::permissions(m_root / "locked", fs::perms::none);
        m_lockedReadable = ::access((m_root / "locked").c_str(), R_OK) == 0;  // the super-user reads anyway
    }
    void TearDown() override {
        if (m_socketFd >= 0)
            ::close(m_socketFd);
        fs::permissions(m_root / "locked", fs::perms::owner_all);
        TempConfigHome::TearDown();
    }

    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }
    void MakeSocket(const fs::path& path) {
        m_socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.string().size(), sizeof(address.sun_path));
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::bind(m_socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    std::vector<std::string> Relative(const std::vector<wxString>& paths) const {
        std::vector<std::string> names;
        for (const wxString& path : paths)
            names.push_back(fs::path(path.utf8_string()).lexically_relative(m_root).string());
        return names;
    }

    fs::path m_root;
    int m_socketFd = -1;
    bool m_lockedReadable = false;
};

using Names = std::vector<std::string>;

TEST_F(FolderScanTest, TakesOnlyRegularFilesAndEnds) {
    const FolderScan flat = ScanFolder(wxString::FromUTF8(m_root.string()), false, {});
    EXPECT_EQ(Relative(flat.files), (Names{".hidden.png", "a.png", "b.png", "link.png"}));
    Names skipped = Relative(flat.skipped);
    EXPECT_EQ(skipped, (Names{"fifo.png", "socket.png"}));
    EXPECT_FALSE(flat.cancelled);

    const FolderScan deep = ScanFolder(wxString::FromUTF8(m_root.string()), true, {});
    Names expected = {".hidden.png", "a.png", "b.png", "link.png", "sub/c.png", "sub/deeper/d.png"};
    if (m_lockedReadable)
        expected.insert(expected.begin() + 4, "locked/e.png");
    EXPECT_EQ(Relative(deep.files), expected);
    skipped = Relative(deep.skipped);
    // The links back up the tree are listed, never entered; the locked folder is reported.
    for (const char* name : {"fifo.png", "socket.png", "sub/loop", "sub/deeper/loop2"})
        EXPECT_NE(std::find(skipped.begin(), skipped.end(), name), skipped.end()) << name;
    if (!m_lockedReadable) {
        EXPECT_NE(std::find(skipped.begin(), skipped.end(), "locked"), skipped.end());
    }
}

// A name of bytes that are no UTF-8 cannot be opened: it was listed as a blank line. It is named with those
// bytes in octal, and nothing in a folder of such a name is taken.
TEST_F(FolderScanTest, NamesThatAreNoUtf8AreNamedAsSkipped) {
    const fs::path folder = Home() / "latin1";
    fs::create_directories(folder / "d\xFCr");
    Touch(folder / "caf\xE9.png");
    Touch(folder / "d\xFCr" / "x.png");
    Touch(folder / "plain.png");
    Touch(folder / "\xC3\xA9t\xC3\xA9.png");  // UTF-8
    const FolderScan scan = ScanFolder(wxString::FromUTF8(folder.string()), true, {});
    ASSERT_EQ(scan.files.size(), 2u);
    EXPECT_EQ(scan.files[0], wxString::FromUTF8((folder / "plain.png").string()));
    EXPECT_EQ(scan.files[1], wxString::FromUTF8((folder / "\xC3\xA9t\xC3\xA9.png").string()));
    ASSERT_EQ(scan.skipped.size(), 2u);
    EXPECT_EQ(scan.skipped[0], wxString::FromUTF8((folder / "caf\\351.png").string()));
    EXPECT_EQ(scan.skipped[1], wxString::FromUTF8((folder / "d\\374r").string()));
}

TEST_F(FolderScanTest, CancelKeepsWhatWasFound) {
    // The progress is asked once for each entry listed, then before each entry is looked at: this stops
    // after the third entry of the top folder.
    const auto listed = static_cast<int>(std::distance(fs::directory_iterator(m_root), fs::directory_iterator()));
    int calls = 0;
    const FolderScan scan =
        ScanFolder(wxString::FromUTF8(m_root.string()), true, [&calls, listed] { return ++calls <= listed + 3; });
    EXPECT_TRUE(scan.cancelled);
    EXPECT_EQ(Relative(scan.files), (Names{".hidden.png", "a.png", "b.png"}));
}

}  // namespace
