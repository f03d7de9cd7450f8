/*
 * Base behaviours of Stream, built only on the pure virtual Read, Seek and Tell, plus free helpers
 * for naming, releasing and clamping positions. Size moves to the end and restores the caller's
 * position, and ReadByte and ReadU32 turn short reads into fixed fallback values.
 */
#include "foundation/base/stream.h"

#include <new>

#include "foundation/base/buffered_stream.h"

Stream::~Stream() = default;

// When NewBufferedStream returns null, the caller keeps using this same stream, which it still
// owns.
Stream* Stream::Buffered() {
    BufferedStream* buffered = NewBufferedStream(this);
    return buffered ? static_cast<Stream*>(buffered) : this;
}

std::uint64_t Stream::Size() {
    const std::uint64_t position = Tell();
    const std::uint64_t end = SeekToEnd();
    SeekTo(position);
    // The value is the end position from SeekToEnd, taken before SeekTo restores the old position.
    return end;
}

bool Stream::Truncate() { return false; }

Str Stream::GetName() { return Str(); }

bool Stream::Flush() { return true; }

std::uint64_t Stream::SeekTo(std::uint64_t p) {
    // Positions beyond INT64_MAX cannot be named by a signed offset; they are clamped to it (every stream
    // clamps to its end anyway).
    const std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX);
    return Seek(static_cast<std::int64_t>(p > limit ? limit : p), kSeekSet);
}

int Stream::ReadByte() {
    std::uint8_t byte = 0;
    // A short read counts the same as the end, so an error also gives -1.
    return Read(&byte, 1) == 1 ? byte : -1;
}

std::uint32_t Stream::ReadU32() {
    std::uint32_t value = 0;
    // The bytes are taken in native order.
    return Read(&value, sizeof value) == sizeof value ? value : 0;
}

Str GetStreamName(Stream* stream) { return stream ? stream->GetName() : Str(); }

void ReleaseStream(Stream*& stream) {
    if (stream) {
        stream->Release();
        stream = nullptr;
    }
}

// With base 10, limit 100: offset -15 gives 0, and offset 95 gives 100, because 95 >= 100 - 10.
// Clamping base first keeps limit - base from wrapping, and comparing against it avoids
// overflowing base + forward.
std::uint64_t ClampedOffset(std::uint64_t base, std::int64_t offset, std::uint64_t limit) {
    if (base > limit)
        base = limit;
    if (offset < 0) {
        // The magnitude in unsigned arithmetic: correct for INT64_MIN as well.
        const std::uint64_t back = 0 - static_cast<std::uint64_t>(offset);
        return back >= base ? 0 : base - back;
    }
    const std::uint64_t forward = static_cast<std::uint64_t>(offset);
    return forward >= limit - base ? limit : base + forward;
}
