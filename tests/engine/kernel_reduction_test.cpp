// Reductions filter with the kernel stretched by the reduction, so that detail finer than the new pixels
// becomes its mean instead of moire; enlargements and copies at the same size keep their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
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

// A source of any size in one colour, its rows made as they are read.
class FlatRowIO : public MethodRowIO {
public:
    FlatRowIO(PixelFormat format, std::uint32_t width, std::uint32_t height, std::vector<std::uint16_t> pixel)
        : m_format(format), m_width(width), m_height(height), m_pixel(std::move(pixel)) {
        Bind(nullptr, height);
    }

    bool WriteRow(std::int32_t, std::uint32_t, std::int32_t, const std::uint16_t*) override { return false; }
    PixelFormat GetPixelType() const override { return m_format; }
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    void ReadRow(std::int32_t, std::uint32_t count, std::int32_t, std::uint16_t* out) override {
        for (std::uint32_t x = 0; x < count; ++x)
            out = std::copy(m_pixel.begin(), m_pixel.end(), out);
    }

private:
    PixelFormat m_format;
    std::uint32_t m_width, m_height;
    std::vector<std::uint16_t> m_pixel;
};

// Pictures in one colour stay that colour at any factor: a box of the pre-shrink holds up to 2^32 pixels
// whose samples add up far beyond 32 bits (2400 x 2400 to 2 x 2: 160 000 pixels a box; a 200 000-pixel line
// to one: 66 666 lines or columns a box, more than a box may hold along one axis).
TEST(KernelReductionTest, FlatPicturesStayFlatAtAnyFactor) {
    struct Size {
        std::uint32_t width, height;
        std::int32_t targetWidth, targetHeight;
    };
    const Size sizes[] = {{2400, 2400, 2, 2}, {30000, 300, 10, 1}, {200000, 1, 1, 1}, {1, 200000, 1, 1}};
    struct Colour {
        PixelFormat format;
        std::vector<std::uint16_t> pixel;
    };
    const Colour colours[] = {{kPixelFormatRGB24, {90 * 257, 140 * 257, 200 * 257}},
                              {kPixelFormatRGB24, {65535, 65535, 65535}},
                              {kPixelFormatRGB48, {65535, 65535, 65535}},
                              {kPixelFormatRGB48, {23130, 35980, 51400}}};
    for (const Size& size : sizes)
        for (const Colour& colour : colours) {
            FlatRowIO source(colour.format, size.width, size.height, colour.pixel);
            for (const auto& method : CreateKernelMethods()) {
                SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                             std::to_string(PixelFormatBitsPerChannel(colour.format)) + "-bit " +
                             std::to_string(colour.pixel[0]) + ", " + method->GetKey().ToStdString());
                RecordingRowIO sink(colour.format, static_cast<std::uint32_t>(size.targetWidth),
                                    static_cast<std::uint32_t>(size.targetHeight));
                FakeMethodJob job;
                method->Process(source, Whole(size.width, size.height), sink,
                                IntRect(0, 0, size.targetWidth, size.targetHeight), job, false, 0);
                ASSERT_EQ(sink.RowsWritten(), static_cast<std::uint32_t>(size.targetHeight));
                const std::vector<std::uint16_t> out = AllSamples(sink);
                for (std::size_t i = 0; i < out.size(); ++i)
                    ASSERT_EQ(out[i], colour.pixel[i % 3]) << "sample " << i;
            }
        }
}

// The reduction of a row by a kernel stretched over the source pixels themselves, in double precision: the
// taps weigh the source's pixels only, as Pillow and ImageMagick reduce.
std::vector<double> ExactReduction(const KernelMethodBase& method, const std::vector<double>& row, std::int64_t width) {
    const auto size = static_cast<std::int64_t>(row.size());
    const double step = static_cast<double>(size) / static_cast<double>(width);
    const double reach = 0.5 * method.GetTaps() * step;
    std::vector<double> out;
    for (std::int64_t i = 0; i < width; ++i) {
        const double centre = (static_cast<double>(i) + 0.5) * step - 0.5;
        double sum = 0.0, weights = 0.0;
        for (auto k = std::max<std::int64_t>(static_cast<std::int64_t>(std::ceil(centre - reach)), 0);
             k <= std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(centre + reach)), size - 1); ++k) {
            const double w = method.Kernel((static_cast<double>(k) - centre) / step);
            sum += w * row[static_cast<std::size_t>(k)];
            weights += w;
        }
        out.push_back(sum / weights);
    }
    return out;
}

// Where the source is not a whole number of boxes of the pre-shrink, the last box holds fewer pixels: it is
// weighed as the pixels it holds, at their centre. White 6001 pixels with a black last one to 10 (a box of 200
// pixels holding the black one alone, once taken for 200 black pixels), and a row of noise of 60 000 pixels to
// 7 (a last box of 2 857 pixels holding 7), along either axis: every output pixel within a level of the kernel
// stretched over the source pixels themselves.
TEST(KernelReductionTest, TheLastPartialBoxWeighsThePixelsItHolds) {
    std::vector<double> edged(6001, 255.0);
    edged.back() = 0.0;
    std::vector<double> noise(60000);
    std::mt19937 generator(3);
    for (double& v : noise)
        v = static_cast<double>(generator() % 256);
    struct Case {
        const char* name;
        const std::vector<double>& row;
        std::int32_t width;
    };
    const Case cases[] = {{"white, black edge", edged, 10}, {"noise", noise, 7}};
    for (const Case& c : cases) {
        const auto size = static_cast<std::uint32_t>(c.row.size());
        MemoryRowIO across(kPixelFormatGrey8, size, 1);
        MemoryRowIO down(kPixelFormatGrey8, 1, size);
        for (std::uint32_t k = 0; k < size; ++k) {
            across.Row(0)[k] = static_cast<std::uint8_t>(c.row[k]);
            down.Row(static_cast<std::int32_t>(k))[0] = static_cast<std::uint8_t>(c.row[k]);
        }
        for (const auto& method : CreateKernelMethods()) {
            if (method->GetKey() == "nn")
                continue;  // a point sample
            SCOPED_TRACE(std::string(c.name) + ", " + method->GetKey().ToStdString());
            const std::vector<double> expected = ExactReduction(*method, c.row, c.width);
            const auto alongRows = AllSamples(*Resize(*method, across, Whole(size, 1), c.width, 1, {false, 0}));
            const auto alongColumns = AllSamples(*Resize(*method, down, Whole(1, size), 1, c.width, {false, 0}));
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const double level = std::clamp(expected[i], 0.0, 255.0);
                EXPECT_NEAR(alongRows[i] / 257.0, level, 1.0) << "column " << i;
                EXPECT_NEAR(alongColumns[i] / 257.0, level, 1.0) << "row " << i;
            }
        }
    }
}

// Large reductions through the box pre-shrink, with a last, partial box along both axes (301 x 203 to 23 x 17:
// boxes of 4 columns and 3 lines), pinned by hashes so that the baseline loops and those of a processor with
// AVX2 keep giving the same bytes.
TEST(KernelReductionTest, LargeReductionsKeepTheirBytes) {
    const std::uint64_t pinned[] = {0x40401b1d4be03a51ull, 0x808c3317ed6fa561ull, 0xbfe504a3b1416b9cull,
                                    0xbbd7bbd9fdfa489full, 0xf379807fcdc83dedull, 0xb61489a8445ffc2eull,
                                    0xf1fd489920652feaull, 0x1f8d8148df924b2ull,  0xa17efd642dd960eull,
                                    0x698c0e8598d8bffdull, 0x840eedc63511897full, 0x82db9aebd28c2184ull,
                                    0xab4f62099310c89ull,  0x3a52c4cad4bf255cull, 0x83fe27b2f68a5028ull,
                                    0x1436f5a96af7133aull, 0xf72b2dac8ab19180ull, 0x6db08e8df793ed1dull};
    std::size_t next = 0;
    for (const PixelFormat format : {kPixelFormatRGB24, kPixelFormatRGB48}) {
        MemoryRowIO source(format, 301, 203);
        FillRandom(source, 13);
        for (const auto& method : CreateKernelMethods()) {
            std::uint64_t hash = 14695981039346656037ull;
            for (const std::uint16_t sample : AllSamples(*Resize(*method, source, Whole(301, 203), 23, 17, {false, 0})))
                hash = (hash ^ sample) * 1099511628211ull;
            ASSERT_LT(next, std::size(pinned));
            EXPECT_EQ(hash, pinned[next++]) << method->GetKey().ToStdString() << std::hex << " 0x" << hash << "ull";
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
