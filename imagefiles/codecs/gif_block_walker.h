// Walking over the blocks of a GIF file: extensions, and images after the first, are passed over by their
// sub-blocks' lengths, and the first image's data sub-blocks are read through the same walk. The stream is
// read a chunk at a time, so a file of a million tiny frames, or an image in a million 1-byte sub-blocks,
// takes about as long as reading its bytes rather than a call into the stream for every length byte. The
// walk asks the thread's read-stop question at every chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Stream;

class GifBlockWalker {
public:
    explicit GifBlockWalker(Stream& stream);
    // Puts the stream where the walk got to.
    ~GifBlockWalker();
    GifBlockWalker(const GifBlockWalker&) = delete;
    GifBlockWalker& operator=(const GifBlockWalker&) = delete;

    // The next byte; -1 at the end of the stream, or once the walk was stopped.
    int NextByte();
    // Copies up to count bytes into out; fewer only at the end of the stream or at a stop.
    std::size_t Read(std::uint8_t* out, std::size_t count);
    // After the 0x21 introducer: the label and the sub-blocks. False when the stream ends first.
    bool SkipExtension();
    // After the 0x2C introducer: the descriptor, the local colour table, the code size and the data
    // sub-blocks. False when the stream ends first.
    bool SkipImage();
    // Data sub-blocks up to and including the 0-length one. False when the stream ends first.
    bool SkipSubBlocks();
    // The walk ended because the thread's reading was to stop.
    bool Stopped() const { return m_stopped; }

private:
    bool SkipBytes(std::uint64_t count);
    // Reads the next chunk; false at the end of the stream or at a stop.
    bool Refill();

    Stream& m_stream;
    std::vector<std::uint8_t> m_chunk;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    bool m_stopped = false;
};
