// Run-length encoded TGA pixel data: each packet's header byte h is followed, with bit 7 set, by one pixel used
// (h & 127) + 1 times, or, with bit 7 clear, by (h & 127) + 1 literal pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

class TgaRunLengthDecoder {
public:
    // The most pixels one packet gives.
    static constexpr std::uint32_t kMaxPacketPixels = 128;

    explicit TgaRunLengthDecoder(unsigned bytesPerPixel) : m_bytesPerPixel(bytesPerPixel) {}

    // Fills the next count stored pixels from input, whose Read(out, n) copies exactly n bytes or fails; with
    // out null the pixels are only passed over. A packet may run on past them (writers before TGA 2.0 let
    // packets cross rows), so its rest is kept for the next call: a copy of the decoder taken between two
    // calls goes on from there. False when the input ends first.
    template <typename Input>
    bool ReadPixels(Input& input, std::uint8_t* out, std::size_t count);

    // The fewest bytes that can encode pixelCount pixels: one full run packet per 128 pixels.
    static std::uint64_t MinimumEncodedBytes(std::uint64_t pixelCount, unsigned bytesPerPixel);

private:
    // Reads the next packet header and, for a run, its pixel.
    template <typename Input>
    bool StartPacket(Input& input);

    unsigned m_bytesPerPixel;
    std::uint32_t m_remaining = 0;  // pixels left in the current packet
    bool m_isRun = false;
    std::array<std::uint8_t, 4> m_runPixel{};
};

template <typename Input>
bool TgaRunLengthDecoder::StartPacket(Input& input) {
    std::uint8_t packetHeader = 0;
    if (!input.Read(&packetHeader, 1))
        return false;
    m_isRun = (packetHeader & 0x80) != 0;
    m_remaining = (packetHeader & 0x7Fu) + 1;
    return !m_isRun || input.Read(m_runPixel.data(), m_bytesPerPixel);
}

template <typename Input>
bool TgaRunLengthDecoder::ReadPixels(Input& input, std::uint8_t* out, std::size_t count) {
    std::array<std::uint8_t, kMaxPacketPixels * 4> passedOver;
    while (count > 0) {
        if (m_remaining == 0 && !StartPacket(input))
            return false;
        const std::size_t n = std::min<std::size_t>(count, m_remaining);
        const std::size_t bytes = n * m_bytesPerPixel;
        if (!m_isRun) {
            if (!input.Read(out ? out : passedOver.data(), bytes))
                return false;
        } else if (out) {
            for (std::size_t i = 0; i < n; ++i)
                std::copy_n(m_runPixel.begin(), m_bytesPerPixel, out + i * m_bytesPerPixel);
        }
        if (out)
            out += bytes;
        count -= n;
        m_remaining -= static_cast<std::uint32_t>(n);
    }
    return true;
}
