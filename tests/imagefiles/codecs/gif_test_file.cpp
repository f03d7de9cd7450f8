/*
 * Builds GIF byte streams for the tests. LzwEncode turns palette indexes into variable-width codes
 * through a CodePacker, SubBlocks cuts the codes into length-prefixed blocks, and GifBuilder
 * appends the header, extensions, images and trailer to one growing buffer. Image chains
 * InterlaceRows, LzwEncode and SubBlocks, while ImageBlock writes its data exactly as given, so a
 * test can hand it a broken stream. The builder only appends, so its calls must come in file
 * order: Screen first, Trailer last.
 */
#include "tests/imagefiles/codecs/gif_test_file.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace gif_test {

void CodePacker::Put(unsigned code, unsigned bits) {
    // The new code goes above the bits still pending, and every full byte leaves from the low end.
    // For example, code 4 at 3 bits and then code 1 at 3 bits give pending 4 | 1 << 3 = 12 over 6
    // bits, and no byte is out yet. Fewer than 8 pending bits plus a code of at most 12 bits
    // always fit in 32.
    m_pending |= code << m_pendingBits;
    m_pendingBits += bits;
    while (m_pendingBits >= 8) {
        m_bytes.push_back(static_cast<std::uint8_t>(m_pending));
        m_pending >>= 8;
        m_pendingBits -= 8;
    }
}

// Works on a copy, so the packer's own state is unchanged. The bits above the pending ones are
// already zero because they were shifted out.
Bytes CodePacker::Finish() const {
    Bytes bytes = m_bytes;
    if (m_pendingBits > 0)
        bytes.push_back(static_cast<std::uint8_t>(m_pending));
    return bytes;
}

Bytes SubBlocks(const Bytes& codes, std::size_t blockSize, bool terminate) {
    Bytes out;
    // 600 bytes at blockSize 255 give blocks of 255, 255 and 90 bytes. Empty codes give only the
    // terminator, or nothing when terminate is false.
    for (std::size_t at = 0; at < codes.size(); at += blockSize) {
        const std::size_t n = std::min(blockSize, codes.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(at),
                   codes.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    if (terminate)
        out.push_back(0);
    return out;
}

Bytes LzwEncode(const Bytes& indexes, unsigned minCodeSize, bool clearWhenFull) {
    // For minCodeSize 2 the clear code is 4, the end code is 5, the first new code is 6 and codes
    // start 3 bits wide.
    const unsigned clear = 1u << minCodeSize;
    const unsigned end = clear + 1;
    unsigned next = end + 1;
    unsigned bits = minCodeSize + 1;
    // Maps a pair (code of a string, next index) to the code of the longer string.
    std::map<std::pair<unsigned, unsigned>, unsigned> table;
    CodePacker packer;
    packer.Put(clear, bits);
    // Empty input is just a clear code and an end code.
    if (indexes.empty()) {
        packer.Put(end, bits);
        return packer.Finish();
    }
    // prefix is the code of the longest string matched so far; a single index is its own code.
    unsigned prefix = indexes[0];
    for (std::size_t i = 1; i < indexes.size(); ++i) {
        const auto key = std::make_pair(prefix, unsigned{indexes[i]});
        if (const auto found = table.find(key); found != table.end()) {
            prefix = found->second;
            continue;
        }
        // No entry extends the string, so the string's code goes out and a new string starts at
        // this index.
        packer.Put(prefix, bits);
        prefix = indexes[i];
        // 4096 is one past the largest 12-bit code.
        if (next == 4096)
            continue;  // the table is full and stays so
        table[key] = next++;
        // The decoder adds this entry one code later, so the width grows once next passes the limit.
        if (next > (1u << bits) && bits < 12)
            ++bits;
        // When next reaches 4096 the width is already 12, so the clear code is written at 12 bits
        // before the width drops back.
        if (next == 4096 && clearWhenFull) {
            packer.Put(clear, bits);
            table.clear();
            next = end + 1;
            bits = minCodeSize + 1;
        }
    }
    // The string still pending always goes out as the last data code.
    packer.Put(prefix, bits);
    // The decoder adds an entry for that last code too, and may widen before the end code.
    if (next == (1u << bits) && bits < 12)
        ++bits;
    packer.Put(end, bits);
    return packer.Finish();
}

// indexes must hold width * height bytes. With height 5, the passes give rows 0; 4; 2; and 1, 3.
Bytes InterlaceRows(const Bytes& indexes, std::size_t width, std::size_t height) {
    Bytes out;
    const std::size_t starts[] = {0, 4, 2, 1};
    const std::size_t steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (std::size_t y = starts[pass]; y < height; y += steps[pass])
            out.insert(out.end(), indexes.begin() + static_cast<std::ptrdiff_t>(y * width),
                       indexes.begin() + static_cast<std::ptrdiff_t>((y + 1) * width));
    }
    return out;
}

// Each component wraps modulo 256 through the cast; entry 1 is 72, 159, 242.
Bytes ColourTable(std::size_t count) {
    Bytes table;
    for (std::size_t i = 0; i < count; ++i) {
        table.push_back(static_cast<std::uint8_t>(i * 67 + 5));
        table.push_back(static_cast<std::uint8_t>(i * 29 + 130));
        table.push_back(static_cast<std::uint8_t>(255 - i * 13));
    }
    return table;
}

namespace {

// GIF stores its numbers with the low byte first.
void PutLittle16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// The 3-bit size field of a colour table of this many bytes, plus the table-present bit.
std::uint8_t TableFlags(const Bytes& table) {
    // An empty table gives flags 0, meaning no table.
    if (table.empty())
        return 0;
    for (unsigned n = 0; n < 8; ++n) {
        // A table of 2^(n+1) entries fills 3 * 2^(n+1) bytes. For example, 256 entries are 768
        // bytes, which gives n = 7 and flags 0x87. Any other size throws.
        if ((2u << n) * 3 == table.size())
            return static_cast<std::uint8_t>(0x80 | n);
    }
    throw std::invalid_argument("colour table size");
}

}  // namespace

// Must be the first call, since the signature opens the file.
GifBuilder& GifBuilder::Screen(std::uint16_t width, std::uint16_t height, const Bytes& globalTable) {
    for (char c : std::string_view("GIF89a"))
        m_bytes.push_back(static_cast<std::uint8_t>(c));
    PutLittle16(m_bytes, width);
    PutLittle16(m_bytes, height);
    m_bytes.push_back(TableFlags(globalTable));
    m_bytes.push_back(0);  // background
    m_bytes.push_back(0);  // aspect ratio
    return Raw(globalTable);
}

// 0x21 introduces an extension. The payload goes out in terminated sub-blocks of at most 255
// bytes.
GifBuilder& GifBuilder::Extension(std::uint8_t label, const Bytes& payload) {
    m_bytes.push_back(0x21);
    m_bytes.push_back(label);
    return Raw(SubBlocks(payload));
}

GifBuilder& GifBuilder::ImageBlock(std::uint16_t width, std::uint16_t height, bool interlaced, const Bytes& localTable,
                                   unsigned minCodeSize, const Bytes& data) {
    // 0x2C opens an image descriptor; the image's left and top are always 0.
    m_bytes.push_back(0x2C);
    PutLittle16(m_bytes, 0);
    PutLittle16(m_bytes, 0);
    PutLittle16(m_bytes, width);
    PutLittle16(m_bytes, height);
    // 0x40 marks an interlaced image. The local table's flags have the same layout as the
    // screen's.
    m_bytes.push_back(static_cast<std::uint8_t>(TableFlags(localTable) | (interlaced ? 0x40 : 0)));
    Raw(localTable);
    // The code size byte and the data are written unchecked, so a test can give them any values.
    m_bytes.push_back(static_cast<std::uint8_t>(minCodeSize));
    return Raw(data);
}

GifBuilder& GifBuilder::Image(std::uint16_t width, std::uint16_t height, const Bytes& indexes, unsigned minCodeSize,
                              bool interlaced, const Bytes& localTable) {
    // Interlaced rows are reordered before encoding, so the encoded codes follow the order in
    // which the file stores the rows.
    const Bytes ordered = interlaced ? InterlaceRows(indexes, width, height) : indexes;
    return ImageBlock(width, height, interlaced, localTable, minCodeSize, SubBlocks(LzwEncode(ordered, minCodeSize)));
}

GifBuilder& GifBuilder::Raw(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

// 0x3B ends the file.
GifBuilder& GifBuilder::Trailer() {
    m_bytes.push_back(0x3B);
    return *this;
}

}  // namespace gif_test
