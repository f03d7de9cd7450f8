#include "app/core/save/save_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "documents/job_options.h"
#include "engine/method_registry.h"
#include "engine/method_row_io.h"
#include "imagefiles/image_cache.h"
#include "tests/app_core/batch/batch_core_test.h"
#include "tests/documents/resize_job_test_support.h"

namespace fs = std::filesystem;

namespace {

// What the dialog was told, in order.
class RecordingDisplay : public SaveRunDisplay {
public:
    void RepaintNow() override { calls.push_back("repaint"); }
    void SetElapsedText(const wxString& text) override { calls.push_back("elapsed " + text.utf8_string()); }
    void SetEstimateText(const wxString& text) override { calls.push_back("estimate " + text.utf8_string()); }
    void SetGauge(int value) override { calls.push_back("gauge " + std::to_string(value)); }
    void SetTotalLabel(const wxString& text) override { calls.push_back("total " + text.utf8_string()); }
    void SetTotalElapsedText(const wxString& text) override { calls.push_back("run " + text.utf8_string()); }
    void SetTotalGauge(int value) override { calls.push_back("total gauge " + std::to_string(value)); }
    void ShowPaused(bool paused) override { calls.push_back(paused ? "paused" : "running"); }
    void ShowFinished() override { calls.push_back("finished"); }
    void ShowSingleJobEnd() override { calls.push_back("single end"); }
    void CloseForPrint() override { calls.push_back("close"); }

    std::size_t Count(const std::string& prefix) const {
        std::size_t count = 0;
        for (const std::string& call : calls)
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    std::vector<std::string> calls;
};

// The worker's side of a job's end, seen by the test as the dialog's event queue would see it.
struct FinishedPosts {
    void Post() {
        std::lock_guard lock(mutex);
        ++posted;
        posts.notify_all();
    }
    // Waits for the next post; false after the deadline.
    bool WaitNext() {
        std::unique_lock lock(mutex);
        const bool arrived = posts.wait_for(lock, std::chrono::seconds(20), [this] { return posted > taken; });
        taken += arrived ? 1 : 0;
        return arrived;
    }
    std::mutex mutex;
    std::condition_variable posts;
    int posted = 0;
    int taken = 0;
};

// A method whose progress the test sets and whose rows wait until the test lets them through, so that a
// job can be held running while the test calls its ticks.
struct MethodGate {
    void Enter() {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool WaitEntered() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return entered; });
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
    std::atomic<double> progress{0.0};
};

// Opens the gate as it goes: a failed test must not leave the worker waiting.
struct OpenedAtTheEnd {
    ~OpenedAtTheEnd() { gate.Open(); }
    MethodGate& gate;
};

class GatedMethod final : public ResizeMethod {
public:
    explicit GatedMethod(MethodGate& gate) : m_gate(gate) {}
    void DefineSettings(SettingInfoList&, PresetList& presets) override {
        presets.push_back(std::make_unique<MethodPreset>(GetMethodIndex(), "Only"));
    }
    std::uint32_t GetMethodId() const override { return MakeMethodId("gate"); }
    double GetProgress() const override { return m_gate.progress; }
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<GatedMethod>(m_gate); }
    void Process(MethodRowIO&, const FloatRect&, MethodRowIO& sink, const IntRect& target, MethodJob&, bool,
                 std::uint32_t) override {
        m_gate.Enter();
        const std::vector<std::uint16_t> grey(static_cast<std::size_t>(target.width) * sink.GetChannelCount(), 0x8000);
        for (std::int32_t y = 0; y < target.height; ++y)
            sink.WriteRow(target.x, static_cast<std::uint32_t>(target.width), target.y + y, grey.data());
    }
    wxString GetDisplayName() const override { return "Gated"; }
    wxString GetKey() const override { return "gated"; }

private:
    MethodGate& m_gate;
};

// A method that notes, as each run begins, the bytes of the images the image cache holds: the images earlier
// entries left behind while this entry's input is decoded.
struct CacheNotes {
    std::mutex mutex;
    std::vector<std::uint64_t> heldAtEachRun;
};

class CacheNotingMethod final : public ResizeMethod {
public:
    explicit CacheNotingMethod(CacheNotes& notes) : m_notes(notes) {}
    void DefineSettings(SettingInfoList&, PresetList& presets) override {
        presets.push_back(std::make_unique<MethodPreset>(GetMethodIndex(), "Only"));
    }
    std::uint32_t GetMethodId() const override { return MakeMethodId("note"); }
    double GetProgress() const override { return 0; }
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<CacheNotingMethod>(m_notes); }
    void Process(MethodRowIO&, const FloatRect&, MethodRowIO& sink, const IntRect& target, MethodJob&, bool,
                 std::uint32_t) override {
        {
            std::lock_guard lock(m_notes.mutex);
            m_notes.heldAtEachRun.push_back(GetImageCache().GetTotalBytes());
        }
        const std::vector<std::uint16_t> grey(static_cast<std::size_t>(target.width) * sink.GetChannelCount(), 0x8000);
        for (std::int32_t y = 0; y < target.height; ++y)
            sink.WriteRow(target.x, static_cast<std::uint32_t>(target.width), target.y + y, grey.data());
    }
    wxString GetDisplayName() const override { return "Noting"; }
    wxString GetKey() const override { return "noting"; }

private:
    CacheNotes& m_notes;
};

std::string TextOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveRunTest : public BatchCoreTest {
protected:
    void SetUp() override {
        BatchCoreTest::SetUp();
        m_out = Home() / "out";
        fs::create_directories(m_out);
        for (const char* name : {"one", "two", "three"}) {
            ImageDoc& entry = AddEntry(std::string(name) + ".tga", 12, 10);
            entry.SetOutputFolder(wxFileName::DirName(wxString::FromUTF8(m_out.string())));
            entry.SetOutputFileName(wxFileName(wxString::FromUTF8((m_out / (std::string(name) + ".png")).string())));
            entry.SetOutputFormat("png");
            entry.SetFileExistsAction(kFileExistsOverwrite);
        }
    }
    std::unique_ptr<SaveRun> MakeRun(bool singleMode = false) {
        SaveRunOptions options;
        options.singleMode = singleMode;
        options.clock = m_clock;
        options.tickTimer = false;
        options.postFinished = [this] { m_posts.Post(); };
        options.liftPreviewSuspension = [this] { ++m_suspensionsLifted; };
        return std::make_unique<SaveRun>(*m_batch, m_display, options);
    }
    // Handles each job's end as the dialog's event handler does, until the run is over.
    void RunToTheEnd(SaveRun& run) {
        while (!run.IsOver()) {
            ASSERT_TRUE(m_posts.WaitNext());
            run.OnJobFinished();
        }
    }
    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    LogRecorder m_errors;  // and the information blocks stay out of the test's output
    fs::path m_out;
    std::shared_ptr<FakeJobClock> m_clock = std::make_shared<FakeJobClock>();
    RecordingDisplay m_display;
    FinishedPosts m_posts;
    int m_suspensionsLifted = 0;
};

TEST(FormatDuration, HoursMinutesSecondsUnwrapped) {
    EXPECT_EQ(SaveRun::FormatDuration(0), "00:00:00");
    EXPECT_EQ(SaveRun::FormatDuration(59'999), "00:00:59");
    EXPECT_EQ(SaveRun::FormatDuration(25LL * 3600'000 + 61'000), "25:01:01");
    EXPECT_EQ(SaveRun::FormatDuration(-5), "00:00:00");
}

TEST_F(SaveRunTest, ABatchRunsEveryEntryInOrderWithItsLog) {
    LogRecorder log(wxLOG_Message);
    auto run = MakeRun();
    run->StartNextJob();
    RunToTheEnd(*run);
    EXPECT_TRUE(run->Result());
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"one.png", "three.png", "two.png"}));
    std::vector<std::string> headers;
    for (const std::string& message : log.Messages()) {
        if (message.find("/3") != std::string::npos)
            headers.push_back(message);
    }
    EXPECT_EQ(headers, (std::vector<std::string>{"1/3", "\n2/3", "\n3/3"}));
    EXPECT_EQ(m_display.Count("total Total Progress (3/3)"), 1u);
    EXPECT_EQ(m_display.calls.back(), "finished");
    EXPECT_EQ(m_display.Count("total gauge 1000"), 1u);
    EXPECT_EQ(m_suspensionsLifted, 1);
    // Finished: another event changes nothing.
    run->OnJobFinished();
    EXPECT_EQ(m_display.Count("finished"), 1u);
}

// Entries whose images are larger than the image cache's whole budget, as large images are: each entry's image
// goes when the entry ends, before the next entry decodes its input, and none stays held after the run.
TEST_F(SaveRunTest, EachEntrysImageGoesWithItsEntry) {
    GetImageCache().SetBudget(64);  // below each 12 x 10 image
    CacheNotes notes;
    const int method = RegisterMethod(std::make_unique<CacheNotingMethod>(notes)).GetMethodIndex();
    for (ImageDoc* entry : m_batch->GetEntries())
        entry->SetMethodByIndex(method);
    auto run = MakeRun();
    run->StartNextJob();
    RunToTheEnd(*run);
    EXPECT_TRUE(run->Result());
    EXPECT_EQ(notes.heldAtEachRun, (std::vector<std::uint64_t>{0, 0, 0}));
    EXPECT_EQ(GetImageCache().GetTotalBytes(), 0u);
}

TEST_F(SaveRunTest, ProgressRepaintsOnceAndSetsOnlyWhatChanged) {
    auto run = MakeRun();
    run->StartNextJob();
    ASSERT_TRUE(m_posts.WaitNext());
    m_clock->ms = 1500;
    run->UpdateProgress(0.25);
    run->UpdateProgress(0.25);
    m_clock->ms = 2100;
    run->UpdateProgress(0.5);
    EXPECT_EQ(m_display.Count("repaint"), 1u);
    EXPECT_EQ(m_display.Count("elapsed 00:00:01"), 1u);
    EXPECT_EQ(m_display.Count("elapsed 00:00:02"), 1u);
    EXPECT_EQ(m_display.Count("gauge 250"), 1u);
    EXPECT_EQ(m_display.Count("estimate"), 0u);  // none known yet: the label stays empty
    // Total: (1 - 1) / 3 + 0.5 / 3 of the run, whose time is rounded to the second.
    EXPECT_EQ(m_display.Count("total gauge 166"), 1u);
    EXPECT_EQ(m_display.Count("run 00:00:02"), 1u);
    run->OnJobFinished();
    RunToTheEnd(*run);
}

TEST_F(SaveRunTest, TheLastEstimateStaysShownWhileNoneIsKnown) {
    MethodGate gate;
    m_batch->GetEntries().At(0)->SetMethodByIndex(RegisterMethod(std::make_unique<GatedMethod>(gate)).GetMethodIndex());
    auto run = MakeRun();
    const OpenedAtTheEnd opener{gate};
    run->StartNextJob();
    ASSERT_TRUE(gate.WaitEntered());
    // Steady progress gives an estimate from the third tick on; then progress stands still (none known).
    const struct {
        std::int64_t ms;
        double progress;
        const char* estimateShown;
    } ticks[] = {
        {0, 0.0, ""}, {1000, 0.1, ""}, {2000, 0.2, "00:00:09"}, {3000, 0.2, "00:00:09"}, {4000, 0.2, "00:00:09"},
    };
    for (const auto& tick : ticks) {
        m_clock->ms = tick.ms;
        gate.progress = tick.progress;
        run->TickJob();
        const auto last = std::find_if(m_display.calls.rbegin(), m_display.calls.rend(),
                                       [](const std::string& call) { return call.rfind("estimate", 0) == 0; });
        EXPECT_EQ(last == m_display.calls.rend() ? "" : last->substr(9), tick.estimateShown) << tick.ms;
    }
    EXPECT_EQ(m_display.Count("estimate"), 1u);  // an unknown estimate never blanks the label
    EXPECT_EQ(m_display.Count("elapsed 00:00:04"), 1u);
    gate.Open();
    RunToTheEnd(*run);
    EXPECT_EQ(m_display.Count("estimate 00:00:00"), 1u);  // the ended entry shows nothing left
    EXPECT_TRUE(run->Result());
}

TEST_F(SaveRunTest, PausedTimeIsLeftOut) {
    auto run = MakeRun();
    run->StartNextJob();
    m_clock->ms = 1000;
    run->TogglePause();
    m_clock->ms = 60'000;
    run->TogglePause();
    m_clock->ms = 62'000;
    ASSERT_TRUE(m_posts.WaitNext());
    run->UpdateProgress(0.5);
    EXPECT_EQ(m_display.Count("elapsed 00:00:03"), 1u);
    EXPECT_EQ(m_display.Count("run 00:00:03"), 1u);
    EXPECT_EQ(m_display.Count("paused"), 1u);
    EXPECT_EQ(m_display.Count("running"), 1u);
    run->OnJobFinished();
    RunToTheEnd(*run);
}

TEST_F(SaveRunTest, AnEntryWrittenOverAnotherEntrysInputReloadsIt) {
    ImageDoc& reader = *m_batch->GetEntries().At(1);
    ImageDoc& writer = *m_batch->GetEntries().At(0);
    writer.SetOutputFileName(wxFileName(reader.GetFilename()));
    writer.SetOutputFormat("tga");
    writer.SetWidth(200, kUnitPercent);
    auto run = MakeRun();
    run->StartNextJob();
    RunToTheEnd(*run);
    EXPECT_EQ(reader.GetImageInfo().GetWidth(), 24u);  // entry 2 read the file entry 1 wrote
}

// A batch whose first entry writes out/one.png and whose last entry reads out/one.png.part, named like a part
// file of the first: the first save leaves that input as it is, and the last entry reads and saves it.
TEST_F(SaveRunTest, AnInputNamedLikeAnotherEntrysPartFileIsNotRemoved) {
    ImageDoc& reader = AddEntry("one.png.part", 12, 10);
    const fs::path input = reader.GetFilename().utf8_string();
    ImageDoc& writer = *m_batch->GetEntries().At(0);
    writer.SetOutputFileName(wxFileName(wxString::FromUTF8((input.parent_path() / "one.png").string())));
    reader.SetOutputFileName(wxFileName(wxString::FromUTF8((m_out / "four.png").string())));
    reader.SetOutputFormat("png");
    const std::string before = TextOf(input);
    auto run = MakeRun();
    run->StartNextJob();
    RunToTheEnd(*run);
    EXPECT_TRUE(run->Result());
    EXPECT_EQ(m_errors.Messages(), std::vector<std::string>{});
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"four.png", "three.png", "two.png"}));
    EXPECT_TRUE(fs::exists(input.parent_path() / "one.png"));
    EXPECT_EQ(TextOf(input), before);
}

// A batch whose output is an entry's own input (same folder, same format, overwrite): that entry fails with
// the reason in the log, its input stays as it was, and the others go on.
TEST_F(SaveRunTest, AnEntryWhoseOutputIsItsInputFailsAndTheOthersGoOn) {
    ImageDoc& own = *m_batch->GetEntries().At(1);
    own.SetOutputFileName(wxFileName(own.GetFilename()));
    own.SetOutputFormat("tga");
    const fs::path input = own.GetFilename().utf8_string();
    const auto before = fs::file_size(input);
    const auto written = fs::last_write_time(input);
    auto run = MakeRun();
    run->StartNextJob();
    RunToTheEnd(*run);
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"one.png", "three.png"}));
    EXPECT_EQ(m_errors.CountContaining("The output file '" + input.string() +
                                       "' is the input file itself; it was left as it is."),
              1u);
    EXPECT_EQ(fs::file_size(input), before);
    EXPECT_EQ(fs::last_write_time(input), written);
}

// An entry whose output path is longer than the system takes fails with the reason before the message that
// names it, as an input of that length is told, in the batch's log as in the window's single save; the other
// entries go on.
TEST_F(SaveRunTest, AnOutputPathTooLongIsToldWithItsReason) {
    std::string tooLong = m_out.string() + "/";
    while (tooLong.size() <= PATH_MAX)
        tooLong += std::string(200, 'd') + "/";
    tooLong += "two.png";
    ImageDoc& entry = *m_batch->GetEntries().At(1);
    entry.SetOutputFileName(wxFileName(wxString::FromUTF8(tooLong)));
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "single save" : "batch run");
        if (single)
            m_batch->SetSelection({&entry});
        LogRecorder log;
        auto run = MakeRun(single);
        run->StartNextJob();
        RunToTheEnd(*run);
        wxLog::FlushActive();
        const std::vector<std::string>& messages = log.Messages();
        const auto named = std::find(messages.begin(), messages.end(), "Unable to create the file '" + tooLong + "'.");
        ASSERT_NE(named, messages.end());
        ASSERT_NE(named, messages.begin());
        EXPECT_EQ(named[-1], "Its name is too long.");
    }
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"one.png", "three.png"}));
}

// A batch saved into its inputs' folder in their format once lost every size the user had set: each entry
// was read again after its turn, whatever its outcome. Only a file written over an entry's input changes it.
TEST_F(SaveRunTest, AnEntryThatWroteNothingOverItsInputKeepsEverySetting) {
    const FileExistsAction actions[] = {kFileExistsOverwrite, kFileExistsSkip, kFileExistsUniqueName};
    std::vector<std::string> lines;
    for (std::uint32_t n = 0; n < m_batch->GetEntryCount(); ++n) {
        ImageDoc& entry = *m_batch->GetEntries().At(n);
        entry.SetOutputFileName(wxFileName(entry.GetFilename()));
        entry.SetOutputFormat("tga");
        entry.SetFileExistsAction(actions[n]);
        entry.SetWidth(50, kUnitPercent);
        entry.SetFlipHorizontal(true);
        lines.push_back(ToCommandLine(entry).utf8_string());
    }
    m_batch->Modify(false);
    auto run = MakeRun();
    run->StartNextJob();
    RunToTheEnd(*run);
    // The unique name went beside the third input; the first was refused, the second skipped.
    EXPECT_TRUE(fs::exists(FilePath("three1.tga")));
    for (std::uint32_t n = 0; n < m_batch->GetEntryCount(); ++n)
        EXPECT_EQ(ToCommandLine(*m_batch->GetEntries().At(n)).utf8_string(), lines[n]) << "entry " << n + 1;
    EXPECT_FALSE(m_batch->IsModified());
}

// Under the unique-name policy the information block names the file the entry writes: the name a unique name
// gives when the output exists, and, should that name be taken by the time the file is whole, a line after it
// names the file written instead; what took the name meanwhile stays as it is.
TEST_F(SaveRunTest, TheLogNamesTheFileAUniqueNameWrote) {
    MethodGate gate;
    ImageDoc& gated = *m_batch->GetEntries().At(1);
    gated.SetMethodByIndex(RegisterMethod(std::make_unique<GatedMethod>(gate)).GetMethodIndex());
    for (std::uint32_t n = 0; n < m_batch->GetEntryCount(); ++n)
        m_batch->GetEntries().At(n)->SetFileExistsAction(kFileExistsUniqueName);
    std::ofstream(m_out / "one.png") << "kept";
    const auto path = [this](const char* name) { return (m_out / name).string(); };
    LogRecorder log(wxLOG_Message);
    auto run = MakeRun();
    const OpenedAtTheEnd opener{gate};
    run->StartNextJob();
    ASSERT_TRUE(m_posts.WaitNext());
    run->OnJobFinished();
    ASSERT_TRUE(gate.WaitEntered());
    std::ofstream(m_out / "two.png") << "taken meanwhile";
    gate.Open();
    RunToTheEnd(*run);
    EXPECT_TRUE(run->Result());
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"one.png", "one1.png", "three.png", "two.png", "two1.png"}));
    EXPECT_EQ(TextOf(m_out / "two.png"), "taken meanwhile");
    std::vector<std::string> names;
    for (const std::string& message : log.Messages()) {
        if (message.find("Name: '" + m_out.string()) != std::string::npos ||
            message.find("meanwhile") != std::string::npos)
            names.push_back(message);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "\tName: '" + path("one1.png") + "'",
                         "\tName: '" + path("two.png") + "'",
                         "The name '" + path("two.png") + "' was taken meanwhile; the file was saved as '" +
                             path("two1.png") + "'.",
                         "\tName: '" + path("three.png") + "'",
                     }));
}

// A batch under "Don't resample image" whose second entry's output is the first's (files of one name from two
// subfolders, saved into one folder): the second entry's log says that its name was taken and nothing was
// saved, and so does the third's, whose name was taken while its image was made. The written entry's log says
// nothing of the kind.
TEST_F(SaveRunTest, TheLogSaysWhichEntriesWereSkippedAndWhichNameWasTaken) {
    MethodGate gate;
    ImageDoc& gated = *m_batch->GetEntries().At(2);
    gated.SetMethodByIndex(RegisterMethod(std::make_unique<GatedMethod>(gate)).GetMethodIndex());
    for (std::uint32_t n = 0; n < m_batch->GetEntryCount(); ++n)
        m_batch->GetEntries().At(n)->SetFileExistsAction(kFileExistsSkip);
    const auto path = [this](const char* name) { return (m_out / name).string(); };
    m_batch->GetEntries().At(1)->SetOutputFileName(wxFileName(wxString::FromUTF8(path("one.png"))));
    LogRecorder log(wxLOG_Message);
    auto run = MakeRun();
    const OpenedAtTheEnd opener{gate};
    run->StartNextJob();
    for (int finished = 0; finished < 2; ++finished) {
        ASSERT_TRUE(m_posts.WaitNext());
        run->OnJobFinished();
    }
    ASSERT_TRUE(gate.WaitEntered());
    std::ofstream(m_out / "three.png") << "taken meanwhile";
    gate.Open();
    RunToTheEnd(*run);
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"one.png", "three.png"}));
    EXPECT_EQ(TextOf(m_out / "three.png"), "taken meanwhile");
    // Each entry's lines, from its header on.
    std::vector<std::vector<std::string>> entries;
    for (const std::string& message : log.Messages()) {
        if (message.find("/3") != std::string::npos && message.size() <= 4)
            entries.emplace_back();
        else if (!entries.empty())
            entries.back().push_back(message);
    }
    ASSERT_EQ(entries.size(), 3u);
    const auto skips = [](const std::vector<std::string>& lines) {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find("already exists") != std::string::npos)
                found.push_back(line);
        return found;
    };
    EXPECT_EQ(skips(entries[0]), std::vector<std::string>{});
    const std::string secondSkip = "'" + path("one.png") + "' already exists; the image was not saved.";
    EXPECT_EQ(skips(entries[1]), std::vector<std::string>{secondSkip});
    EXPECT_EQ(skips(entries[2]),
              std::vector<std::string>{"'" + path("three.png") + "' already exists; the image was not saved."});
    // The skip comes after the block that named the output, within its entry.
    ASSERT_FALSE(entries[1].empty());
    EXPECT_EQ(entries[1].back(), secondSkip);
}

// A prompt whose question is answered while the job-finished event arrives.
class EventDuringQuestion : public ScriptedPrompt {
public:
    EventDuringQuestion(SaveRun*& run, int answer) : m_run(run), m_answer(answer) {}
    int ShowMessage(const MessageRequest& request) override {
        asked.push_back(request.message);
        m_run->OnJobFinished();
        return m_answer;
    }
    std::vector<wxString> asked;

private:
    SaveRun*& m_run;
    int m_answer;
};

TEST_F(SaveRunTest, AnEventDuringTheAbortQuestionWaitsForTheAnswer) {
    for (int answer : {wxNO, wxYES}) {
        fs::remove_all(m_out);
        fs::create_directories(m_out);
        auto run = MakeRun();
        SaveRun* current = run.get();
        EventDuringQuestion question(current, answer);
        ScopedPrompt scoped(question);
        run->StartNextJob();
        ASSERT_TRUE(m_posts.WaitNext());
        EXPECT_EQ(run->ConfirmClose(nullptr), answer == wxYES);
        ASSERT_EQ(question.asked.size(), 1u);
        EXPECT_EQ(question.asked[0], "Are you sure you want to abort?");
        if (answer == wxNO) {
            EXPECT_EQ(run->EntryNumber(), 2u);  // the event was handled after the answer
            RunToTheEnd(*run);
            EXPECT_TRUE(run->Result());
        } else {
            EXPECT_FALSE(run->Result());
            EXPECT_FALSE(run->HasJob());
            run->OnJobFinished();
            run->StartNextJob();
            EXPECT_EQ(run->EntryNumber(), 1u);  // nothing after an abort
            EXPECT_EQ(Outputs(), (std::vector<std::string>{"one.png"}));
        }
    }
}

TEST_F(SaveRunTest, AbortInTheSecondEntryKeepsTheFirstAndWritesNothingMore) {
    auto run = MakeRun();
    run->StartNextJob();
    ASSERT_TRUE(m_posts.WaitNext());
    run->OnJobFinished();
    ASSERT_EQ(run->EntryNumber(), 2u);
    m_prompt.AnswerMessage(wxNO, "abort").AnswerMessage(wxYES, "abort");
    EXPECT_FALSE(run->ConfirmClose(nullptr));
    EXPECT_TRUE(run->HasJob());
    EXPECT_TRUE(run->ConfirmClose(nullptr));
    EXPECT_FALSE(run->HasJob());
    for (const std::string& name : Outputs())
        EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_NE(std::find(Outputs().begin(), Outputs().end(), "one.png"), Outputs().end());
    const auto names = Outputs();
    EXPECT_EQ(std::find(names.begin(), names.end(), "three.png"), names.end());
}

TEST_F(SaveRunTest, ASingleSaveWritesTheSelectedDocument) {
    m_batch->SetSelection({m_batch->GetEntries().At(2)});
    auto run = MakeRun(true);
    run->StartNextJob();
    RunToTheEnd(*run);
    EXPECT_TRUE(run->Result());
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"three.png"}));
    EXPECT_EQ(m_display.Count("single end"), 1u);
    EXPECT_EQ(m_display.Count("total"), 0u);
}

}  // namespace
