#include "foundation/base/buffered_stream.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// 80% of the capacity: the farthest a window reaches back before the position.
constexpr std::uint64_t MaxLookBack(std::size_t bufferCapacity) {
    return static_cast<std::uint64_t>(bufferCapacity) * 8 / 10;
}

}  // namespace

BufferedStream* NewBufferedStream(Stream* inner) {
    if (!inner)
        return nullptr;
    return new (std::nothrow) BufferedStream(inner);
}

BufferedStream::BufferedStream(Stream* inner) : m_inner(inner) {
    m_size = m_inner->Size();
    m_innerPosition = std::min(m_inner->Tell(), m_size);
    m_position = m_innerPosition;
}

BufferedStream::~BufferedStream() { m_inner->Release(); }

void BufferedStream::Release() { delete this; }

float BufferedStream::NextDirection(float direction, std::uint64_t p, std::uint64_t windowStart) {
    const float s = p > windowStart ? 1.0f : (p < windowStart ? -1.0f : 0.0f);
    return direction + 0.7f * (s - direction);
}

std::uint64_t BufferedStream::LookBack(float direction, std::size_t bufferCapacity, std::uint64_t p) {
    const std::uint64_t limit = MaxLookBack(bufferCapacity);
    const double wanted = -static_cast<double>(direction) * static_cast<double>(limit);  // truncated below
    std::uint64_t back = 0;
    if (wanted > 0.0)
        back = wanted >= static_cast<double>(limit) ? limit : static_cast<std::uint64_t>(wanted);
    return std::min(back, p);
}

bool BufferedStream::PositionInner(std::uint64_t p) {
    if (m_innerPosition == p)
        return true;
    m_innerPosition = m_inner->SeekTo(p);
    return m_innerPosition == p;
}

bool BufferedStream::Refill(std::uint64_t p) {
    m_direction = NextDirection(m_direction, p, m_windowStart);
    const std::uint64_t back = LookBack(m_direction, m_bufferCapacity, p);
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(m_size, m_bufferCapacity));
    std::uint64_t start = p - back;
    if (start > m_size - length)
        start = m_size - length;
    m_windowStart = start;
    m_windowLength = 0;
    if (!PositionInner(start))
        return false;
    const std::size_t got = m_inner->Read(m_buffer.get(), length);
    m_innerPosition += got;
    m_windowLength = got;
    return got == length;
}

std::size_t BufferedStream::ReadDirect(std::uint8_t* dest, std::size_t n) {
    if (!PositionInner(m_position))
        return 0;
    const std::size_t got = m_inner->Read(dest, n);
    m_innerPosition += got;
    m_position += got;
    return got;
}

std::size_t BufferedStream::Read(void* buffer, std::size_t n) {
    if (m_position >= m_size || n == 0)
        return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_size - m_position));
    auto* dest = static_cast<std::uint8_t*>(buffer);
    std::size_t total = 0;
    while (total < n) {
        const std::size_t got = ReadStep(dest + total, n - total);
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

std::size_t BufferedStream::CopyFromWindow(std::uint8_t* dest, std::size_t n) {
    const std::size_t offset = static_cast<std::size_t>(m_position - m_windowStart);
    const std::size_t count = std::min(n, m_windowLength - offset);
    MemCopy(dest, m_buffer.get() + offset, count);
    m_position += count;
    return count;
}

std::size_t BufferedStream::ReadStep(std::uint8_t* dest, std::size_t n) {
    // While the last mapped block is the content, every read is served from it.
    if (m_mapCurrent) {
        MemCopy(dest, m_maps.back().get() + m_position, n);
        m_position += n;
        return n;
    }

    // The request, or its part up to the window's end, lies in the window.
    if (InWindow(m_position))
        return CopyFromWindow(dest, n);

    // The request starts before the window and ends inside it. The part from the window's start
    // is copied first; the part before it is a request of its own (which may move the window).
    if (m_windowLength > 0 && m_position < m_windowStart && m_windowStart - m_position < n &&
        m_position + n <= WindowEnd()) {
        const std::size_t head = static_cast<std::size_t>(m_windowStart - m_position);
        const std::size_t tail = n - head;
        MemCopy(dest + head, m_buffer.get(), tail);
        const std::size_t got = Read(dest, head);
        if (got < head)
            return got;  // the copied tail is not delivered: the bytes before it are missing
        m_position += tail;
        return n;
    }

    // The window's storage on first need.
    if (!m_buffer) {
        m_buffer.reset(static_cast<std::uint8_t*>(MemAlloc(kWindowCapacity)));
        if (!m_buffer)
            return 0;
        m_bufferCapacity = kWindowCapacity;
        m_windowLength = 0;
    }

    // Large requests bypass the window.
    if (n > m_bufferCapacity / 4 * 3)
        return ReadDirect(dest, n);

    // Refill around the position and serve what the window holds.
    Refill(m_position);
    return InWindow(m_position) ? CopyFromWindow(dest, n) : 0;
}

std::size_t BufferedStream::Write(const void* buffer, std::size_t n) {
    if (n == 0)
        return 0;
    m_mapCurrent = false;  // mapped blocks keep their bytes; reads now come from the window again
    // A write that overlaps the window cuts the window at the write position.
    const bool overlaps = m_windowLength > 0 && m_position < WindowEnd() &&
                          (m_position >= m_windowStart || m_windowStart - m_position < n);
    if (overlaps)
        m_windowLength = m_position >= m_windowStart ? static_cast<std::size_t>(m_position - m_windowStart) : 0;
    if (!PositionInner(m_position))
        return 0;
    const std::size_t written = m_inner->Write(buffer, n);
    if (written < n)
        m_innerPosition = m_inner->Tell();  // after a failure, believe the inner stream itself
    else
        m_innerPosition += written;
    m_position += written;
    if (m_innerPosition > m_size)
        m_size = m_innerPosition;
    if (m_position > m_size)
        m_size = m_position;
    return written;
}

std::uint64_t BufferedStream::Seek(std::int64_t offset, int whence) {
    switch (whence) {
        case kSeekSet: m_position = ClampedOffset(0, offset, m_size); break;
        case kSeekCur: m_position = ClampedOffset(m_position, offset, m_size); break;
        case kSeekEnd: m_position = ClampedOffset(m_size, offset, m_size); break;
        default: break;
    }
    return m_position;
}

const std::uint8_t* BufferedStream::Map() {
    if (m_mapCurrent)
        return m_maps.back().get();
    // The content must fit in memory: refused when the 64-bit size does not fit in size_t.
    if (m_size > std::numeric_limits<std::size_t>::max() - 1)
        return nullptr;
    const std::size_t length = static_cast<std::size_t>(m_size);
    Block block(static_cast<std::uint8_t*>(MemAlloc(std::max<std::size_t>(length, 1))));
    if (!block)
        return nullptr;
    if (!PositionInner(0))
        return nullptr;
    const std::size_t got = m_inner->Read(block.get(), length);
    m_innerPosition += got;
    if (got != length)
        return nullptr;
    try {
        m_maps.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The window's storage is given up (the mapped block replaces it) and the window emptied.
    m_buffer.reset();
    m_bufferCapacity = 0;
    m_windowLength = 0;
    m_direction = 1.0f;
    m_mapCurrent = true;
    return m_maps.back().get();
}
