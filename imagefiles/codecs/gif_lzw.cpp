#include "imagefiles/codecs/gif_lzw.h"

#include <algorithm>
#include <cstring>

#include "imagefiles/codecs/gif_block_walker.h"

// ---- GifCodeReader ---------------------------------------------------------------------------------------

bool GifCodeReader::LoadBlock() {
    if (m_runEnded)
        return false;
    const int length = m_bytes.NextByte();
    if (length <= 0) {
        m_runEnded = true;
        return false;
    }
    m_blockSize = static_cast<unsigned>(m_bytes.Read(m_block.data(), static_cast<std::size_t>(length)));
    m_blockPos = 0;
    if (m_blockSize < static_cast<unsigned>(length))
        m_runEnded = true;  // the stream ended inside the block: keep what arrived
    return m_blockSize > 0;
}

std::optional<unsigned> GifCodeReader::Next(unsigned bits) {
    while (m_bitCount < bits) {
        if (m_blockPos == m_blockSize && !LoadBlock())
            return std::nullopt;
        m_bits |= static_cast<std::uint32_t>(m_block[m_blockPos++]) << m_bitCount;
        m_bitCount += 8;
    }
    const unsigned code = m_bits & ((1u << bits) - 1);
    m_bits >>= bits;
    m_bitCount -= bits;
    return code;
}

void GifCodeReader::SkipRest() {
    while (LoadBlock())
        continue;
}

// ---- GifIndexSink ----------------------------------------------------------------------------------------

namespace {

// First row and row step of the four interlace passes.
constexpr std::array<std::uint32_t, 4> kPassStart{0, 4, 2, 1};
constexpr std::array<std::uint32_t, 4> kPassStep{8, 8, 4, 2};

}  // namespace

GifIndexSink::GifIndexSink(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool interlaced)
    : m_pixels(pixels), m_width(width), m_height(height), m_interlaced(interlaced), m_full(width == 0 || height == 0) {}

void GifIndexSink::NextRow() {
    m_x = 0;
    if (!m_interlaced) {
        m_full = ++m_y == m_height;
        return;
    }
    // 64-bit so that a step past a height near 2^32 cannot wrap back into the image.
    std::uint64_t y = std::uint64_t{m_y} + kPassStep[m_pass];
    while (y >= m_height) {
        if (++m_pass == kPassStart.size()) {
            m_full = true;
            return;
        }
        y = kPassStart[m_pass];
    }
    m_y = static_cast<std::uint32_t>(y);
}

void GifIndexSink::Put(const std::uint8_t* indexes, std::size_t count) {
    while (count > 0 && !m_full) {
        const std::size_t n = std::min<std::size_t>(count, m_width - m_x);
        std::memcpy(m_pixels + std::size_t{m_y} * m_width + m_x, indexes, n);
        indexes += n;
        count -= n;
        m_x += static_cast<std::uint32_t>(n);
        if (m_x == m_width)
            NextRow();
    }
}

// ---- DecodeGifLzw ----------------------------------------------------------------------------------------

namespace {

constexpr unsigned kMaxCodeBits = 12;
constexpr unsigned kTableSize = 1u << kMaxCodeBits;

// The string table: each code above the end code is a known string plus one index.
class LzwTable {
public:
    explicit LzwTable(unsigned minCodeSize)
        : m_minCodeSize(minCodeSize), m_clear(1u << minCodeSize), m_end(m_clear + 1) {
        Reset();
    }

    unsigned ClearCode() const { return m_clear; }
    unsigned EndCode() const { return m_end; }
    unsigned CodeBits() const { return m_codeBits; }
    unsigned NextCode() const { return m_next; }

    void Reset() {
        m_codeBits = m_minCodeSize + 1;
        m_next = m_end + 1;
    }

    // Unwinds the string of code into the end of the output buffer and returns where it starts. A code equal
    // to the next free one (the encoder's "string + its own first index" case) needs the previous code.
    const std::uint8_t* Expand(unsigned code, unsigned previous) {
        std::uint8_t* start = m_output.data() + m_output.size();
        if (code == m_next) {
            *--start = m_first;  // the first index of the previous string ends this one
            code = previous;
        }
        while (code > m_end) {
            *--start = m_suffix[code];
            code = m_prefix[code];
        }
        *--start = static_cast<std::uint8_t>(code);
        m_first = *start;
        return start;
    }

    std::size_t Length(const std::uint8_t* start) const {
        return static_cast<std::size_t>(m_output.data() + m_output.size() - start);
    }

    // Adds previous + the first index of the string just expanded; at 4096 codes the table stays full.
    void Add(unsigned previous) {
        if (m_next == kTableSize)
            return;
        m_prefix[m_next] = static_cast<std::uint16_t>(previous);
        m_suffix[m_next] = m_first;
        ++m_next;
        if (m_next == (1u << m_codeBits) && m_codeBits < kMaxCodeBits)
            ++m_codeBits;
    }

private:
    unsigned m_minCodeSize;
    unsigned m_clear;
    unsigned m_end;
    unsigned m_codeBits = 0;
    unsigned m_next = 0;
    std::uint8_t m_first = 0;  // first index of the string last expanded
    std::array<std::uint16_t, kTableSize> m_prefix{};
    std::array<std::uint8_t, kTableSize> m_suffix{};
    // A string is at most one index per table entry plus one.
    std::array<std::uint8_t, kTableSize + 1> m_output{};
};

}  // namespace

bool DecodeGifLzw(GifCodeReader& codes, unsigned minCodeSize, GifIndexSink& sink) {
    if (minCodeSize < kGifMinCodeSizeLowest || minCodeSize > kGifMinCodeSizeHighest)
        return false;
    LzwTable table(minCodeSize);
    // No code yet after the start or a clear; codes are at most 12 bits, so this never collides.
    constexpr unsigned kNoPrevious = ~0u;
    unsigned previous = kNoPrevious;
    while (!sink.IsFull()) {
        const std::optional<unsigned> code = codes.Next(table.CodeBits());
        if (!code || *code == table.EndCode())
            break;
        if (*code == table.ClearCode()) {
            table.Reset();
            previous = kNoPrevious;
            continue;
        }
        // A code beyond the next free one names no string: the data is damaged, and what follows is noise.
        if (*code > table.NextCode() || (*code == table.NextCode() && previous == kNoPrevious))
            break;
        const std::uint8_t* string = table.Expand(*code, previous == kNoPrevious ? 0 : previous);
        if (previous != kNoPrevious)
            table.Add(previous);
        sink.Put(string, table.Length(string));
        previous = *code;
    }
    return true;
}
