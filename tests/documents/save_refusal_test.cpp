// The saves that must not happen: a size nobody can have meant, an output that is the input itself, an output
// that cannot fit on its disk. Each is refused before anything is written, with a message that says why, and
// every input stays as it was; so does a file that carries a part file's name, which is no reason to refuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>
#include <wx/log.h>

#include "documents/headless_save.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "support/documents/document_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in the folder ending in ".part", other than those listed.
int CountPartFiles(const fs::path& folder, const std::string& except = "") {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        count += name.ends_with(".part") && name != except;
    }
    return count;
}

class SaveRefusalTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        DestroyMethodRegistry();
        RegisterResizeMethods();
        WriteImage("photo.tga", 8, 6);
        m_original = ReadBytes(FilePath("photo.tga"));
    }

    HeadlessSaveOutcome Save(const fs::path& input, const std::string& size, const fs::path& output,
                             FileExistsAction action) const {
        HeadlessSaveRequest request;
        request.output = wxString::FromUTF8(output.string());
        request.existsAction = action;
        request.jobLine = wxString::FromUTF8("-i \"" + input.string() + "\" " + size + " -m bilinear");
        const HeadlessSaveOutcome outcome = RunHeadlessSave(request);
        wxLog::FlushActive();  // the job's messages, raised on its worker
        return outcome;
    }

    std::string m_original;
};

// Sizes asked for in pixels outside 1..1000000 are refused with the size asked for, none cut to 32 bits
// (4294967300 is no 4) nor written (two million is no PNG two million pixels wide).
TEST_F(SaveRefusalTest, PixelSizesOutsideTheLimitsAreRefusedWithTheRequest) {
    struct Case {
        std::string size;
        std::string shown;
    };
    const Case cases[] = {
        {"-w 4294967300 -h 5", "4294967300"},
        {"-w 2000000 -h 1", "2000000"},
        {"-w 0.4", "0.4"},
        {"-w 1e19", "1e+19"},
        {"-w 1e300", "1e+300"},
        {"-w 8 -h 0.2", "0.2"},
        {"-h 1000000.5", "1000000.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        LogRecorder log;
        const HeadlessSaveOutcome outcome = Save(FilePath("photo.tga"), c.size, FilePath("out.png"), kFileExistsSkip);
        EXPECT_TRUE(outcome.jobLineAccepted);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(log.CountContaining("The requested size of " + c.shown +
                                      " pixels is outside the range from 1 to 1000000 pixels."),
                  1u);
        EXPECT_FALSE(fs::exists(FilePath("out.png")));
        EXPECT_EQ(CountPartFiles(FilePath(".")), 0);
    }
}

// However the output names the input (the same path, through a link, a hard link or dots), the input is never
// replaced by its resized copy: the entry fails with the reason. Only a unique name writes, beside it.
TEST_F(SaveRefusalTest, AnOutputThatIsTheInputIsNeverWritten) {
    fs::create_directories(FilePath("sub"));
    fs::create_symlink(FilePath("photo.tga"), FilePath("link.tga"));
    fs::create_hard_link(FilePath("photo.tga"), FilePath("hard.tga"));
    struct Case {
        std::string output;
        FileExistsAction action;
        bool saved;
    };
    const Case cases[] = {
        {"photo.tga", kFileExistsOverwrite, false},        {"photo.tga", kFileExistsSkip, false},
        {"link.tga", kFileExistsOverwrite, false},         {"hard.tga", kFileExistsOverwrite, false},
        {"sub/../photo.tga", kFileExistsOverwrite, false}, {"photo.tga", kFileExistsUniqueName, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output + " " + std::to_string(c.action));
        LogRecorder log;
        const HeadlessSaveOutcome outcome =
            Save(FilePath("photo.tga"), "-w 4 -h 3", FilePath(".") / c.output, c.action);
        EXPECT_EQ(outcome.saved, c.saved);
        EXPECT_EQ(log.CountContaining("is the input file itself; it was left as it is."), c.saved ? 0u : 1u);
        EXPECT_EQ(ReadBytes(FilePath("photo.tga")), m_original);
        EXPECT_TRUE(fs::is_symlink(FilePath("link.tga")));
        EXPECT_EQ(CountPartFiles(FilePath(".")), 0);
    }
    EXPECT_TRUE(fs::exists(FilePath("photo1.tga")));
}

// A file named "<target>.part" (another entry's input, a user's file, a link) belongs to someone else: the
// save writes a part file of its own, whatever the policy, and leaves that file as it was.
TEST_F(SaveRefusalTest, AFileNamedLikeThePartFileIsNeitherDeletedNorRefused) {
    fs::copy_file(FilePath("photo.tga"), FilePath("out.tga.part"));
    fs::create_symlink(FilePath("photo.tga"), FilePath("linked.tga.part"));
    struct Case {
        std::string input;
        std::string output;
        FileExistsAction action;
    };
    const Case cases[] = {
        {"out.tga.part", "out.tga", kFileExistsSkip},
        {"out.tga.part", "out.tga", kFileExistsOverwrite},
        {"out.tga.part", "out.tga", kFileExistsUniqueName},
        {"photo.tga", "linked.tga", kFileExistsOverwrite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " to " + c.output);
        fs::remove(FilePath(c.output));
        LogRecorder log;
        EXPECT_TRUE(Save(FilePath(c.input), "-w 4 -h 3", FilePath(c.output), c.action).saved);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(FilePath("out.tga.part")), m_original);
        EXPECT_EQ(ReadBytes(FilePath("photo.tga")), m_original);
        EXPECT_TRUE(fs::is_symlink(FilePath("linked.tga.part")));
        EXPECT_TRUE(fs::exists(FilePath(c.output)));
        EXPECT_EQ(CountPartFiles(FilePath("."), "out.tga.part"), 1);  // the link
    }
}

// On a file system of 64 kB, in a mount namespace of the runner's own: an output whose bound exceeds the free
// space is refused before anything is made, and one that has no bound (JPEG) fails when the disk fills, with
// "disk full", leaving no part file.
TEST_F(SaveRefusalTest, AnOutputThatCannotFitIsRefusedAndAFullDiskIsNamed) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    // Noise, which neither PNG nor JPEG can make small.
    const int side = 400;
    std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x01, 0x90, 0x01, 24, 0x20};
    std::mt19937 noise(3);
    for (int i = 0; i < side * side * 3; ++i)
        bytes.push_back(static_cast<std::uint8_t>(noise()));
    std::ofstream(FilePath("noise.tga"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const fs::path small = FilePath("small");
    fs::create_directories(small);
    struct Case {
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {"out.png", "may need"},
        {"out.tif", "may need"},
        {"out.jpg", "The disk is full: the file '" + (small / "out.jpg").string() + "' could not be written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string command = "unshare -rm sh -c 'mount -t tmpfs -o size=64k none \"" + small.string() +
                                    "\" && \"" ORVALE_RESIZE_JOB "\" --out \"" + (small / c.output).string() +
                                    "\" -- -i \"" + FilePath("noise.tga").string() +
                                    "\" -w 400 -h 400 -m bilinear; ls -A \"" + small.string() + "\"' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string printed;
        for (int ch = std::fgetc(pipe); ch != EOF; ch = std::fgetc(pipe))
            printed += static_cast<char>(ch);
        pclose(pipe);
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        // The listing of the small file system, printed last, is empty.
        EXPECT_TRUE(printed.ends_with("nothing was saved to " + (small / c.output).string() + "\n")) << printed;
    }
#endif
}

}  // namespace
