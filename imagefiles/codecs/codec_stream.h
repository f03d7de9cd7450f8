// Stream helpers of the program's own codecs, which must tell a short file from a complete one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/base/stream.h"

// The bytes between the position and the end.
inline std::uint64_t BytesLeft(Stream& stream) {
    const std::uint64_t position = stream.Tell();
    const std::uint64_t size = stream.Size();
    return size > position ? size - position : 0;
}

// Seeks to an absolute position; false when the stream could not get there (streams clamp to their ends).
inline bool SeekExactly(Stream& stream, std::uint64_t position) { return stream.SeekTo(position) == position; }

// Reads exactly count bytes; false when the stream ends first.
inline bool ReadExactly(Stream& stream, void* buffer, std::size_t count) { return stream.Read(buffer, count) == count; }
