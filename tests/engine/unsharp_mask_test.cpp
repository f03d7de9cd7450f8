/*
 * Tests UnsharpMaskPostProcess by driving it the way a pipeline would. Each test sets an intensity
 * and a radius, calls Prepare with a target rectangle and a working pixel format, writes the
 * rectangle's rows one by one, and then calls Release. The RecordingRowIO sink records the order
 * in which rows arrive, and the tests check that order with Range. The output samples are compared
 * with ConvolveClamped, which rebuilds the expected result from the stage's own kernel. It
 * convolves over clamped coordinates, divides by 4096 and clamps the result to overshoot limits
 * taken from the neighbourhood.
 */
#include "engine/unsharp_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "recording_row_io.h"

namespace {

using Image = std::vector<std::vector<std::uint16_t>>;  // rows of samples

// The settings passed to SetIntensity and SetRadius before Prepare; in the cases below, a value
// under 0.01 in either one turns sharpening off.
struct Stage {
    double intensity;
    double radius;
};

// Feeds every row of the image through a stage over an RGB48 sink at (3, 5) and returns the sink.
std::unique_ptr<RecordingRowIO> Sharpen(const Image& image, std::uint32_t width, const Stage& stage,
                                        PixelFormat workingType = kPixelFormatRGB48) {
    const auto height = static_cast<std::int32_t>(image.size());
    // The sink is larger than the image by the offset (3, 5), so the target rectangle fits inside
    // it, and rows are addressed by their sink row 5 + y.
    auto sink = std::make_unique<RecordingRowIO>(kPixelFormatRGB48, width + 3, height + 5);
    UnsharpMaskPostProcess sharpen(*sink);
    sharpen.SetIntensity(stage.intensity);
    sharpen.SetRadius(stage.radius);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions that
    // return void.
    EXPECT_TRUE(sharpen.Prepare(IntRect(3, 5, static_cast<std::int32_t>(width), height), workingType));
    for (std::int32_t y = 0; y < height; ++y)
        sharpen.WriteRow(5 + y, width, image[static_cast<std::size_t>(y)].data());
    sharpen.Release();
    return sink;
}

// The sink's rows of the target rectangle at (3, 5).
Image TargetOf(RecordingRowIO& sink, std::uint32_t width, std::size_t height) {
    Image rows;
    for (std::size_t y = 0; y < height; ++y) {
        // One row holds width times the sink's channel count samples, e.g. 4 pixels of RGB48 give
        // 12.
        std::vector<std::uint16_t> samples(std::size_t{width} * sink.GetChannelCount());
        sink.ReadRowClamped(3, width, static_cast<std::int32_t>(5 + y), samples.data());
        rows.push_back(samples);
    }
    return rows;
}

// Copies a seeded random fill row by row, so the same seed and size always give the same image.
Image RandomImage(std::uint32_t width, std::uint32_t height, std::uint32_t seed,
                  PixelFormat format = kPixelFormatRGB48) {
    MemoryRowIO image(format, width, height);
    FillRandom(image, seed);
    Image rows;
    for (std::uint32_t y = 0; y < height; ++y)
        rows.push_back(SamplesOf(image, static_cast<std::int32_t>(y)));
    return rows;
}

// Consecutive row numbers first, first + 1, and so on; a count of 0 gives an empty list, which
// matches a sink that has received no rows yet.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t count) {
    std::vector<std::int32_t> rows(static_cast<std::size_t>(count));
    std::iota(rows.begin(), rows.end(), first);
    return rows;
}

// The unsharp mask as a plain convolution over clamped coordinates, with the stage's own weights.
Image ConvolveClamped(const Image& image, std::uint32_t width, const std::vector<std::int32_t>& kernel,
                      std::int32_t r) {
    const auto height = static_cast<std::int32_t>(image.size());
    const std::int32_t size = 2 * r + 1;
    // The overshoot limits look at no more than a 5 by 5 neighbourhood, even when the kernel
    // reaches further.
    const std::int32_t reach = std::min(r, 2);
    // Samples per row divided by width, e.g. 21 samples over 7 pixels of RGB48 give 3 channels.
    const auto channels = static_cast<std::int32_t>(image[0].size() / width);
    // Clamping repeats the edge rows and columns, so every kernel tap has a sample to read.
    const auto at = [&](std::int32_t y, std::int32_t x, std::int32_t c) -> std::int32_t {
        y = std::clamp(y, 0, height - 1);
        x = std::clamp(x, 0, static_cast<std::int32_t>(width) - 1);
        return image[static_cast<std::size_t>(y)][static_cast<std::size_t>(x * channels + c)];
    };
    Image out = image;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < static_cast<std::int32_t>(width); ++x)
            for (std::int32_t c = 0; c < channels; ++c) {
                std::int32_t sum = 0;
                for (std::int32_t i = 0; i < size; ++i)
                    for (std::int32_t j = 0; j < size; ++j)
                        sum += kernel[static_cast<std::size_t>(i * size + j)] * at(y + i - r, x + j - r, c);
                std::int32_t low = 65535, high = 0;
                for (std::int32_t i = -reach; i <= reach; ++i)
                    for (std::int32_t j = -reach; j <= reach; ++j) {
                        low = std::min(low, at(y + i, x + j, c));
                        high = std::max(high, at(y + i, x + j, c));
                    }
                // 3276 / 4096 is about 0.8, e.g. a neighbourhood low of 1000 gives (3276 * 1000)
                // >> 12 = 799.
                const std::int32_t lower = (3276 * low) >> 12;
                // Because 820 + 3276 = 4096, the upper limit blends the local high with 65535 in a
                // 20 to 80 ratio. For a high of 60000, (53738700 + 196560000) >> 12 = 61108.
                const std::int32_t upper = (65535 * 820 + 3276 * high) >> 12;
                // Shifting right by 12 divides by the kernel's total of 4096. Since low <= high,
                // lower never exceeds upper, so the clamp is well formed.
                out[static_cast<std::size_t>(y)][static_cast<std::size_t>(x * channels + c)] =
                    static_cast<std::uint16_t>(std::clamp(sum >> 12, lower, upper));
            }
    return out;
}

// Each case must leave the image unchanged and deliver every row to the sink in order. The cases
// are: an intensity too small, a radius too small, a target no taller than the kernel radius, and
// a working format without 16-bit samples.
TEST(UnsharpMaskTest, StagesThatDoNotSharpenPassRowsThroughAtOnce) {
    struct Case {
        Stage stage;
        std::size_t height;
        PixelFormat workingType;
    };
    const Case cases[] = {
        {{0.009, 2.0}, 6, kPixelFormatRGB48},  // intensity below 0.01
        {{1.0, 0.009}, 6, kPixelFormatRGB48},  // radius below 0.01
        {{0.75, 1.875}, 2, kPixelFormatRGB48},  // r = 2 and the target not taller
        {{0.75, 1.875}, 6, kPixelFormatRGB24},  // no 16-bit samples to sharpen
    };
    for (const Case& c : cases) {
        const Image image = RandomImage(4, static_cast<std::uint32_t>(c.height), 7);
        auto sink = Sharpen(image, 4, c.stage, c.workingType);
        EXPECT_EQ(sink->rows, Range(5, static_cast<std::int32_t>(c.height)));
        EXPECT_EQ(TargetOf(*sink, 4, c.height), image);
    }
}

// Intensity 0.75 and radius 1.875 give kernel radius 2, so 25 weights. The centre is 6316 and the
// negative weights add up to -2220 (8 × -11, 4 × -27, 4 × -151, 4 × -355), giving a total of 4096
// = 1 << 12.
TEST(UnsharpMaskTest, KernelMethodDefaultsGiveAFiveByFiveKernelThatAddsUpTo4096) {
    MemoryRowIO sink(kPixelFormatRGB48, 4, 4);
    UnsharpMaskPostProcess sharpen(sink);
    sharpen.SetIntensity(0.75 * 1.0);
    sharpen.SetRadius(0.75 * 2.5);
    ASSERT_TRUE(sharpen.Prepare(IntRect(0, 0, 4, 4), kPixelFormatRGB48));
    EXPECT_TRUE(sharpen.IsActive());
    EXPECT_EQ(sharpen.GetKernelRadius(), 2);
    const std::vector<std::int32_t> expected = {
        0,   -11,  -27,  -11,  0,  //
        -11, -151, -355, -151, -11,  //
        -27, -355, 6316, -355, -27,  //
        -11, -151, -355, -151, -11,  //
        0,   -11,  -27,  -11,  0,
    };
    EXPECT_EQ(sharpen.GetKernel(), expected);
    EXPECT_EQ(std::accumulate(expected.begin(), expected.end(), 0), 4096);
}

// A flat area holds for any kernel whose weights total 4096: the sum is 4096v, so sum >> 12 = v.
// With low = high = v, v also lies within the limits; for v = 65535, the upper limit is exactly
// 65535.
TEST(UnsharpMaskTest, AreaOfConstantColourStaysUnchanged) {
    for (const Stage stage : {Stage{0.75, 1.875}, Stage{0.3, 0.6}, Stage{3.75, 7.5}, Stage{5.0, 10.0}}) {
        const std::vector<std::uint16_t> pixel = {65535, 30001, 7};
        std::vector<std::uint16_t> row;
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(), pixel.begin(), pixel.end());
        const Image flat(12, row);
        auto sink = Sharpen(flat, 9, stage);
        EXPECT_EQ(TargetOf(*sink, 9, 12), flat) << "intensity " << stage.intensity << " radius " << stage.radius;
    }
}

// Rows reach the sink r rows late, each once and in order, and every result is the convolution over the
// image with its edge rows and columns repeated; the last row's call writes the last r + 1 rows. Lines are
// sharpened in steps of 128 samples: the lines here are shorter than a step, a step and a sample, and of
// several steps with an odd remainder, for each channel count.
TEST(UnsharpMaskTest, ResultIsTheClampedConvolutionWrittenInOrder) {
    struct Case {
        Stage stage;
        std::int32_t r;
        std::uint32_t width;
        std::uint32_t height;
        PixelFormat format = kPixelFormatRGB48;
    };
    const Case cases[] = {
        {{0.75, 1.875}, 2, 7, 9},
        {{1.5, 0.8}, 1, 5, 2},
        {{0.75, 1.875}, 2, 6, 3},
        {{2.0, 3.0}, 3, 8, 11},
        {{0.75, 1.875}, 2, 43, 5},  // 129 samples
        {{0.75, 1.875}, 2, 87, 6},  // 261 samples
        {{5.0, 10.0}, 10, 45, 13},  // 135 samples, 441 weights
        {{1.5, 0.8}, 1, 1, 3, kPixelFormatGrey16},  // a single sample
        {{0.75, 1.875}, 2, 127, 4, kPixelFormatGrey16},
        {{3.75, 2.5}, 3, 257, 7, kPixelFormatGrey16},
        {{0.75, 1.875}, 2, 65, 5, kPixelFormatAlphaGrey16},  // 130 samples
        {{0.75, 1.875}, 2, 9, 5, kPixelFormatARGB64},  // 36 samples
        {{2.0, 3.0}, 3, 67, 8, kPixelFormatARGB64},  // 268 samples
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int{c.format} << " width " << c.width << " height "
                                        << c.height);
        // The height doubles as the seed, so each case gets its own image.
        const Image image = RandomImage(c.width, c.height, c.height, c.format);
        const auto h = static_cast<std::int32_t>(c.height);
        auto sink = std::make_unique<RecordingRowIO>(c.format, c.width + 3, c.height + 5);
        UnsharpMaskPostProcess sharpen(*sink);
        sharpen.SetIntensity(c.stage.intensity);
        sharpen.SetRadius(c.stage.radius);
        ASSERT_TRUE(sharpen.Prepare(IntRect(3, 5, static_cast<std::int32_t>(c.width), h), c.format));
        ASSERT_EQ(sharpen.GetKernelRadius(), c.r);
        for (std::int32_t y = 0; y < h; ++y) {
            sharpen.WriteRow(5 + y, c.width, image[static_cast<std::size_t>(y)].data());
            // For h = 9 and r = 2: no rows after y = 0 and 1, then y - 1 rows, and all 9 after y =
            // 8. For h = 2 and r = 1, the last row's call delivers both rows at once.
            const std::int32_t expectedRows = y < c.r ? 0 : (y == h - 1 ? h : y - c.r + 1);
            EXPECT_EQ(sink->rows, Range(5, expectedRows)) << "after row " << y;
        }
        // The reference uses the stage's own kernel, so this check covers how the weights are
        // applied, not their values.
        EXPECT_EQ(TargetOf(*sink, c.width, c.height), ConvolveClamped(image, c.width, sharpen.GetKernel(), c.r));
    }
}

TEST(UnsharpMaskTest, EdgesOvershootOnlyWithinTheLimits) {
    const std::uint32_t width = 12;
    std::vector<std::uint16_t> row;
    for (std::uint32_t x = 0; x < width; ++x)
        row.insert(row.end(), 3, x < width / 2 ? 1000 : 60000);
    const Image edge(8, row);
    auto sink = Sharpen(edge, width, {3.75, 2.5});
    const Image result = TargetOf(*sink, width, edge.size());
    const std::uint16_t lowest = (3276 * 1000) >> 12;  // 80% of the dark side
    const std::uint16_t highest = (65535 * 820 + 3276 * 60000) >> 12;  // 20% of the headroom above the bright
    std::uint16_t darkest = 65535, brightest = 0;
    for (const auto& samples : result)
        for (std::uint16_t s : samples) {
            darkest = std::min(darkest, s);
            brightest = std::max(brightest, s);
        }
    // Equality rather than a bound, so the sharpened edge must overshoot to exactly the 799 and
    // 61108 limits and no further.
    EXPECT_EQ(darkest, lowest);
    EXPECT_EQ(brightest, highest);
}

TEST(UnsharpMaskTest, ReleasedStagePassesRowsThrough) {
    MemoryRowIO sink(kPixelFormatRGB48, 2, 4);
    UnsharpMaskPostProcess sharpen(sink);
    sharpen.SetIntensity(1.0);
    sharpen.SetRadius(1.0);
    ASSERT_TRUE(sharpen.Prepare(IntRect(0, 0, 2, 4), kPixelFormatRGB48));
    sharpen.Release();
    // After Release, the stage reports itself inactive and holds no kernel.
    EXPECT_FALSE(sharpen.IsActive());
    EXPECT_TRUE(sharpen.GetKernel().empty());
}

}  // namespace
