// A save stopped at each stage of its pipeline: while its input is still being decoded, while the method
// resamples, and while the writer is busy with a row. Every way, the job's threads all end, no ".part" file
// stays and the old target is kept.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "documents/image_doc.h"
#include "documents/image_rect.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_reader.h"
#include "imagefiles/image_report.h"
#include "imagefiles/image_writer.h"
#include "imagefiles/read_stop.h"
#include "support/documents/document_test_support.h"
#include "support/foundation/part_files.h"
#include "tests/documents/resize_job_test_support.h"
#include "tests/support/process_threads.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 120;
constexpr char kMagic[4] = {'G', 'A', 'T', 'E'};

// Holds the codec that reaches its row until the test opens it.
class Gate {
public:
    void Close(std::int64_t row) {
        std::lock_guard lock(m_mutex);
        m_row = row;
        m_reached = false;
        m_open = false;
    }
    void Pass(std::int64_t row) {
        std::unique_lock lock(m_mutex);
        if (row != m_row)
            return;
        m_reached = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    // Waits until a codec waits at the gate; false when none does within the deadline.
    bool AwaitArrival() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_reached; });
    }
    void Open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_row = -1;
    bool m_reached = false;
    bool m_open = true;
};

Gate g_readGate;
Gate g_writeGate;

// Set: opening a gate file keeps its reader busy, as a file built for it keeps a real reader, until the
// thread's read-stop question says to stop; a deadline fails the test instead of hanging it.
std::atomic<bool> g_busyOpen{false};
std::atomic<bool> g_busyOpenReached{false};
std::atomic<bool> g_busyOpenStopped{false};

int StayBusyUntilStopped() {
    g_busyOpenReached = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ReadStopRequested()) {
        if (std::chrono::steady_clock::now() > deadline)
            return ReportImageError("The reader was never told to stop");
        std::this_thread::yield();
    }
    g_busyOpenStopped = true;
    return kImageReportError;  // a stopped read says nothing
}

// A raw 24-bit file: the magic, width and height (native u32), then the rows.
class GateReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override {
        std::uint8_t fields[12];
        if (GetStream().Read(fields, sizeof fields) != sizeof fields || std::memcmp(fields, kMagic, 4) != 0)
            return Report(kImageReportError, "Not a gate file");
        std::uint32_t width = 0, height = 0;
        std::memcpy(&width, fields + 4, 4);
        std::memcpy(&height, fields + 8, 4);
        if (mode != ReadHeaderMode::kProbe)
            SetHeaderInfo(width, height, kPixelFormatRGB24, 72.0, 72.0);
        return mode == ReadHeaderMode::kOpen && g_busyOpen ? StayBusyUntilStopped() : 0;
    }
    int ReadLine(ImageLine& line) override {
        g_readGate.Pass(GetRow());
        const std::size_t bytes = line.GetByteCount();
        return GetStream().Read(line.GetData(), bytes) == bytes ? 0 : Report(kImageReportError, "Short file");
    }
};

class GateWriter final : public ImageWriter {
public:
    std::span<const PixelFormat> GetPixelTypes() const override { return kTypes; }

protected:
    int BeginImage() override {
        const std::uint32_t size[2] = {Header().GetWidth(), Header().GetHeight()};
        return GetStream().Write(kMagic, 4) == 4 && GetStream().Write(size, 8) == 8 ? 0 : ReportWriteError();
    }
    int WriteLine(const ImageLine& line) override {
        g_writeGate.Pass(GetRow());
        const std::size_t bytes = line.GetByteCount();
        return GetStream().Write(line.GetData(), bytes) == bytes ? 0 : ReportWriteError();
    }
    int EndImage() override { return 0; }

private:
    static constexpr PixelFormat kTypes[] = {kPixelFormatRGB24};
};

class GateFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "Gate"; }
    std::unique_ptr<ImageReader> CreateReader() const override { return std::make_unique<GateReader>(); }
    std::unique_ptr<ImageWriter> CreateWriter() const override { return std::make_unique<GateWriter>(); }
    const char* GetExtensions() const override { return "gat"; }
    std::uint32_t GetMacType() const override { return MacFileType("GATE"); }
};

std::unique_ptr<ImageFormat> CreateGateFormat() { return std::make_unique<GateFormat>(); }

void WriteGateFile(const fs::path& path, std::uint32_t width = kWidth, std::uint32_t height = kHeight) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t size[2] = {width, height};
    out.write(kMagic, 4);
    out.write(reinterpret_cast<const char*>(size), 8);
    std::string row(std::size_t{width} * 3, '\0');
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<char>((y * row.size() + i) * 13);
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Stage { kDecoding, kResampling, kWriting };

// A crop (relative to the input; none when empty) and a left-to-right flip.
struct Edit {
    FloatRect crop;
    bool flip = false;

    void ApplyTo(ImageDoc& doc) const {
        if (crop.width > 0 && crop.height > 0)
            doc.SetCrop(RelativeRect(crop));
        doc.SetFlipHorizontal(flip);
    }
};

class SavePipelineAbortTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ImageFormatRegistry::Register(&CreateGateFormat);
        WriteGateFile(FilePath("in.gat"));
    }
    void TearDown() override {
        g_readGate.Open();
        g_writeGate.Open();
        DocumentTest::TearDown();
    }

    // Saves the gate file `input` at width x height into `output` (replacing it), on a worker or on this thread, to the
    // end; the input cropped and flipped as `edit` says first.
    void Save(const char* input, std::uint32_t width, std::uint32_t height, const char* output, bool threaded,
              const Edit& edit = {}) {
        ImageDoc doc;
        ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath(input).string()), SourceKind::kFile));
        edit.ApplyTo(doc);
        doc.SetMethodByIndex(0);
        doc.SetWidth(width, kUnitPixels);
        doc.SetHeight(height, kUnitPixels);
        doc.SetOutputFileName(wxFileName(wxString::FromUTF8(FilePath(output).string())));
        doc.SetFileExistsAction(kFileExistsOverwrite);
        auto report = std::make_shared<JobReport>();
        auto job = MakeResizeJob<TestSaveJob>(report);
        job->BeginProgress();
        job->Start(doc, threaded);
        EXPECT_TRUE(threaded ? report->Wait() : job->Succeeded());
    }
};

TEST_F(SavePipelineAbortTest, AStopAtEveryStageEndsEveryThreadAndKeepsTheOldTarget) {
    for (const Stage stage : {Stage::kDecoding, Stage::kResampling, Stage::kWriting}) {
        SCOPED_TRACE(static_cast<int>(stage));
        const fs::path target = FilePath("out.gat");
        std::ofstream(target, std::ios::binary) << "the old target";
        GetImageCache().Clear();  // so that the input is decoded by the job
        ImageDoc doc;
        ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath("in.gat").string()), SourceKind::kFile));
        doc.SetMethodByIndex(0);
        doc.SetWidth(3 * kWidth, kUnitPixels);
        doc.SetHeight(3 * kHeight, kUnitPixels);
        doc.SetOutputFileName(wxFileName(wxString::FromUTF8(target.string())));
        doc.SetFileExistsAction(kFileExistsOverwrite);
        if (stage == Stage::kDecoding)
            g_readGate.Close(kHeight / 2);
        if (stage == Stage::kWriting)
            g_writeGate.Close(10);

        const ThreadIds threadsBefore = ProcessThreadIds();
        auto report = std::make_shared<JobReport>();
        auto job = MakeResizeJob<TestSaveJob>(report);
        job->BeginProgress();
        if (stage == Stage::kResampling)
            job->Pause();  // held at the method's first poll, its input and output open
        job->Start(doc, true);
        if (stage == Stage::kDecoding) {
            ASSERT_TRUE(g_readGate.AwaitArrival());
        }
        if (stage == Stage::kWriting) {
            ASSERT_TRUE(g_writeGate.AwaitArrival());
        }
        for (int i = 0; i < 20000 && PartFilesOf(target).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(PartFilesOf(target).size(), 1u);
        job->Abort();
        // A codec finishes the row it is in; then every stage sees the stop.
        g_readGate.Open();
        g_writeGate.Open();
        EXPECT_FALSE(report->Wait());
        job.reset();
        EXPECT_TRUE(NoThreadsBeyond(threadsBefore));
        EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
        EXPECT_EQ(ReadFile(target), "the old target");
    }
}

// Abort reaches a reader still opening the input: the job ends with nothing written and nothing said, and
// the input is not taken for an unreadable file.
TEST_F(SavePipelineAbortTest, AbortReachesAReaderBusyOpeningTheInput) {
    const fs::path target = FilePath("out.gat");
    std::ofstream(target, std::ios::binary) << "the old target";
    GetImageCache().Clear();
    ImageDoc doc;
    ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath("in.gat").string()), SourceKind::kFile));
    doc.SetMethodByIndex(0);
    doc.SetWidth(kWidth / 2, kUnitPixels);
    doc.SetHeight(kHeight / 2, kUnitPixels);
    doc.SetOutputFileName(wxFileName(wxString::FromUTF8(target.string())));
    doc.SetFileExistsAction(kFileExistsOverwrite);
    g_busyOpen = true;
    g_busyOpenReached = false;
    g_busyOpenStopped = false;
    const LogRecorder log;
    auto report = std::make_shared<JobReport>();
    auto job = MakeResizeJob<TestSaveJob>(report);
    job->BeginProgress();
    job->Start(doc, true);
    for (int i = 0; i < 20000 && !g_busyOpenReached; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(g_busyOpenReached);
    job->Abort();
    EXPECT_FALSE(report->Wait());
    job.reset();
    g_busyOpen = false;
    wxLog::FlushActive();
    EXPECT_TRUE(g_busyOpenStopped);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{});
    EXPECT_EQ(PartFilesOf(target), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(target), "the old target");
    const auto cached = GetImageCache().Find(wxString::FromUTF8(FilePath("in.gat").string()), kPixelFormatNone);
    EXPECT_FALSE(cached && cached->failed);
}

// The stages overlap: the writer is handed rows while the input's last row is still being decoded, whether
// the input is saved as it is, mirrored, or cropped (down to its last row).
TEST_F(SavePipelineAbortTest, TheWriterHasRowsBeforeTheInputIsWhollyDecoded) {
    const Edit edits[] = {
        {}, {{}, true}, {FloatRect(0.25f, 0.5f, 0.5f, 0.5f), false}, {FloatRect(0.25f, 0.5f, 0.5f, 0.5f), true}};
    for (const Edit& edit : edits) {
        SCOPED_TRACE(testing::Message() << edit.crop.y << " " << edit.flip);
        GetImageCache().Clear();  // so that the input is decoded by the job
        ImageDoc doc;
        ASSERT_TRUE(doc.SetInputFile(wxString::FromUTF8(FilePath("in.gat").string()), SourceKind::kFile));
        edit.ApplyTo(doc);
        doc.SetMethodByIndex(0);
        doc.SetWidth(kWidth / 2, kUnitPixels);
        doc.SetHeight(kHeight / 2, kUnitPixels);
        doc.SetOutputFileName(wxFileName(wxString::FromUTF8(FilePath("half.gat").string())));
        doc.SetFileExistsAction(kFileExistsOverwrite);
        g_readGate.Close(kHeight - 1);
        g_writeGate.Close(5);
        auto report = std::make_shared<JobReport>();
        auto job = MakeResizeJob<TestSaveJob>(report);
        job->BeginProgress();
        job->Start(doc, true);
        EXPECT_TRUE(g_readGate.AwaitArrival());
        EXPECT_TRUE(g_writeGate.AwaitArrival());
        g_readGate.Open();
        g_writeGate.Open();
        EXPECT_TRUE(report->Wait());
        job.reset();
        EXPECT_EQ(ReadFile(FilePath("half.gat")).size(), 12u + 3u * (kWidth / 2) * (kHeight / 2));
    }
}

// Left to run, the pipeline writes what a save without one writes (run on this thread, a save reads,
// resamples and writes in turn).
TEST_F(SavePipelineAbortTest, AnUnstoppedPipelineWritesWhatASaveInTurnWrites) {
    for (const bool threaded : {false, true}) {
        GetImageCache().Clear();
        Save("in.gat", 3 * kWidth - 7, 3 * kHeight + 5, threaded ? "b.gat" : "a.gat", threaded);
    }
    const std::string inTurn = ReadFile(FilePath("a.gat"));
    EXPECT_EQ(inTurn.size(), 12u + 3u * (3 * kWidth - 7) * (3 * kHeight + 5));
    EXPECT_TRUE(ReadFile(FilePath("b.gat")) == inTurn);
}

// A reduction of a large input gives its rows back as it is done with them; what is left of that image must
// never pass for the input: the next save of the same file decodes it again and writes the same bytes.
TEST_F(SavePipelineAbortTest, AnInputWhoseRowsWereGivenBackIsDecodedAgainForTheNextSave) {
    // 17 MB of pixels: large enough for its rows to be given back.
    constexpr std::uint32_t kSide = 2400;
    WriteGateFile(FilePath("large.gat"), kSide, kSide);
    GetImageCache().Clear();
    Save("large.gat", kSide / 3, kSide / 3, "in-turn.gat", false);
    GetImageCache().Clear();
    Save("large.gat", kSide / 3, kSide / 3, "first.gat", true);
    Save("large.gat", kSide / 3, kSide / 3, "second.gat", true);
    const std::string inTurn = ReadFile(FilePath("in-turn.gat"));
    EXPECT_EQ(inTurn.size(), 12u + 3u * (kSide / 3) * (kSide / 3));
    EXPECT_TRUE(ReadFile(FilePath("first.gat")) == inTurn);
    EXPECT_TRUE(ReadFile(FilePath("second.gat")) == inTurn);
}

// A cropped and mirrored input is decoded as its crop alone, mirrored as it comes, and writes what a save
// that loads it whole writes; what was decoded so must never pass for the input: the next save of the whole
// file decodes it again. The large input's crop is large enough for its rows to be given back.
TEST_F(SavePipelineAbortTest, AnEditedInputIsStreamedAndNeverPassesForTheWholeInput) {
    WriteGateFile(FilePath("large.gat"), 2400, 3000);
    const Edit edit{FloatRect(0, 0.1f, 1, 0.8f), true};
    for (const char* input : {"in.gat", "large.gat"}) {
        SCOPED_TRACE(input);
        GetImageCache().Clear();
        Save(input, 200, 150, "edited-in-turn.gat", false, edit);
        Save(input, 200, 150, "whole-in-turn.gat", false);
        GetImageCache().Clear();
        Save(input, 200, 150, "edited.gat", true, edit);
        Save(input, 200, 150, "whole.gat", true);
        const std::string editedInTurn = ReadFile(FilePath("edited-in-turn.gat"));
        EXPECT_EQ(editedInTurn.size(), 12u + 3u * 200 * 150);
        EXPECT_TRUE(ReadFile(FilePath("edited.gat")) == editedInTurn);
        EXPECT_TRUE(ReadFile(FilePath("whole.gat")) == ReadFile(FilePath("whole-in-turn.gat")));
        EXPECT_FALSE(ReadFile(FilePath("whole.gat")) == editedInTurn);
    }
}

}  // namespace
