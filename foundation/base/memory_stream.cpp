/*
 * A stream over one block of bytes, either its own or the caller's. Write calls Grow when it runs
 * past the size, and Grow copies the content into a new block that the stream owns from then on;
 * the destructor frees only such a block. Read, Seek and Truncate work on the content in place.
 */
#include "foundation/base/memory_stream.h"

#include <algorithm>
#include <limits>
#include <new>

#include "foundation/base/memory.h"

MemoryStream* NewMemoryStream() { return new (std::nothrow) MemoryStream(); }

MemoryStream* NewMemoryStreamOn(void* data, std::size_t size) {
    auto* stream = new (std::nothrow) MemoryStream();
    if (!stream)
        return nullptr;
    stream->m_mode = MemoryStream::kOverCallerMemory;
    stream->m_data = static_cast<std::uint8_t*>(data);
    // With null data the capacity is 0, so the first write allocates a block of the stream's own.
    stream->m_capacity = data ? size : 0;
    stream->m_size = stream->m_capacity;
    return stream;
}

MemoryStream::~MemoryStream() {
    if (m_owned)
        MemFree(m_data);
}

void MemoryStream::Release() { delete this; }

std::size_t MemoryStream::NextCapacity(std::size_t n) {
    // Doubling from 4096 stops at the first capacity that holds n; when the next doubling would pass
    // SIZE_MAX the capacity is n itself, so the loop always ends (at most 64 steps) and never wraps.
    std::size_t capacity = kFirstCapacity;
    while (capacity < n) {
        if (capacity > std::numeric_limits<std::size_t>::max() / 2)
            return n;
        capacity *= 2;
    }
    return capacity;
}

bool MemoryStream::Grow(std::size_t n) {
    if (n <= m_capacity)
        return true;
    const std::size_t capacity = NextCapacity(n);
    auto* block = static_cast<std::uint8_t*>(MemAlloc(capacity));
    if (!block)
        return false;
    // Skips the copy for a growable stream that was never written, whose data is still null.
    if (m_size > 0)
        MemCopy(block, m_data, m_size);
    if (m_owned)
        MemFree(m_data);
    m_data = block;
    m_capacity = capacity;
    m_owned = true;
    return true;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t n) {
    // Write and Truncate leave the position no greater than the size, so this difference does not
    // wrap.
    const std::size_t count = std::min(n, m_size - m_position);
    if (count == 0)
        return 0;
    MemCopy(buffer, m_data + m_position, count);
    m_position += count;
    return count;
}

std::size_t MemoryStream::Write(const void* buffer, std::size_t n) {
    if (n == 0)
        return 0;
    const auto end = CheckedAdd(m_position, n);
    // A position plus n past SIZE_MAX writes nothing and returns 0.
    if (!end)
        return 0;
    if (*end > m_size) {
        if (!Grow(*end))
            return 0;
        m_size = *end;
    }
    // MemMove because the source may lie inside the stream's own content, for example a pointer
    // from Map().
    MemMove(m_data + m_position, buffer, n);
    m_position = *end;
    return n;
}

bool MemoryStream::Truncate() {
    m_size = m_position;
    return true;
}

std::uint64_t MemoryStream::Seek(std::int64_t offset, int whence) {
    switch (whence) {
        case kSeekSet: m_position = static_cast<std::size_t>(ClampedOffset(0, offset, m_size)); break;
        case kSeekCur: m_position = static_cast<std::size_t>(ClampedOffset(m_position, offset, m_size)); break;
        case kSeekEnd: m_position = static_cast<std::size_t>(ClampedOffset(m_size, offset, m_size)); break;
        // An unknown whence leaves the position where it was.
        default: break;
    }
    return m_position;
}
