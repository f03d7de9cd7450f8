#include "imagefiles/codecs/tiff_photoshop.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One image resource: "8BIM", the id, an empty name (length byte and pad byte), the size and the data.
Bytes Resource(std::uint16_t id, const Bytes& data) {
    Bytes bytes{'8', 'B', 'I', 'M', static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), 0, 0};
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(size >> shift));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        bytes.push_back(0);
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Resolution information: 72 dpi shown in pixels per centimetre (unit 2), width and height units 1.
const Bytes kResolutionInfo72{0, 72, 0, 0, 0, 2, 0, 1, 0, 72, 0, 0, 0, 2, 0, 1};
// The same at 300 x 150.5 dpi: the fixed-point values change, the display units stay.
const Bytes kResolutionInfoRewritten{0x01, 0x2C, 0, 0, 0, 2, 0, 1, 0, 0x96, 0x80, 0, 0, 2, 0, 1};

TEST(PhotoshopResolution, FollowsTheImageInPixelsPerInchWhateverTheDisplayUnit) {
    const Bytes other = Resource(1036, {1, 2, 3});
    EXPECT_EQ(WithPhotoshopResolution(Joined({other, Resource(1005, kResolutionInfo72)}), 300, 150.5),
              Joined({other, Resource(1005, kResolutionInfoRewritten)}));
}

TEST(PhotoshopResolution, LeavesEverythingElseAsItIs) {
    const Bytes shortInfo(kResolutionInfo72.begin(), kResolutionInfo72.begin() + 12);
    const Bytes truncated = [] {
        Bytes bytes = Resource(1005, kResolutionInfo72);
        bytes.resize(bytes.size() - 1);  // the data reaches past the end
        return bytes;
    }();
    const Bytes notPhotoshop = Joined({Bytes{'8', 'B', 'I', 'X'}, Resource(1005, kResolutionInfo72)});
    for (const Bytes& block : {Resource(1036, {1, 2, 3}), Resource(1005, shortInfo), truncated, notPhotoshop,
                               Bytes{'8', 'B', 'I', 'M', 3}, Bytes{}})
        EXPECT_EQ(WithPhotoshopResolution(block, 300, 300), block);
    // A resolution the 16.16 field cannot hold leaves the field alone.
    const Bytes info = Resource(1005, kResolutionInfo72);
    EXPECT_EQ(WithPhotoshopResolution(info, 40000, -1), info);
}

}  // namespace
