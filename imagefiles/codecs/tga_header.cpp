/*
 * Converts the TGA header between its 18 bytes and named fields, and checks whether the values can
 * belong to a TGA file.
 */
#include "imagefiles/codecs/tga_header.h"

#include "imagefiles/codecs/byte_order.h"

// Each field sits at a fixed offset, and 16-bit fields are little-endian; Serialize writes them
// back at the same offsets, so parsing its output gives the same header.
TgaHeader TgaHeader::Parse(const std::array<std::uint8_t, kTgaHeaderSize>& bytes) {
    TgaHeader header;
    header.idLength = bytes[0];
    header.colourMapType = bytes[1];
    header.imageType = bytes[2];
    header.mapFirstIndex = LoadLittle16(&bytes[3]);
    header.mapLength = LoadLittle16(&bytes[5]);
    header.mapEntryBits = bytes[7];
    header.xOrigin = LoadLittle16(&bytes[8]);
    header.yOrigin = LoadLittle16(&bytes[10]);
    header.width = LoadLittle16(&bytes[12]);
    header.height = LoadLittle16(&bytes[14]);
    header.pixelDepth = bytes[16];
    header.descriptor = bytes[17];
    return header;
}

std::array<std::uint8_t, kTgaHeaderSize> TgaHeader::Serialize() const {
    std::array<std::uint8_t, kTgaHeaderSize> bytes{};
    bytes[0] = idLength;
    bytes[1] = colourMapType;
    bytes[2] = imageType;
    StoreLittle16(&bytes[3], mapFirstIndex);
    StoreLittle16(&bytes[5], mapLength);
    bytes[7] = mapEntryBits;
    StoreLittle16(&bytes[8], xOrigin);
    StoreLittle16(&bytes[10], yOrigin);
    StoreLittle16(&bytes[12], width);
    StoreLittle16(&bytes[14], height);
    bytes[16] = pixelDepth;
    bytes[17] = descriptor;
    return bytes;
}

// Bytes per pixel round up, so a pixelDepth of 15 counts as 2, while 0 or anything above 32 fails;
// the alpha bits are the descriptor's low four bits.
bool TgaHeader::IsPlausible() const {
    const unsigned alphaBits = AlphaBits();
    const bool alphaBitsKnown = alphaBits == 0 || alphaBits == 1 || alphaBits == 4 || alphaBits == 8;
    return BytesPerPixel() >= 1 && BytesPerPixel() <= 4 && alphaBitsKnown && (descriptor & kTgaInterleavedBit) == 0 &&
           colourMapType <= 1 && imageType < 16;
}
