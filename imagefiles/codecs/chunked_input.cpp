/*
 * Serves exact-size reads out of a 64 KiB buffer refilled from the stream, so many small reads
 * cost about one stream call per chunk.
 */
#include "imagefiles/codecs/chunked_input.h"

#include <algorithm>

#include "foundation/base/stream.h"

namespace {

constexpr std::size_t kChunkSize = std::size_t{64} << 10;

}  // namespace

ChunkedInput::ChunkedInput(Stream& stream) : m_stream(stream), m_chunk(kChunkSize) {}

bool ChunkedInput::Refill() {
    m_position = 0;
    m_end = m_stream.Read(m_chunk.data(), m_chunk.size());
    return m_end > 0;
}

bool ChunkedInput::Read(void* out, std::size_t count) {
    auto* dest = static_cast<std::uint8_t*>(out);
    // This counts bytes asked for, even when the read then fails.
    m_taken += count;
    while (count > 0) {
        // Only an empty buffer lets a large request bypass it, so the bytes stay in order.
        if (m_position == m_end) {
            // A piece as large as a chunk goes straight to its place.
            if (count >= m_chunk.size())
                return m_stream.Read(dest, count) == count;
            if (!Refill())
                return false;
        }
        const std::size_t n = std::min(count, m_end - m_position);
        std::copy_n(m_chunk.data() + m_position, n, dest);
        m_position += n;
        dest += n;
        count -= n;
    }
    return true;
}
