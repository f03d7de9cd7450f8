// Run-length encoded TGA pixel data: each packet's header byte h is followed, with bit 7 set, by one pixel used
// (h & 127) + 1 times, or, with bit 7 clear, by (h & 127) + 1 literal pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ChunkedInput;

class TgaRunLengthDecoder {
public:
    // The most pixels one packet gives.
    static constexpr std::uint32_t kMaxPacketPixels = 128;

    explicit TgaRunLengthDecoder(unsigned bytesPerPixel) : m_bytesPerPixel(bytesPerPixel) {}

    // Fills the next count stored pixels. A packet may run on past them (writers before TGA 2.0 let packets
    // cross rows), so its rest is kept for the next call. False when the stream ends first.
    bool ReadPixels(ChunkedInput& input, std::uint8_t* out, std::size_t count);

    // The fewest bytes that can encode pixelCount pixels: one full run packet per 128 pixels.
    static std::uint64_t MinimumEncodedBytes(std::uint64_t pixelCount, unsigned bytesPerPixel);

private:
    // Reads the next packet header and, for a run, its pixel.
    bool StartPacket(ChunkedInput& input);

    unsigned m_bytesPerPixel;
    std::uint32_t m_remaining = 0;  // pixels left in the current packet
    bool m_isRun = false;
    std::array<std::uint8_t, 4> m_runPixel{};
};
