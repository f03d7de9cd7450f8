// Colour weighted by alpha: whatever a picture keeps under its transparent pixels never reaches the visible
// ones, with every method, reducing and enlarging, at 8 and 16 bits, in RGBA and in grey with alpha.
#include "engine/alpha_weighting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/method_registration.h"
#include "engine/method_registry.h"
#include "engine/preview_cache.h"
#include "engine/resize_method.h"
#include "fake_method_job.h"
#include "recording_row_io.h"
#include "registry_fixture.h"

namespace {

constexpr std::uint32_t kFull = 65535;

// A source that also lends the pixels of its rows, as the documents' sources do: 8-bit rows then take the
// routes that read their bytes straight.
class LendingRowIO final : public MemoryRowIO {
public:
    using MemoryRowIO::MemoryRowIO;

protected:
    SourceRowPixels PixelsOfRow(std::int32_t y) override { return {Row(y), GetPixelType(), GetWidth()}; }
};

// Alpha from which a pixel counts as opaque: the colour is not divided back.
constexpr std::uint16_t kOpaqueFrom = 65280;

struct Format {
    const char* name;
    PixelFormat format;
    std::uint32_t bits;
};
const Format kFormats[] = {{"RGBA 8-bit", kPixelFormatARGB32, 8},
                           {"RGBA 16-bit", kPixelFormatARGB64, 16},
                           {"grey+alpha 8-bit", kPixelFormatAlphaGrey8, 8},
                           {"grey+alpha 16-bit", kPixelFormatAlphaGrey16, 16}};

constexpr std::uint32_t kWidth = 60;
constexpr std::uint32_t kHeight = 48;

struct Scale {
    const char* name;
    std::int32_t width, height;
};
// By less and by more than the box that shrinks large reductions first, and an enlargement.
const Scale kScales[] = {{"/2.5", 24, 19}, {"/7.5", 8, 6}, {"x2.3", 138, 110}};

std::uint32_t AlphaIndexOf(PixelFormat format) { return *AlphaSampleIndex(format); }

// An opaque disc of gradients with a soft rim on a transparent ground whose colour is `hidden` (every colour
// sample of a transparent pixel).
void FillCutOut(MemoryRowIO& image, std::uint16_t hidden, bool softRim = true) {
    const std::uint32_t channels = image.GetChannelCount();
    const std::uint32_t alphaIndex = AlphaIndexOf(image.GetPixelType());
    std::vector<std::uint16_t> row(std::size_t{kWidth} * channels);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            const double distance = std::hypot(x - 29.5, y - 23.5);
            const double coverage = softRim ? std::clamp(18.0 - distance, 0.0, 1.0) : (distance < 18.0 ? 1.0 : 0.0);
            const auto alpha = static_cast<std::uint16_t>(std::lround(coverage * kFull));
            std::uint16_t* pixel = row.data() + std::size_t{x} * channels;
            for (std::uint32_t c = 0; c < channels; ++c)
                pixel[c] = alpha == 0 ? hidden : static_cast<std::uint16_t>((x * 900 + y * 500 * (c + 1)) % 60000);
            pixel[alphaIndex] = alpha;
        }
        SetSamples(image, static_cast<std::int32_t>(y), row);
    }
}

// The picture laid on a grey ground, in 16-bit levels.
std::vector<double> Composite(MemoryRowIO& image) {
    const std::uint32_t channels = image.GetChannelCount();
    const std::uint32_t alphaIndex = AlphaIndexOf(image.GetPixelType());
    const std::vector<std::uint16_t> samples = AllSamples(image);
    std::vector<double> laid;
    for (std::size_t p = 0; p < samples.size(); p += channels) {
        const double alpha = samples[p + alphaIndex] / double{kFull};
        for (std::uint32_t c = 0; c < channels; ++c)
            if (c != alphaIndex)
                laid.push_back(samples[p + c] * alpha + 30000.0 * (1.0 - alpha));
    }
    return laid;
}

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

class AlphaWeightingTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        RegisterResizeMethods();
    }

    // Every method with each of its first two presets (the kernel methods' with and without sharpening,
    // Corvane's "Generic" and "Photo - Regular").
    static std::vector<std::unique_ptr<ResizeMethod>> MethodsWithPresets() {
        std::vector<std::unique_ptr<ResizeMethod>> methods;
        for (std::int32_t i = 0; i < GetMethodCount(); ++i)
            for (std::size_t preset = 0; preset < 2; ++preset) {
                std::unique_ptr<ResizeMethod> method = CreateMethod(i);
                const MethodPreset& values = *ResizeMethod::GetPresets(method->GetMethodIndex())[preset];
                for (std::uint32_t v = 0; v < values.GetValueCount(); ++v)
                    method->SetValue(v, *values.GetValueAt(v));
                methods.push_back(std::move(method));
            }
        return methods;
    }

    static std::unique_ptr<RecordingRowIO> Resize(ResizeMethod& method, MemoryRowIO& source, const Scale& scale,
                                                  bool useCache = false, std::uint32_t key = 0) {
        auto sink = std::make_unique<RecordingRowIO>(source.GetPixelType(), static_cast<std::uint32_t>(scale.width),
                                                     static_cast<std::uint32_t>(scale.height));
        FakeMethodJob job;
        // The artificial detail's noise table comes from the C library's generator, drawn anew every run.
        std::srand(1);
        method.Process(source, FloatRect(0, 0, kWidth, kHeight), *sink, IntRect(0, 0, scale.width, scale.height), job,
                       useCache, key);
        EXPECT_FALSE(method.LastRunFailed());
        return sink;
    }
};

// The same picture kept over two hidden colours, red and black in RGBA (white and black in grey), lies on a
// ground the same: no colour of a transparent pixel shows in any other. Sources that lend their rows and
// sources that are only read take different routes into the methods; both are weighed.
TEST_F(AlphaWeightingTest, TheColourUnderTransparentPixelsNeverShows) {
    for (const Format& format : kFormats)
        for (bool lending : {true, false}) {
            const auto sourceOver = [&](std::uint16_t hidden) {
                std::unique_ptr<MemoryRowIO> source =
                    lending ? std::make_unique<LendingRowIO>(format.format, kWidth, kHeight)
                            : std::make_unique<MemoryRowIO>(format.format, kWidth, kHeight);
                FillCutOut(*source, hidden);
                return source;
            };
            const std::unique_ptr<MemoryRowIO> overColour = sourceOver(kFull);
            const std::unique_ptr<MemoryRowIO> overBlack = sourceOver(0);
            for (const std::unique_ptr<ResizeMethod>& method : MethodsWithPresets())
                for (const Scale& scale : kScales) {
                    SCOPED_TRACE(std::string(format.name) + (lending ? ", lent rows, " : ", read rows, ") +
                                 method->GetKey().ToStdString() +
                                 (method->GetBoolValueByKey("nousm") ? " sharpened, " : ", ") + scale.name);
                    const std::vector<double> laidOverColour = Composite(*Resize(*method, *overColour, scale));
                    const std::vector<double> laidOverBlack = Composite(*Resize(*method, *overBlack, scale));
                    EXPECT_EQ(LargestDifference(laidOverColour, laidOverBlack), 0.0);
                }
        }
}

// An opaque white disc on transparent red: every pixel that shows anything is white, as premultiplied
// resizing gives it, however much of the disc it covers.
TEST_F(AlphaWeightingTest, AnOpaqueWhiteDiscOnTransparentRedKeepsWhiteEdges) {
    for (const Format& format : kFormats) {
        LendingRowIO source(format.format, kWidth, kHeight);
        const std::uint32_t channels = source.GetChannelCount();
        const std::uint32_t alphaIndex = AlphaIndexOf(format.format);
        std::vector<std::uint16_t> row(std::size_t{kWidth} * channels);
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            for (std::uint32_t x = 0; x < kWidth; ++x) {
                const bool inside = std::hypot(x - 29.5, y - 23.5) < 18.0;
                std::uint16_t* pixel = row.data() + std::size_t{x} * channels;
                // Red is the third sample of an RGBA pixel in memory (blue, green, red, alpha); grey stays black.
                for (std::uint32_t c = 0; c < channels; ++c)
                    pixel[c] = inside || (channels == 4 && c == 2) ? kFull : 0;
                pixel[alphaIndex] = inside ? kFull : 0;
            }
            SetSamples(source, static_cast<std::int32_t>(y), row);
        }
        for (const std::unique_ptr<ResizeMethod>& method : MethodsWithPresets())
            for (const Scale& scale : {Scale{"/2", 30, 24}, kScales[0], kScales[1], kScales[2]}) {
                SCOPED_TRACE(std::string(format.name) + ", " + method->GetKey().ToStdString() +
                             (method->GetBoolValueByKey("nousm") ? " sharpened, " : ", ") + scale.name);
                const std::vector<std::uint16_t> out = AllSamples(*Resize(*method, source, scale));
                std::uint16_t darkest = kFull;
                std::size_t edgePixels = 0;
                for (std::size_t p = 0; p < out.size(); p += channels) {
                    if (out[p + alphaIndex] == 0)
                        continue;
                    edgePixels += out[p + alphaIndex] < kFull;
                    for (std::uint32_t c = 0; c < channels; ++c)
                        if (c != alphaIndex)
                            darkest = std::min(darkest, out[p + c]);
                }
                // The point sample alone gives no partial alpha.
                if (method->GetKey() != "nn") {
                    EXPECT_GT(edgePixels, 0u);
                }
                // Alpha that counts as full keeps the colour the filter gave, which at 16 bits may be a few
                // levels short of white; Corvane's artificial detail lays a grain of a few levels on edges.
                const std::uint32_t grain = method->GetKey() == "corvane" ? 4 * 257 : 0;
                EXPECT_GE(darkest + grain, format.bits == 8 ? kFull : kOpaqueFrom) << "colour under partial alpha";
            }
    }
}

// Where a picture is opaque its colour comes out as if it had no alpha: the kernels filter every channel
// alike, so an opaque RGBA picture gives the bytes of the same RGB one.
TEST_F(AlphaWeightingTest, AnOpaquePictureGivesTheColoursOfOneWithoutAlpha) {
    struct Pair {
        PixelFormat withAlpha, without;
    };
    for (const Pair pair : {Pair{kPixelFormatARGB32, kPixelFormatRGB32}, Pair{kPixelFormatARGB64, kPixelFormatRGB64}}) {
        LendingRowIO opaque(pair.withAlpha, kWidth, kHeight);
        LendingRowIO plain(pair.without, kWidth, kHeight);
        FillRandom(plain, 5);
        for (std::uint32_t y = 0; y < kHeight; ++y) {
            std::vector<std::uint16_t> samples = SamplesOf(plain, static_cast<std::int32_t>(y));
            for (std::size_t p = 3; p <= samples.size(); p += 4)
                samples.insert(samples.begin() + static_cast<std::ptrdiff_t>(p), static_cast<std::uint16_t>(kFull));
            SetSamples(opaque, static_cast<std::int32_t>(y), samples);
        }
        for (const std::unique_ptr<ResizeMethod>& method : MethodsWithPresets())
            for (const Scale& scale : kScales) {
                SCOPED_TRACE(std::to_string(PixelFormatBitsPerChannel(pair.without)) + "-bit, " +
                             method->GetKey().ToStdString() +
                             (method->GetBoolValueByKey("nousm") ? " sharpened, " : ", ") + scale.name);
                const std::vector<std::uint16_t> withAlpha = AllSamples(*Resize(*method, opaque, scale));
                const std::vector<std::uint16_t> without = AllSamples(*Resize(*method, plain, scale));
                std::vector<std::uint16_t> colours;
                for (std::size_t i = 0; i < withAlpha.size(); ++i)
                    if (i % 4 != 3)
                        colours.push_back(withAlpha[i]);
                EXPECT_EQ(colours, without);
            }
    }
}

// A preview run replays the finished rows the cache holds under its key: divided back once, not twice.
TEST_F(AlphaWeightingTest, RowsReplayedFromThePreviewCacheAreThoseComputed) {
    LendingRowIO source(kPixelFormatARGB32, kWidth, kHeight);
    FillCutOut(source, kFull);
    for (const std::unique_ptr<ResizeMethod>& method : MethodsWithPresets()) {
        SCOPED_TRACE(method->GetKey().ToStdString());
        GetPreviewCache()->Clear();
        const std::vector<std::uint16_t> computed = AllSamples(*Resize(*method, source, kScales[0], true, 7));
        ASSERT_EQ(GetPreviewCache()->GetEntryCount(), 1u);
        EXPECT_EQ(AllSamples(*Resize(*method, source, kScales[0], true, 7)), computed);
    }
}

// Every 8-bit colour under every 8-bit alpha but 0 comes back as it was, through 16-bit samples stored in 8
// bits; colour under alpha 0 becomes 0; 16-bit samples under alpha that counts as full stay exactly as they are.
TEST(AlphaWeightingArithmeticTest, EightBitColoursRoundTripAndFullAlphaChangesNothing) {
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha)
        for (std::uint32_t colour = 0; colour < 256; ++colour) {
            std::uint16_t pixel[2] = {static_cast<std::uint16_t>(colour * 257),
                                      static_cast<std::uint16_t>(alpha * 257)};
            PremultiplySamples(pixel, 1, 2, 1);
            DividePremultipliedSamples(pixel, 1, 2, 1, 8);
            ASSERT_EQ(pixel[0] >> 8, alpha == 0 ? 0 : colour) << "colour " << colour << ", alpha " << alpha;
            ASSERT_EQ(pixel[1], alpha * 257);
        }
    for (std::uint32_t colour = 0; colour < 65536; colour += 7) {
        std::uint16_t pixel[4] = {static_cast<std::uint16_t>(colour), 1, 65534, kOpaqueFrom};
        DividePremultipliedSamples(pixel, 1, 4, 3, 16);
        ASSERT_EQ(pixel[0], colour);
        pixel[3] = kFull;
        PremultiplySamples(pixel, 1, 4, 3);
        DividePremultipliedSamples(pixel, 1, 4, 3, 16);
        ASSERT_EQ(pixel[0], colour);
        ASSERT_EQ(pixel[1], 1);
        ASSERT_EQ(pixel[2], 65534);
    }
}

}  // namespace
