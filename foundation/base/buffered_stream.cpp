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

BufferedStream::BufferedStream(Stream* inner) : inner_(inner) {
    size_ = inner_->Size();
    innerPosition_ = std::min(inner_->Tell(), size_);
    position_ = innerPosition_;
}

BufferedStream::~BufferedStream() { inner_->Release(); }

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
    if (innerPosition_ == p)
        return true;
    innerPosition_ = inner_->SeekTo(p);
    return innerPosition_ == p;
}

bool BufferedStream::Refill(std::uint64_t p) {
    direction_ = NextDirection(direction_, p, windowStart_);
    const std::uint64_t back = LookBack(direction_, bufferCapacity_, p);
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(size_, bufferCapacity_));
    std::uint64_t start = p - back;
    if (start > size_ - length)
        start = size_ - length;
    windowStart_ = start;
    windowLength_ = 0;
    if (!PositionInner(start))
        return false;
    const std::size_t got = inner_->Read(buffer_.get(), length);
    innerPosition_ += got;
    windowLength_ = got;
    return got == length;
}

std::size_t BufferedStream::ReadDirect(std::uint8_t* dest, std::size_t n) {
    if (!PositionInner(position_))
        return 0;
    const std::size_t got = inner_->Read(dest, n);
    innerPosition_ += got;
    position_ += got;
    return got;
}

std::size_t BufferedStream::Read(void* buffer, std::size_t n) {
    if (position_ >= size_ || n == 0)
        return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - position_));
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
    const std::size_t offset = static_cast<std::size_t>(position_ - windowStart_);
    const std::size_t count = std::min(n, windowLength_ - offset);
    MemCopy(dest, buffer_.get() + offset, count);
    position_ += count;
    return count;
}

std::size_t BufferedStream::ReadStep(std::uint8_t* dest, std::size_t n) {
    // While the last mapped block is the content, every read is served from it.
    if (mapCurrent_) {
        MemCopy(dest, maps_.back().get() + position_, n);
        position_ += n;
        return n;
    }

    // The request, or its part up to the window's end, lies in the window.
    if (InWindow(position_))
        return CopyFromWindow(dest, n);

    // The request starts before the window and ends inside it. The part from the window's start
    // is copied first; the part before it is a request of its own (which may move the window).
    if (windowLength_ > 0 && position_ < windowStart_ && windowStart_ - position_ < n && position_ + n <= WindowEnd()) {
        const std::size_t head = static_cast<std::size_t>(windowStart_ - position_);
        const std::size_t tail = n - head;
        MemCopy(dest + head, buffer_.get(), tail);
        const std::size_t got = Read(dest, head);
        if (got < head)
            return got;  // the copied tail is not delivered: the bytes before it are missing
        position_ += tail;
        return n;
    }

    // The window's storage on first need.
    if (!buffer_) {
        buffer_.reset(static_cast<std::uint8_t*>(MemAlloc(kWindowCapacity)));
        if (!buffer_)
            return 0;
        bufferCapacity_ = kWindowCapacity;
        windowLength_ = 0;
    }

    // Large requests bypass the window.
    if (n > bufferCapacity_ / 4 * 3)
        return ReadDirect(dest, n);

    // Refill around the position and serve what the window holds.
    Refill(position_);
    return InWindow(position_) ? CopyFromWindow(dest, n) : 0;
}

std::size_t BufferedStream::Write(const void* buffer, std::size_t n) {
    if (n == 0)
        return 0;
    mapCurrent_ = false;  // mapped blocks keep their bytes; reads now come from the window again
    // A write that overlaps the window cuts the window at the write position.
    const bool overlaps =
        windowLength_ > 0 && position_ < WindowEnd() && (position_ >= windowStart_ || windowStart_ - position_ < n);
    if (overlaps)
        windowLength_ = position_ >= windowStart_ ? static_cast<std::size_t>(position_ - windowStart_) : 0;
    if (!PositionInner(position_))
        return 0;
    const std::size_t written = inner_->Write(buffer, n);
    if (written < n)
        innerPosition_ = inner_->Tell();  // after a failure, believe the inner stream itself
    else
        innerPosition_ += written;
    position_ += written;
    if (innerPosition_ > size_)
        size_ = innerPosition_;
    if (position_ > size_)
        size_ = position_;
    return written;
}

std::uint64_t BufferedStream::Seek(std::int64_t offset, int whence) {
    switch (whence) {
        case kSeekSet: position_ = ClampedOffset(0, offset, size_); break;
        case kSeekCur: position_ = ClampedOffset(position_, offset, size_); break;
        case kSeekEnd: position_ = ClampedOffset(size_, offset, size_); break;
        default: break;
    }
    return position_;
}

const std::uint8_t* BufferedStream::Map() {
    if (mapCurrent_)
        return maps_.back().get();
    // The content must fit in memory: refused when the 64-bit size does not fit in size_t.
    if (size_ > std::numeric_limits<std::size_t>::max() - 1)
        return nullptr;
    const std::size_t length = static_cast<std::size_t>(size_);
    Block block(static_cast<std::uint8_t*>(MemAlloc(std::max<std::size_t>(length, 1))));
    if (!block)
        return nullptr;
    if (!PositionInner(0))
        return nullptr;
    const std::size_t got = inner_->Read(block.get(), length);
    innerPosition_ += got;
    if (got != length)
        return nullptr;
    try {
        maps_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The window's storage is given up (the mapped block replaces it) and the window emptied.
    buffer_.reset();
    bufferCapacity_ = 0;
    windowLength_ = 0;
    direction_ = 1.0f;
    mapCurrent_ = true;
    return maps_.back().get();
}
