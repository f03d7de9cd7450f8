#include <gtest/gtest.h>

#include <random>

#include "engine/corvane/corvane_engine.h"
#include "tests/engine/corvane/corvane_image_params.h"
#include "tests/engine/corvane/corvane_test_tables.h"

namespace {

using CorvaneEdgeAnalysis = CorvaneTablesTest;

constexpr std::int32_t kRow = 10;
constexpr std::int32_t kColumn = 10;

// An engine over a small grey image with the "Generic" analysis weights, whose strip the test fills itself.
struct GreyEngine {
    CorvaneTestImage image{16, 16};
    CorvaneImageParams params{image, 1, 16, 16};
    CorvaneEngine engine;

    explicit GreyEngine(float windowFalloff = 0.2304f) : engine(WithFalloff(params, windowFalloff), 1) {}

    static CorvaneParams& WithFalloff(CorvaneParams& p, float falloff) {
        p.windowFalloff = falloff;
        return p;
    }

    void SetSource(std::int32_t dx, std::int32_t dy, std::uint8_t value) {
        engine.PlaneSource().Pixel(kColumn + dx, kRow + dy)[0] = value;
    }
};

TEST_F(CorvaneEdgeAnalysis, EdgeStrengths) {
    const struct {
        const char* name;
        std::int32_t dx, dy;
        std::uint8_t value;
        std::uint8_t strength;
    } cases[] = {
        // g = 8089 * 100 = 808900 beats l = 6144 * 100 = 614400.
        {"right neighbour 100", 1, 0, 100, 49},
        {"above 100", 0, -1, 100, 49},
        // g = 5662 * 100 (0.7 of 8089), l = 4300 * 100 (0.7 of 6144).
        {"diagonal 100", 1, 1, 100, 34},
        // Only l: 4 * (6144 + 4300) * 100.
        {"centre 100", 0, 0, 100, 254},
        {"right neighbour 255", 1, 0, 255, 125},
    };
    for (const auto& c : cases) {
        GreyEngine grey;
        grey.SetSource(c.dx, c.dy, c.value);
        grey.engine.AnalyseEdges(kRow);
        EXPECT_EQ(grey.engine.PlaneEdge().Pixel(kColumn, kRow)[0], c.strength) << c.name;
    }
}

TEST_F(CorvaneEdgeAnalysis, FlatAreasHaveNoEdgesAndTheirOwnRange) {
    GreyEngine grey;
    for (std::int32_t y = 0; y < grey.engine.StripHeight(); ++y)
        for (std::int32_t x = 0; x < grey.engine.StripWidth(); ++x)
            grey.engine.PlaneSource().Pixel(x, y)[0] = 77;
    grey.engine.AnalyseEdges(kRow);
    grey.engine.LocalMinMax(kRow);
    for (std::int32_t x = 2; x < grey.engine.StripWidth() - 2; ++x) {
        EXPECT_EQ(grey.engine.PlaneEdge().Pixel(x, kRow)[0], 0) << x;
        EXPECT_EQ(grey.engine.PlaneMin().Pixel(x, kRow)[0], 77) << x;
        EXPECT_EQ(grey.engine.PlaneMax().Pixel(x, kRow)[0], 77) << x;
    }
    // The first and last column are not computed.
    EXPECT_EQ(grey.engine.PlaneMin().Pixel(1, kRow)[0], 0);
}

TEST_F(CorvaneEdgeAnalysis, WindowCountsANeighbourByItsRadialWeight) {
    const struct {
        const char* name;
        float falloff;
        std::int32_t dx, dy;
        std::uint8_t high;
    } cases[] = {
        {"distance 1", 0.2304f, 1, 0, 76},  // 12609 * 100 >> 14
        {"distance 2", 0.2304f, 0, 2, 53},  // 8834 * 100 >> 14
        {"distance sqrt 8", 0.2304f, -2, 2, 34},  // 5707 * 100 >> 14
        {"sensitivity 0", 1.0f, 1, 0, 0},  // only the centre counts
        {"sensitivity 100", 0.0f, 2, 2, 100},  // the whole window counts fully
    };
    for (const auto& c : cases) {
        GreyEngine grey(c.falloff);
        grey.SetSource(c.dx, c.dy, 100);
        grey.engine.LocalMinMax(kRow);
        EXPECT_EQ(grey.engine.PlaneMax().Pixel(kColumn, kRow)[0], c.high) << c.name;
        EXPECT_EQ(grey.engine.PlaneMin().Pixel(kColumn, kRow)[0], 0) << c.name;
    }
}

// Limiter cases at 128 phases: the ramp steps are about 0.2 without an edge and 3.28 at the strongest.
TEST_F(CorvaneEdgeAnalysis, LimitOvershoot) {
    GreyEngine grey;
    ASSERT_EQ(grey.engine.PhaseShift(), 7);
    const struct {
        const char* name;
        std::uint8_t v, lo, hi, e, result;
    } cases[] = {
        // p = 4096; 0.2 of the way to ramp(32) = 2399 gives 3756.
        {"no edge", 32, 0, 128, 0, 29},
        // Three whole steps 4096 -> 2399 -> 787 -> 89, then 0.28 of the way to 0.
        {"strongest edge", 32, 0, 128, 255, 0},
        {"edge 84, under one step", 32, 0, 128, 84, 18},
        {"edge 85, one step", 32, 0, 128, 85, 18},
        {"middle stays", 100, 0, 200, 255, 100},
        {"upper half moves up", 180, 100, 200, 200, 198},
        {"at the minimum", 10, 10, 90, 255, 10},
        {"at the maximum", 90, 10, 90, 255, 90},
        {"below the range", 5, 10, 90, 255, 5},
        {"above the range", 95, 10, 90, 255, 95},
        {"empty range", 60, 60, 60, 255, 60},
        {"crossed range becomes its middle", 20, 40, 10, 50, 20},
    };
    for (const auto& c : cases) {
        const CorvanePixel result =
            grey.engine.LimitOvershoot({c.v, 0, 0, 0}, {c.lo, 0, 0, 0}, {c.hi, 0, 0, 0}, {c.e, 0, 0, 0});
        EXPECT_EQ(result[0], c.result) << c.name;
    }
}

TEST_F(CorvaneEdgeAnalysis, BlendChannels) {
    GreyEngine grey;
    const struct {
        std::uint8_t a, b, t, result;
    } cases[] = {{100, 200, 0, 100}, {100, 200, 128, 150}, {100, 200, 255, 199}, {200, 100, 64, 175}};
    for (const auto& c : cases)
        EXPECT_EQ(grey.engine.BlendChannels({c.a, 9, 9, 9}, {c.b, 9, 9, 9}, {c.t, 9, 9, 9}),
                  (CorvanePixel{c.result, 0, 0, 0}))
            << int{c.a} << " " << int{c.b} << " " << int{c.t};
}

// The adaptive pixel goes from the Lanczos sum without an edge towards the B-spline sum at the strongest edge,
// and is then held by the limiter as LimitOvershoot is.
TEST_F(CorvaneEdgeAnalysis, AdaptBlendsFromTheSharpSumToTheSmoothOne) {
    GreyEngine grey;
    const struct {
        const char* name;
        std::uint8_t sharp, sample, edge, lo, hi, result;
    } cases[] = {
        // An empty range (lo = hi) leaves the blend as it is.
        {"no edge: all Lanczos", 100, 200, 0, 0, 0, 100},
        {"a quarter of the way", 100, 200, 64, 0, 0, 125},  // (25600 + 6400) >> 8
        {"strongest edge: nearly all B-spline", 100, 200, 255, 0, 0, 199},
        {"downwards", 200, 100, 128, 0, 0, 150},
        // The blend 125 lies near the top of 0 .. 128: at edge 64 (0.79 of a ramp step) it moves up to 127.
        {"then limited", 100, 200, 64, 0, 128, 127},
    };
    for (const auto& c : cases) {
        const CorvaneFusedPixels smooth{CorvanePixel{c.hi, 0, 0, 0}, CorvanePixel{c.lo, 0, 0, 0},
                                        CorvanePixel{c.edge, 0, 0, 0}, CorvanePixel{c.sample, 0, 0, 0}};
        EXPECT_EQ(grey.engine.Adapt(smooth, CorvanePixel{c.sharp, 0, 0, 0})[0], c.result) << c.name;
    }
}

#if defined(ORVALE_AVX2_CODE)
// The AVX2 lanes give Adapt's bytes for every channel count and at small and large phase counts (the ramp's
// index shift): random bytes, and bytes drawn from a few values so that empty, crossed and edge-touching
// ranges come up often.
TEST_F(CorvaneEdgeAnalysis, Avx2AdaptGivesAdaptsBytes) {
    if (!ProcessorHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 random(11);
    const std::uint8_t near[] = {0, 1, 2, 127, 128, 253, 254, 255};
    for (const int channels : {1, 2, 3, 4}) {
        for (const std::int32_t target : {20, 16 * 40}) {
            CorvaneTestImage image{16, 16};
            CorvaneImageParams params{image, channels, target, target};
            const CorvaneEngine engine(params, 1);
            for (int trial = 0; trial < 20000; ++trial) {
                const bool fromFew = trial % 2 == 0;
                const auto byte = [&] {
                    return fromFew ? near[random() % std::size(near)] : static_cast<std::uint8_t>(random());
                };
                const auto pixel = [&] { return CorvanePixel{byte(), byte(), byte(), byte()}; };
                const std::array<CorvaneFusedPixels, 2> smooth = {
                    CorvaneFusedPixels{pixel(), pixel(), pixel(), pixel()},
                    CorvaneFusedPixels{pixel(), pixel(), pixel(), pixel()}};
                const std::array<CorvanePixel, 2> sharp = {pixel(), pixel()};
                const std::array<CorvanePixel, 2> expected = {engine.Adapt(smooth[0], sharp[0]),
                                                              engine.Adapt(smooth[1], sharp[1])};
                ASSERT_EQ(engine.AdaptPairAvx2(smooth, sharp), expected)
                    << "channels " << channels << ", phase shift " << engine.PhaseShift() << ", trial " << trial;
            }
        }
    }
}
#endif

}  // namespace
