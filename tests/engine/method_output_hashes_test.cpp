// Every registered method's output, pinned by hashes taken from a known-good build: at integer and
// non-integer scales, enlarging and reducing, from 8- and 16-bit sources, on one thread and on eight. Any
// change to how rows are computed, batched or handed on must leave these bytes as they are.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

#include "engine/fake_method_job.h"
#include "engine/method_registration.h"
#include "engine/recording_row_io.h"
#include "engine/registry_fixture.h"

namespace {

constexpr std::uint32_t kSourceWidth = 120;
constexpr std::uint32_t kSourceHeight = 80;

struct Scale {
    const char* name;
    FloatRect from;
    std::int32_t targetWidth, targetHeight;
};

// The position of each scale is the index into every PinnedOutput's hashes. Reordering, adding or
// removing a scale therefore shifts which hash each output is checked against. The last entry
// takes a source rectangle with non-integer edges.
const Scale kScales[] = {
    {"x4", FloatRect(0, 0, kSourceWidth, kSourceHeight), 480, 320},
    {"x3.33", FloatRect(0, 0, kSourceWidth, kSourceHeight), 400, 266},
    {"x1.1", FloatRect(0, 0, kSourceWidth, kSourceHeight), 132, 88},
    {"/1.7", FloatRect(0, 0, kSourceWidth, kSourceHeight), 71, 47},
    {"/3.53", FloatRect(0, 0, kSourceWidth, kSourceHeight), 34, 23},
    {"fractional region", FloatRect(3.5f, 2.25f, 100.3f, 70.7f), 173, 91},
};
// Sizes each entry's hash array. An entry with more hashes than scales fails to compile, while one
// with fewer is zero-filled and fails at run time.
constexpr std::size_t kScaleCount = std::size(kScales);

// A method, one of its presets and a source format, with the hash of each scale's output.
struct PinnedOutput {
    const char* method;
    // Index into ResizeMethod::GetPresets for the method. MethodWithPreset reads it without a
    // bounds check.
    std::size_t preset;
    // Used for both the source and the sink, so the output is hashed in the source's format.
    PixelFormat format;
    std::array<std::uint64_t, kScaleCount> hashes;
};

// Kernel presets: 0 sharpens, 1 does not. Corvane presets: 0 "Generic", 5 "Photo - Grained", 8 "Text".
const PinnedOutput kPinned[] = {
    {"nn",
     0,
     kPixelFormatRGB24,
     {0xd63a9bef6e34071ull, 0x88bea8e9e6617fafull, 0xfbcc835eda902e9bull, 0x1b31b1668f25aa09ull, 0xbfaf1727282d5611ull,
      0x98df2d6de971e691ull}},
    {"nn",
     0,
     kPixelFormatRGB48,
     {0xf39270957786bedull, 0xb7636a0188d31d91ull, 0x3c4541fe242a49dfull, 0x1d7f72ffcdd5b5cdull, 0x7804a1ebb357ee29ull,
      0xb8cf420cddaa7024ull}},
    {"nn",
     1,
     kPixelFormatRGB24,
     {0x12051c369505fba5ull, 0x5f899967a275167dull, 0x4a23e6d695925f51ull, 0x3850b57d72f64e81ull, 0x15947b02c1fe630dull,
      0x19b097649b7c8383ull}},
    {"nn",
     1,
     kPixelFormatRGB48,
     {0x9eba5e539477ab25ull, 0xbda01f8bda6a93c0ull, 0x2c13327dea2d7e2ull, 0xbb60a767628273aaull, 0x81a6d23caf23260dull,
      0x782cbfe93427bfa3ull}},
    {"bilinear",
     0,
     kPixelFormatRGB24,
     {0xe1b97f28d4b8a64dull, 0xdaaa9c5e69853939ull, 0xbea0824b2b50b37ull, 0x543dc95c56533fedull, 0x8b70e645b0e80eadull,
      0xd542a29f96a7657full}},
    {"bilinear",
     0,
     kPixelFormatRGB48,
     {0xd8abcf5172b29d3bull, 0x91f15a03d706c9f0ull, 0xf2324ed9403800full, 0x29468ee3c475793full, 0xc04b863b8241a03aull,
      0x2054935df0d530afull}},
    {"bilinear",
     1,
     kPixelFormatRGB24,
     {0x1735eee6cebc978full, 0x541873095ec3ed93ull, 0xa391eb664e399f65ull, 0x1b95a196a118f457ull, 0x413167d72c7f4b75ull,
      0x29648c0a456364d3ull}},
    {"bilinear",
     1,
     kPixelFormatRGB48,
     {0x3b64c98cc2dcb5eaull, 0xd83a973f4d2e2233ull, 0x7b1654fbba07568eull, 0x93f301bbcd9101f5ull, 0x3b9bd81a93909d06ull,
      0x25bbb08d70318cc9ull}},
    {"hermite",
     0,
     kPixelFormatRGB24,
     {0xb8cc2d295e808b27ull, 0x7898ad01833d3cebull, 0x3f61e56908d46b69ull, 0xf121db36ef7d4575ull, 0x2c08e098e65e6595ull,
      0x9f8621ea3a3dbf53ull}},
    {"hermite",
     0,
     kPixelFormatRGB48,
     {0x8e7dab52768944c5ull, 0x64ad5e2296ef8914ull, 0xb616f27249c6a691ull, 0xbd51de141cd18502ull, 0x508a362ee6cc5007ull,
      0xcdc34eb783e41338ull}},
    {"hermite",
     1,
     kPixelFormatRGB24,
     {0x96cc1e9f076cfdd1ull, 0xe82015670cc4b0abull, 0x1684da651fa6f9c7ull, 0xae94b4c827d82057ull, 0xed7c8897fb992a69ull,
      0x46118a181af0ae75ull}},
    {"hermite",
     1,
     kPixelFormatRGB48,
     {0xfd819987e542cc20ull, 0xc223979d43092946ull, 0x9c2babc26386356dull, 0xe53cb901c506db91ull, 0xfacbeed3249a75eull,
      0x9e244badb4376630ull}},
    {"bell",
     0,
     kPixelFormatRGB24,
     {0xf1b6686e30c02ad5ull, 0x577d4084213b61b1ull, 0xd949c0de4b2d049full, 0xb6e120420804bc33ull, 0x1f1543f29048ff11ull,
      0x657237eb82f99d4full}},
    {"bell",
     0,
     kPixelFormatRGB48,
     {0xf136cb33f598eb10ull, 0x3bb31c4710680f83ull, 0xd219a796d3432d41ull, 0x2cf7fdc3a779a31aull, 0xddb85de70083dbd4ull,
      0x434c007c5028d128ull}},
    {"bell",
     1,
     kPixelFormatRGB24,
     {0x22275addb6a98845ull, 0xfc39d92631afda87ull, 0x980315ece65362ddull, 0x92b6e1eadcff03a9ull, 0xd303ae1a7336a669ull,
      0xb14ab69e245ca1bbull}},
    {"bell",
     1,
     kPixelFormatRGB48,
     {0x393b4441cab71ac0ull, 0x2b84e19d4f350cccull, 0x7cc960b492cba6f6ull, 0x8139918f79781e38ull, 0xc481894c17dd1970ull,
      0x93835fa12c7c5bccull}},
    {"mitchell",
     0,
     kPixelFormatRGB24,
     {0x8b1fbdf40f499809ull, 0x39480e76db2f3c27ull, 0x2ee775136d8b9e37ull, 0x4abd06b6d9310bc3ull, 0xeb60cae62d48a46dull,
      0x7719ac571334e32bull}},
    {"mitchell",
     0,
     kPixelFormatRGB48,
     {0x270f8cca793c4bf4ull, 0xa1418ae5e33cc812ull, 0xeb39c1d3e179d13dull, 0x4bbb55262fd3be99ull, 0x51bbfc590cad5bebull,
      0x7ea60c7603b2050eull}},
    {"mitchell",
     1,
     kPixelFormatRGB24,
     {0xd03920454d6234cdull, 0x70919b1925b3ba5ull, 0xb724f487de197abdull, 0xb0f73fa346dfe4dull, 0x41a224a33900e057ull,
      0x4ea5eae03b07e7e5ull}},
    {"mitchell",
     1,
     kPixelFormatRGB48,
     {0x357aa69c657ee025ull, 0x20d0f1bcdf385c1bull, 0x6d2361d1cf811668ull, 0x53ff721ed3f0658aull, 0x3726eb965cd850b5ull,
      0x927469d5d688c91bull}},
    {"catmullrom",
     0,
     kPixelFormatRGB24,
     {0xe2351d67787d00f9ull, 0xe130c040c79d8975ull, 0xcfe42b237180c041ull, 0xef78c52b60f37055ull, 0xa496c2d1ba9aee3bull,
      0x8bd8800c5c3a1ecfull}},
    {"catmullrom",
     0,
     kPixelFormatRGB48,
     {0x9d667ea6b30741b4ull, 0x24c32d99525b208dull, 0xdfcd9a7dc44953b5ull, 0x97112c39f5a52ba4ull, 0xeacbd9d08654820ull,
      0xc66a20fd971e9388ull}},
    {"catmullrom",
     1,
     kPixelFormatRGB24,
     {0x98af31125203980bull, 0x2f690513041a749ull, 0x8e65e45a56956d87ull, 0x467de3b477163747ull, 0x7ff6c3412843de1dull,
      0xfadfb3c901fbda4dull}},
    {"catmullrom",
     1,
     kPixelFormatRGB48,
     {0xd653a1035b5b9f2dull, 0xb4c2460dbc1567ull, 0xf19c71b4d9e6f170ull, 0xbba2dcd6754be93bull, 0x960ab947dc4e2eabull,
      0x3be91690c138486dull}},
    {"bspline",
     0,
     kPixelFormatRGB24,
     {0xe434ffb44303572dull, 0x53b73a85b63712b3ull, 0xc41a25a321d3716bull, 0x35277d12ebf85157ull, 0x6a4a4c81ddf0bbcfull,
      0xa90098a72b9f209ull}},
    {"bspline",
     0,
     kPixelFormatRGB48,
     {0xc29f1f4d3ba02d23ull, 0xb37f7bd2ec0b4ac7ull, 0x13cc8fbf34ea2b53ull, 0xc3f3f2ff332f04c6ull, 0xf9935df2811a4d74ull,
      0x24c21a7661c09a35ull}},
    {"bspline",
     1,
     kPixelFormatRGB24,
     {0x127c1d822616f0ffull, 0xe0df576b9dd8fdadull, 0xa3e847aed4d8b9b5ull, 0xe03a54006cf19795ull, 0xc850a6ca819399a3ull,
      0x1de9aee00d4e6f51ull}},
    {"bspline",
     1,
     kPixelFormatRGB48,
     {0xa6de5780d512ed34ull, 0x293d20aa2d1139a9ull, 0x897c94e8d2b30f20ull, 0x7fd80871ffaab16bull, 0x3655aa7fd6572fb1ull,
      0x5b29525cdf4d94c2ull}},
    {"bicubic",
     0,
     kPixelFormatRGB24,
     {0x5f916902bde9f79full, 0x29e99347cd65fe9bull, 0xcdfa613c2923adefull, 0x22b5bfd540596375ull, 0x90df5fd4f09a0937ull,
      0xa8b36215b92b8357ull}},
    {"bicubic",
     0,
     kPixelFormatRGB48,
     {0xe4c8875d62957012ull, 0xeace6ce189f726cull, 0x13161306a5bf4564ull, 0xaabd5dae0a2efc4eull, 0x9a2d995b5dac9b38ull,
      0x7e2a64885e63caa4ull}},
    {"bicubic",
     1,
     kPixelFormatRGB24,
     {0xfbf7c914e4be5c2full, 0x4fb3c7bb34785e35ull, 0xf5ad793cd661b7dfull, 0xfbe7f00ad5376987ull, 0xaf241d58b9dc8c75ull,
      0xa6819fe626f355e1ull}},
    {"bicubic",
     1,
     kPixelFormatRGB48,
     {0xd8450de1e12f93beull, 0x2f4bcdae7a16full, 0x8352eb768bd4251bull, 0xbf68dd2af1fcb4c6ull, 0xe7a8dff508a124d2ull,
      0xcc70eacf3195b1ecull}},
    {"lanczos",
     0,
     kPixelFormatRGB24,
     {0x5c09ff5cd587342bull, 0xa03592273353fda1ull, 0xb6b055a5d15ad7bdull, 0x1d63c8270e21c715ull, 0x809864b342918413ull,
      0x39a0f1c9a04c9adull}},
    {"lanczos",
     0,
     kPixelFormatRGB48,
     {0x5ad937e39ede5f7dull, 0xc808d763298f2828ull, 0x536a02e8fe9cef51ull, 0x2b992d6b2ca15db6ull, 0xd2f45e96833badaull,
      0xc034c222f1fbda55ull}},
    {"lanczos",
     1,
     kPixelFormatRGB24,
     {0xbe02ced98f8223f7ull, 0xd1f59aeee805eacbull, 0x38b0954e1546a515ull, 0xe11c1a85a7d0949bull, 0x4f2cb3b2ddfa0d81ull,
      0x2132b2bf7038207full}},
    {"lanczos",
     1,
     kPixelFormatRGB48,
     {0x36109f548512decbull, 0x42bdd97d09a554beull, 0xfa8c731f0f2bd31ull, 0x59e5207564ee2fb5ull, 0x3b3a26079b124aaeull,
      0x37175b6fc4ff4043ull}},
    // One, two and four channels, each sample in a lane of its own; with alpha, colour is weighted by it.
    {"lanczos",
     1,
     kPixelFormatGrey8,
     {0x98248e252003439ull, 0x3442122a4204f243ull, 0x65894736ce615ed9ull, 0xf896cd1636114b09ull, 0x3425e2c1d65a7925ull,
      0x8fcfd4676a626a3bull}},
    {"lanczos",
     1,
     kPixelFormatAlphaGrey16,
     {0x20a17fdbc7874482ull, 0x691c6fffce1b31a3ull, 0x574cba9b5106fedaull, 0xc59144f3c3eeeec4ull, 0x2d288ab361154750ull,
      0x91173e7492d9d327ull}},
    {"lanczos",
     1,
     kPixelFormatARGB32,
     {0xdaff1fa87ffa547full, 0x383956150e5999bbull, 0xac7ee9bf1d589bebull, 0x8c1c69a4e5a0c3adull, 0x645230990831617ull,
      0xd49db6b0b9cdfee7ull}},
    {"corvane",
     0,
     kPixelFormatRGB24,
     {0x5bbc78f75dfd82f1ull, 0xfc3dd6378c30bc5full, 0xcb2d9562a6332649ull, 0x215b90af0be3f17dull, 0x65d465c250f11ab3ull,
      0x8cc7309adcc24d3ull}},
    {"corvane",
     0,
     kPixelFormatRGB48,
     {0x124c2abd6f656c06ull, 0xe8fe9cb79c137f4full, 0x9a7e8d2f20c59aeull, 0xfde0a664c1b06798ull, 0xa30db939a8df37ddull,
      0x32915561779769baull}},
    {"corvane",
     5,
     kPixelFormatRGB24,
     {0x5b7ea98d3ff2aa49ull, 0x3a5a86ecc7482549ull, 0x50a76696933466efull, 0x3c04389deea6f983ull, 0xf189cf66400c99bfull,
      0xa1f572cdc9b940a7ull}},
    {"corvane",
     5,
     kPixelFormatRGB48,
     {0xb374be5cbc1ed091ull, 0x2f66b19f0650b05bull, 0x716a93396907136eull, 0xb0ed3ace35063263ull, 0x4ccc425708118cf7ull,
      0x502188d0a2c6d312ull}},
    {"corvane",
     8,
     kPixelFormatRGB24,
     {0x333dfb699c581a6bull, 0x872ce5ce220b9b5bull, 0xf25d2f59dd951adull, 0x63c28b3a440e0a59ull, 0x4868747279f4b585ull,
      0x10a73003edf47283ull}},
    {"corvane",
     8,
     kPixelFormatRGB48,
     {0x64230519daa18321ull, 0x74ec095163fe6f12ull, 0x58c88daed1649264ull, 0x132cba0510cba55bull, 0xad42779b2318053dull,
      0xd10b935fea92b79bull}},
};

// A job that computes on a given number of threads.
class ThreadedJob final : public FakeMethodJob {
public:
    explicit ThreadedJob(unsigned threads) : m_threads(threads) {}
    // Returns the count given at construction. The test passes 1 or 8 here and expects identical
    // bytes from both.
    unsigned GetThreads() const override { return m_threads; }

private:
    unsigned m_threads;
};

// Smooth gradients, hard edges and noise, so that every branch of the adaptive methods has work.
void FillScene(MemoryRowIO& image) {
    // A fixed seed makes the scene identical on every run and for every entry, so a hash can
    // change only with method, preset, format or scale.
    std::mt19937 noise(11);
    // Samples are interleaved per pixel in the row buffer, channel index fastest.
    const std::uint32_t channels = image.GetChannelCount();
    std::vector<std::uint16_t> row(std::size_t{image.GetWidth()} * channels);
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
            for (std::uint32_t c = 0; c < channels; ++c) {
                // A checkerboard of 17 × 13 cells. For example, x = 20, y = 5 gives 1 + 0, which
                // is odd, so that pixel is outside a block.
                const bool block = ((x / 17) + (y / 13)) % 2 == 0;
                // For example, x = 10, y = 2, c = 0 gives 4000 + 600 = 4600. The largest raw
                // value, 119·400 + 79·300·4 = 142400, fits easily in 32 bits before the modulo.
                const std::uint32_t gradient = (x * 400 + y * 300 * (c + 1)) % 65536;
                // Blocks run from 60000 down to 60000 − 32767 = 27233. Elsewhere the value is at
                // most 21845 + 4095 = 25940, so both fit 16 bits. The ternary draws noise only
                // outside blocks, so the draw sequence depends on the cell layout and the loop
                // order.
                const std::uint32_t value = block ? 60000 - gradient / 2 : gradient / 3 + (noise() % 4096);
                row[std::size_t{x} * channels + c] = static_cast<std::uint16_t>(value);
            }
        // Writing whole rows from column 0 satisfies WriteRow's rule for sub-byte formats. The
        // returned flag is not checked.
        image.WriteRow(0, image.GetWidth(), static_cast<std::int32_t>(y), row.data());
    }
}

// FNV-1a over the samples of every row.
std::uint64_t HashOf(MemoryRowIO& image) {
    // 64-bit FNV-1a starts from its offset basis and multiplies by its prime after each byte.
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint16_t sample : AllSamples(image))
        for (int byte = 0; byte < 2; ++byte) {
            // Each 16-bit sample is fed low byte first, so the hash depends on every sample's
            // value and on their order.
            hash ^= (sample >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    return hash;
}

class MethodOutputHashesTest : public RegistryTest {
protected:
    void SetUp() override {
        // The base fixture's SetUp runs first, then the real methods are registered, so every test
        // here sees the full registry.
        RegistryTest::SetUp();
        RegisterResizeMethods();
    }

    // Walks the registry by index, creating an instance of each method until one has the wanted
    // key. That instance then gets the preset's values, copied one by one with SetValue. It
    // returns nullptr when no key matches, which the test asserts against.
    static std::unique_ptr<ResizeMethod> MethodWithPreset(const char* key, std::size_t preset) {
        for (std::int32_t i = 0; i < GetMethodCount(); ++i) {
            std::unique_ptr<ResizeMethod> filter = CreateMethod(i);
            if (filter->GetKey() != key)
                continue;
            // Looks up the presets through the instance's own method index. The preset index must
            // lie inside that list.
            const MethodPreset& values = *ResizeMethod::GetPresets(filter->GetMethodIndex())[preset];
            for (std::uint32_t v = 0; v < values.GetValueCount(); ++v)
                filter->SetValue(v, *values.GetValueAt(v));
            return filter;
        }
        return nullptr;
    }
};

TEST_F(MethodOutputHashesTest, EveryMethodGivesThePinnedBytesAtEveryScaleOnOneAndEightThreads) {
    std::set<wxString> pinnedMethods;
    for (const PinnedOutput& pinned : kPinned) {
        std::unique_ptr<ResizeMethod> method = MethodWithPreset(pinned.method, pinned.preset);
        ASSERT_NE(method, nullptr) << pinned.method;
        // The source is filled once per entry and reused for every scale and thread count. Any
        // change Process made to it would therefore alter the later hashes.
        MemoryRowIO source(pinned.format, kSourceWidth, kSourceHeight);
        FillScene(source);
        for (std::size_t s = 0; s < kScaleCount; ++s) {
            const Scale& scale = kScales[s];
            // Both thread counts are checked against the same hash, so output must not depend on
            // how rows are split between threads.
            for (unsigned threads : {1u, 8u}) {
                // Names the method, preset, bit depth, scale and thread count in any failure
                // raised inside this scope.
                SCOPED_TRACE(std::string(pinned.method) + " preset " + std::to_string(pinned.preset) + ", " +
                             std::to_string(PixelFormatBitsPerChannel(pinned.format)) + "-bit, " + scale.name + ", " +
                             std::to_string(threads) + " threads");
                // A fresh sink for each run means rows from an earlier scale or thread count
                // cannot leak into this hash. It is later passed to HashOf as a MemoryRowIO.
                RecordingRowIO sink(pinned.format, static_cast<std::uint32_t>(scale.targetWidth),
                                    static_cast<std::uint32_t>(scale.targetHeight));
                ThreadedJob job(threads);
                // The artificial detail's noise table comes from the C library's generator, drawn anew every run.
                std::srand(1);
                // The target rectangle covers the whole sink, so every sink row should be
                // produced.
                method->Process(source, scale.from, sink, IntRect(0, 0, scale.targetWidth, scale.targetHeight), job,
                                false, 0);
                EXPECT_FALSE(method->LastRunFailed());
                // Expects as many accepted row writes as target rows. A row rejected as out of
                // range would make this fall short.
                EXPECT_EQ(sink.RowsWritten(), static_cast<std::uint32_t>(scale.targetHeight));
                const std::uint64_t hash = HashOf(sink);
                // On a mismatch, prints the actual hash in the same 0x…ull form as the table.
                EXPECT_EQ(hash, pinned.hashes[s]) << std::hex << "0x" << hash << "ull";
            }
        }
        // Records which method keys have pins, for the coverage check below.
        pinnedMethods.insert(pinned.method);
    }
    // Every registered method must appear in kPinned at least once, so registering a new method
    // without pinning its output fails here.
    for (std::int32_t i = 0; i < GetMethodCount(); ++i)
        EXPECT_TRUE(pinnedMethods.contains(CreateMethod(i)->GetKey())) << "not pinned: " << CreateMethod(i)->GetKey();
}

}  // namespace
