// The ICC profile of a PNG file, taken from its iCCP chunk by the reader itself. libpng would inflate every
// iCCP chunk it meets, each replacing the profile before it; a file of a thousand chunks, each inflating to
// megabytes, kept it busy for minutes. The reader keeps the first chunk as stored and inflates
// only that one, never past a bound: the chunks after it cost no more than their reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PngIccProfile {
    std::string name;
    std::vector<std::uint8_t> data;
};

// The profile an iCCP chunk's data holds (its name, a compression byte, the deflated profile) for an image of
// grey or colour pixels; none when the chunk is damaged before the profile's last byte, holds no ICC profile
// of those pixels, or states a profile larger than largestBytes, which is then not inflated at all.
std::optional<PngIccProfile> ProfileOfIccChunk(const std::uint8_t* data, std::size_t size, bool grey,
                                               std::size_t largestBytes);
