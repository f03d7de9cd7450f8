/*
 * Gives a lower bound for run-length data: 300 pixels of 3 bytes need 3 run packets of 4 bytes, 12
 * bytes in all.
 */
#include "imagefiles/codecs/tga_run_length.h"

std::uint64_t TgaRunLengthDecoder::MinimumEncodedBytes(std::uint64_t pixelCount, unsigned bytesPerPixel) {
    const std::uint64_t packets = (pixelCount + kMaxPacketPixels - 1) / kMaxPacketPixels;
    return packets * (1 + bytesPerPixel);
}
