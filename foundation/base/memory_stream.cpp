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
    stream->mode_ = MemoryStream::kOverCallerMemory;
    stream->data_ = static_cast<std::uint8_t*>(data);
    stream->capacity_ = data ? size : 0;
    stream->size_ = stream->capacity_;
    return stream;
}

MemoryStream::~MemoryStream() {
    if (owned_)
        MemFree(data_);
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
    if (n <= capacity_)
        return true;
    const std::size_t capacity = NextCapacity(n);
    auto* block = static_cast<std::uint8_t*>(MemAlloc(capacity));
    if (!block)
        return false;
    if (size_ > 0)
        MemCopy(block, data_, size_);
    if (owned_)
        MemFree(data_);
    data_ = block;
    capacity_ = capacity;
    owned_ = true;
    return true;
}

std::size_t MemoryStream::Read(void* buffer, std::size_t n) {
    const std::size_t count = std::min(n, size_ - position_);
    if (count == 0)
        return 0;
    MemCopy(buffer, data_ + position_, count);
    position_ += count;
    return count;
}

std::size_t MemoryStream::Write(const void* buffer, std::size_t n) {
    if (n == 0)
        return 0;
    const auto end = CheckedAdd(position_, n);
    if (!end)
        return 0;
    if (*end > size_) {
        if (!Grow(*end))
            return 0;
        size_ = *end;
    }
    MemMove(data_ + position_, buffer, n);
    position_ = *end;
    return n;
}

bool MemoryStream::Truncate() {
    size_ = position_;
    return true;
}

std::uint64_t MemoryStream::Seek(std::int64_t offset, int whence) {
    switch (whence) {
        case kSeekSet: position_ = static_cast<std::size_t>(ClampedOffset(0, offset, size_)); break;
        case kSeekCur: position_ = static_cast<std::size_t>(ClampedOffset(position_, offset, size_)); break;
        case kSeekEnd: position_ = static_cast<std::size_t>(ClampedOffset(size_, offset, size_)); break;
        default: break;
    }
    return position_;
}
