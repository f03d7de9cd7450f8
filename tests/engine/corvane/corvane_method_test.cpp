/*
 * Tests the Corvane resize method as the registry and users reach it: that registration puts it
 * last among ten methods and makes it the default, that its presets have the expected names and
 * values, and how whole runs behave. Most runs go through Process with a FakeMethodJob and a
 * RecordingRowIO sink; some call RunCorvaneEngine directly with a RunParams built over an
 * UnsharpMaskPostProcess stage. They check repeatable output, ignored unsharp-mask values when it
 * is off, results that do not depend on the thread count, preview-cache replay and partial runs,
 * progress reporting, rejected rectangles and a source wider than 8192 pixels. Every test
 * registers the methods itself after RegistryTest::SetUp.
 */
#include "engine/corvane/corvane_method.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_method_params.h"
#include "engine/corvane/corvane_settings.h"
#include "engine/fake_method_job.h"
#include "engine/method_registration.h"
#include "engine/preview_cache.h"
#include "engine/recording_row_io.h"
#include "engine/registry_fixture.h"
#include "engine/unsharp_mask.h"

namespace {

TEST_F(RegistryTest, TheTenMethodsInOrderWithCorvaneLastAndDefault) {
    RegisterResizeMethods();
    // Keys are compared by index, so the order in which methods are registered is part of what is
    // checked, not just their presence.
    const wxString keys[] = {"nn",         "bilinear", "hermite", "bell",    "mitchell",
                             "catmullrom", "bspline",  "bicubic", "lanczos", "corvane"};
    ASSERT_EQ(GetMethodCount(), 10);
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(GetRegisteredMethod(i).GetKey(), keys[i]);
    EXPECT_EQ(GetDefaultMethodIndex(), 9);
    const ResizeMethod& corvane = GetRegisteredMethod(9);
    EXPECT_EQ(corvane.GetMethodId(), MakeMethodId("corv"));
    EXPECT_EQ(corvane.GetDisplayName(), "Corvane");
    // CreateMethod(-1) must yield a CorvaneMethod, which agrees with the default index being 9.
    EXPECT_NE(dynamic_cast<const CorvaneMethod*>(CreateMethod(-1).get()), nullptr);
}

TEST_F(RegistryTest, CorvanePresetsEndWithCustomMadeAndGenericGivesTheFirstValues) {
    RegisterResizeMethods();
    const wxString names[] = {
        "Generic",         "Photo - Regular",    "Photo - Detailed",        "Photo - Soft", "Photo - Portrait",
        "Photo - Grained", "Graphics - Regular", "Graphics - Strong Edges", "Text",         "Custom-made"};
    const ResizeMethod::PresetList& presets = ResizeMethod::GetPresets(GetDefaultMethodIndex());
    ASSERT_EQ(presets.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(presets[i]->GetName(), names[i]);
    // A freshly created filter must already hold the values of "Generic", the first preset, before
    // any preset is applied.
    EXPECT_TRUE(CreateMethod(-1)->HasSameValues(*presets.front()));
}

TEST_F(RegistryTest, ApplyingTextTurnsAntiAliasingOnAndDetailOff) {
    RegisterResizeMethods();
    std::unique_ptr<ResizeMethod> corvane = CreateMethod(-1);
    // Index 8 is "Text" in the preset list checked in the previous test; its values are copied one
    // setting at a time, the same way the run fixture applies presets.
    const MethodPreset& text = *ResizeMethod::GetPresets(corvane->GetMethodIndex())[8];
    for (std::uint32_t i = 0; i < kCorvaneSettingCount; ++i)
        corvane->SetValue(i, *text.GetValueAt(i));
    EXPECT_TRUE(corvane->GetBoolValueByKey("aa"));
    EXPECT_EQ(corvane->GetValueByKey("de"), 0.0f);
    EXPECT_EQ(corvane->GetValueByKey("st"), 100.0f);
    EXPECT_EQ(corvane->GetValueByKey("se"), 100.0f);
}

// Runs of the Corvane method over a seeded RGB source, with the registry in place for the preview cache.
class CorvaneRunTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        RegisterResizeMethods();
        // A fixed seed of 7 gives every test the same 23 x 17 source, so byte comparisons between
        // runs are meaningful.
        FillRandom(m_source, 7);
    }

    // A Corvane filter with the values of a preset, changed by a settings string.
    static std::unique_ptr<ResizeMethod> Corvane(const char* settings = "", std::int32_t preset = 0) {
        std::unique_ptr<ResizeMethod> filter = CreateMethod(-1);
        const MethodPreset& values =
            *ResizeMethod::GetPresets(filter->GetMethodIndex())[static_cast<std::size_t>(preset)];
        for (std::uint32_t i = 0; i < kCorvaneSettingCount; ++i)
            filter->SetValue(i, *values.GetValueAt(i));
        // The settings string is parsed after the preset values are copied, so any option it names
        // overrides the preset.
        filter->ParseSettings(settings);
        return filter;
    }

    // The source rectangle is always the whole 23 x 17 source; the default 50 x 36 target enlarges
    // it in both directions. useCache and key are passed straight to Process for the preview-cache
    // tests.
    std::unique_ptr<RecordingRowIO> Run(ResizeMethod& filter, MethodJob& job, std::int32_t width = 50,
                                        std::int32_t height = 36, bool useCache = false, std::uint32_t key = 0) {
        auto sink = std::make_unique<RecordingRowIO>(kPixelFormatRGB24, width, height);
        filter.Process(m_source, FloatRect(0, 0, 23, 17), *sink, IntRect(0, 0, width, height), job, useCache, key);
        return sink;
    }
    std::unique_ptr<RecordingRowIO> Run(ResizeMethod& filter, std::int32_t width = 50, std::int32_t height = 36) {
        FakeMethodJob job;
        return Run(filter, job, width, height);
    }

    MemoryRowIO m_source{kPixelFormatRGB24, 23, 17};
};

TEST_F(CorvaneRunTest, WithoutDetailTwoRunsGiveTheSameBytes) {
    // Each settings string is run twice on the same filter object, so anything the first run
    // leaves behind must not change the second run's bytes.
    for (const char* settings : {"-de 0", "-de 0 -aa 1 -st 90", "-nousm -de 2"}) {
        std::unique_ptr<ResizeMethod> corvane = Corvane(settings);
        const auto first = Run(*corvane);
        const auto second = Run(*corvane);
        EXPECT_EQ(first->Bytes(), second->Bytes()) << settings;
        EXPECT_EQ(first->RowsWritten(), 36u) << settings;
        EXPECT_FALSE(static_cast<CorvaneMethod&>(*corvane).LastRunFailed());
    }
}

TEST_F(CorvaneRunTest, WithUnsharpMaskingOffIntensityAndRadiusAreNotRead) {
    // The first and third runs share intensity 5 and radius 10; only "-nousm" differs. The first
    // must equal a run with both set to 0, and the third must differ from it, which shows the
    // comparison can detect sharpening at all.
    const auto off = Run(*Corvane("-nousm -in 5 -ra 10 -de 0"));
    const auto zero = Run(*Corvane("-in 0 -ra 0 -de 0"));
    const auto sharpened = Run(*Corvane("-in 5 -ra 10 -de 0"));
    EXPECT_EQ(off->Bytes(), zero->Bytes());
    EXPECT_NE(off->Bytes(), sharpened->Bytes());
}

// The engine's cubic sampler at 1:1 copies every pixel (8-bit rows lose nothing on the way).
TEST_F(CorvaneRunTest, CubicSamplerAtTheSameSizeReproducesTheSource) {
    RecordingRowIO sink(kPixelFormatRGB24, 23, 17);
    UnsharpMaskPostProcess passThrough(sink);
    FakeMethodJob job;
    CorvaneMethod::RunParams params(m_source, FloatRect(0, 0, 23, 17), passThrough, sink, IntRect(0, 0, 23, 17), job);
    // The tables are created before the engine runs and destroyed after it, the order this direct
    // call needs because Process is bypassed.
    ASSERT_TRUE(CreateCorvaneTables());
    EXPECT_TRUE(RunCorvaneEngine(params, CorvaneMode::kCubic));
    DestroyCorvaneTables();
    // After the run, firstRow equals 17, the target height.
    EXPECT_EQ(params.firstRow, 17);
    EXPECT_EQ(AllSamples(sink), AllSamples(m_source));
}

// On several threads the unsharp mask runs on them too: the sink must get the rows of one thread in the same
// order, whatever the radius, the channels, the target's place and however the batches fall.
TEST_F(CorvaneRunTest, SharpeningOnThreadsGivesTheRowsOfOneThread) {
    const struct {
        PixelFormat format;
        double radius;
        std::uint32_t sourceWidth, sourceHeight;
        IntRect target;
    } cases[] = {
        {kPixelFormatRGB24, 2.5, 12, 200, IntRect(0, 0, 37, 700)},
        {kPixelFormatRGB24, 10, 12, 200, IntRect(5, 3, 24, 800)},
        // A wide source keeps the strip short: many batches, of uneven heights.
        {kPixelFormatRGB24, 3, 4000, 40, IntRect(0, 0, 500, 147)},
        {kPixelFormatGrey8, 1, 12, 200, IntRect(0, 2, 30, 3)},  // hardly taller than the kernel
    };
    // Each case runs once with one thread and once with four, each time with a fresh sink and
    // stage. rows compares the order in which rows arrived; Bytes compares their content.
    for (const auto& c : cases) {
        MemoryRowIO source(c.format, c.sourceWidth, c.sourceHeight);
        FillRandom(source, 3);
        const FloatRect sourceRect(0, 0, static_cast<float>(c.sourceWidth), static_cast<float>(c.sourceHeight));
        const auto run = [&](unsigned threads) {
            // The sink reaches the target's right and bottom edges, because some targets start at
            // an offset such as (5, 3).
            auto sink =
                std::make_unique<RecordingRowIO>(c.format, c.target.x + c.target.width, c.target.y + c.target.height);
            UnsharpMaskPostProcess stage(*sink);
            stage.SetIntensity(1.5);
            stage.SetRadius(c.radius);
            EXPECT_TRUE(stage.Prepare(c.target, sink->GetWorkingPixelType()));
            FakeMethodJob job;
            CorvaneMethod::RunParams params(source, sourceRect, stage, *sink, c.target, job);
            EXPECT_TRUE(RunCorvaneEngine(params, CorvaneMode::kAdaptive, threads));
            EXPECT_TRUE(stage.IsActive());
            return sink;
        };
        const auto one = run(1);
        const auto four = run(4);
        EXPECT_EQ(four->rows, one->rows) << c.radius;
        EXPECT_EQ(four->Bytes(), one->Bytes()) << c.radius;
    }
}

TEST_F(CorvaneRunTest, PreviewRunsReplayTheirRowsAndComputeNothingAgain) {
    std::unique_ptr<ResizeMethod> corvane = Corvane("-de 0");
    FakeMethodJob first(true, 42);
    const auto computed = Run(*corvane, first, 50, 36, true, 42);
    ASSERT_EQ(GetPreviewCache()->GetEntryCount(), 1u);

    FakeMethodJob second(true, 42);
    // The second run uses the same key, 42, so it should be answered from the cache: zero polls
    // shows nothing was computed, and the entry count stays at 1.
    const auto replayed = Run(*corvane, second, 50, 36, true, 42);
    EXPECT_EQ(replayed->Bytes(), computed->Bytes());
    EXPECT_EQ(second.GetPollCount(), 0u);
    EXPECT_EQ(GetPreviewCache()->GetEntryCount(), 1u);
}

// A stopped run keeps its finished rows in the cache only when no unsharp-mask stage holds rows back.
TEST_F(CorvaneRunTest, StoppedPreviewRunsAreKeptOnlyWithoutUnsharpMasking) {
    struct Case {
        const char* settings;
        bool kept;
    };
    for (const Case& c : {Case{"-de 0", false}, Case{"-nousm -de 0", true}}) {
        // The cache is cleared for each case, so the entry count reflects only that case's stopped
        // run.
        GetPreviewCache()->Clear();
        std::unique_ptr<ResizeMethod> corvane = Corvane(c.settings);
        FakeMethodJob stopping(true, 9);
        // Abort comes after 600 polls; the next assertion checks that fewer than 36 rows were
        // written.
        stopping.AbortAfterPolls(50 * 12);  // a few rows in
        const auto partial = Run(*corvane, stopping, 50, 36, true, 9);
        ASSERT_LT(partial->RowsWritten(), 36u) << c.settings;
        ASSERT_EQ(GetPreviewCache()->GetEntryCount(), c.kept ? 1u : 0u) << c.settings;
        if (!c.kept)
            continue;
        RecordingRowIO scratch(kPixelFormatRGB24, 50, 36);
        // Lookup writes the cached rows for key 9 into a scratch sink at the origin; their count
        // must match the rows the stopped run wrote.
        const std::uint32_t rows = GetPreviewCache()->Lookup(scratch, IntPoint(0, 0), 9);
        EXPECT_GT(rows, 0u);
        EXPECT_EQ(rows, partial->RowsWritten());
    }
}

// A job that records the method's progress at every poll.
class ProgressJob : public FakeMethodJob {
public:
    // Only a reference to the filter is kept, so the filter must outlive the job. Progress is read
    // before the base poll, so each entry is the value seen at the moment of polling.
    explicit ProgressJob(const ResizeMethod& filter) : m_filter(filter) {}
    bool PollAbort() override {
        seen.push_back(m_filter.GetProgress());
        return FakeMethodJob::PollAbort();
    }
    std::vector<double> seen;

private:
    const ResizeMethod& m_filter;
};

TEST_F(CorvaneRunTest, ProgressRisesFromTheAntiAliasingShareAndIsZeroWhenIdle) {
    // With "-aa 1" the first poll already sees 0.08, the share of progress given to anti-aliasing.
    // Progress must never fall, must end above 0.95, and both progress values must be back at 0
    // once Process returns.
    for (const auto& [settings, start] : {std::pair{"-de 0", 0.0}, std::pair{"-de 0 -aa 1", 0.08}}) {
        std::unique_ptr<ResizeMethod> corvane = Corvane(settings);
        ProgressJob job(*corvane);
        Run(*corvane, job);
        ASSERT_FALSE(job.seen.empty());
        EXPECT_NEAR(job.seen.front(), start, 1e-6) << settings;
        EXPECT_TRUE(std::is_sorted(job.seen.begin(), job.seen.end())) << settings;
        EXPECT_GT(job.seen.back(), 0.95) << settings;
        EXPECT_EQ(corvane->GetProgress(), 0.0);
        EXPECT_EQ(corvane->GetPassProgress(), 0.0);
    }
}

// The main thread asks for progress while runs start and end; the sanitizers see any read of freed params.
TEST_F(CorvaneRunTest, ProgressQueriesFromAnotherThreadDuringRuns) {
    std::unique_ptr<ResizeMethod> corvane = Corvane("-de 0");
    std::atomic<bool> done{false};
    // The watcher reads both progress values in a tight loop while 20 short 12 x 9 runs start and
    // finish on the main thread.
    std::thread watcher([&] {
        while (!done)
            EXPECT_LE(corvane->GetProgress() + corvane->GetPassProgress(), 2.0);
    });
    for (int i = 0; i < 20; ++i)
        Run(*corvane, 12, 9);
    // done is set only after the last run, and the join comes before the filter is destroyed, so
    // the watcher never reads a destroyed filter.
    done = true;
    watcher.join();
}

TEST_F(CorvaneRunTest, EmptyTargetsAndUnusableSourceRectanglesWriteNothing) {
    std::unique_ptr<ResizeMethod> corvane = Corvane();
    auto& method = static_cast<CorvaneMethod&>(*corvane);
    FakeMethodJob job;
    RecordingRowIO sink(kPixelFormatRGB24, 4, 4);
    // A target of width 0 is not a failure; NaN, a negative width and a 1e12 height are each
    // reported as failed. The same sink is reused throughout and must get no rows from any of
    // these calls.
    method.Process(m_source, FloatRect(0, 0, 23, 17), sink, IntRect(0, 0, 0, 4), job, false, 0);
    EXPECT_FALSE(method.LastRunFailed());
    for (const FloatRect& from : {FloatRect(NAN, 0, 23, 17), FloatRect(0, 0, -23, 17), FloatRect(0, 0, 23, 1e12)}) {
        method.Process(m_source, from, sink, IntRect(0, 0, 4, 4), job, false, 0);
        EXPECT_TRUE(method.LastRunFailed());
    }
    EXPECT_TRUE(sink.rows.empty());
}

// Positions, steps and offsets of a source wider than 8192 pixels, with artificial detail on; the
// sanitizers catch any 32-bit overflow.
TEST_F(CorvaneRunTest, AWideSourceWithDetailEnlarges) {
    // 9000 columns exceeds 8192; the 9500 x 8 target enlarges both ways with detail at 100, and
    // all 8 rows must be written without failure.
    MemoryRowIO wide(kPixelFormatRGB24, 9000, 6);
    FillRandom(wide, 3);
    std::unique_ptr<ResizeMethod> corvane = Corvane("-de 100");
    FakeMethodJob job;
    RecordingRowIO sink(kPixelFormatRGB24, 9500, 8);
    corvane->Process(wide, FloatRect(0, 0, 9000, 6), sink, IntRect(0, 0, 9500, 8), job, false, 0);
    EXPECT_FALSE(static_cast<CorvaneMethod&>(*corvane).LastRunFailed());
    EXPECT_EQ(sink.RowsWritten(), 8u);
}

}  // namespace
