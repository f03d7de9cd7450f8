// Engine parameters over an image held in memory, for tests of the Corvane engine: source rows repeat the
// image's edge pixels outside it, finished rows are kept, and the run can be told to stop after a number of
// abort questions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/corvane/corvane_fixed_point.h"
#include "engine/corvane/corvane_params.h"

// Every pixel takes kCorvaneLanes bytes whatever the channel count, and the vector starts all
// zero, so lanes past the used channels stay 0.
struct CorvaneTestImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;  // four bytes per pixel

    // The size is multiplied in size_t so that width × height × lanes cannot overflow int32.
    CorvaneTestImage(std::int32_t w, std::int32_t h)
        : width(w), height(h), bytes(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kCorvaneLanes) {}

    // Pixels are stored row by row at (y × width + x) × lanes, with no bounds check.
    std::uint8_t* Pixel(std::int32_t x, std::int32_t y) {
        return bytes.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   kCorvaneLanes;
    }
    const std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
        return bytes.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                   kCorvaneLanes;
    }
    std::uint8_t At(std::int32_t x, std::int32_t y, int channel = 0) const { return Pixel(x, y)[channel]; }
    // Fills the given channels of every pixel with f(x, y, channel); other bytes stay 0.
    template <class F>
    void Fill(int channels, F f) {
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    Pixel(x, y)[c] = static_cast<std::uint8_t>(f(x, y, c));
    }
};

// Works as both the engine's source and its sink, counting lines read and abort questions so that
// tests can stop a run at an exact point.
class CorvaneImageParams : public CorvaneParams {
public:
    // Resamples the whole image into targetWidth x targetHeight.
    CorvaneImageParams(const CorvaneTestImage& image, int channelCount, std::int32_t targetWidth,
                       std::int32_t targetHeight)
        : output(targetWidth, targetHeight), m_image(image) {
        channels = channelCount;
        sourceRect = FloatRect(0, 0, image.width, image.height);
        sourceBounds = IntRect(0, 0, image.width, image.height);
        targetRect = IntRect(0, 0, targetWidth, targetHeight);
        // The expected numbers in the edge-analysis tests (for example the window weights at
        // falloff 0.2304) depend on these values.
        windowFalloff = 0.2304f;
        laplaceWeight = 0.375f;
        gradientWeight = 0.4937f;
        // One flag per target row, set when WriteOutputLine receives that row.
        written.assign(static_cast<std::size_t>(targetHeight), false);
    }

    void SetRegion(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override {
        region = IntRect(x, y, width, height);
    }
    // The y value is relative to the region last given to SetRegion.
    bool ReadSourceLine(std::int32_t y, std::uint8_t* line) override {
        ++linesRead;
        // Clamping repeats the edge pixels: with region.x = -32, i = 0 reads column 0.
        const std::int32_t row = std::clamp(region.y + y, 0, m_image.height - 1);
        for (std::int32_t i = 0; i < region.width; ++i) {
            const std::int32_t column = std::clamp(region.x + i, 0, m_image.width - 1);
            // Only `channels` bytes are copied; the rest of each lane in `line` is left as the
            // engine had it.
            std::memcpy(line + static_cast<std::ptrdiff_t>(i) * kCorvaneLanes, m_image.Pixel(column, row),
                        static_cast<std::size_t>(channels));
        }
        // Each line read counts as one abort question.
        return !TestAbort();
    }
    bool WriteOutputLine(std::int32_t y, const std::uint8_t* line) override {
        // The row is logged before the abort question, so a row stopped at hand-over still shows
        // up in rowOrder.
        rowOrder.push_back(y);
        written[static_cast<std::size_t>(y)] = true;
        for (std::int32_t x = 0; x < output.width; ++x)
            std::memcpy(output.Pixel(x, y), line + static_cast<std::ptrdiff_t>(x) * kCorvaneLanes,
                        static_cast<std::size_t>(channels));
        return !TestAbort();
    }
    // Pre-increment: with abortAfterPolls = N, questions 1 to N pass and question N + 1 stops. The
    // default maximum can never be exceeded.
    bool TestAbort() override { return ++polls > abortAfterPolls; }

    // Stays empty until the engine calls SetRegion.
    IntRect region{0, 0, 0, 0};
    CorvaneTestImage output;
    std::vector<bool> written;
    std::vector<std::int32_t> rowOrder;
    std::int32_t linesRead = 0;
    std::uint64_t polls = 0;
    std::uint64_t abortAfterPolls = std::numeric_limits<std::uint64_t>::max();

private:
    // Held by reference, so the image must outlive these parameters.
    const CorvaneTestImage& m_image;
};
