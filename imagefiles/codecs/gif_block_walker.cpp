/*
 * Reads a GIF's blocks through a 64 KiB buffer. NextByte and Read take bytes from the buffer, and
 * SkipBytes moves within it or seeks the stream past it. The Skip methods pass over extensions and
 * images by their length bytes. Each refill and each seek first checks ReadStopRequested; once a
 * stop is seen, every later refill and long skip fails. The destructor seeks back over the unread
 * buffered bytes, so a direct read that follows starts where the walk stopped.
 */
#include "imagefiles/codecs/gif_block_walker.h"

#include <algorithm>

#include "foundation/base/stream.h"
#include "imagefiles/read_stop.h"

namespace {

constexpr std::size_t kChunkSize = std::size_t{64} << 10;
constexpr std::size_t kImageDescriptorBytes = 9;  // left, top, width, height, flags
constexpr std::uint8_t kColourTableFlag = 0x80;
constexpr std::uint8_t kColourTableSizeMask = 0x07;

}  // namespace

GifBlockWalker::GifBlockWalker(Stream& stream) : m_stream(stream), m_chunk(kChunkSize) {}

GifBlockWalker::~GifBlockWalker() { m_stream.SeekBy(-static_cast<std::int64_t>(m_end - m_position)); }

bool GifBlockWalker::Refill() {
    // m_stopped latches: once set, the question is not asked again and every refill fails.
    if (m_stopped || (m_stopped = ReadStopRequested()))
        return false;
    m_position = 0;
    m_end = m_stream.Read(m_chunk.data(), m_chunk.size());
    return m_end > 0;
}

int GifBlockWalker::NextByte() {
    if (m_position == m_end && !Refill())
        return -1;
    return m_chunk[m_position++];
}

std::size_t GifBlockWalker::Read(std::uint8_t* out, std::size_t count) {
    std::size_t copied = 0;
    while (copied < count) {
        if (m_position == m_end && !Refill())
            break;
        const std::size_t n = std::min(count - copied, m_end - m_position);
        std::copy_n(m_chunk.data() + m_position, n, out + copied);
        m_position += n;
        copied += n;
    }
    return copied;
}

bool GifBlockWalker::SkipBytes(std::uint64_t count) {
    const std::size_t buffered = m_end - m_position;
    if (count <= buffered) {
        m_position += static_cast<std::size_t>(count);
        return true;
    }
    // The buffer is spent, so the stream sits at its end; the rest of the skip is measured from
    // there.
    m_position = m_end;
    if (m_stopped || (m_stopped = ReadStopRequested()))
        return false;
    // Streams stop at their end: a skip that falls short of its target ran out of file.
    const std::uint64_t target = m_stream.Tell() + (count - buffered);
    return m_stream.SeekTo(target) == target;
}

bool GifBlockWalker::SkipSubBlocks() {
    for (;;) {
        const int length = NextByte();
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        if (!SkipBytes(static_cast<std::uint64_t>(length)))
            return false;
    }
}

bool GifBlockWalker::SkipExtension() { return NextByte() >= 0 && SkipSubBlocks(); }

bool GifBlockWalker::SkipImage() {
    // The first eight descriptor bytes are skipped, and the ninth is the flags byte.
    if (!SkipBytes(kImageDescriptorBytes - 1))
        return false;
    const int flags = NextByte();
    if (flags < 0)
        return false;
    // A size field of n means 2^(n+1) entries of 3 bytes each. Example: n = 7 gives 256 entries,
    // 768 bytes.
    if ((flags & kColourTableFlag) && !SkipBytes((std::uint64_t{2} << (flags & kColourTableSizeMask)) * 3))
        return false;
    // This reads the LZW minimum code size byte, then passes the data sub-blocks.
    return NextByte() >= 0 && SkipSubBlocks();
}
