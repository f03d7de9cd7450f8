#include "documents/headless_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/method_job.h"
#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "foundation/base/file_stream.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "support/documents/document_test_support.h"
#include "support/foundation/part_files.h"
#include "support/foundation/special_files.h"
#include "support/imagefiles/test_data_folder.h"
#include "tests/engine/test_methods.h"
#include "tests/imagefiles/codecs/damaged_files.h"
#include "tests/imagefiles/codecs/hostile_files.h"
#include "tests/imagefiles/codecs/hostile_tiff_files.h"

namespace {

namespace fs = std::filesystem;

// A 24-bit TGA, top row first, whose blue stays while red and green rise with y (wrapping round below the
// sixth row): a colour image whose top is darker than its bottom.
void WriteColourTga(const fs::path& path, int width, int height) {
    WriteRgbTga(path, width, height, [](int, int y) {
        const auto green = static_cast<std::uint8_t>(10 + 30 * y);
        const auto red = static_cast<std::uint8_t>(20 + 40 * y);
        return static_cast<std::uint32_t>(red << 16 | green << 8 | 200);
    });
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file decoded as 24-bit RGB by the program's own readers; empty when it does not decode.
ImageHandle Decode(const fs::path& path) {
    StreamPtr stream(OpenFileStream(path.string().c_str(), kOpenRead));
    return stream ? LoadImageFile(stream.get(), kPixelFormatRGB24) : ImageHandle();
}

double RowMean(const ImageHandle& image, int y) {
    const std::uint8_t* row = image.GetRow(y);
    const int samples = 3 * image.GetWidth();
    return static_cast<double>(std::accumulate(row, row + samples, 0)) / samples;
}

bool HasColour(const ImageHandle& image) {
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint8_t* pixel = image.GetRow(y) + 3 * x;
            if (pixel[0] != pixel[1] || pixel[1] != pixel[2])
                return true;
        }
    return false;
}

// The first extension of each format the user can save in.
std::vector<std::string> WritableExtensions() {
    std::vector<std::string> extensions;
    for (std::uint32_t n = 0; n < ImageFormatRegistry::GetCount(); ++n) {
        const ImageFormat* format = ImageFormatRegistry::GetFormat(n);
        if (!format->IsHidden() && format->CanWrite())
            extensions.push_back(format->GetExtensionList()[0].c_str());
    }
    return extensions;
}

// The thread count the job gave the last run; computes nothing.
std::atomic<unsigned> g_threadsSeen{0};

class ThreadCountProbe final : public KernelLikeMethod {
public:
    ThreadCountProbe() : KernelLikeMethod(MakeMethodId("thrd"), "threadprobe") {}
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<ThreadCountProbe>(); }
    void Process(MethodRowIO&, const FloatRect&, MethodRowIO&, const IntRect&, MethodJob& job, bool,
                 std::uint32_t) override {
        g_threadsSeen = job.GetThreads();
    }
};

class HeadlessSaveTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The program's own methods, Corvane included.
        DestroyMethodRegistry();
        RegisterResizeMethods();
        WriteImage("grey.tga", 8, 6);
        WriteColourTga(FilePath("colour.tga"), 8, 6);
    }

    // Saves the input at the size (job line options) with the method into the output, replacing it.
    HeadlessSaveOutcome Save(const std::string& input, const std::string& size, const std::string& method,
                             const std::string& output, unsigned threads = 0) const {
        HeadlessSaveRequest request;
        request.output = wxString::FromUTF8(FilePath(output).string());
        request.threads = threads;
        request.jobLine = wxString::FromUTF8("-i " + FilePath(input).string() + " " + size + " -m " + method);
        return RunHeadlessSave(request);
    }

    static std::vector<std::string> MethodKeys() {
        std::vector<std::string> keys;
        for (std::int32_t i = 0; i < GetMethodCount(); ++i)
            keys.push_back(GetRegisteredMethod(i).GetKey().utf8_string());
        return keys;
    }
};

// Every method into every writable format: the file decodes at the size asked for, the right way up, in
// colour exactly when the input has colour.
TEST_F(HeadlessSaveTest, EveryMethodWritesEveryWritableFormat) {
    const std::vector<std::string> extensions = WritableExtensions();
    for (const char* expected : {"tif", "png", "jpg", "bmp", "tga"})
        EXPECT_NE(std::ranges::find(extensions, expected), extensions.end()) << expected;
    ASSERT_EQ(MethodKeys().size(), 10u);
    for (const std::string input : {"grey.tga", "colour.tga"}) {
        for (const std::string& method : MethodKeys()) {
            for (const std::string& extension : extensions) {
                SCOPED_TRACE(input + " " + method + " " + extension);
                const std::string output = "out." + extension;
                const LogRecorder log;
                ASSERT_TRUE(Save(input, "-w 13 -h 9", method, output).saved)
                    << (log.Messages().empty() ? "no message" : log.Messages().front());
                EXPECT_EQ(PartFilesOf(FilePath(output)), std::vector<std::string>{});
                const ImageHandle image = Decode(FilePath(output));
                ASSERT_TRUE(image.IsOk());
                EXPECT_EQ(image.GetWidth(), 13);
                ASSERT_EQ(image.GetHeight(), 9);
                EXPECT_LT(RowMean(image, 0) + 40, RowMean(image, 8));
                EXPECT_EQ(HasColour(image), input == "colour.tga");
            }
        }
    }
}

TEST_F(HeadlessSaveTest, TheThreadCountNeverChangesTheBytes) {
    WriteGreyTga(FilePath("grey40.tga"), 40, 30,
                 [](int x, int y) { return static_cast<std::uint8_t>((x * 6) ^ (y * 9)); });
    WriteColourTga(FilePath("colour40.tga"), 40, 30);
    for (const std::string input : {"grey40.tga", "colour40.tga"}) {
        for (std::string method : MethodKeys()) {
            // Corvane draws its artificial detail anew for every run, so the detail is off here.
            if (method == "corvane")
                method += " -s \"-de 0\"";
            for (const std::string size : {"-w 97 -h 71", "-w 23 -h 17"}) {
                SCOPED_TRACE(input + " " + method + " " + size);
                ASSERT_TRUE(Save(input, size, method, "one.png", 1).saved);
                ASSERT_TRUE(Save(input, size, method, "four.png", 4).saved);
                EXPECT_TRUE(ReadBytes(FilePath("one.png")) == ReadBytes(FilePath("four.png")));
            }
        }
    }
}

// A shop's cut-out: an opaque white disc on transparent red, reduced and enlarged by every method into a PNG.
// Every pixel that shows anything is white; what lies under the transparent pixels never shows.
TEST_F(HeadlessSaveTest, ACutOutKeepsItsEdgesFreeOfTheColourUnderItsTransparentPixels) {
    WriteArgbTga(FilePath("cutout.tga"), 64, 48,
                 [](int x, int y) { return std::hypot(x - 31.5, y - 23.5) < 20.0 ? 0xFFFFFFFFu : 0x00FF0000u; });
    for (const std::string& method : MethodKeys())
        for (const std::string size : {"-w 32 -h 24", "-w 23 -h 17", "-w 151 -h 113"}) {
            SCOPED_TRACE(method + " " + size);
            ASSERT_TRUE(Save("cutout.tga", size, method, "cutout.png").saved);
            StreamPtr stream(OpenFileStream(FilePath("cutout.png").string().c_str(), kOpenRead));
            const ImageHandle out = stream ? LoadImageFile(stream.get(), kPixelFormatARGB32) : ImageHandle();
            ASSERT_TRUE(out.IsOk());
            // Corvane's artificial detail lays a grain of a few levels on edges.
            const int darkest = method == "corvane" ? 251 : 255;
            int edges = 0;
            for (int y = 0; y < out.GetHeight(); ++y)
                for (int x = 0; x < out.GetWidth(); ++x) {
                    const std::uint8_t* pixel = out.GetRow(y) + 4 * x;
                    if (pixel[3] == 0)
                        continue;
                    edges += pixel[3] < 255;
                    ASSERT_GE(std::min({pixel[0], pixel[1], pixel[2]}), darkest)
                        << "at " << x << ", " << y << " under alpha " << int{pixel[3]};
                }
            EXPECT_GT(edges, method == "nn" ? -1 : 0);
        }
}

TEST_F(HeadlessSaveTest, TheJobHandsItsThreadCountToTheMethodsCopy) {
    RegisterMethod(std::make_unique<ThreadCountProbe>());
    for (const unsigned threads : {0u, 1u, 5u}) {
        g_threadsSeen = 99;
        // The probe writes no rows, so its save fails; the message, raised on the job's worker, is kept away.
        const LogRecorder quiet;
        EXPECT_TRUE(Save("grey.tga", "-w 4 -h 3", "threadprobe", "probe.tga", threads).jobLineAccepted);
        EXPECT_EQ(g_threadsSeen, threads);
    }
}

// The job's copy of the document loads the input as stored, and the save reads that same image, converting
// its rows to the writer's type: one decode, one image in the cache, whatever types the reader and the
// writer use (a JPEG reader's RGB and a writer's BGR, 16-bit input into an 8-bit writer...).
TEST_F(HeadlessSaveTest, ASaveDecodesItsInputOnceWhateverTypesReaderAndWriterUse) {
    ASSERT_TRUE(Save("colour.tga", "-w 8 -h 6", "bilinear", "colour.jpg").saved);
    ASSERT_TRUE(Save("colour.tga", "-w 8 -h 6", "bilinear", "colour.tif").saved);
    std::vector<std::string> inputs = {"grey.tga", "colour.tga", "colour.jpg", "colour.tif"};
    const fs::path deep = TestDataFolder("pngsuite") / "basn2c16.png";
    if (!TestDataFolder("pngsuite").empty() && fs::exists(deep))
        inputs.push_back(deep.string());
    for (const std::string& input : inputs) {
        for (const std::string& extension : WritableExtensions()) {
            SCOPED_TRACE(input + " to " + extension);
            GetImageCache().Clear();
            ASSERT_TRUE(Save(input, "-w 5 -h 4", "bilinear", "once." + extension).saved);
            EXPECT_EQ(GetImageCache().GetEntryCount(), 1u);
        }
    }
}

// The job line's turns and mirrors are the user's too: the saved JPEG's orientation tag does not turn the
// pixels again, while a job line that leaves the image as it is keeps the camera's tag. The camera's
// thumbnail, which file managers show, goes with any turn, mirror or crop, and stays on an untouched picture.
TEST_F(HeadlessSaveTest, ATurnMirrorOrCropOnTheJobLineResetsTheOrientationAndDropsTheThumbnail) {
    WriteJpegWithOrientation(FilePath("rot6.jpg"), 6);
    ASSERT_EQ(ExifThumbnailSizeOf(FilePath("rot6.jpg")), 8u);
    const struct {
        const char* edit;
        std::uint16_t orientation;
        std::size_t thumbnail;
    } cases[] = {{"", 6, 8},
                 {"--rotate=90", 1, 0},
                 {"--fliphorz", 1, 0},
                 {"--rotate=360", 6, 8},
                 {"--crop=\"0;0;0.5;1\"", 6, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.edit);
        HeadlessSaveRequest request;
        request.output = wxString::FromUTF8(FilePath("out.jpg").string());
        request.jobLine =
            "-i \"" + wxString::FromUTF8(FilePath("rot6.jpg").string()) + "\" -w 100% -h 100% " + test.edit;
        ASSERT_TRUE(RunHeadlessSave(request).saved);
        EXPECT_EQ(OrientationOf(FilePath("out.jpg")), test.orientation);
        EXPECT_EQ(ExifThumbnailSizeOf(FilePath("out.jpg")), test.thumbnail);
    }
}

// What this process has read from files so far (/proc/self/io): libtiff reads a TIFF's directory through it.
std::uint64_t BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    ADD_FAILURE() << "/proc/self/io holds no rchar";
    return 0;
}

// libtiff reads every value of a TIFF's directory whenever it opens the file. A job reads its input's header
// once, and its load goes on from it: the directory is read once, whether the input is decoded ahead (as it
// is, cropped or mirrored) or loaded whole (turned).
TEST_F(HeadlessSaveTest, AJobReadsATiffsDirectoryOnce) {
    constexpr std::uint32_t kTags = 24;
    constexpr std::uint64_t kTagBytes = 1 << 20;
    constexpr std::uint64_t kDirectoryBytes = kTags * kTagBytes;
    const std::vector<std::uint8_t> tags = hostile_files::TiffWithPrivateTags(16, kTags, kTagBytes);
    std::ofstream(FilePath("tags.tif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(tags.data()), static_cast<std::streamsize>(tags.size()));
    for (const std::string edit : {"", "--crop=\"0;0;0.5;1\"", "--fliphorz", "--rotate=90"}) {
        SCOPED_TRACE(edit);
        GetImageCache().Clear();
        const std::uint64_t before = BytesReadByThisProcess();
        ASSERT_TRUE(Save("tags.tif", "-w 8 " + edit, "bilinear", "tags.png").saved);
        const std::uint64_t read = BytesReadByThisProcess() - before;
        EXPECT_GE(read, kDirectoryBytes);
        EXPECT_LT(read, 2 * kDirectoryBytes) << "the directory was read " << read / kDirectoryBytes << " times";
    }
}

// A stop asked for from outside ends the job as Abort does: nothing saved, no part file, the old file kept.
TEST_F(HeadlessSaveTest, AStopFromOutsideAbortsTheJob) {
    std::ofstream(FilePath("out.png")) << "old";
    const std::atomic<bool> stop{true};
    HeadlessSaveRequest request;
    request.output = wxString::FromUTF8(FilePath("out.png").string());
    request.jobLine = wxString::FromUTF8("-i " + FilePath("grey.tga").string() + " -w 16 -m corvane");
    request.stop = &stop;
    const HeadlessSaveOutcome outcome = RunHeadlessSave(request);
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(ReadBytes(FilePath("out.png")), "old");
    EXPECT_EQ(PartFilesOf(FilePath("out.png")), std::vector<std::string>{});
}

// SIGINT and SIGTERM stop the runner part way as Abort does: status 128 plus the signal, no part file left,
// the old file kept.
TEST_F(HeadlessSaveTest, TheRunnerStopsOnSigintAndSigtermLeavingNoPartFile) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        std::ofstream(FilePath("big.png")) << "old";
        const std::string input = FilePath("grey.tga").string();
        const std::string output = FilePath("big.png").string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Long enough on one thread that the signal comes while it computes.
            execl(ORVALE_RESIZE_JOB, ORVALE_RESIZE_JOB, "--threads", "1", "--exists", "overwrite", "--out",
                  output.c_str(), "--", "-i", input.c_str(), "-w", "8000", "-h", "6000", "-m", "corvane",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (PartFilesOf(FilePath("big.png")).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(PartFilesOf(FilePath("big.png")).size(), 1u);
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(PartFilesOf(FilePath("big.png")), std::vector<std::string>{});
        EXPECT_EQ(ReadBytes(FilePath("big.png")), "old");
    }
#endif
}

#ifdef ORVALE_RESIZE_JOB
// What a shell command printed on its standard output, and its wait status (-1 when it could not be run).
std::pair<std::string, int> RunShellCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {"popen failed", -1};
    std::string printed;
    for (int ch = std::fgetc(pipe); ch != EOF; ch = std::fgetc(pipe))
        printed += static_cast<char>(ch);
    return {printed, pclose(pipe)};
}

// What the runner printed (both streams) and its exit status, run with the arguments as given, each one word, by
// the shell words of launcher (limits set before it, a command that runs it). A signal that ended it gives -1 and
// is named after what it printed.
std::pair<std::string, int> RunRunner(const std::vector<std::string>& arguments, const std::string& launcher = "exec") {
    std::string command = launcher + " '" ORVALE_RESIZE_JOB "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";  // no test argument holds a single quote
    const auto [printed, status] = RunShellCommand(command + " 2>&1");
    if (status != -1 && WIFSIGNALED(status))
        return {printed + "\nended by signal " + std::to_string(WTERMSIG(status)), -1};
    return {printed, status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}
#endif

// Under a file-size limit (`ulimit -f`) smaller than the output, the write fails with the system's reason as any
// failed write does, instead of the limit's signal ending the runner: status 1, no part file, no output.
TEST_F(HeadlessSaveTest, TheRunnerPastAFileSizeLimitSaysWhyAndLeavesNothing) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    // Noise, which no format makes small.
    std::mt19937 noise(7);
    WriteRgbTga(FilePath("noise.tga"), 400, 300, [&noise](int, int) { return noise() & 0xffffff; });
    const std::string output = FilePath("limited.png").string();
    // At most 8 KiB, whether the shell counts the limit in blocks of 512 bytes or of 1024.
    const auto [printed, status] = RunRunner(
        {"--out", output, "--", "-i", FilePath("noise.tga").string(), "-w", "400", "-h", "300", "-m", "bilinear"},
        "ulimit -f 8 && exec");
    EXPECT_EQ(status, 1) << printed;
    EXPECT_NE(printed.find(std::strerror(EFBIG)), std::string::npos) << printed;
    EXPECT_NE(printed.find("nothing was saved to " + output), std::string::npos) << printed;
    EXPECT_EQ(PartFilesOf(FilePath("limited.png")), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(output));
#endif
}

// The runner itself: exit status 0 and the file, or a non-zero status and the reason; a usage error names
// the argument it refuses, --help is no error, and a job in test mode logs its information block and writes
// nothing.
TEST_F(HeadlessSaveTest, TheRunnerSavesOrExitsWithTheJobsMessage) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    std::ofstream(FilePath("plain")) << "a regular file";
    const std::vector<std::string> input = {"--", "-i", FilePath("grey.tga").string(), "-w", "13", "-h", "9"};
    const std::string output = FilePath("run.png").string();
    const auto with = [&input](std::vector<std::string> options, std::vector<std::string> extra = {}) {
        options.insert(options.end(), input.begin(), input.end());
        options.insert(options.end(), extra.begin(), extra.end());
        return options;
    };
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> messages;
        bool written;
    };
    std::string tooLong = FilePath("").string();
    while (tooLong.size() <= PATH_MAX)
        tooLong += std::string(200, 'd') + "/";
    tooLong += "run.png";
    const Case cases[] = {
        {with({"--threads", "2", "--out", output}), 0, {}, true},
        {with({"--out", FilePath("plain/run.png").string()}),
         1,
         {"A part of its path is not a folder.\n",
          "Unable to create the file '" + FilePath("plain/run.png").string() + "'."},
         false},
        {with({"--out", FilePath("nodir/run.png").string()}),
         1,
         {"No such file or directory.\n", "Unable to create the file '" + FilePath("nodir/run.png").string() + "'."},
         false},
        {with({"--out", tooLong}),
         1,
         {"Its name is too long.\n", "Unable to create the file '" + tooLong + "'."},
         false},
        {{"--out", output, "--", "-i", FilePath("missing.tga").string(), "-w", "13"},
         1,
         {"Could not open file '" + FilePath("missing.tga").string() + "'."},
         false},
        {with({"--out", FilePath("run.xyz").string()}), 2, {"no image format"}, false},
        {with({"--threads", "many", "--out", output}),
         2,
         {"--threads takes a whole number", "\"many\"", "usage"},
         false},
        {with({"--exists", "maybe", "--out", output}),
         2,
         {"--exists takes skip, unique or overwrite, not \"maybe\"", "usage"},
         false},
        {with({"--out", output, "--fast"}), 2, {"unknown option \"--fast\""}, false},
        {{"--help"}, 0, {"usage", "Methods (-m): nn, bilinear", "corvane", "README.md"}, false},
        {with({"--out", output}, {"-test"}),
         0,
         {"Input Information", "Pixel size: 8 x 6", "Pixel size: 13 x 9",
          "Test mode: the image was not resized and nothing was written to '" + output + "'."},
         false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        SCOPED_TRACE(shown);
        fs::remove(FilePath("run.png"));
        const auto [printed, status] = RunRunner(c.arguments);
        EXPECT_EQ(status, c.status) << printed;
        for (const std::string& message : c.messages)
            EXPECT_NE(printed.find(message), std::string::npos) << message << " in\n" << printed;
        EXPECT_EQ(Decode(FilePath("run.png")).IsOk(), c.written);
    }
#endif
}

// Under an address-space limit (`ulimit -v`) too small for the job, wherever an allocation fails (the input's
// decoding thread, the method's threads, the writing thread, the PNG's deflating threads, zlib), the runner
// says that memory ran out and exits with 1, leaving no part file and no output; it never ends on a signal or
// hangs. The limits step through the range where each of those runs out first, and some runs save.
TEST_F(HeadlessSaveTest, TheRunnerUnderAnAddressSpaceLimitSavesOrSaysItRanOutOfMemory) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    // Noise, so that the PNG's deflating keeps its pieces.
    std::mt19937 noise(11);
    WriteRgbTga(FilePath("noise.tga"), 3000, 3000, [&noise](int, int) { return noise() & 0xffffff; });
    const std::string output = FilePath("limited.png").string();
    int outOfMemory = 0;
    for (int megabytes = 150; megabytes <= 700; megabytes += 50) {
        SCOPED_TRACE(megabytes);
        // A job that hangs is killed: a signal fails the test as an abort does.
        const auto [printed, exitStatus] =
            RunRunner({"--exists", "overwrite", "--out", output, "--", "-i", FilePath("noise.tga").string(), "-w",
                       "50%", "-h", "50%", "-m", "nn"},
                      "ulimit -v " + std::to_string(megabytes * 1024) + " && exec timeout -s KILL 300");
        EXPECT_TRUE(exitStatus == 0 || exitStatus == 1) << printed;
        if (exitStatus == 1) {
            ++outOfMemory;
            EXPECT_NE(printed.find("Error: Out of memory (allocating "), std::string::npos) << printed;
            EXPECT_NE(printed.find("nothing was saved to " + output), std::string::npos) << printed;
        }
        EXPECT_EQ(PartFilesOf(FilePath("limited.png")), std::vector<std::string>{});
        EXPECT_EQ(fs::exists(output), exitStatus == 0);
        fs::remove(output);
    }
    EXPECT_GT(outOfMemory, 0) << "no limit was small enough";
#endif
}

#ifdef ORVALE_RESIZE_JOB
// The error lines of what the runner printed, each without its time.
std::vector<std::string> ErrorLines(const std::string& printed) {
    std::vector<std::string> lines;
    std::istringstream in(printed);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t at = line.find("Error: "); at != std::string::npos)
            lines.push_back(line.substr(at));
    return lines;
}
#endif

// A job line in test mode makes the checks the job makes before it computes: an input the job refuses fails the
// test run with the job's own messages, each said once, and status 1 (a TIFF of 268 million one-row strips whose
// tables libtiff cannot read, a 65000 x 65000 colour TIFF past the memory limit of one open); an input the job
// takes passes with status 0. Neither writes anything.
TEST_F(HeadlessSaveTest, TheRunnerInTestModeFailsWhereTheJobWould) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    const auto write = [this](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(FilePath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("strips.tif", hostile_files::TiffOfOneRowStrips(268000000));
    write("huge.tif", hostile_files::TiffOfOneRowRepeated(65000));
    const std::string output = FilePath("run.png").string();
    const struct {
        const char* input;
        const char* reason;
    } cases[] = {
        {"strips.tif", "StripOffsets"},
        {"huge.tif", "Out of memory (allocating "},
        {"grey.tga", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const std::vector<std::string> job = {"--out", output, "--", "-i", FilePath(c.input).string(), "-w", "8"};
        std::vector<std::string> test = job;
        test.push_back("-test");
        const auto [testPrinted, testStatus] = RunRunner(test);
        EXPECT_FALSE(fs::exists(output));
        const auto [jobPrinted, jobStatus] = RunRunner(job);
        fs::remove(output);
        EXPECT_EQ(testStatus, jobStatus) << testPrinted << jobPrinted;
        EXPECT_EQ(ErrorLines(testPrinted), ErrorLines(jobPrinted)) << testPrinted << jobPrinted;
        const std::string passed = "Test mode: the image was not resized and nothing was written to '" + output + "'.";
        if (c.reason) {
            EXPECT_EQ(testStatus, 1) << testPrinted;
            EXPECT_NE(testPrinted.find(c.reason), std::string::npos) << testPrinted;
            EXPECT_EQ(testPrinted.find(passed), std::string::npos) << testPrinted;
        } else {
            EXPECT_EQ(testStatus, 0) << testPrinted;
            EXPECT_NE(testPrinted.find(passed), std::string::npos) << testPrinted;
        }
    }
#endif
}

// The runner keeps no settings: it saves, says nothing about settings and makes no folder for them, whether its
// home's configuration folder can be made or not.
TEST_F(HeadlessSaveTest, TheRunnerWritesNoSettings) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    std::ofstream(FilePath("plain")) << "a regular file";
    for (const char* home : {"plain/home", "fresh home"}) {
        SCOPED_TRACE(home);
        fs::remove(FilePath("run.png"));
        const std::string command = "env -u XDG_CONFIG_HOME HOME='" + FilePath(home).string() +
                                    "' " ORVALE_RESIZE_JOB " --out '" + FilePath("run.png").string() + "' -- -i '" +
                                    FilePath("grey.tga").string() + "' -w 13 2>&1";
        const auto [printed, status] = RunShellCommand(command);
        ASSERT_NE(status, -1) << printed;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
        EXPECT_EQ(printed, "");
        EXPECT_TRUE(Decode(FilePath("run.png")).IsOk());
        EXPECT_FALSE(fs::exists(FilePath(home)));
    }
#endif
}

#ifdef ORVALE_RESIZE_JOB
std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
#endif

// An input that cannot be read is named once, in the words the window uses ("Could not open file"), after the
// reader's own reason when it has one; a name that is no UTF-8 text, which the program neither opens nor
// writes, is named with its other bytes escaped, as one it cannot use. Nothing is written.
TEST_F(HeadlessSaveTest, TheRunnerNamesAFileItCannotReadOrWriteOnce) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    std::ofstream(FilePath("text.tga")) << "no image";
    WriteGreyTga(FilePath("short.tga"), 64, 48, PositionValue, true);
    const std::vector<std::uint8_t> gif = hostile_files::GifWithImages(100001);
    std::ofstream(FilePath("many.gif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    fs::copy_file(FilePath("grey.tga"), FilePath("bad\xff.tga"));
    const std::string output = FilePath("run.png").string();
    struct Case {
        std::string input;
        std::string output;
        std::vector<std::string> messages;  // each printed once
        std::vector<std::string> edits;
    };
    const auto couldNotOpen = [this](const std::string& name) {
        return "Could not open file '" + FilePath(name).string() + "'.";
    };
    const auto notUtf8 = [this](const std::string& name) {
        return "The name of '" + FilePath(name).string() + "' is not in UTF-8, and the program cannot use it.";
    };
    const Case cases[] = {
        {"missing.tga", output, {couldNotOpen("missing.tga")}, {}},
        {"text.tga", output, {couldNotOpen("text.tga")}, {}},
        {"short.tga", output, {couldNotOpen("short.tga")}, {}},
        {"many.gif", output, {"Too many images", couldNotOpen("many.gif")}, {}},
        // A turn reads the header before the pixels: its reason is told too.
        {"many.gif", output, {"Too many images", couldNotOpen("many.gif")}, {"--rotate=90"}},
        {"bad\xff.tga", output, {notUtf8("bad\\377.tga")}, {}},
        {"grey.tga", FilePath("bad\xff.png").string(), {notUtf8("bad\\377.png")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.output);
        fs::remove(FilePath("run.png"));
        std::vector<std::string> arguments{"--out", c.output, "--", "-i", FilePath(c.input).string(),
                                           "-w",    "13",     "-h", "9"};
        arguments.insert(arguments.end(), c.edits.begin(), c.edits.end());
        const auto [printed, status] = RunRunner(arguments);
        EXPECT_EQ(status, 1) << printed;
        for (const std::string& message : c.messages)
            EXPECT_EQ(CountOf(printed, message), 1u) << message << " in\n" << printed;
        EXPECT_EQ(CountOf(printed, "open file"), c.input == "grey.tga" || c.input == "bad\xff.tga" ? 0u : 1u)
            << printed;
        EXPECT_FALSE(fs::exists(FilePath("run.png")));
        EXPECT_FALSE(fs::exists(FilePath("bad\xff.png")));
    }
#endif
}

// An input that does not open at all, or that its reader refuses, is told with its reason before it is named,
// each once: missing, a folder, a loop of links, a FIFO, a TIFF directory of 65535 entries, a JPEG-in-TIFF
// whose JPEG holds another size (libtiff's words), a PNG row of an unknown filter or a second palette
// (libpng's), a JPEG scan without a frame (libjpeg's), a GIF without an image (the GIF reader's); and files
// that no format's signature takes, by the reader of the format their name gives (a JPEG whose start marker
// is followed by no marker, a PNG and a GIF whose signatures are damaged, a TIFF of an unknown version), or as
// of no format known. Nothing is written.
TEST_F(HeadlessSaveTest, TheRunnerSaysWhyAnInputDidNotOpen) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    const auto write = [this](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(FilePath(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    fs::create_directory(FilePath("folder.tga"));
    fs::create_symlink("loop.tga", FilePath("loop.tga"));
    const bool fifo = MakeFifo(FilePath("fifo.tga"));
    write("entries.tif", hostile_files::TiffWithDirectoryOf(65535));
    write("size.tif", hostile_files::JpegTiffOfAnotherSize(8));
    write("filter.png", damaged_files::PngWithRowFilter(5));
    write("palettes.png", damaged_files::PngWithTwoPalettes());
    write("frame.jpg", damaged_files::JpegScanWithoutFrame());
    write("empty.gif", damaged_files::GifWithoutImage());
    // Files that no format's signature takes, named as one: each format's reader says why.
    write("start.jpg", {0xff, 0xd8, 'n', 'o', ' ', 'm', 'a', 'r', 'k', 'e', 'r'});
    std::vector<std::uint8_t> png = damaged_files::PngWithRowFilter(0);
    png[0] = 0x30;
    write("signature.png", png);
    write("version.tif", {'I', 'I', 43, 1, 8, 0, 0, 0, 0, 0, 0, 0});
    write("signature.gif", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
    write("unknown.dat", {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'});
    // A TIFF whose first directory lies past its end.
    write("directory.tif", {'I', 'I', 42, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    const struct {
        const char* input;
        const char* reason;
        bool made;
    } cases[] = {
        {"missing.tga", "Error: The file does not exist.", true},
        {"folder.tga", "Error: It is a folder, not a file.", true},
        {"loop.tga", "Error: Its path leads through too many symbolic links.", true},
        {"fifo.tga", "Error: It is not a regular file.", fifo},
        {"entries.tif", "Error: Sanity check on directory count", true},
        {"size.tif", "Error: JPEG strip/tile size exceeds expected dimensions", true},
        {"filter.png", "Error: bad adaptive filter value", true},
        {"palettes.png", "Error: PLTE: duplicate", true},
        {"frame.jpg", "Error: Invalid JPEG file structure: SOS before SOF", true},
        {"empty.gif", "Error: The GIF data is damaged", true},
        {"start.jpg", "Error: File truncated", true},
        {"signature.png", "Error: Unknown header", true},
        {"version.tif", "Error: Unknown header", true},
        {"signature.gif", "Error: The GIF data is damaged", true},
        {"unknown.dat", "Error: Unrecognized file format", true},
        {"directory.tif", "Error: : Can not read TIFF directory count", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        if (!c.made)
            continue;
        const std::string input = FilePath(c.input).string();
        const auto [printed, status] =
            RunRunner({"--out", FilePath("run.png").string(), "--", "-i", input, "-w", "13", "-h", "9"});
        EXPECT_EQ(status, 1) << printed;
        const std::string named = "Error: Could not open file '" + input + "'.";
        EXPECT_EQ(CountOf(printed, c.reason), 1u) << printed;
        EXPECT_EQ(CountOf(printed, named), 1u) << printed;
        EXPECT_LT(printed.find(c.reason), printed.find(named)) << printed;
        EXPECT_FALSE(fs::exists(FilePath("run.png")));
    }
#endif
}

// Each fault of an input is told once, with its reason, though the runner reads the input's header before it
// decodes it: a JPEG whose EXIF data is too large to read, and one cut short in its image data, are saved with
// one warning each; a JPEG cut short in its header is refused for that, and named once.
TEST_F(HeadlessSaveTest, TheRunnerTellsEachFaultOfItsInputOnce) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    WriteJpegWithOversizedExif(FilePath("exif.jpg"));
    WriteTruncatedJpeg(FilePath("cut.jpg"), 64, 48);
    WriteJpegCutInItsHeader(FilePath("header.jpg"));
    const auto path = [this](const std::string& name) { return FilePath(name).string(); };
    struct Case {
        std::string input;
        int status;
        std::vector<std::string> messages;  // each printed once, and no other warning or error
    };
    const Case cases[] = {
        {"exif.jpg", 0, {"Warning: The EXIF data is too large and was left out"}},
        {"cut.jpg", 0, {"Warning: The file '" + path("cut.jpg") + "' is truncated: part of the image is missing."}},
        {"header.jpg", 1, {"Error: File truncated", "Error: Could not open file '" + path("header.jpg") + "'."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        fs::remove(FilePath("run.png"));
        const auto [printed, status] = RunRunner({"--out", path("run.png"), "--", "-i", path(c.input), "-w", "32"});
        EXPECT_EQ(status, c.status) << printed;
        for (const std::string& message : c.messages)
            EXPECT_EQ(CountOf(printed, message), 1u) << message << " in\n" << printed;
        EXPECT_EQ(CountOf(printed, "Warning: ") + CountOf(printed, "Error: "), c.messages.size()) << printed;
        EXPECT_EQ(fs::exists(FilePath("run.png")), c.status == 0);
    }
#endif
}

// The runner says which name a unique name took (a file written as run1.png), and only then; and that a skip
// skipped, after the job's own line that names the taken name.
TEST_F(HeadlessSaveTest, TheRunnerNamesTheFileAUniqueNameWrote) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    const std::string output = FilePath("run.png").string();
    const auto run = [this, &output](const std::string& exists) {
        return RunRunner({"--exists", exists, "--out", output, "--", "-i", FilePath("grey.tga").string(), "-w", "13"});
    };
    const struct {
        const char* exists;
        int status;
        std::string told;  // the job's own line, after its time stamp; empty: none
        std::string printed;  // the runner's, after it
    } steps[] = {
        {"unique", 0, "", ""},
        {"unique", 0, "", "resize-job: " + output + " was taken; saved as " + FilePath("run1.png").string() + "\n"},
        {"unique", 0, "", "resize-job: " + output + " was taken; saved as " + FilePath("run2.png").string() + "\n"},
        {"skip", 1, "'" + output + "' already exists; the image was not saved.\n",
         "resize-job: nothing was saved to " + output + "\n"},
        {"overwrite", 0, "", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.exists);
        const auto [printed, status] = run(step.exists);
        EXPECT_EQ(status, step.status);
        const std::size_t told = step.told.empty() ? 0 : printed.find(step.told);
        ASSERT_NE(told, std::string::npos) << printed;
        EXPECT_EQ(printed.substr(0, told).find('\n'), std::string::npos) << printed;
        EXPECT_EQ(printed.substr(step.told.empty() ? 0 : told + step.told.size()), step.printed);
    }
    for (const char* name : {"run.png", "run1.png", "run2.png"})
        EXPECT_TRUE(Decode(FilePath(name)).IsOk()) << name;
    // In test mode the information block names the file a save would write.
    const auto [printed, status] = RunRunner(
        {"--exists", "unique", "--out", output, "--", "-i", FilePath("grey.tga").string(), "-w", "13", "-test"});
    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find("Name: '" + FilePath("run3.png").string() + "'"), std::string::npos) << printed;
#endif
}

// Told to overwrite, the runner still replaces only a file: a FIFO or a device node at the output's name is left
// as it is, with the reason, and nothing is written.
TEST_F(HeadlessSaveTest, TheRunnerOverwritesOnlyAFile) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    const fs::path output = FilePath("dev.png");
    const struct {
        const char* holder;
        bool (*make)(const fs::path&);
        fs::file_type kind;
    } holders[] = {
        {"FIFO", MakeFifo, fs::file_type::fifo},
        {"device", MakeDevice, fs::file_type::character},
    };
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.holder);
        fs::remove(output);
        if (!holder.make(output)) {
            std::printf("%s: cannot be made here (%s), not tried\n", holder.holder, std::strerror(errno));
            continue;
        }
        const auto [printed, status] = RunRunner(
            {"--exists", "overwrite", "--out", output.string(), "--", "-i", FilePath("grey.tga").string(), "-w", "13"});
        EXPECT_EQ(status, 1);
        EXPECT_EQ(CountOf(printed, "'" + output.string() + "' is not a regular file and was left as it is."), 1u)
            << printed;
        EXPECT_EQ(CountOf(printed, "resize-job: nothing was saved to " + output.string() + "\n"), 1u) << printed;
        EXPECT_EQ(fs::symlink_status(output).type(), holder.kind);
        EXPECT_EQ(PartFilesOf(output), std::vector<std::string>{});
    }
    fs::remove(output);
#endif
}

// Every file name reaches the job whole, whatever it holds (a blank, a tab, backslashes, a leading dash): a
// tab splits no name. A double quote, which no job line can carry, is refused by name.
TEST_F(HeadlessSaveTest, TheRunnerPassesEveryFileNameWhole) {
#ifndef ORVALE_RESIZE_JOB
    GTEST_SKIP() << "resize-job is built with the benchmarks, which this build leaves out";
#else
    const std::string names[] = {"a b.tga", "tab\there.tga", "back\\slash\\", "  spaced  "};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        fs::copy_file(FilePath("grey.tga"), FilePath(name), fs::copy_options::overwrite_existing);
        fs::remove(FilePath("run.png"));
        const auto [printed, status] = RunRunner(
            {"--out", FilePath("run.png").string(), "--", "-i", FilePath(name).string(), "-w", "13", "-h", "9"});
        EXPECT_EQ(status, 0) << printed;
        EXPECT_TRUE(Decode(FilePath("run.png")).IsOk());
    }
    fs::copy_file(FilePath("grey.tga"), FilePath("say \"cheese\".tga"));
    const auto [printed, status] = RunRunner(
        {"--out", FilePath("run.png").string(), "--", "-i", FilePath("say \"cheese\".tga").string(), "-w", "13"});
    EXPECT_EQ(status, 2);
    EXPECT_NE(printed.find("cannot carry a double quote"), std::string::npos) << printed;
#endif
}

}  // namespace
