// Hand-made GIF files for the tests: an LZW encoder written from the format's description, and a builder
// that lays out the blocks of a file (including broken ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gif_test {

using Bytes = std::vector<std::uint8_t>;

// Packs codes of varying width, least significant bit first.
class CodePacker {
public:
    void Put(unsigned code, unsigned bits);
    // The packed bytes, the last one padded with zero bits.
    Bytes Finish() const;

private:
    Bytes m_bytes;
    std::uint32_t m_pending = 0;
    unsigned m_pendingBits = 0;
};

// The codes as data sub-blocks of at most blockSize bytes, then the 0-length block (unless left out).
Bytes SubBlocks(const Bytes& codes, std::size_t blockSize = 255, bool terminate = true);

// A standard LZW code stream of the indexes: a clear code first, the end code last, and a clear code
// whenever the table fills; with clearWhenFull false the table stays full and 12-bit codes go on.
Bytes LzwEncode(const Bytes& indexes, unsigned minCodeSize, bool clearWhenFull = true);

// Rows of an image in an interlaced file's order (passes of rows 0, 8...; 4, 12...; 2, 6...; 1, 3...).
Bytes InterlaceRows(const Bytes& indexes, std::size_t width, std::size_t height);

// count RGB entries of a recognisable colour table.
Bytes ColourTable(std::size_t count);

class GifBuilder {
public:
    // "GIF89a", the logical screen and, when the table is not empty, the global colour table (its size
    // must be a power of two from 2 to 256).
    GifBuilder& Screen(std::uint16_t width, std::uint16_t height, const Bytes& globalTable = {});
    // An extension block: label and the payload as sub-blocks.
    GifBuilder& Extension(std::uint8_t label, const Bytes& payload);
    // An image descriptor, an optional local table, the code size byte and the data as given (sub-blocks
    // included).
    GifBuilder& ImageBlock(std::uint16_t width, std::uint16_t height, bool interlaced, const Bytes& localTable,
                           unsigned minCodeSize, const Bytes& data);
    // An image whose indexes (row by row) are LZW-encoded here; interlaced images are reordered first.
    GifBuilder& Image(std::uint16_t width, std::uint16_t height, const Bytes& indexes, unsigned minCodeSize = 8,
                      bool interlaced = false, const Bytes& localTable = {});
    GifBuilder& Raw(const Bytes& bytes);
    GifBuilder& Trailer();

    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

}  // namespace gif_test
