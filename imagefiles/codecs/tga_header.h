// The 18-byte header of a Truevision TGA file (all multi-byte fields little-endian), shared by the TGA reader
// and writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kTgaHeaderSize = 18;

// Low three bits of the image type.
enum TgaImageKind : std::uint8_t {
    kTgaColourMapped = 1,
    kTgaTrueColour = 2,
    kTgaGrey = 3,
};

// Bits of the image type and the image descriptor.
enum : std::uint8_t {
    kTgaRunLengthBit = 0x08,  // image type: run-length encoded
    kTgaAlphaBitsMask = 0x0F,  // descriptor: bits of alpha per pixel
    kTgaRightToLeftBit = 0x10,  // descriptor: each row stored from its last pixel
    kTgaTopDownBit = 0x20,  // descriptor: the first stored row is the top one
    kTgaInterleavedBit = 0x40,  // descriptor: interleaved rows (not supported)
};

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t colourMapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t mapFirstIndex = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t xOrigin = 0;
    std::uint16_t yOrigin = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t pixelDepth = 0;
    std::uint8_t descriptor = 0;

    static TgaHeader Parse(const std::array<std::uint8_t, kTgaHeaderSize>& bytes);
    std::array<std::uint8_t, kTgaHeaderSize> Serialize() const;

    // The values every TGA file must have: one to four bytes per pixel, 0, 1, 4 or 8 alpha bits, no
    // interleaving, at most one colour map and an image type below 16. TGA has no signature, so this is all
    // a probe can check.
    bool IsPlausible() const;

    unsigned BytesPerPixel() const { return (pixelDepth + 7u) / 8u; }
    unsigned MapEntryBytes() const { return (mapEntryBits + 7u) / 8u; }
    unsigned AlphaBits() const { return descriptor & kTgaAlphaBitsMask; }
    unsigned Kind() const { return imageType & 7u; }
    bool IsRunLength() const { return (imageType & kTgaRunLengthBit) != 0; }
    bool IsTopDown() const { return (descriptor & kTgaTopDownBit) != 0; }
    bool IsRightToLeft() const { return (descriptor & kTgaRightToLeftBit) != 0; }
    bool HasColourMap() const { return colourMapType == 1; }
};
