#include "engine/kernel_methods.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <typeinfo>

#include "engine/preview_cache.h"
#include "engine/unsharp_mask.h"
#include "foundation/i18n/translate.h"
#include "interpolation_test_support.h"
#include "registry_fixture.h"

namespace {

TEST(KernelMethodsTest, EachMethodCarriesItsKernelsIdentity) {
    const auto methods = CreateKernelMethods();
    const auto& kernels = GetInterpolationKernels();
    ASSERT_EQ(methods.size(), kernels.size());
    for (std::size_t i = 0; i < methods.size(); ++i) {
        const StandardKernelMethod& method = *methods[i];
        const InterpolationKernel& kernel = *kernels[i];
        const char* id = kernel.methodId;
        EXPECT_EQ(method.GetMethodId(), MakeMethodId({id[0], id[1], id[2], id[3], 0}));
        EXPECT_EQ(method.GetKey(), kernel.key);
        EXPECT_EQ(method.GetDisplayName(),
                  kernel.translatedName ? Translate(kernel.displayName) : wxString(kernel.displayName));
        EXPECT_EQ(method.GetTaps(), kernel.taps);
        EXPECT_EQ(method.Kernel(0.3), kernel.value(0.3));
        const std::unique_ptr<ResizeMethod> created = method.Create();
        EXPECT_EQ(typeid(*created), typeid(method));
    }
    EXPECT_EQ(methods.front()->GetMethodId(), MakeMethodId("nn  "));
    EXPECT_EQ(methods.back()->GetMethodId(), MakeMethodId("lanc"));
}

TEST(KernelMethodsTest, OnlyThreeNamesFollowTheInterfaceLanguage) {
    int german = -1;
    for (int language = 0; language < GetLanguageCount(); ++language)
        if (std::string(GetLanguageLocaleCode(language)) == "de_DE")
            german = language;
    ASSERT_GE(german, 0);
    const int previous = GetCurrentLanguage();
    SetCurrentLanguage(german);
    const auto methods = CreateKernelMethods();
    std::vector<wxString> names;
    for (const auto& method : methods)
        names.push_back(method->GetDisplayName());
    SetCurrentLanguage(previous);
    EXPECT_EQ(names[0], wxString::FromUTF8("N\xc3\xa4"
                                           "chster Nachbar"));
    EXPECT_EQ(names[7], "Bikubisch");
    for (std::size_t i : {1u, 2u, 3u, 4u, 5u, 6u, 8u})  // Bilinear is "Bilinear" in German too
        EXPECT_EQ(names[i], GetInterpolationKernels()[i]->displayName);
}

// Registered methods: their instances start with unsharp masking on (intensity 1, radius 2.5).
class KernelMethodRunTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        for (auto& method : CreateKernelMethods())
            RegisterMethod(std::move(method));
    }

    static std::unique_ptr<KernelMethodBase> Instance(const wxString& key, bool sharpen) {
        for (std::int32_t i = 0; i < GetMethodCount(); ++i)
            if (GetRegisteredMethod(i).GetKey() == key) {
                std::unique_ptr<ResizeMethod> filter = CreateMethod(i);
                if (!sharpen) {  // the preset "Without Unsharp masking"
                    const MethodPreset& without = *ResizeMethod::GetPresets(i)[1];
                    for (std::uint32_t v = 0; v < filter->GetValueCount(); ++v)
                        filter->SetValue(v, *without.GetValueAt(v));
                }
                return std::unique_ptr<KernelMethodBase>(static_cast<KernelMethodBase*>(filter.release()));
            }
        return nullptr;
    }
};

TEST_F(KernelMethodRunTest, SharpenedRunIsThePlainRunThroughTheKernelMethodsUnsharpMask) {
    MemoryRowIO source(kPixelFormatRGB48, 40, 30);
    FillRandom(source, 21);
    for (const char* key : {"bilinear", "lanczos"}) {
        SCOPED_TRACE(key);
        auto plain = Instance(key, false);
        auto sharp = Instance(key, true);
        ASSERT_TRUE(sharp->GetBoolValueByKey("nousm"));
        auto unsharpened = Resize(*plain, source, Whole(40, 30), 130, 90, {false, 4});
        RecordingRowIO expected(kPixelFormatRGB48, 130, 90);
        UnsharpMaskPostProcess stage(expected);
        stage.SetIntensity(0.75 * 1.0);
        stage.SetRadius(0.75 * 2.5);
        ASSERT_TRUE(stage.Prepare(IntRect(0, 0, 130, 90), kPixelFormatRGB48));
        for (std::int32_t y = 0; y < 90; ++y)
            stage.WriteRow(y, 130, SamplesOf(*unsharpened, y).data());
        for (const InterpolationExecution& execution : kExecutions) {
            auto sharpened = Resize(*sharp, source, Whole(40, 30), 130, 90, execution);
            EXPECT_EQ(AllSamples(*sharpened), AllSamples(expected)) << ExecutionTestName({execution, 0});
            EXPECT_EQ(sharpened->rows, expected.rows);
        }
    }
}

// Sharpened rows are computed side by side by the planned computation: on any number of threads, with the
// largest radius (r = 8) as with the default one, they are the reference's bytes, and a stopped run leaves a
// prefix of them.
TEST_F(KernelMethodRunTest, SharpenedRunsOnAnyNumberOfThreadsMatchTheReference) {
    MemoryRowIO source(kPixelFormatARGB64, 100, 75);
    FillRandom(source, 33);
    for (const float radius : {2.5f, 10.0f}) {
        for (const char* key : {"bilinear", "lanczos"}) {
            SCOPED_TRACE(std::string(key) + " radius " + std::to_string(radius));
            auto method = Instance(key, true);
            const SettingInfo* radiusInfo = method->GetValueAt(kKernelSettingRadius)->GetInfo();
            method->SetValue(kKernelSettingRadius, SettingValue(radiusInfo, radius, SettingValue::kOn));
            const FloatRect from(0.5f, 0.25f, 99, 74);
            const auto reference = AllSamples(*Resize(*method, source, from, 300, 200, {true, 1}));
            for (unsigned threads : {1u, 3u, 8u}) {
                auto planned = Resize(*method, source, from, 300, 200, {false, threads});
                EXPECT_EQ(AllSamples(*planned), reference) << threads << " threads";
                FakeMethodJob stopping;
                stopping.AbortAfterPolls(60);
                auto stopped = Resize(*method, source, from, 300, 200, stopping, {false, threads});
                ASSERT_LT(stopped->rows.size(), 200u);
                for (std::size_t y = 0; y < stopped->rows.size(); ++y) {
                    ASSERT_EQ(stopped->rows[y], static_cast<std::int32_t>(y));
                    EXPECT_EQ(SamplesOf(*stopped, stopped->rows[y]), SamplesOf(*planned, stopped->rows[y]));
                }
            }
        }
    }
}

// Where a method's interpolation keeps a flat area flat (nearest neighbour at any scale, the interpolating
// kernels at the same size), its unsharp mask keeps it flat too.
TEST_F(KernelMethodRunTest, FlatImageStaysFlatThroughTheUnsharpMask) {
    const auto flatRow = [](int width) {
        std::vector<std::uint16_t> row;
        for (int x = 0; x < width; ++x)
            row.insert(row.end(), {65535, 32768, 1});
        return row;
    };
    MemoryRowIO source(kPixelFormatRGB48, 12, 9);
    for (std::int32_t y = 0; y < 9; ++y)
        SetSamples(source, y, flatRow(12));
    struct Case {
        const char* key;
        FloatRect from;
        std::int32_t width, height;
    };
    const Case cases[] = {
        {"nn", FloatRect(0.25, 0.5, 11, 8), 31, 23},
        {"bilinear", Whole(12, 9), 12, 9},
        {"catmullrom", Whole(12, 9), 12, 9},
        {"lanczos", Whole(12, 9), 12, 9},
    };
    for (const Case& c : cases) {
        auto method = Instance(c.key, true);
        auto sink = Resize(*method, source, c.from, c.width, c.height, {false, 2});
        for (std::int32_t y = 0; y < c.height; ++y)
            ASSERT_EQ(SamplesOf(*sink, y), flatRow(c.width)) << c.key << " row " << y;
    }
}

// Sharpened with the default presets, a reduction into 8 bits keeps the mean that it has in 16 bits, to 0.1 %:
// the sink keeps the top 8 bits of each sample, and truncated there the sharpened samples would lose half a
// level (dark noise from 1280 x 960 to 362 x 272: 1 % of its mean). The overshoot limits of the sharpening
// move the mean of noise by themselves, at 16 bits alike (Lanczos by 0.15 % here).
TEST_F(KernelMethodRunTest, SharpenedReductionsIntoEightBitsKeepTheirMean) {
    MemoryRowIO source(kPixelFormatRGB24, 1280, 960);
    FillRandom(source, 11);
    for (std::uint8_t& byte : source.Bytes())
        byte %= 101;
    const auto mean = [](const std::vector<std::uint16_t>& samples) {
        return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    };
    for (const auto& kernel : GetInterpolationKernels()) {
        SCOPED_TRACE(kernel->key);
        auto method = Instance(kernel->key, true);
        FakeMethodJob job;
        const double eightBits = mean(AllSamples(
            *Resize(*method, source, Whole(1280, 960), 362, 272, job, {false, 0}, {0, 0}, kPixelFormatRGB24)));
        const double sixteenBits = mean(AllSamples(
            *Resize(*method, source, Whole(1280, 960), 362, 272, job, {false, 0}, {0, 0}, kPixelFormatRGB48)));
        EXPECT_NEAR(eightBits, sixteenBits, 0.001 * sixteenBits);
    }
}

// A preview job that asks to stop once its sink holds a number of rows.
class StoppingPreviewJob : public FakeMethodJob {
public:
    StoppingPreviewJob(std::uint32_t key, const RecordingRowIO& sink, std::size_t rows)
        : FakeMethodJob(true, key), m_sink(sink), m_rows(rows) {}
    bool PollAbort() override { return FakeMethodJob::PollAbort() || m_sink.rows.size() >= m_rows; }

private:
    const RecordingRowIO& m_sink;
    std::size_t m_rows;
};

class PreviewReplayTest : public KernelMethodRunTest, public testing::WithParamInterface<InterpolationExecution> {
protected:
    // A preview run into a new sink: it looks up and stores its rows in the preview cache under the key;
    // with stopAfter, its job asks to stop once the sink holds that many rows.
    std::unique_ptr<RecordingRowIO> PreviewRun(KernelMethodBase& method, std::size_t stopAfter = 0) {
        auto sink = std::make_unique<RecordingRowIO>(kPixelFormatRGB48, 240, 160);
        StoppingPreviewJob job(kKey, *sink, stopAfter > 0 ? stopAfter : SIZE_MAX);
        method.SetExecution(GetParam());
        method.Process(m_source, Whole(60, 40), *sink, IntRect(0, 0, 240, 160), job, true, kKey);
        m_lastPolls = job.GetPollCount();
        return sink;
    }

    static constexpr std::uint32_t kKey = 0xC0FFEE;
    MemoryRowIO m_source{kPixelFormatRGB48, 60, 40};
    std::uint64_t m_lastPolls = 0;
};

INSTANTIATE_TEST_SUITE_P(Executions, PreviewReplayTest, testing::ValuesIn(kExecutions), ExecutionTestName);

// A stopped preview run keeps its finished rows; the next run with the same key replays them, computes
// only the rest and gives the image of a run that was never stopped; a third run only replays.
TEST_P(PreviewReplayTest, AbortedPreviewIsCompletedFromTheCache) {
    FillRandom(m_source, 8);
    auto method = Instance("catmullrom", false);
    const auto complete = AllSamples(*Resize(*method, m_source, Whole(60, 40), 240, 160, {true, 1}));

    EXPECT_EQ(PreviewRun(*method, 50)->rows.size(), 50u);

    auto resumed = PreviewRun(*method);
    EXPECT_EQ(AllSamples(*resumed), complete);
    ASSERT_EQ(resumed->rows.size(), 160u);
    if (GetParam().reference) {  // asked once per computed pixel: only the rows after the kept ones
        EXPECT_EQ(m_lastPolls, 110u * 240);
    }

    const std::size_t entries = GetPreviewCache()->GetEntryCount();
    EXPECT_EQ(AllSamples(*PreviewRun(*method)), complete);
    EXPECT_EQ(m_lastPolls, 0u);
    EXPECT_EQ(GetPreviewCache()->GetEntryCount(), entries);
    EXPECT_EQ(method->GetProgress(), 1.0);
}

// With the unsharp mask on, only a whole result is kept: a stopped run leaves nothing to replay.
TEST_P(PreviewReplayTest, StoppedSharpenedPreviewKeepsNothing) {
    FillRandom(m_source, 9);
    auto method = Instance("mitchell", true);
    PreviewRun(*method, 30);
    EXPECT_EQ(GetPreviewCache()->GetEntryCount(), 0u);

    auto first = PreviewRun(*method);
    EXPECT_EQ(GetPreviewCache()->GetEntryCount(), 1u);
    EXPECT_EQ(AllSamples(*first), AllSamples(*Resize(*method, m_source, Whole(60, 40), 240, 160, {true, 1})));
}

}  // namespace
