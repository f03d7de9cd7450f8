#include "imagefiles/codecs/tiff_photoshop.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "imagefiles/codecs/byte_order.h"

namespace {

constexpr std::uint16_t kResolutionInfo = 1005;
// Horizontal resolution at 0, its display unit at 4, vertical resolution at 8, its unit at 12.
constexpr std::size_t kResolutionInfoBytes = 16;
constexpr std::size_t kHorizontalOffset = 0;
constexpr std::size_t kVerticalOffset = 8;

// A resolution as 16.16 fixed point; nothing for one that the signed field cannot hold.
std::optional<std::uint32_t> FixedPoint(double resolution) {
    const double scaled = std::round(resolution * 65536.0);
    if (!(scaled > 0.0 && scaled <= 2147483647.0))
        return std::nullopt;
    return static_cast<std::uint32_t>(scaled);
}

void StoreResolution(std::uint8_t* field, double resolution) {
    if (const auto fixed = FixedPoint(resolution))
        StoreBig32(field, *fixed);
}

}  // namespace

std::vector<std::uint8_t> WithPhotoshopResolution(std::span<const std::uint8_t> block, double xResolution,
                                                  double yResolution) {
    std::vector<std::uint8_t> result(block.begin(), block.end());
    const std::size_t size = result.size();
    std::size_t position = 0;
    // Each resource: "8BIM", a 16-bit id, a name (length byte and text, padded to an even length), a 32-bit
    // data size and the data, padded to an even length. The walk stops where the blocks stop making sense.
    while (size - position >= 7 && std::memcmp(&result[position], "8BIM", 4) == 0) {
        const std::uint16_t id = static_cast<std::uint16_t>(result[position + 4] << 8 | result[position + 5]);
        const std::size_t nameBytes = (std::size_t{result[position + 6]} + 2) & ~std::size_t{1};
        position += 6;
        if (size - position < nameBytes + 4)
            break;
        position += nameBytes;
        const std::uint32_t dataSize = LoadBig32(&result[position]);
        position += 4;
        if (dataSize > size - position)
            break;
        if (id == kResolutionInfo && dataSize >= kResolutionInfoBytes) {
            StoreResolution(&result[position + kHorizontalOffset], xResolution);
            StoreResolution(&result[position + kVerticalOffset], yResolution);
        }
        position += dataSize;
        if (dataSize % 2 != 0 && position < size)
            ++position;
    }
    return result;
}
