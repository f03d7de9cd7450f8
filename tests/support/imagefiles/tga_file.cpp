/*
 * Writes uncompressed TGA files for tests. Each writer builds the 18-byte header, then appends
 * pixels row by row from the top, as the given function returns them for (x, y). It then writes
 * all bytes at once. Grey takes one byte a pixel, RGB three and ARGB four.
 */
#include "support/imagefiles/tga_file.h"

#include <fstream>
#include <vector>

namespace {

constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint8_t kTrueColour = 2;
constexpr std::uint8_t kGrey = 3;
constexpr std::uint8_t kTopRowFirst = 0x20;
constexpr std::uint8_t kEightAlphaBits = 0x08;

// Fields left zero mean no image ID, no colour map and origin (0, 0). Width and height are 16-bit
// little-endian: 300 is stored as 0x2C then 0x01.
std::vector<std::uint8_t> Header(std::uint8_t imageType, int width, int height, std::uint8_t bitsPerPixel,
                                 std::uint8_t alphaBits = 0) {
    std::vector<std::uint8_t> bytes(kHeaderBytes, 0);
    bytes[2] = imageType;
    bytes[12] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[13] = static_cast<std::uint8_t>(width >> 8);
    bytes[14] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[15] = static_cast<std::uint8_t>(height >> 8);
    bytes[16] = bitsPerPixel;
    // Bit 0x20 puts the first stored row at the top, matching the y loops below. The low bits give
    // alpha bits per pixel, 8 for ARGB.
    bytes[17] = kTopRowFirst | alphaBits;
    return bytes;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void WriteGreyTga(const std::filesystem::path& path, int width, int height,
                  const std::function<std::uint8_t(int, int)>& grey, bool truncated) {
    std::vector<std::uint8_t> bytes = Header(kGrey, width, height, 8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes.push_back(grey(x, y));
    // Keeps the header and the first row only: for 4 x 3 that is 18 + 4 = 22 of 30 bytes.
    if (truncated)
        bytes.resize(kHeaderBytes + static_cast<std::size_t>(width));
    WriteBytes(path, bytes);
}

void WriteRgbTga(const std::filesystem::path& path, int width, int height,
                 const std::function<std::uint32_t(int, int)>& rgb) {
    std::vector<std::uint8_t> bytes = Header(kTrueColour, width, height, 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t colour = rgb(x, y);
            // Stored blue, green, red.
            bytes.push_back(static_cast<std::uint8_t>(colour & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((colour >> 8) & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((colour >> 16) & 0xFF));
        }
    }
    WriteBytes(path, bytes);
}

void WriteArgbTga(const std::filesystem::path& path, int width, int height,
                  const std::function<std::uint32_t(int, int)>& argb) {
    std::vector<std::uint8_t> bytes = Header(kTrueColour, width, height, 32, kEightAlphaBits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Stored blue, green, red, alpha.
            const std::uint32_t colour = argb(x, y);
            // Shifts 0, 8, 16 and 24 store 0x80112233 as 33 22 11 80.
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>((colour >> shift) & 0xFF));
        }
    }
    WriteBytes(path, bytes);
}
