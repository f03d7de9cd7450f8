// Memory row sources and sinks for the resampling tests: a sink that records the order of the rows it
// receives, and helpers that fill and read rows as 16-bit samples.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "memory_row_io.h"

class RecordingRowIO : public MemoryRowIO {
public:
    using MemoryRowIO::MemoryRowIO;

    bool WriteRow(std::int32_t x, std::uint32_t count, std::int32_t y, const std::uint16_t* in) override {
        rows.push_back(y);
        return MemoryRowIO::WriteRow(x, count, y, in);
    }

    // The rows in the order they arrived.
    std::vector<std::int32_t> rows;
};

// Every byte of the image from a seeded generator.
inline void FillRandom(MemoryRowIO& image, std::uint32_t seed) {
    std::mt19937 generator(seed);
    for (std::uint8_t& byte : image.Bytes())
        byte = static_cast<std::uint8_t>(generator());
}

// Row y of the image as samples.
inline std::vector<std::uint16_t> SamplesOf(MemoryRowIO& image, std::int32_t y) {
    std::vector<std::uint16_t> samples(std::size_t{image.GetWidth()} * image.GetChannelCount());
    image.ReadRowClamped(0, image.GetWidth(), y, samples.data());
    return samples;
}

// Every row of the image as samples, one after the other (row padding left out).
inline std::vector<std::uint16_t> AllSamples(MemoryRowIO& image) {
    std::vector<std::uint16_t> all;
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y) {
        const std::vector<std::uint16_t> row = SamplesOf(image, static_cast<std::int32_t>(y));
        all.insert(all.end(), row.begin(), row.end());
    }
    return all;
}

// Sets row y of the image from samples.
inline void SetSamples(MemoryRowIO& image, std::int32_t y, const std::vector<std::uint16_t>& samples) {
    image.WriteRow(0, image.GetWidth(), y, samples.data());
}
