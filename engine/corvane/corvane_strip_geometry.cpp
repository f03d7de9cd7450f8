#include "engine/corvane/corvane_strip_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// About 256 KB per plane of four-byte pixels.
constexpr std::uint32_t kPlaneBytesGoal = 262144;
constexpr std::int32_t kMinStripRows = 76;  // 80 once rounded up
constexpr std::int32_t kMaxStripRows = 240;
constexpr std::int32_t kStripRounding = 8;  // the detail pyramid halves the strip three times

// Phases per source pixel without enlargement, and at what scale the vertical enlargement takes over.
constexpr float kBasePhases = 64.0f;
constexpr float kVerticalComparePhases = 16.0f;
constexpr std::int32_t kMaxPhaseShift = 14;
// Far beyond any phase count the shift can hold, and within int32.
constexpr float kPhaseLimit = 1 << 20;

constexpr std::int32_t RoundUpToMultiple(std::int32_t value, std::int32_t step) {
    return (value + step - 1) / step * step;
}

std::int32_t PhasesAt(float scale, float phases) {
    return static_cast<std::int32_t>(std::clamp(phases * scale, 0.0f, kPhaseLimit));
}

}  // namespace

std::int32_t FloorToInt32(float value) { return static_cast<std::int32_t>(std::floor(value)); }

CorvaneStripSize CorvaneStripSizeFor(float sourceWidth, float sourceHeight) {
    const std::int32_t width =
        RoundUpToMultiple(static_cast<std::int32_t>(sourceWidth) + 2 * kStripMargin, kStripRounding);
    // Compared unsigned, as a negative height would be.
    const auto byMemory = kPlaneBytesGoal / (4 * static_cast<std::uint32_t>(width));
    const auto byRegion = static_cast<std::uint32_t>(FloorToInt32(sourceHeight) + 2 * kStripMargin);
    const auto rows = static_cast<std::int32_t>(std::min(byMemory, byRegion));
    return {width, RoundUpToMultiple(std::clamp(rows, kMinStripRows, kMaxStripRows), kStripRounding)};
}

std::int32_t CorvanePhaseShiftFor(float sourceWidth, float sourceHeight, std::int32_t targetWidth,
                                  std::int32_t targetHeight) {
    const float widthScale = static_cast<float>(targetWidth) / sourceWidth;
    const float heightScale = static_cast<float>(targetHeight) / sourceHeight;
    std::int32_t phases = static_cast<float>(targetWidth) <= sourceWidth ? static_cast<std::int32_t>(kBasePhases)
                                                                         : PhasesAt(widthScale, kBasePhases);
    if (PhasesAt(heightScale, kVerticalComparePhases) > phases)
        phases = PhasesAt(heightScale, kBasePhases);
    return std::min(static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(phases))), kMaxPhaseShift);
}
