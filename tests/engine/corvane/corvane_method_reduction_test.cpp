// Corvane's reductions as users run them, through the method with its presets: flat images stay flat at any
// factor, and fine stripes become their mean also when the result is sharpened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/corvane/corvane_method.h"
#include "engine/corvane/corvane_settings.h"
#include "engine/fake_method_job.h"
#include "engine/method_registration.h"
#include "engine/recording_row_io.h"
#include "engine/registry_fixture.h"

namespace {

class CorvaneMethodReduction : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        RegisterResizeMethods();
    }

    // A Corvane filter with the values of "Generic", changed by a settings string.
    static std::unique_ptr<ResizeMethod> Corvane(const char* settings) {
        std::unique_ptr<ResizeMethod> filter = CreateMethod(-1);
        const MethodPreset& generic = *ResizeMethod::GetPresets(filter->GetMethodIndex()).front();
        for (std::uint32_t i = 0; i < kCorvaneSettingCount; ++i)
            filter->SetValue(i, *generic.GetValueAt(i));
        filter->ParseSettings(settings);
        return filter;
    }

    // The source filled with sample(x, channel) on every row, reduced to width x height.
    static std::unique_ptr<RecordingRowIO> Reduce(PixelFormat format, std::uint32_t sourceWidth,
                                                  std::uint32_t sourceHeight,
                                                  const std::function<std::uint16_t(std::uint32_t, int)>& sample,
                                                  std::int32_t width, std::int32_t height, const char* settings) {
        MemoryRowIO source(format, sourceWidth, sourceHeight);
        const std::uint32_t channels = source.GetChannelCount();
        std::vector<std::uint16_t> row(std::size_t{sourceWidth} * channels);
        for (std::uint32_t y = 0; y < sourceHeight; ++y) {
            for (std::uint32_t x = 0; x < sourceWidth; ++x)
                for (std::uint32_t c = 0; c < channels; ++c)
                    row[std::size_t{x} * channels + c] = sample(x, static_cast<int>(c));
            source.WriteRow(0, sourceWidth, static_cast<std::int32_t>(y), row.data());
        }
        auto sink = std::make_unique<RecordingRowIO>(format, width, height);
        std::unique_ptr<ResizeMethod> corvane = Corvane(settings);
        FakeMethodJob job;
        corvane->Process(source, FloatRect(0, 0, static_cast<float>(sourceWidth), static_cast<float>(sourceHeight)),
                         *sink, IntRect(0, 0, width, height), job, false, 0);
        EXPECT_FALSE(static_cast<CorvaneMethod&>(*corvane).LastRunFailed());
        EXPECT_EQ(sink->RowsWritten(), static_cast<std::uint32_t>(height));
        return sink;
    }
};

// However large the reduction, a flat colour comes out as itself, in 8 and 16 bits (a 16-bit colour of
// 8-bit levels, which is what the engine keeps), sharpened or not.
TEST_F(CorvaneMethodReduction, FlatImagesStayFlatAtHugeReductions) {
    const struct {
        std::uint32_t sourceWidth, sourceHeight;
        std::int32_t width, height;
    } cases[] = {
        {30000, 30, 10, 1}, {20000, 20, 16, 2}, {40000, 3, 1, 1},
        {3, 40000, 1, 1},   {1200, 1200, 2, 2}, {6001, 7, 10, 1},
    };
    const std::uint16_t colour[] = {90, 140, 200};
    for (const auto& c : cases) {
        for (const PixelFormat format : {kPixelFormatRGB24, kPixelFormatRGB48}) {
            for (const char* settings : {"-nousm -de 0", ""}) {
                SCOPED_TRACE(testing::Message()
                             << c.sourceWidth << " x " << c.sourceHeight << " -> " << c.width << " x " << c.height
                             << ", " << PixelFormatBitsPerChannel(format) << "-bit, \"" << settings << "\"");
                const auto out = Reduce(
                    format, c.sourceWidth, c.sourceHeight,
                    [&](std::uint32_t, int channel) { return static_cast<std::uint16_t>(colour[channel] * 257); },
                    c.width, c.height, settings);
                for (std::int32_t y = 0; y < c.height; ++y) {
                    const std::vector<std::uint16_t> samples = SamplesOf(*out, y);
                    for (std::size_t i = 0; i < samples.size(); ++i)
                        ASSERT_EQ(samples[i], colour[i % 3] * 257) << "row " << y << ", sample " << i;
                }
            }
        }
    }
}

// Stripes of period 3 reduced by 4 and by 8 with "Generic", which sharpens the result: the unsharp mask
// finds nothing to sharpen, where moire left by the reduction came out twice as strong. (Both directions are
// reduced, so no artificial detail is added.)
TEST_F(CorvaneMethodReduction, SharpenedStripesStayFlat) {
    for (const std::int32_t width : {256, 128}) {
        SCOPED_TRACE(testing::Message() << "1024 -> " << width);
        const auto out = Reduce(
            kPixelFormatRGB24, 1024, 32, [](std::uint32_t x, int) -> std::uint16_t { return x % 3 == 0 ? 65535 : 0; },
            width, 8, "");
        double sum = 0.0;
        double squares = 0.0;
        double count = 0.0;
        for (std::int32_t y = 0; y < 8; ++y) {
            const std::vector<std::uint16_t> samples = SamplesOf(*out, y);
            // Away from the ends, where the stripes stop at a phase of their own.
            for (std::size_t i = 3 * 6; i < samples.size() - 3 * 6; ++i) {
                const double level = samples[i] / 257.0;
                sum += level;
                squares += level * level;
                ++count;
            }
        }
        const double mean = sum / count;
        EXPECT_NEAR(mean, 85.0, 0.085);
        EXPECT_LT(std::sqrt(std::max(squares / count - mean * mean, 0.0)), 3.0);
    }
}

}  // namespace
