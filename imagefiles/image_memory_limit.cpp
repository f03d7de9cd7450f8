/*
 * Holds the process-wide limit on an open image's pixel bytes and builds the out-of-memory
 * message. Sizes are computed in 64 bits with a checked multiplication, so an oversized header
 * gives nullopt instead of a wrapped small number.
 */
#include "imagefiles/image_memory_limit.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <wx/log.h>
#include <wx/string.h>

#include "foundation/base/memory.h"
#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"

namespace {

// A relaxed atomic is enough because the limit is a lone setting that orders no other data.
std::atomic<std::uint64_t> g_imageMemoryLimit{kDefaultImageMemoryLimit};

}  // namespace

std::uint64_t GetImageMemoryLimit() { return g_imageMemoryLimit.load(std::memory_order_relaxed); }

void SetImageMemoryLimit(std::uint64_t bytes) { g_imageMemoryLimit.store(bytes, std::memory_order_relaxed); }

std::optional<std::uint64_t> DecodedImageBytes(std::uint32_t width, std::uint32_t height, PixelFormat type) {
    const std::uint64_t rowBytes = BytesForPixels(PixelFormatBits(type), width);
    // For example, 100000 x 100000 at 32 bits is 400000 bytes a row times 100000 rows, or 40 GB,
    // well beyond the default 4 GiB.
    const auto bytes = CheckedMultiply(rowBytes, height);
    if (!bytes)
        return std::nullopt;
    return *bytes;
}

bool ImageFitsMemoryLimit(std::uint32_t width, std::uint32_t height, PixelFormat type) {
    const auto bytes = DecodedImageBytes(width, height, type);
    return bytes && *bytes <= GetImageMemoryLimit();
}

Str OutOfMemoryMessage(std::uint32_t width, std::uint32_t height, PixelFormat type) {
    return OutOfMemoryMessageFor(EstimateImageBytes(width, height, type), width, height);
}

void LogOutOfMemory(std::uint32_t width, std::uint32_t height, PixelFormat type) noexcept {
    try {
        wxLogError("%s", wxString::FromUTF8(OutOfMemoryMessage(width, height, type).c_str()));
    } catch (const std::bad_alloc&) {
        // The failure that called for the message stands without it.
    }
}

Str OutOfMemoryMessageFor(std::optional<std::uint64_t> bytes, std::uint32_t width, std::uint32_t height) {
    // FormatByteSize takes a signed count, so an unknown size, or one larger than the largest
    // int64, is shown as that largest value.
    constexpr std::uint64_t kLargestCount = std::numeric_limits<std::int64_t>::max();
    const wxString size =
        FormatByteSize(static_cast<std::int64_t>(std::min(bytes.value_or(kLargestCount), kLargestCount)));
    const wxString text =
        wxString::Format(Translate("Out of memory (allocating %s, %u x %u pixels)"), size, width, height);
    return Str(text.utf8_str().data());
}
