#include "documents/save_job.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/log.h>

#include "documents/edited_image_doc.h"
#include "documents/image_doc.h"
#include "documents/write_failure_question.h"
#include "engine/corvane/corvane_method.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/base/file_stream.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_header.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_writer.h"
#include "imagefiles/metadata/metadata.h"
#include "support/documents/document_test_support.h"
#include "support/foundation/counted_syncs.h"
#include "support/foundation/part_files.h"
#include "support/foundation/refused_renames.h"
#include "support/foundation/special_files.h"
#include "tests/documents/resize_job_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kOldContent = "the old target";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The size a TGA file's header gives.
std::pair<int, int> TgaSize(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    if (bytes.size() < 18)
        return {0, 0};
    auto word = [&bytes](std::size_t at) {
        return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    return {word(12), word(14)};
}

// Waits for the worker to reach a state the test cannot be told of otherwise.
template <typename Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 20000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

class SaveJobTest : public DocumentTest {
protected:
    // An 8 x 6 grey input, resized to 16 x 12 into the named output.
    void Prepare(ImageDoc& doc, const std::string& output, FileExistsAction action = kFileExistsOverwrite,
                 int width = 8, int height = 6) {
        ASSERT_TRUE(doc.SetInputFile(WriteImage("in.tga", width, height), SourceKind::kFile));
        doc.SetMethodByIndex(0);
        doc.SetWidth(2 * width, kUnitPixels);
        doc.SetHeight(2 * height, kUnitPixels);
        doc.SetOutputFileName(wxFileName(wxString::FromUTF8(FilePath(output).string())));
        doc.SetFileExistsAction(action);
    }

    // Runs a save job inline on this thread; answers its success.
    static bool RunInline(ImageDoc& doc, std::vector<std::string> warningsAlreadyTold = {}) {
        auto job = MakeResizeJob<TestSaveJob>(std::make_shared<JobReport>());
        job->SetInputWarnings(doc.GetFilename(), std::move(warningsAlreadyTold));
        job->BeginProgress();
        job->Start(doc, false);
        const bool succeeded = job->Succeeded();
        return succeeded;
    }

    // Runs a save job on its worker, as a batch's entries are saved; answers its success once its messages
    // are logged.
    static bool RunOnWorker(ImageDoc& doc, std::vector<std::string> warningsAlreadyTold = {}) {
        auto report = std::make_shared<JobReport>();
        auto job = MakeResizeJob<TestSaveJob>(report);
        job->SetInputWarnings(doc.GetFilename(), std::move(warningsAlreadyTold));
        job->BeginProgress();
        job->Start(doc, true);
        const bool succeeded = report->Wait();
        job.reset();
        wxLog::FlushActive();
        return succeeded;
    }

    // Starts a threaded save job held paused at its first poll, after its part file exists.
    ResizeJobPtr<TestSaveJob> StartPaused(ImageDoc& doc, const std::shared_ptr<JobReport>& report,
                                          std::shared_ptr<JobClock> clock = nullptr) {
        auto job = MakeResizeJob<TestSaveJob>(report, std::move(clock));
        job->BeginProgress();
        job->Pause();
        job->Start(doc, true);
        EXPECT_TRUE(WaitFor([this] { return !PartFilesOf(FilePath("out.tga")).empty(); }));
        return job;
    }
};

TEST_F(SaveJobTest, FileExistsPolicies) {
    struct Case {
        FileExistsAction action;
        bool succeeds;
        std::string writtenTo;  // empty: nothing written
    };
    const Case cases[] = {
        {kFileExistsSkip, false, ""},
        {kFileExistsUniqueName, true, "out2.tga"},
        {kFileExistsOverwrite, true, "out.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        WriteFile(FilePath("out.tga"), kOldContent);
        WriteFile(FilePath("out1.tga"), kOldContent);
        fs::remove(FilePath("out2.tga"));
        ImageDoc doc;
        Prepare(doc, "out.tga", c.action);
        EXPECT_EQ(RunInline(doc), c.succeeds);
        if (c.writtenTo != "out.tga") {
            EXPECT_EQ(ReadFile(FilePath("out.tga")), kOldContent);
        }
        EXPECT_EQ(ReadFile(FilePath("out1.tga")), kOldContent);
        if (!c.writtenTo.empty()) {
            EXPECT_EQ(TgaSize(FilePath(c.writtenTo)), std::make_pair(16, 12));
        }
        EXPECT_EQ(fs::exists(FilePath("out2.tga")), c.writtenTo == "out2.tga");
        EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    }
}

TEST_F(SaveJobTest, UniqueNameOfAFileWithoutExtensionHasNoDot) {
    WriteFile(FilePath("notes"), kOldContent);
    const wxFileName unique = FindUniqueOutputName(wxFileName(wxString::FromUTF8(FilePath("notes").string())));
    EXPECT_EQ(unique.GetFullName(), "notes1");
}

// A name that the number would make longer than a file system takes (255 bytes) loses whole characters at the
// end of its stem instead; the number and the extension stay, also for a 255-byte name.
TEST_F(SaveJobTest, NumberedNamesKeepToTheFileSystemsLimit) {
    const auto stem = [](const std::string& character, std::size_t count) {
        std::string text = "ab";
        for (std::size_t i = 0; i < count; ++i)
            text += character;
        return text;
    };
    const std::string cjk = "\xE6\x97\xA5";
    const struct {
        std::string name;
        unsigned number;
        std::string numbered;
    } cases[] = {
        {"photo.jpg", 2, "photo2.jpg"},
        {stem(cjk, 83) + ".tga", 1, stem(cjk, 82) + "1.tga"},
        {stem(cjk, 83) + ".tga", 10, stem(cjk, 82) + "10.tga"},
        {stem(cjk, 83) + ".tga", 1000, stem(cjk, 81) + "1000.tga"},
        {stem("a", 249) + ".tga", 12, stem("a", 247) + "12.tga"},
        {stem("a", 253), 7, stem("a", 252) + "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbered);
        const wxFileName output(wxString::FromUTF8(FilePath(c.name).string()));
        EXPECT_EQ(NumberedOutputName(output, c.number).GetFullName().utf8_string(), c.numbered);
    }
    const std::string taken = stem(cjk, 83) + ".tga";
    ASSERT_EQ(taken.size(), kLongestFileName);
    WriteFile(FilePath(taken), kOldContent);
    ImageDoc doc;
    Prepare(doc, taken, kFileExistsUniqueName);
    LogRecorder log;
    auto job = MakeResizeJob<TestSaveJob>(std::make_shared<JobReport>());
    job->BeginProgress();
    job->Start(doc, false);
    EXPECT_TRUE(job->Succeeded());
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    EXPECT_EQ(job->WrittenPath().utf8_string(), FilePath(stem(cjk, 82) + "1.tga").string());
    EXPECT_EQ(TgaSize(FilePath(stem(cjk, 82) + "1.tga")), std::make_pair(16, 12));
    EXPECT_EQ(ReadFile(FilePath(taken)), kOldContent);
}

// Names taken after the save found its own free, as fast as it tries them: the save gives up after so many,
// says why, and leaves no part file; the file and its folder reach the disk once, before the first name.
TEST_F(SaveJobTest, AUniqueNameGivesUpWhenEveryNameItTriesIsTaken) {
    ImageDoc doc;
    Prepare(doc, "out.tga", kFileExistsUniqueName);
    auto report = std::make_shared<JobReport>();
    auto job = StartPaused(doc, report);
    const auto numbered = [this](unsigned number) {
        return FilePath(number == 0 ? "out.tga" : "out" + std::to_string(number) + ".tga");
    };
    for (unsigned number = 0; number < SaveJob::kUniqueNameTries; ++number)
        WriteFile(numbered(number), kOldContent);
    wxLog::FlushActive();
    LogRecorder log;
    const CountedSyncs syncs;
    job->Resume();
    EXPECT_FALSE(report->Wait());
    job.reset();
    // The writer's last flush, the file's and the folder's sync before the first name.
    EXPECT_LE(syncs.Count(), 3);
    wxLog::FlushActive();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"The names from '" + numbered(0).string() + "' to '" +
                                                       numbered(SaveJob::kUniqueNameTries - 1).string() +
                                                       "' were all taken; the file was not saved."});
    EXPECT_FALSE(fs::exists(numbered(SaveJob::kUniqueNameTries)));
    EXPECT_EQ(ReadFile(numbered(0)), kOldContent);
    EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
}

// Where the file system takes no rename flag and makes no hard link (a FUSE share, a VirtualBox shared folder),
// skip and unique name save as overwrite does, and still leave a taken name alone. Nothing was saved there.
TEST_F(SaveJobTest, SkipAndUniqueNameSaveWithoutRenameFlagsOrLinks) {
    const struct {
        FileExistsAction action;
        bool taken;
        const char* writtenTo;  // empty: nothing
    } cases[] = {
        {kFileExistsSkip, false, "out.tga"},
        {kFileExistsUniqueName, false, "out.tga"},
        {kFileExistsUniqueName, true, "out1.tga"},
        {kFileExistsSkip, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << (c.taken ? ", taken" : ""));
        for (const char* name : {"out.tga", "out1.tga"})
            fs::remove(FilePath(name));
        if (c.taken)
            WriteFile(FilePath("out.tga"), kOldContent);
        ImageDoc doc;
        Prepare(doc, "out.tga", c.action);
        LogRecorder log;
        const RefusedRenames refused;
        EXPECT_EQ(RunInline(doc), *c.writtenTo != 0);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
        if (*c.writtenTo) {
            EXPECT_GE(refused.Refused(), 2);
            EXPECT_EQ(TgaSize(FilePath(c.writtenTo)), std::make_pair(16, 12));
        }
        if (c.taken) {
            EXPECT_EQ(ReadFile(FilePath("out.tga")), kOldContent);
        }
        EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    }
}

TEST_F(SaveJobTest, AbortPartWayLeavesNoPartFileAndTheOldTarget) {
    WriteFile(FilePath("out.tga"), kOldContent);
    ImageDoc doc;
    Prepare(doc, "out.tga");
    auto report = std::make_shared<JobReport>();
    auto job = StartPaused(doc, report);
    job.reset();
    EXPECT_FALSE(report->Wait());
    EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(FilePath("out.tga")), kOldContent);
}

TEST_F(SaveJobTest, PauseHoldsTheJobAndItsClockUntilResumed) {
    ImageDoc doc;
    Prepare(doc, "out.tga");
    auto report = std::make_shared<JobReport>();
    auto clock = std::make_shared<FakeJobClock>();
    auto job = StartPaused(doc, report, clock);
    EXPECT_TRUE(job->IsPaused());
    clock->ms = 60000;
    EXPECT_EQ(job->GetElapsedMs(), 0);
    EXPECT_FALSE(fs::exists(FilePath("out.tga")));
    job->Resume();
    EXPECT_TRUE(report->Wait());
    EXPECT_FALSE(job->IsPaused());
    job.reset();
    EXPECT_EQ(TgaSize(FilePath("out.tga")), std::make_pair(16, 12));
}

// A commit that fails at the disk's sync or at the rename fails the job with that step and the system's
// reason, and keeps the old target. The writer's own sync as it closes the file passes: the commit's fails.
TEST_F(SaveJobTest, AFailedCommitSaysWhichStepFailedAndWhyAndKeepsTheOldTarget) {
    const std::string target = FilePath("out.tga").string();
    for (const int error : {EIO, ENOSPC}) {
        for (const bool atSync : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::strerror(error) << (atSync ? ", at the sync" : ", at the rename"));
            WriteFile(FilePath("out.tga"), kOldContent);
            ImageDoc doc;
            Prepare(doc, "out.tga");
            LogRecorder log;
            {
                const CountedSyncs syncs(atSync ? error : 0, 1);
                std::optional<RefusedRenames> refused;
                if (!atSync)
                    refused.emplace(error);
                EXPECT_FALSE(RunInline(doc));
            }
            ASSERT_EQ(log.Messages().size(), 1u);
            const std::string& message = log.Messages().front();
            const std::string reason = std::string(": ") + std::strerror(error) + ".";
            if (atSync) {
                EXPECT_EQ(message, "Unable to write '" + target + "' to the disk" + reason);
            } else {
                EXPECT_EQ(message.rfind("Unable to rename '", 0), 0u) << message;
                EXPECT_NE(message.find(".part' to '" + target + "'" + reason), std::string::npos) << message;
            }
            EXPECT_EQ(ReadFile(FilePath("out.tga")), kOldContent);
            EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
        }
    }
}

// Overwrite replaces a file, or a link whose end is a file or nothing; what else holds the name (a FIFO, a
// socket, a device, a folder, or a link to one) is no file to replace, whether it is there at the start or
// comes while the file is made: the save says so, writes nothing and leaves it as it is.
TEST_F(SaveJobTest, OverwriteReplacesOnlyAFile) {
    const auto folder = [](const fs::path& at) { return fs::create_directory(at); };
    const auto linkTo = [this](const std::function<bool(const fs::path&)>& make) {
        return [this, make](const fs::path& at) {
            return make(FilePath("end")) && (fs::create_symlink(FilePath("end"), at), true);
        };
    };
    const struct {
        const char* holder;
        std::function<bool(const fs::path&)> make;
    } holders[] = {
        {"FIFO", MakeFifo},
        {"socket", MakeSocket},
        {"device", MakeDevice},
        {"folder", folder},
        {"link to a FIFO", linkTo(MakeFifo)},
        {"link to a device", linkTo(MakeDevice)},
    };
    for (const auto& holder : holders) {
        for (const bool meanwhile : {false, true}) {
            SCOPED_TRACE(testing::Message() << holder.holder << (meanwhile ? ", made during the save" : ""));
            for (const char* name : {"out.tga", "end"})
                fs::remove(FilePath(name));
            ImageDoc doc;
            Prepare(doc, "out.tga");
            ResizeJobPtr<TestSaveJob> job;
            auto report = std::make_shared<JobReport>();
            if (meanwhile)
                job = StartPaused(doc, report);
            if (!holder.make(FilePath("out.tga"))) {
                std::printf("%s: cannot be made here (%s), not tried\n", holder.holder, std::strerror(errno));
                continue;
            }
            const fs::file_type kind = fs::symlink_status(FilePath("out.tga")).type();
            wxLog::FlushActive();
            LogRecorder log;
            if (meanwhile) {
                job->Resume();
                EXPECT_FALSE(report->Wait());
                job.reset();
                wxLog::FlushActive();
            } else {
                EXPECT_FALSE(RunInline(doc));
            }
            EXPECT_EQ(log.Messages(), std::vector<std::string>{"'" + FilePath("out.tga").string() +
                                                               "' is not a regular file and was left as it is."});
            EXPECT_EQ(fs::symlink_status(FilePath("out.tga")).type(), kind);
            EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
        }
    }
}

TEST_F(SaveJobTest, OnlyARunThatWroteEveryRowAndDidNotFailIsCommitted) {
    // BMP, whose writer finishes a short file without complaint, so the job alone must notice.
    struct Case {
        const char* run;
        std::int32_t rows;
        bool reportsFailure;
        bool saved;
    };
    const Case cases[] = {
        {"whole", ShortRunMethod::kEveryRow, false, true},
        {"stops short", 5, false, false},
        {"fails after its last row", ShortRunMethod::kEveryRow, true, false},
    };
    const std::string target = FilePath("out.bmp").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        WriteFile(target, kOldContent);
        ImageDoc doc;
        Prepare(doc, "out.bmp");
        doc.SetMethodByIndex(RegisterShortRunMethod(c.rows, c.reportsFailure));
        LogRecorder log;
        EXPECT_EQ(RunInline(doc), c.saved);
        EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
        if (c.saved) {
            EXPECT_TRUE(log.Messages().empty());
            StreamPtr stream(OpenFileStream(target.c_str(), kOpenRead));
            ASSERT_TRUE(stream);
            const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatRGB24);
            ASSERT_TRUE(image.IsOk());
            EXPECT_EQ(std::make_pair(image.GetWidth(), image.GetHeight()), std::make_pair(16, 12));
        } else {
            const std::string message = "Unable to resize the image for the file '" + target + "'.";
            EXPECT_EQ(log.Messages(), std::vector<std::string>{message});
            EXPECT_EQ(ReadFile(target), kOldContent);
        }
    }
}

// A size whose working rows cannot fit in the image memory limit is refused before anything is written, by
// every kind of method, with the out-of-memory message; the old target stays.
TEST_F(SaveJobTest, ASizeWhoseRowsCannotFitIsRefusedBeforeAnythingIsWritten) {
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    SetImageMemoryLimit(std::uint64_t{1} << 20);
    const std::int32_t corvane = GetMethodCount();
    RegisterMethod(std::make_unique<CorvaneMethod>());
    for (const std::int32_t method : {0, 8, corvane}) {  // Nearest Neighbour, Lanczos, Corvane
        WriteFile(FilePath("out.png"), kOldContent);
        ImageDoc doc;
        Prepare(doc, "out.png");
        doc.SetMethodByIndex(method);
        doc.SetWidth(200000, kUnitPixels);
        doc.SetHeight(3, kUnitPixels);
        LogRecorder log;
        EXPECT_FALSE(RunInline(doc)) << method;
        EXPECT_EQ(log.CountContaining("Out of memory (allocating "), 1u) << method;
        EXPECT_EQ(ReadFile(FilePath("out.png")), kOldContent) << method;
        EXPECT_EQ(PartFilesOf(FilePath("out.png")), std::vector<std::string>{}) << method;
    }
    // The same size within the limit is saved.
    SetImageMemoryLimit(oldLimit);
    ImageDoc doc;
    Prepare(doc, "out.png");
    doc.SetWidth(200000, kUnitPixels);
    doc.SetHeight(3, kUnitPixels);
    EXPECT_TRUE(RunInline(doc));
}

// A damaged input that the reader finishes as best it can (a truncated JPEG, EXIF data too large to read) is
// saved, and the save's log tells each fault once, naming the file where the reader's words do not: on a
// worker, as a batch's entries are saved, the header is read before the decoding, and both meet the fault.
// A fault the user was told of when the image was opened is not told again.
TEST_F(SaveJobTest, ADamagedInputIsSavedWithEachWarningOnce) {
    WriteTruncatedJpeg(FilePath("cut.jpg"), 64, 48);
    WriteJpegWithOversizedExif(FilePath("exif.jpg"));
    const struct {
        const char* input;
        std::string warning;
    } inputs[] = {
        {"cut.jpg", "The file '" + FilePath("cut.jpg").string() + "' is truncated: part of the image is missing."},
        {"exif.jpg", "The EXIF data is too large and was left out"},
    };
    for (const auto& input : inputs)
        for (const bool threaded : {false, true})
            for (const bool toldAtOpening : {false, true}) {
                SCOPED_TRACE(std::string(input.input) + (threaded ? ", on a worker" : ", inline") +
                             (toldAtOpening ? ", told when opened" : ", not told before"));
                GetImageCache().Clear();
                fs::remove(FilePath("out.png"));
                ImageDoc doc;
                ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath(input.input).string()), SourceKind::kFile));
                doc.SetMethodByIndex(0);
                doc.SetWidth(32, kUnitPixels);
                doc.SetOutputFileName(wxFileName(wxString::FromUTF8(FilePath("out.png").string())));
                wxLog::FlushActive();  // what earlier workers left goes to the log before this one
                const LogRecorder log(wxLOG_Warning);
                const std::vector<std::string> told =
                    toldAtOpening ? std::vector<std::string>{input.warning} : std::vector<std::string>{};
                EXPECT_TRUE(threaded ? RunOnWorker(doc, told) : RunInline(doc, told));
                EXPECT_EQ(log.CountContaining(input.warning), toldAtOpening ? 0u : 1u);
                EXPECT_EQ(log.Messages().size(), toldAtOpening ? 0u : 1u);
                EXPECT_TRUE(fs::exists(FilePath("out.png")));
            }
}

// Pixels are written as the program shows them: once the user turned or mirrored them, the carried
// orientation tag says "as stored"; an image left as it was (or turned full circle) keeps its tag.
TEST_F(SaveJobTest, OrientationTagIsResetOnlyWhenTheUserTurnedOrMirroredTheImage) {
    struct Edit {
        const char* name;
        std::function<void(ImageDoc&)> apply;
        bool changesPixels;
    };
    const Edit edits[] = {
        {"none", [](ImageDoc&) {}, false},
        {"rotate right", [](ImageDoc& doc) { doc.AddRotation(90); }, true},
        {"rotate left", [](ImageDoc& doc) { doc.AddRotation(-90); }, true},
        {"half turn", [](ImageDoc& doc) { doc.AddRotation(180); }, true},
        {"flip horizontal", [](ImageDoc& doc) { doc.ApplyFlipHorizontal(); }, true},
        {"flip vertical", [](ImageDoc& doc) { doc.ApplyFlipVertical(); }, true},
        {"turned full circle", [](ImageDoc& doc) { doc.AddRotation(180), doc.AddRotation(180); }, false},
        {"flipped back", [](ImageDoc& doc) { doc.ApplyFlipVertical(), doc.ApplyFlipVertical(); }, false},
        {"cropped", [](ImageDoc& doc) { doc.ApplyCrop(RelativeRect(FloatRect(0, 0, 0.5, 1))); }, false},
    };
    for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
        WriteJpegWithOrientation(FilePath("in.jpg"), orientation);
        ASSERT_EQ(OrientationOf(FilePath("in.jpg")), orientation);
        for (const Edit& edit : edits) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", " << edit.name);
            ImageDoc doc;
            ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath("in.jpg").string()), SourceKind::kFile));
            doc.SetMethodByIndex(0);
            doc.SetWidth(100, kUnitPercent);
            doc.SetHeight(100, kUnitPercent);
            edit.apply(doc);
            doc.SetOutputFileName(wxFileName(wxString::FromUTF8(FilePath("out.jpg").string())));
            doc.SetFileExistsAction(kFileExistsOverwrite);
            ASSERT_TRUE(RunInline(doc));
            EXPECT_EQ(OrientationOf(FilePath("out.jpg")), edit.changesPixels ? 1 : orientation);
        }
    }
}

// The message names the target the user chose, never the part file, after the reason as an input's says it.
TEST_F(SaveJobTest, UncreatablePartFileIsReportedByTheTargetsName) {
    // A path below a regular file cannot be created, whoever runs the test; nor one in a folder that does not
    // exist, nor one longer than the system's limit for a path.
    WriteFile(FilePath("plain"), kOldContent);
    std::string tooLong;
    while (tooLong.size() <= PATH_MAX)
        tooLong += std::string(200, 'd') + "/";
    const struct {
        std::string output;
        std::string reason;
    } cases[] = {
        {"plain/out.tga", "A part of its path is not a folder."},
        {"nodir/out.tga", "No such file or directory."},
        {tooLong + "out.tga", "Its name is too long."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        ImageDoc doc;
        Prepare(doc, c.output);
        LogRecorder log;
        EXPECT_FALSE(RunInline(doc));
        const std::string target = FilePath(c.output).string();
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{c.reason, "Unable to create the file '" + target + "'."}));
    }
}

// Files named "<target>.part" are someone else's (a stale file, another entry's input, a link to a file
// elsewhere): the save writes beside them and leaves each as it was.
TEST_F(SaveJobTest, AFileOrLinkOfThePartFilesOldNameIsLeftAlone) {
    const std::string stale(100000, 'x');
    WriteFile(FilePath("out.tga.part"), stale);
    WriteFile(FilePath("victim"), kOldContent);
    fs::create_symlink(FilePath("victim"), FilePath("linked.tga.part"));
    for (const char* target : {"out.tga", "linked.tga"}) {
        SCOPED_TRACE(target);
        ImageDoc doc;
        Prepare(doc, target);
        EXPECT_TRUE(RunInline(doc));
        EXPECT_EQ(TgaSize(FilePath(target)), std::make_pair(16, 12));
        EXPECT_EQ(PartFilesOf(FilePath(target)), std::vector<std::string>{});
    }
    EXPECT_EQ(ReadFile(FilePath("out.tga.part")), stale);
    EXPECT_TRUE(fs::is_symlink(FilePath("linked.tga.part")));
    EXPECT_EQ(ReadFile(FilePath("victim")), kOldContent);
}

// Two saves of one target at once (two program instances, or a batch and a single save) each write a part
// file of their own: the one that finishes replaces the target with its whole file, and the one aborted
// afterwards removes only its own part file. Once the second save removed the first's part file and the
// first renamed the second's unfinished file over the target.
TEST_F(SaveJobTest, TwoSavesOfOneTargetEachWriteTheirOwnPartFile) {
    for (const bool firstFinishes : {true, false}) {
        SCOPED_TRACE(firstFinishes ? "the first finishes" : "the second finishes");
        fs::remove(FilePath("out.tga"));
        ImageDoc reference;
        Prepare(reference, "reference.tga", kFileExistsOverwrite, 64, 48);
        ASSERT_TRUE(RunInline(reference));
        ImageDoc first;
        Prepare(first, "out.tga", kFileExistsOverwrite, 64, 48);
        ImageDoc second;
        Prepare(second, "out.tga", kFileExistsOverwrite, 64, 48);
        auto firstReport = std::make_shared<JobReport>();
        auto firstJob = StartPaused(first, firstReport);
        ASSERT_EQ(PartFilesOf(FilePath("out.tga")).size(), 1u);
        auto secondReport = std::make_shared<JobReport>();
        auto secondJob = MakeResizeJob<TestSaveJob>(secondReport);
        secondJob->BeginProgress();
        secondJob->Pause();
        secondJob->Start(second, true);
        ASSERT_TRUE(WaitFor([this] { return PartFilesOf(FilePath("out.tga")).size() == 2; }));

        auto& finishing = firstFinishes ? firstJob : secondJob;
        auto& aborted = firstFinishes ? secondJob : firstJob;
        finishing->Resume();
        EXPECT_TRUE((firstFinishes ? firstReport : secondReport)->Wait());
        finishing.reset();
        aborted.reset();
        EXPECT_FALSE((firstFinishes ? secondReport : firstReport)->Wait());
        EXPECT_EQ(ReadFile(FilePath("out.tga")), ReadFile(FilePath("reference.tga")));
        EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    }
}

// Two saves of one target at once under a policy that keeps existing files, both of which find the name free
// at their start: the one that finishes second keeps the first's result, and takes the next free name, or
// skips.
TEST_F(SaveJobTest, TwoSavesAtOnceThatKeepExistingFilesLoseNoResult) {
    for (const FileExistsAction action : {kFileExistsUniqueName, kFileExistsSkip}) {
        SCOPED_TRACE(action);
        for (const char* name : {"out.tga", "out1.tga"})
            fs::remove(FilePath(name));
        ImageDoc first;
        Prepare(first, "out.tga", action);
        ImageDoc second;
        Prepare(second, "out.tga", action);
        second.SetWidth(24, kUnitPixels);
        second.SetHeight(18, kUnitPixels);
        auto firstReport = std::make_shared<JobReport>();
        auto firstJob = StartPaused(first, firstReport);
        auto secondReport = std::make_shared<JobReport>();
        auto secondJob = MakeResizeJob<TestSaveJob>(secondReport);
        secondJob->BeginProgress();
        secondJob->Pause();
        secondJob->Start(second, true);
        ASSERT_TRUE(WaitFor([this] { return PartFilesOf(FilePath("out.tga")).size() == 2; }));

        firstJob->Resume();
        EXPECT_TRUE(firstReport->Wait());
        secondJob->Resume();
        EXPECT_EQ(secondReport->Wait(), action == kFileExistsUniqueName);
        EXPECT_EQ(firstJob->WrittenPath().utf8_string(), FilePath("out.tga").string());
        EXPECT_EQ(secondJob->WasSkipped(), action == kFileExistsSkip);
        EXPECT_EQ(secondJob->WrittenPath().utf8_string(),
                  action == kFileExistsSkip ? std::string() : FilePath("out1.tga").string());
        firstJob.reset();
        secondJob.reset();
        EXPECT_EQ(TgaSize(FilePath("out.tga")), std::make_pair(16, 12));
        EXPECT_EQ(fs::exists(FilePath("out1.tga")), action == kFileExistsUniqueName);
        if (action == kFileExistsUniqueName) {
            EXPECT_EQ(TgaSize(FilePath("out1.tga")), std::make_pair(24, 18));
        }
        EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    }
}

// A FIFO or a symbolic link, dangling or not, holds its name as a file does: skip leaves it, and a unique name
// goes beside it; neither puts a regular file in its place.
TEST_F(SaveJobTest, AnyExistingNameIsLeftAloneBySkipAndUniqueName) {
    struct Holder {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Holder holders[] = {
        {"FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"dangling link", [this](const fs::path& at) { fs::create_symlink(FilePath("missing"), at); }},
        {"link to a file", [this](const fs::path& at) { fs::create_symlink(FilePath("kept"), at); }},
    };
    WriteFile(FilePath("kept"), kOldContent);
    for (const Holder& holder : holders) {
        for (const FileExistsAction action : {kFileExistsSkip, kFileExistsUniqueName}) {
            SCOPED_TRACE(testing::Message() << holder.name << ", action " << action);
            for (const char* name : {"out.tga", "out1.tga"})
                fs::remove(FilePath(name));
            holder.make(FilePath("out.tga"));
            const fs::file_type kind = fs::symlink_status(FilePath("out.tga")).type();
            ImageDoc doc;
            Prepare(doc, "out.tga", action);
            EXPECT_EQ(RunInline(doc), action == kFileExistsUniqueName);
            EXPECT_EQ(fs::symlink_status(FilePath("out.tga")).type(), kind);
            EXPECT_EQ(fs::exists(FilePath("out1.tga")), action == kFileExistsUniqueName);
            EXPECT_EQ(ReadFile(FilePath("kept")), kOldContent);
            EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
        }
    }
}

// A skipped save says so, with the name it found taken, whatever took it: a file, a FIFO or a dangling link
// there at the start, or a file that came while the image was made (as an earlier batch entry's output does).
// A save that wrote its file says nothing of the kind.
TEST_F(SaveJobTest, ASkippedSaveSaysWhichNameWasTaken) {
    const struct {
        const char* holder;  // what holds the name; empty: nothing
        bool meanwhile;  // put there while the job runs
    } cases[] = {
        {"", false}, {"file", false}, {"FIFO", false}, {"dangling link", false}, {"file", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (*c.holder ? c.holder : "nothing") << (c.meanwhile ? ", meanwhile" : ""));
        fs::remove(FilePath("out.tga"));
        const auto makeHolder = [&] {
            const std::string holder = c.holder;
            if (holder == "file")
                WriteFile(FilePath("out.tga"), kOldContent);
            else if (holder == "FIFO")
                ASSERT_TRUE(MakeFifo(FilePath("out.tga")));
            else if (holder == "dangling link")
                fs::create_symlink(FilePath("missing"), FilePath("out.tga"));
        };
        ImageDoc doc;
        Prepare(doc, "out.tga", kFileExistsSkip);
        wxLog::FlushActive();  // earlier workers' messages are not this save's
        LogRecorder log(wxLOG_Message);
        auto report = std::make_shared<JobReport>();
        ResizeJobPtr<TestSaveJob> job;
        if (c.meanwhile)
            job = StartPaused(doc, report);
        makeHolder();
        if (c.meanwhile) {
            job->Resume();
            report->Wait();
        } else {
            job = MakeResizeJob<TestSaveJob>(report);
            job->BeginProgress();
            job->Start(doc, false);
        }
        const bool skipped = *c.holder != 0;
        EXPECT_EQ(job->Succeeded(), !skipped);
        EXPECT_EQ(job->WasSkipped(), skipped);
        job.reset();
        wxLog::FlushActive();
        const std::string told = "'" + FilePath("out.tga").string() + "' already exists; the image was not saved.";
        EXPECT_EQ(log.CountContaining(told), skipped ? 1u : 0u);
        EXPECT_EQ(log.CountContaining("already exists"), skipped ? 1u : 0u);
        if (std::string(c.holder) == "file") {
            EXPECT_EQ(ReadFile(FilePath("out.tga")), kOldContent);
        }
        EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    }
    fs::remove(FilePath("out.tga"));
}

// Where a free name can only be claimed with an empty file (no rename flag, no hard link), a claim that the
// file system refuses (a full disk, a read-only folder) fails the save with that step and the system's reason,
// and leaves neither the claim nor the part file.
TEST_F(SaveJobTest, AClaimThatCannotBeMadeSaysWhy) {
    for (const FileExistsAction action : {kFileExistsSkip, kFileExistsUniqueName}) {
        for (const int error : {ENOSPC, EROFS}) {
            SCOPED_TRACE(testing::Message() << "action " << action << ", " << std::strerror(error));
            ImageDoc doc;
            Prepare(doc, "out.tga", action);
            wxLog::FlushActive();
            LogRecorder log;
            auto report = std::make_shared<JobReport>();
            auto job = StartPaused(doc, report);
            {
                const RefusedRenames refused(0, error);
                job->Resume();
                EXPECT_FALSE(report->Wait());
                job.reset();
                EXPECT_GE(refused.Refused(), 3);
            }
            wxLog::FlushActive();
            EXPECT_EQ(log.Messages(),
                      std::vector<std::string>{"Unable to claim the name '" + FilePath("out.tga").string() +
                                               "' with an empty file: " + std::strerror(error) + "."});
            EXPECT_FALSE(fs::exists(fs::symlink_status(FilePath("out.tga"))));
            EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
        }
    }
}

// The output folder reached through a symbolic link that is changed to another folder during the save: the
// save goes on in the folder it opened, whether it is committed or aborted, and leaves no part file behind.
TEST_F(SaveJobTest, AFolderLinkSwappedDuringTheSaveSendsNothingElsewhere) {
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "finishes" : "aborted");
        for (const char* name : {"first", "second", "out"})
            fs::remove_all(FilePath(name));
        fs::create_directories(FilePath("first"));
        fs::create_directories(FilePath("second"));
        fs::create_symlink(FilePath("first"), FilePath("out"));
        ImageDoc doc;
        Prepare(doc, "out/photo.tga");
        auto report = std::make_shared<JobReport>();
        auto job = MakeResizeJob<TestSaveJob>(report);
        job->BeginProgress();
        job->Pause();
        job->Start(doc, true);
        ASSERT_TRUE(WaitFor([this] { return !PartFilesOf(FilePath("first/photo.tga")).empty(); }));
        fs::remove(FilePath("out"));
        fs::create_symlink(FilePath("second"), FilePath("out"));
        wxLog::FlushActive();  // what earlier jobs' workers logged is not this save's
        LogRecorder log;
        if (finishes) {
            job->Resume();
            EXPECT_TRUE(report->Wait());
        }
        job.reset();
        wxLog::FlushActive();
        EXPECT_EQ(log.Messages(), std::vector<std::string>{});
        EXPECT_EQ(fs::exists(FilePath("first/photo.tga")), finishes);
        EXPECT_EQ(PartFilesOf(FilePath("first/photo.tga")), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_empty(FilePath("second")));
    }
}

// A target name a few bytes short of the longest a file system takes is a valid name, and is saved under it,
// though its part file's name, whole, would pass that limit.
TEST_F(SaveJobTest, ATargetNameNearTheLengthLimitIsSaved) {
    const std::string name = std::string(kLongestFileName - 4, 'a') + ".tga";
    ImageDoc doc;
    Prepare(doc, name);
    LogRecorder log;
    EXPECT_TRUE(RunInline(doc));
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    EXPECT_EQ(TgaSize(FilePath(name)), std::make_pair(16, 12));
    EXPECT_EQ(PartFilesOf(FilePath(name)), std::vector<std::string>{});
}

// Inline the input is read whole before the run; on a worker it is decoded while the method runs, and
// fails part way: either way the same message, once, and nothing written.
TEST_F(SaveJobTest, UnreadableInputFailsWithoutWritingAnything) {
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded);
        GetImageCache().Clear();
        ImageDoc doc;
        Prepare(doc, "out.tga", kFileExistsOverwrite, 64, 48);
        WriteGreyTga(FilePath("in.tga"), 64, 48, PositionValue, true);
        TouchLater(FilePath("in.tga"), threaded ? 20 : 10);
        LogRecorder log;
        if (threaded) {
            auto report = std::make_shared<JobReport>();
            auto job = MakeResizeJob<TestSaveJob>(report);
            job->BeginProgress();
            job->Start(doc, true);
            EXPECT_FALSE(report->Wait());
            job.reset();
            wxLog::FlushActive();
        } else {
            EXPECT_FALSE(RunInline(doc));
        }
        const std::string input = FilePath("in.tga").string();
        EXPECT_EQ(log.CountContaining("Could not open file '" + input + "'."), 1u);
        EXPECT_EQ(log.CountContaining("Unable to open file"), 0u);
        EXPECT_FALSE(fs::exists(FilePath("out.tga")));
        EXPECT_EQ(PartFilesOf(FilePath("out.tga")), std::vector<std::string>{});
    }
}

// A save from the window reads the file again, in its own type: that open (the read and its edit copy) is
// counted alone, not beside the images the window holds, which were counted when it opened and edited them.
// The 100 x 10 grey file is 1000 bytes as the save reads it, shown as 4000 bytes of colour. At the least limit
// of the save's own open it is saved; a byte short it is refused, saying that the image could not be saved
// and why, never that the file the window has open could not be opened.
TEST_F(SaveJobTest, AWindowsSaveCountsItsOwnOpenAlone) {
    using Edit = std::function<void(ImageDoc&)>;
    const Edit none = [](ImageDoc&) {};
    const Edit turnTwice = [](ImageDoc& doc) {
        doc.SubmitRotateRight(nullptr);
        doc.SubmitRotateRight(nullptr);
    };
    const Edit cropATenth = [](ImageDoc& doc) { doc.SubmitCrop(RelativeRect(FloatRect(0.45f, 0, 0.1f, 1))); };
    struct Case {
        const char* name;
        Edit edit;
        bool onWorker;
        std::uint64_t limit;  // the read, and its copy when the save makes one
    };
    const Case cases[] = {
        {"as opened", none, false, 1000},
        {"as opened, on a worker (read ahead)", none, true, 1000},
        {"turned twice", turnTwice, false, 2000},
        {"turned twice, on a worker", turnTwice, true, 2000},
        {"cropped to a tenth", cropATenth, false, 1100},
        {"cropped to a tenth, on a worker (read ahead, the tenth only)", cropATenth, true, 1000},
    };
    const std::string target = FilePath("out.png").string();
    for (const Case& c : cases) {
        for (const bool byteShort : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byteShort ? ", a byte short" : ""));
            GetImageCache().Clear();
            EditedImageDoc window;
            window.SetLoadPixelType(kPixelFormatRGB32);
            Prepare(window, "out.png", kFileExistsOverwrite, 100, 10);
            window.SetWidth(10, kUnitPixels);
            window.SetHeight(1, kUnitPixels);
            ASSERT_TRUE(window.GetTransformedImage().IsOk());
            c.edit(window);
            ASSERT_TRUE(window.GetTransformedImage().IsOk());
            SetImageMemoryLimit(c.limit - (byteShort ? 1 : 0));
            const LogRecorder log;
            const bool saved = c.onWorker ? RunOnWorker(window) : RunInline(window);
            SetImageMemoryLimit(kDefaultImageMemoryLimit);
            EXPECT_EQ(saved, !byteShort);
            if (!byteShort) {
                EXPECT_TRUE(log.Messages().empty()) << log.Messages().front();
                continue;
            }
            ASSERT_EQ(log.Messages().size(), 1u);
            const std::string refusal = "The image could not be saved as '" + target + "': Out of memory (allocating ";
            EXPECT_EQ(log.Messages().front().rfind(refusal, 0), 0u) << log.Messages().front();
            EXPECT_TRUE(window.GetTransformedImage().IsOk()) << "the window keeps its image";
        }
    }
}

// A file that claims an image far beyond the limit (65535 x 65535 pixels of colour in 30 bytes) is refused by
// its own open at once, in a save on a worker (the window's and a batch's) as in the window, and the save says
// why it saved nothing.
TEST_F(SaveJobTest, AFileClaimingAHugeImageIsRefusedByItsOwnOpen) {
    std::string bomb = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\xff', '\xff', '\xff', '\xff', 24, 0x20};
    bomb += std::string(12, '\x80');
    WriteFile(FilePath("bomb.tga"), bomb);
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath("bomb.tga").string()), SourceKind::kFile));
    doc.SetMethodByIndex(0);
    doc.SetWidth(10, kUnitPixels);
    doc.SetHeight(10, kUnitPixels);
    const std::string target = FilePath("out.png").string();
    doc.SetOutputFileName(wxFileName(wxString::FromUTF8(target)));
    {
        const LogRecorder log;
        EXPECT_FALSE(RunOnWorker(doc));
        ASSERT_EQ(log.Messages().size(), 1u);
        const std::string refusal = "The image could not be saved as '" + target + "': Out of memory (allocating ";
        EXPECT_EQ(log.Messages().front().rfind(refusal, 0), 0u) << log.Messages().front();
        EXPECT_NE(log.Messages().front().find(", 65535 x 65535 pixels)"), std::string::npos);
        EXPECT_FALSE(fs::exists(target));
    }
    const wxLogNull quiet;
    EXPECT_FALSE(doc.GetTransformedImage().IsOk()) << "the window refuses it too";
}

TEST_F(SaveJobTest, BottomUpWriterStoresTheImageTheRightWayUp) {
    ImageDoc doc;
    Prepare(doc, "out.bmp");
    doc.SetWidth(8, kUnitPixels);
    doc.SetHeight(6, kUnitPixels);
    // Unsharpened, so that 1:1 gives the input back.
    doc.GetMethod()->ParseSettings("-nousm");
    LogRecorder log;
    ASSERT_TRUE(RunInline(doc)) << (log.Messages().empty() ? "" : log.Messages().front());
    StreamPtr stream(OpenFileStream(FilePath("out.bmp").string().c_str(), kOpenRead));
    ASSERT_TRUE(stream);
    const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatRGB24);
    ASSERT_TRUE(image.IsOk());
    ASSERT_EQ(image.GetHeight(), 6);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(image.GetRow(y)[0], PositionValue(0, y)) << "row " << y;
}

TEST_F(SaveJobTest, KilledSaveLeavesTheOldTargetOrNone) {
    WriteFile(FilePath("out.tga"), kOldContent);
    ImageDoc doc;
    Prepare(doc, "out.tga");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A save held part way through until it is killed.
        auto job = MakeResizeJob<TestSaveJob>(std::make_shared<JobReport>());
        job->Pause();
        job->Start(doc, true);
        for (;;)
            pause();
    }
    EXPECT_TRUE(WaitFor([this] { return !PartFilesOf(FilePath("out.tga")).empty(); }));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadFile(FilePath("out.tga")), kOldContent);
}

// A question that the test answers itself, later, from its own thread.
class HeldQuestion : public WriteFailureQuestion {
public:
    void Ask(const wxString& text, std::function<void(bool)> answer) override {
        std::lock_guard lock(mutex);
        asked = text;
        pending = std::move(answer);
    }
    bool WasAsked() {
        std::lock_guard lock(mutex);
        return static_cast<bool>(pending);
    }
    void Answer(bool retry) {
        std::lock_guard lock(mutex);
        pending(retry);
    }

    std::mutex mutex;
    wxString asked;
    std::function<void(bool)> pending;
};

TEST_F(SaveJobTest, WriteFailureQuestionIsAnsweredFromAnotherThreadOrEndedByAnAbort) {
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort);
        auto question = std::make_shared<HeldQuestion>();
        auto job = MakeResizeJob<TestSaveJob>(std::make_shared<JobReport>());
        job->SetWriteFailureQuestion(question);
        bool retry = !abort;
        std::thread worker([&] { retry = job->AskWriteRetry("File write error"); });
        ASSERT_TRUE(WaitFor([&] { return question->WasAsked(); }));
        if (abort)
            job->Abort();
        else
            question->Answer(true);
        worker.join();
        EXPECT_EQ(retry, !abort);
        EXPECT_EQ(question->asked, "File write error");
        job.reset();
        question->Answer(false);  // a late answer finds nothing waiting
    }
}

TEST_F(SaveJobTest, WithoutAQuestionAWriteFailureIsNotRetried) {
    auto job = MakeResizeJob<TestSaveJob>(std::make_shared<JobReport>());
    EXPECT_FALSE(job->AskWriteRetry("File write error"));
}

}  // namespace
