// The LZW layer of a GIF image: the codes packed into the image's data sub-blocks, the rows they fill
// (straight or interlaced) and the decoder between the two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class GifBlockWalker;

// Reads variable-width codes, least significant bit first, from a run of data sub-blocks (a length byte
// 1..255 and that many bytes; a length of 0 ends the run). The bytes come through the walk's buffer, which
// also asks whether the read is to stop.
class GifCodeReader {
public:
    explicit GifCodeReader(GifBlockWalker& bytes) : m_bytes(bytes) {}

    // The next code of `bits` bits (at most 12); nullopt once the run has ended (its 0-length block, the end
    // of the stream, or a stop asked for through the thread's read-stop question).
    std::optional<unsigned> Next(unsigned bits);
    // Reads past what is left of the run, up to and including its 0-length block (or to the stream's end).
    void SkipRest();

private:
    // Reads the next sub-block; false at the end of the run.
    bool LoadBlock();

    GifBlockWalker& m_bytes;
    std::array<std::uint8_t, 255> m_block{};
    unsigned m_blockSize = 0;
    unsigned m_blockPos = 0;
    std::uint32_t m_bits = 0;  // bits taken from the blocks but not yet handed out, lowest first
    unsigned m_bitCount = 0;
    bool m_runEnded = false;  // no more bytes in this run
};

// Where decoded colour indexes go: width x height bytes, filled left to right along rows taken top to bottom,
// or for an interlaced image in four passes (rows 0, 8, 16...; 4, 12...; 2, 6...; 1, 3, 5...). Writes stop
// at the last row.
class GifIndexSink {
public:
    GifIndexSink(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, bool interlaced);

    // Writes count indexes at the current position; those past the last row are dropped.
    void Put(const std::uint8_t* indexes, std::size_t count);
    // Every pixel has been written.
    bool IsFull() const { return m_full; }

private:
    void NextRow();

    std::uint8_t* m_pixels;
    std::uint32_t m_width;
    std::uint32_t m_height;
    bool m_interlaced;
    unsigned m_pass = 0;
    std::uint32_t m_y = 0;
    std::uint32_t m_x = 0;
    bool m_full = false;
};

// The LZW minimum code sizes that are decoded: 2 to 8 as the format defines them, up to 11 as other
// decoders tolerate (12 would leave no room for a single table entry). Root codes over 255 keep their
// low 8 bits.
inline constexpr unsigned kGifMinCodeSizeLowest = 2;
inline constexpr unsigned kGifMinCodeSizeHighest = 11;

// Decodes one image's codes into sink until its end code, the end of its data, a code that names no string
// yet (damaged data) or the sink's last pixel. False, without decoding, when minCodeSize is out of range.
bool DecodeGifLzw(GifCodeReader& codes, unsigned minCodeSize, GifIndexSink& sink);
