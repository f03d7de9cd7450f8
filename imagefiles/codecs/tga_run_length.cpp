#include "imagefiles/codecs/tga_run_length.h"

#include <algorithm>

#include "imagefiles/codecs/chunked_input.h"

bool TgaRunLengthDecoder::StartPacket(ChunkedInput& input) {
    std::uint8_t packetHeader = 0;
    if (!input.Read(&packetHeader, 1))
        return false;
    m_isRun = (packetHeader & 0x80) != 0;
    m_remaining = (packetHeader & 0x7Fu) + 1;
    return !m_isRun || input.Read(m_runPixel.data(), m_bytesPerPixel);
}

bool TgaRunLengthDecoder::ReadPixels(ChunkedInput& input, std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        if (m_remaining == 0 && !StartPacket(input))
            return false;
        const std::size_t n = std::min<std::size_t>(count, m_remaining);
        const std::size_t bytes = n * m_bytesPerPixel;
        if (m_isRun) {
            for (std::size_t i = 0; i < n; ++i)
                std::copy_n(m_runPixel.begin(), m_bytesPerPixel, out + i * m_bytesPerPixel);
        } else if (!input.Read(out, bytes)) {
            return false;
        }
        out += bytes;
        count -= n;
        m_remaining -= static_cast<std::uint32_t>(n);
    }
    return true;
}

std::uint64_t TgaRunLengthDecoder::MinimumEncodedBytes(std::uint64_t pixelCount, unsigned bytesPerPixel) {
    const std::uint64_t packets = (pixelCount + kMaxPacketPixels - 1) / kMaxPacketPixels;
    return packets * (1 + bytesPerPixel);
}
