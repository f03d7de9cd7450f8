// A 32-bit hash of a byte run (the preview cache's fingerprint of a document's state).
#pragma once

#include <cstddef>
#include <cstdint>

// Hash of `length` bytes at data: words of four bytes read little-endian while four remain, then single
// bytes; an empty run gives 0. The value is the same on every machine.
std::uint32_t HashBytes(const void* data, std::size_t length);
