#include "imagefiles/codecs/png_icc_chunk.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "imagefiles/codecs/byte_order.h"

namespace {

// PNG keywords are 1 to 79 bytes.
constexpr std::size_t kLongestName = 79;
constexpr std::uint8_t kDeflate = 0;
// The fields of an ICC profile's header that tell what it is: its size, the colour space of the data it
// describes, and its signature.
constexpr std::size_t kIccHeaderBytes = 132;
constexpr std::size_t kColourSpaceAt = 16;
constexpr std::size_t kSignatureAt = 36;

// Inflates the start of the stream into out; true when it fills out. What follows is not looked at, as libpng
// does not: a stream cut short after the profile (its checksum missing) or running on past it still gives it.
bool InflateStart(const std::uint8_t* packed, std::size_t packedSize, std::vector<std::uint8_t>& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = static_cast<uInt>(packedSize);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_SYNC_FLUSH);
    const bool filled = stream.avail_out == 0;
    inflateEnd(&stream);
    return filled;
}

}  // namespace

std::optional<PngIccProfile> ProfileOfIccChunk(const std::uint8_t* data, std::size_t size, bool grey,
                                               std::size_t largestBytes) {
    const std::uint8_t* nameEnd = std::find(data, data + std::min(size, kLongestName + 1), 0);
    if (nameEnd == data || nameEnd == data + size || nameEnd == data + kLongestName + 1)
        return std::nullopt;
    const std::uint8_t* method = nameEnd + 1;
    if (method == data + size || *method != kDeflate)
        return std::nullopt;
    const std::uint8_t* packed = method + 1;
    const auto packedSize = static_cast<std::size_t>(data + size - packed);
    // The header first: it states the profile's size, which bounds the inflating of the rest.
    std::vector<std::uint8_t> header(kIccHeaderBytes);
    if (!InflateStart(packed, packedSize, header))
        return std::nullopt;
    const std::uint32_t profileBytes = LoadBig32(header.data());
    const char* colourSpace = grey ? "GRAY" : "RGB ";
    if (profileBytes < kIccHeaderBytes || profileBytes > largestBytes ||
        std::memcmp(&header[kSignatureAt], "acsp", 4) != 0 || std::memcmp(&header[kColourSpaceAt], colourSpace, 4) != 0)
        return std::nullopt;
    PngIccProfile profile{std::string(data, nameEnd), {}};
    profile.data.resize(profileBytes);
    if (!InflateStart(packed, packedSize, profile.data))
        return std::nullopt;
    return profile;
}
