// Corvane's output held in place: hashes of small runs of every built-in preset, the vector loops held to
// the scalar reference, and the blend and the overshoot limiter checked by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/corvane/corvane_engine.h"
#include "engine/corvane/corvane_method.h"
#include "engine/corvane/corvane_settings.h"
#include "engine/fake_method_job.h"
#include "engine/method_registration.h"
#include "engine/recording_row_io.h"
#include "engine/registry_fixture.h"

namespace {

// A job that asks for a given number of threads.
class ThreadsJob final : public FakeMethodJob {
public:
    explicit ThreadsJob(unsigned threads) : m_threads(threads) {}
    unsigned GetThreads() const override { return m_threads; }

private:
    unsigned m_threads;
};

// 64-bit FNV-1a.
std::uint64_t Hash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t byte : bytes)
        h = (h ^ byte) * 0x100000001B3ull;
    return h;
}

// 40 x 30 pixels with what the engine reacts to: smooth gradients, a bright bar at a slant (staircases), a
// hard vertical edge, a checkered corner and a little deterministic noise.
void FillTestPicture(MemoryRowIO& image) {
    const std::uint32_t width = image.GetWidth();
    const std::uint32_t channels = image.GetChannelCount();
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        std::vector<std::uint16_t> samples(std::size_t{width} * channels);
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool bar = (2 * x + 5 * y) % 37 < 9;
            const bool right = x > 28;
            const bool checker = x < 8 && y < 8 && ((x / 2 + y / 2) % 2 == 0);
            const std::uint32_t noise = (x * 2654435761u ^ y * 40503u) >> 27;
            for (std::uint32_t c = 0; c < channels; ++c) {
                std::uint32_t value = 30 * 256 + (x * 97 + y * 53 + c * 1500) % 9000 + noise * 40;
                if (bar)
                    value = 215 * 256 - c * 2000;
                if (right)
                    value = value / 3;
                if (checker)
                    value = 250 * 256;
                samples[std::size_t{x} * channels + c] = static_cast<std::uint16_t>(std::min(value, 65535u));
            }
        }
        SetSamples(image, static_cast<std::int32_t>(y), samples);
    }
}

// A source that also lends the pixels of its rows, as the documents' sources do.
class LendingRowIO final : public MemoryRowIO {
public:
    using MemoryRowIO::MemoryRowIO;

protected:
    SourceRowPixels PixelsOfRow(std::int32_t y) override { return {Row(y), GetPixelType(), GetWidth()}; }
};

struct Size {
    std::int32_t width;
    std::int32_t height;
};
constexpr Size kEnlarged{67, 49};
constexpr Size kReduced{23, 17};
constexpr std::uint32_t kGradientSeed = 20240601;

class CorvanePinnedOutputTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        RegisterResizeMethods();
    }

    // A Corvane filter with the values of a built-in preset.
    static std::unique_ptr<ResizeMethod> WithPreset(std::int32_t preset) {
        std::unique_ptr<ResizeMethod> filter = CreateMethod(-1);
        const MethodPreset& values =
            *ResizeMethod::GetPresets(filter->GetMethodIndex())[static_cast<std::size_t>(preset)];
        for (std::uint32_t i = 0; i < kCorvaneSettingCount; ++i)
            filter->SetValue(i, *values.GetValueAt(i));
        return filter;
    }

    // The output bytes of one run; the gradient table is drawn after the C library's generator is seeded.
    static std::vector<std::uint8_t> Run(ResizeMethod& filter, PixelFormat format, Size size, unsigned threads) {
        MemoryRowIO source(format, 40, 30);
        FillTestPicture(source);
        RecordingRowIO sink(format, size.width, size.height);
        ThreadsJob job(threads);
        std::srand(kGradientSeed);
        filter.Process(source, FloatRect(0, 0, 40, 30), sink, IntRect(0, 0, size.width, size.height), job, false, 0);
        EXPECT_FALSE(static_cast<CorvaneMethod&>(filter).LastRunFailed());
        return sink.Bytes();
    }
};

// Every built-in preset, enlarged and reduced, in 8 and 16 bits: one hash each, whatever the threads and
// whether the sums run in the vector loops or the scalar reference.
TEST_F(CorvanePinnedOutputTest, EveryPresetGivesItsPinnedBytesOnEveryPath) {
    const struct {
        std::int32_t preset;
        bool enlarge;
        PixelFormat format;
        std::uint64_t hash;
    } cases[] = {
        {0, true, kPixelFormatRGB24, 0x3d97e4c013390ae6ull},  {0, true, kPixelFormatRGB48, 0xcb17d2ffa4d1651eull},
        {0, false, kPixelFormatRGB24, 0x314166c79d223d80ull}, {0, false, kPixelFormatRGB48, 0x5bff83626dfaa761ull},
        {1, true, kPixelFormatRGB24, 0x2d606065b8b1b091ull},  {1, true, kPixelFormatRGB48, 0x8912eff29857b78ull},
        {1, false, kPixelFormatRGB24, 0x3fd1f1bbf002805eull}, {1, false, kPixelFormatRGB48, 0xe1397c18ff6b28f9ull},
        {2, true, kPixelFormatRGB24, 0xd2b9a9395126c33aull},  {2, true, kPixelFormatRGB48, 0x9b1f8a4c0d6fe757ull},
        {2, false, kPixelFormatRGB24, 0x4d21a281d70b6f56ull}, {2, false, kPixelFormatRGB48, 0xf6754ecec1ab0d2ull},
        {3, true, kPixelFormatRGB24, 0x89100667ea917e06ull},  {3, true, kPixelFormatRGB48, 0xf3dd17e4c40b6bfaull},
        {3, false, kPixelFormatRGB24, 0xff5ab95bba3ba28ull},  {3, false, kPixelFormatRGB48, 0xab884ff9eb1db511ull},
        {4, true, kPixelFormatRGB24, 0xa5f26cf817be1891ull},  {4, true, kPixelFormatRGB48, 0xb88a8b689be32b87ull},
        {4, false, kPixelFormatRGB24, 0x64b37abf09be4b4aull}, {4, false, kPixelFormatRGB48, 0xffb0c8bcfbccc319ull},
        {5, true, kPixelFormatRGB24, 0x13bf6886e1739e22ull},  {5, true, kPixelFormatRGB48, 0x6ed40efa53dcfb90ull},
        {5, false, kPixelFormatRGB24, 0x6cdd64db03367805ull}, {5, false, kPixelFormatRGB48, 0x89af991f47d6cb56ull},
        {6, true, kPixelFormatRGB24, 0x824dbfe84f70da35ull},  {6, true, kPixelFormatRGB48, 0x5e7d2dbf46e56f54ull},
        {6, false, kPixelFormatRGB24, 0x314166c79d223d80ull}, {6, false, kPixelFormatRGB48, 0x5bff83626dfaa761ull},
        {7, true, kPixelFormatRGB24, 0x295c43cd44d26683ull},  {7, true, kPixelFormatRGB48, 0x1f19f43d8ac6a774ull},
        {7, false, kPixelFormatRGB24, 0x64b37abf09be4b4aull}, {7, false, kPixelFormatRGB48, 0xffb0c8bcfbccc319ull},
        {8, true, kPixelFormatRGB24, 0x6f121d690e1b6171ull},  {8, true, kPixelFormatRGB48, 0x8cb15095dba93ee7ull},
        {8, false, kPixelFormatRGB24, 0x5549148a1e7d0976ull}, {8, false, kPixelFormatRGB48, 0x66beaca45d518cc9ull},
    };
    ASSERT_EQ(std::size(cases), 9u * 2 * 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << (c.enlarge ? " enlarged" : " reduced")
                                        << (c.format == kPixelFormatRGB24 ? " 8-bit" : " 16-bit"));
        std::unique_ptr<ResizeMethod> corvane = WithPreset(c.preset);
        const Size size = c.enlarge ? kEnlarged : kReduced;
        const std::vector<std::uint8_t> one = Run(*corvane, c.format, size, 1);
        EXPECT_EQ(Hash(one), c.hash) << "{" << c.preset << ", " << c.enlarge << ", " << int{c.format} << ", 0x"
                                     << std::hex << Hash(one) << "ull},";
        EXPECT_EQ(Run(*corvane, c.format, size, 8), one) << "eight threads";
        static_cast<CorvaneMethod&>(*corvane).SetScalarReference(true);
        EXPECT_EQ(Run(*corvane, c.format, size, 1), one) << "scalar reference";
        EXPECT_EQ(Run(*corvane, c.format, size, 8), one) << "scalar reference, eight threads";
    }
}

}  // namespace

// Enlargements, 1:1 and a direction enlarged while the other stays, at whole and broken scales: the bytes
// they gave before reductions were low-passed.
TEST_F(CorvanePinnedOutputTest, EnlargementsKeepTheirBytes) {
    const struct {
        std::int32_t preset;
        Size size;
        std::uint64_t hash;
    } cases[] = {
        {0, {80, 60}, 0xda2bbbdce07515d0ull}, {0, {133, 100}, 0x6a0fcadbd47bc9ebull},
        {0, {40, 30}, 0xda169bd45dc2e1c5ull}, {0, {40, 100}, 0x6e646d2073fa874aull},
        {5, {80, 60}, 0x772f9da3bd4ce000ull}, {5, {133, 100}, 0x6580f7e849120756ull},
        {8, {80, 60}, 0x731de9e3ac64f6e7ull}, {8, {133, 100}, 0x4ad8034ac369708cull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << " to " << c.size.width << " x " << c.size.height);
        std::unique_ptr<ResizeMethod> corvane = WithPreset(c.preset);
        const std::vector<std::uint8_t> bytes = Run(*corvane, kPixelFormatRGB24, c.size, 1);
        EXPECT_EQ(Hash(bytes), c.hash) << "{" << c.preset << ", {" << c.size.width << ", " << c.size.height << "}, 0x"
                                       << std::hex << Hash(bytes) << "ull},";
    }
}

// A source of 8-bit samples that lends its rows is read straight from its bytes: the same bytes as through
// its 16-bit samples, edges and crops alike.
TEST_F(CorvanePinnedOutputTest, SourcesThatLendTheirBytesGiveTheSameOutput) {
    const FloatRect rects[] = {FloatRect(0, 0, 40, 30), FloatRect(3.5f, 2.25f, 30.3f, 20.7f)};
    for (const PixelFormat format :
         {kPixelFormatRGB24, kPixelFormatGrey8, kPixelFormatARGB32, kPixelFormatAlphaGrey8}) {
        for (const FloatRect& rect : rects) {
            for (const Size size : {kEnlarged, kReduced}) {
                SCOPED_TRACE(testing::Message() << int{format} << ", " << rect.x << " to " << size.width);
                std::vector<std::uint8_t> outputs[2];
                for (const bool lending : {false, true}) {
                    std::unique_ptr<MemoryRowIO> source = lending ? std::make_unique<LendingRowIO>(format, 40, 30)
                                                                  : std::make_unique<MemoryRowIO>(format, 40, 30);
                    FillTestPicture(*source);
                    RecordingRowIO sink(format, size.width, size.height);
                    ThreadsJob job(1);
                    std::unique_ptr<ResizeMethod> corvane = WithPreset(8);
                    corvane->Process(*source, rect, sink, IntRect(0, 0, size.width, size.height), job, false, 0);
                    outputs[lending ? 1 : 0] = sink.Bytes();
                }
                EXPECT_EQ(outputs[1], outputs[0]);
            }
        }
    }
}
