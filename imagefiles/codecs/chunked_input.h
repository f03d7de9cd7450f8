// Reading a stream a chunk at a time, for readers whose format comes in pieces of a few bytes (a PNG chunk's
// header, a TGA packet): a file of a million tiny pieces then costs about as many calls into the stream as
// its size in chunks, not one or two calls for every piece. The stream is read ahead: its position is past
// what was taken, and it is not touched again once the reading is done (it may be gone by then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Stream;

class ChunkedInput {
public:
    explicit ChunkedInput(Stream& stream);
    ChunkedInput(const ChunkedInput&) = delete;
    ChunkedInput& operator=(const ChunkedInput&) = delete;

    // Copies exactly count bytes into out; false when the stream ends first.
    bool Read(void* out, std::size_t count);
    // The bytes Read has been asked for so far: where the reading is, from where it began.
    std::uint64_t Taken() const { return m_taken; }

private:
    // Reads the next chunk; false at the end of the stream.
    bool Refill();

    Stream& m_stream;
    std::vector<std::uint8_t> m_chunk;
    std::size_t m_position = 0;
    std::size_t m_end = 0;
    std::uint64_t m_taken = 0;
};
