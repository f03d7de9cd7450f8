#include "imagefiles/pixel_type_choice.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Cost of storing a source of one colour model (row) in a candidate of another (column), both in the order
// paletted, grey, grey with alpha, RGB, BGR, ARGB, CMYK.
constexpr std::array<std::array<std::uint32_t, 7>, 7> kModelCost{{
    {9, 3, 4, 0, 0, 1, 5},
    {9, 0, 1, 2, 2, 3, 5},
    {9, 2, 0, 3, 3, 1, 5},
    {9, 4, 5, 0, 0, 1, 3},
    {9, 4, 5, 0, 0, 2, 3},
    {9, 5, 4, 1, 2, 0, 3},
    {9, 4, 5, 1, 3, 2, 0},
}};

// Formats without a colour model cost this much against any other.
constexpr std::uint32_t kNoModelCost = 999;

std::uint32_t ModelCost(PixelFormat source, PixelFormat candidate) {
    const ColourModel from = PixelFormatModel(source);
    const ColourModel to = PixelFormatModel(candidate);
    if (from == kColourModelNone || to == kColourModelNone)
        return kNoModelCost;
    return kModelCost[from - 1][to - 1];
}

// The depth part of the cost: bits per channel gained, or lost plus 256, so that any loss weighs more.
std::uint32_t DepthCost(PixelFormat source, PixelFormat candidate) {
    const int difference =
        static_cast<int>(PixelFormatBitsPerChannel(candidate)) - static_cast<int>(PixelFormatBitsPerChannel(source));
    return static_cast<std::uint32_t>(difference < 0 ? difference + 256 : difference);
}

std::uint32_t Cost(PixelFormat source, PixelFormat candidate) {
    return (ModelCost(source, candidate) << 16) + DepthCost(source, candidate);
}

}  // namespace

PixelFormat ChooseBestPixelType(std::span<const PixelFormat> candidates, PixelFormat source) {
    if (std::ranges::find(candidates, source) != candidates.end())
        return source;
    // min_element keeps the first of equal elements, which is the tie rule.
    return *std::ranges::min_element(candidates, {}, [source](PixelFormat c) { return Cost(source, c); });
}
