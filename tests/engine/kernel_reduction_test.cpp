// Reductions filter with the kernel stretched by the reduction, so that detail finer than the new pixels
// becomes its mean instead of moire; enlargements and copies at the same size keep their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "engine/kernel_methods.h"
#include "interpolation_test_support.h"

namespace {

// Samples are exchanged as 16 bits whatever the format stores.
constexpr double kPeak = 65535.0;
struct Depth {
    const char* name;
    PixelFormat format;
    double rounding;  // half a step of the stored samples
};
const Depth kDepths[] = {{"8-bit", kPixelFormatGrey8, 257.0 / 2}, {"16-bit", kPixelFormatGrey16, 0.5}};

double Mean(const std::vector<std::uint16_t>& samples) {
    return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

// Stripes one pixel bright and two dark, 1024 columns reduced to 337: every stretched kernel leaves an even
// grey (edges aside) and the picture's mean, but for the rounding of the stored samples; nearest neighbour stays a
// point sample, all stripes or none.
TEST(KernelReductionTest, StripesFinerThanTheNewPixelsBecomeTheirMean) {
    constexpr std::uint32_t kWidth = 1024;
    constexpr std::int32_t kTargetWidth = 337;
    for (const Depth& depth : kDepths) {
        MemoryRowIO source(depth.format, kWidth, 4);
        std::vector<std::uint16_t> row(kWidth);
        for (std::uint32_t x = 0; x < kWidth; ++x)
            row[x] = x % 3 == 1 ? static_cast<std::uint16_t>(kPeak) : 0;
        for (std::int32_t y = 0; y < 4; ++y)
            SetSamples(source, y, row);
        const double sourceMean = Mean(row);
        for (const auto& method : CreateKernelMethods()) {
            SCOPED_TRACE(std::string(depth.name) + ", " + method->GetKey().ToStdString());
            const std::vector<std::uint16_t> out =
                SamplesOf(*Resize(*method, source, Whole(kWidth, 4), kTargetWidth, 2, {false, 0}), 1);
            const auto [low, high] = std::minmax_element(out.begin() + 4, out.end() - 4);
            if (method->GetKey() == "nn") {
                EXPECT_EQ(*low, 0);
                EXPECT_EQ(*high, kPeak);
                continue;
            }
            EXPECT_LE(*high - *low, 0.01 * kPeak);
            EXPECT_NEAR(Mean(out), sourceMean, 0.001 * sourceMean + depth.rounding);
        }
    }
}

// Noise reduced by the stretched kernels, with and without a box shrinking it first, keeps its mean to 0.1 %,
// at 8 bits too, where the sink keeps the top 8 bits of each sample.
TEST(KernelReductionTest, NoiseKeepsItsMean) {
    for (const Depth& depth : kDepths) {
        MemoryRowIO source(depth.format, 640, 480);
        FillRandom(source, 7);
        // Dark noise: truncating to 8 bits loses most there, half a level less a 257th of the value.
        for (std::uint8_t& byte : source.Bytes())
            byte %= 101;
        const double sourceMean = Mean(AllSamples(source));
        for (const auto& method : CreateKernelMethods())
            for (const std::int32_t width : {181, 71}) {
                if (method->GetKey() == "nn")
                    continue;  // a point sample: the mean of the pixels it happens to take
                SCOPED_TRACE(std::string(depth.name) + ", " + method->GetKey().ToStdString() + ", " +
                             std::to_string(width));
                const auto out =
                    AllSamples(*Resize(*method, source, Whole(640, 480), width, width * 3 / 4, {false, 0}));
                EXPECT_NEAR(Mean(out), sourceMean, 0.001 * sourceMean);
            }
    }
}

// Near the edges the stretched taps reach far beyond the image and read its edge pixels repeated: the same
// as reducing the middle of a picture whose edge pixels really go on.
TEST(KernelReductionTest, TapsBeyondTheEdgesReadTheEdgePixelsRepeated) {
    constexpr std::uint32_t kWidth = 40, kHeight = 30, kPad = 30;
    MemoryRowIO source(kPixelFormatRGB48, kWidth, kHeight);
    FillRandom(source, 5);
    MemoryRowIO padded(kPixelFormatRGB48, kWidth + 2 * kPad, kHeight + 2 * kPad);
    std::vector<std::uint16_t> line(std::size_t{kWidth + 2 * kPad} * 3);
    for (std::uint32_t y = 0; y < kHeight + 2 * kPad; ++y) {
        const auto from = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{y} - kPad, 0, kHeight - 1));
        source.ReadRowClamped(-static_cast<std::int32_t>(kPad), kWidth + 2 * kPad, from, line.data());
        SetSamples(padded, static_cast<std::int32_t>(y), line);
    }
    LanczosMethod lanczos;
    const auto direct = AllSamples(*Resize(lanczos, source, Whole(kWidth, kHeight), 9, 7, {false, 0}));
    const auto inside = AllSamples(*Resize(lanczos, padded, FloatRect(kPad, kPad, kWidth, kHeight), 9, 7, {false, 0}));
    ASSERT_EQ(direct.size(), inside.size());
    for (std::size_t i = 0; i < direct.size(); ++i)
        EXPECT_NEAR(direct[i], inside[i], 1) << i;
}

// Hashes of every kernel's output at the same size (whole, and half a pixel off) and at twice the size,
// taken before reductions were filtered: those runs must keep their bytes.
TEST(KernelReductionTest, SameSizeAndEnlargementsKeepTheirBytes) {
    struct Case {
        FloatRect from;
        std::int32_t width, height;
    };
    const Case cases[] = {{Whole(31, 23), 31, 23}, {FloatRect(0.5f, 0.5f, 31, 23), 31, 23}, {Whole(31, 23), 62, 46}};
    const std::uint64_t pinned[] = {
        0x231b752c522d9424ull, 0x231b752c522d9424ull, 0xf7049b9e8b963801ull, 0x231b752c522d9424ull,
        0xa748a3dbcb72e025ull, 0x7bd25e9923a5aa46ull, 0x231b752c522d9424ull, 0xa748a3dbcb72e025ull,
        0x5497dd6d5ba41d5bull, 0xde19caa43c13cec0ull, 0xa748a3dbcb72e025ull, 0x1222136ee17567baull,
        0x1a900e98d7006fa4ull, 0x85021003e9149bb4ull, 0xe457fbb7194b7515ull, 0x231b752c522d9424ull,
        0xf415510eee2079baull, 0x65430392a127145bull, 0xfb7ba588928ba587ull, 0xf4e920fa4a35d028ull,
        0x222c216d668af95bull, 0x231b752c522d9424ull, 0xf415510eee2079baull, 0xb2c83d3ee2608ddcull,
        0x231b752c522d9424ull, 0x3d786bddeb557788ull, 0xe122b32acca52fa6ull, 0x2abf20b8e70a9759ull,
        0x2abf20b8e70a9759ull, 0x941011601e8ba72dull, 0x2abf20b8e70a9759ull, 0x3eb3688deffffeabull,
        0x346b642003fd3a49ull, 0x2abf20b8e70a9759ull, 0x3eb3688deffffeabull, 0xaa2e6ceeef865b45ull,
        0xcf387ddee442be26ull, 0x3eb3688deffffeabull, 0x6bbae8b0ffa11528ull, 0xc934391f855f4769ull,
        0x616a3cf87f8335adull, 0x88b1225ff38e2e80ull, 0x2abf20b8e70a9759ull, 0x12d7d2516d1739f8ull,
        0xb749cd459f403110ull, 0x89b8277208b1ff61ull, 0x8df6d117f5e23187ull, 0xc8c366edf9adb140ull,
        0x2abf20b8e70a9759ull, 0x12d7d2516d1739f8ull, 0xde3c983acac3be36ull, 0x2abf20b8e70a9759ull,
        0xd2dc8c71649ecf25ull, 0x27352b75e626cd22ull};
    std::size_t next = 0;
    for (const PixelFormat format : {kPixelFormatRGB24, kPixelFormatRGB48}) {
        MemoryRowIO source(format, 31, 23);
        FillRandom(source, 9);
        for (const auto& method : CreateKernelMethods())
            for (const Case& c : cases) {
                std::uint64_t hash = 14695981039346656037ull;
                for (const std::uint16_t sample :
                     AllSamples(*Resize(*method, source, c.from, c.width, c.height, {false, 0})))
                    hash = (hash ^ sample) * 1099511628211ull;
                ASSERT_LT(next, std::size(pinned));
                EXPECT_EQ(hash, pinned[next++]) << method->GetKey().ToStdString() << " " << c.width;
            }
    }
}

}  // namespace
