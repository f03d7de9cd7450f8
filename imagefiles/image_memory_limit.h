// The memory an open image may take. Readers refuse, before they allocate anything, an image whose open
// would exceed it (ImageOpenMemory counts what an open holds), so that a hostile header cannot make the
// program exhaust its memory.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/base/pixel_format.h"
#include "foundation/base/str.h"

// The default limit: 4 GiB of pixels.
inline constexpr std::uint64_t kDefaultImageMemoryLimit = std::uint64_t{4} << 30;

// The limit in bytes of pixels; the application may change it.
std::uint64_t GetImageMemoryLimit();
void SetImageMemoryLimit(std::uint64_t bytes);

// Height times the unpadded bytes of a row in the given type; nullopt when that does not fit in size_t.
std::optional<std::uint64_t> DecodedImageBytes(std::uint32_t width, std::uint32_t height, PixelFormat type);
// True when the image's pixels can be computed and stay within the limit.
bool ImageFitsMemoryLimit(std::uint32_t width, std::uint32_t height, PixelFormat type);
// The translated "Out of memory (allocating %s, %u x %u pixels)" with the estimated size of the image.
Str OutOfMemoryMessage(std::uint32_t width, std::uint32_t height, PixelFormat type);
// The same message with a size of the caller's (nullopt: more than can be counted).
Str OutOfMemoryMessageFor(std::optional<std::uint64_t> bytes, std::uint32_t width, std::uint32_t height);
// Logs OutOfMemoryMessage as an error, for an allocation the system refused (std::bad_alloc); logs nothing when
// not even the message can be made.
void LogOutOfMemory(std::uint32_t width, std::uint32_t height, PixelFormat type) noexcept;
