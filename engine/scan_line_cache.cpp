#include "engine/scan_line_cache.h"

#include <algorithm>

#include "foundation/base/memory.h"

void ScanLineCache::BlockDeleter::operator()(std::uint8_t* block) const { MemFree(block); }

bool ScanLineCache::FetchLines(std::int64_t first, std::size_t lineBytes, std::int32_t count) {
    if (count <= 0 || !Reserve(lineBytes, count)) {
        Invalidate();
        return false;
    }
    if (count_ > 0 && first == firstLine_)
        return true;
    const std::int64_t oldFirst = firstLine_;
    const std::int64_t oldEnd = oldFirst + count_;
    const bool held = count_ > 0;
    firstLine_ = first;
    lineBytes_ = lineBytes;
    count_ = count;
    const auto inOldBand = [&](std::int64_t line) { return held && line >= oldFirst && line < oldEnd; };
    if (inOldBand(first))
        MoveDown(static_cast<std::int32_t>(first - oldFirst));
    else if (inOldBand(first + count))
        MoveUp(static_cast<std::int32_t>(oldFirst - first));
    else {
        PointAtRowArea();
        ReadBandLines(0, count);
    }
    return true;
}

void ScanLineCache::Invalidate() { count_ = 0; }

void ScanLineCache::FreeBuffer() {
    Invalidate();
    buffer_.reset();
    bufferSize_ = 0;
    rowTable_ = scratchTable_ = nullptr;
    rowArea_ = nullptr;
}

// Makes the block big enough for the band; a band of another shape starts empty.
bool ScanLineCache::Reserve(std::size_t lineBytes, std::int32_t count) {
    const auto perLine = CheckedAdd(lineBytes, 2 * sizeof(std::uint8_t*));
    const auto needed = perLine ? CheckedMultiply(*perLine, count) : std::nullopt;
    if (!needed)
        return false;
    if (!buffer_ || bufferSize_ < *needed) {
        FreeBuffer();
        buffer_.reset(static_cast<std::uint8_t*>(MemAlloc(*needed)));
        if (!buffer_)
            return false;
        bufferSize_ = *needed;
    } else if (lineBytes != lineBytes_ || count != count_) {
        Invalidate();
    }
    rowTable_ = reinterpret_cast<std::uint8_t**>(buffer_.get());
    scratchTable_ = rowTable_ + count;
    rowArea_ = reinterpret_cast<std::uint8_t*>(scratchTable_ + count);
    return true;
}

void ScanLineCache::PointAtRowArea() {
    for (std::int32_t i = 0; i < count_; ++i)
        rowTable_[i] = rowArea_ + static_cast<std::size_t>(i) * lineBytes_;
}

// The band moved up by shift lines: the kept rows move down the table, the rows that fell out at the bottom
// take the new lines at the top.
void ScanLineCache::MoveUp(std::int32_t shift) {
    const std::int32_t kept = count_ - shift;
    std::copy_n(rowTable_, count_, scratchTable_);
    std::copy_n(scratchTable_, kept, rowTable_ + shift);
    std::copy_n(scratchTable_ + kept, shift, rowTable_);
    ReadBandLines(0, shift);
}

// The band moved down by shift lines: the kept rows move up the table, the rows that fell out at the top
// take the new lines at the bottom.
void ScanLineCache::MoveDown(std::int32_t shift) {
    const std::int32_t kept = count_ - shift;
    std::copy_n(rowTable_, count_, scratchTable_);
    std::copy_n(scratchTable_ + shift, kept, rowTable_);
    std::copy_n(scratchTable_, shift, rowTable_ + kept);
    ReadBandLines(kept, count_);
}

void ScanLineCache::ReadBandLines(std::int32_t from, std::int32_t to) {
    for (std::int32_t i = from; i < to; ++i)
        ReadLine(firstLine_ + i, rowTable_[i]);
}
