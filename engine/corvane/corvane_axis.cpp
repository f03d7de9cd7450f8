/*
 * Works out one axis's sampling in phase units: the first target pixel's centre and a per-pixel
 * step that keeps extra fraction bits, which At shifts away after multiplying by the index.
 */
#include "engine/corvane/corvane_axis.h"

#include "engine/corvane/corvane_fixed_point.h"

CorvaneAxis::CorvaneAxis(float sourceStart, float sourceSize, std::int32_t targetSize, std::int32_t phaseShift)
    : m_extraBits(phaseShift - kSpareShift) {
    const auto phases = static_cast<float>(std::int64_t{1} << phaseShift);
    // For example, start 0 and size 4 into 2 target pixels gives (2 - 1) * 0.5 = 0.5.
    const double firstCentre =
        sourceStart + (static_cast<double>(sourceSize / static_cast<float>(targetSize)) - 1.0) * 0.5;
    m_origin = static_cast<std::int64_t>(RoundHalfAwayFromZero(static_cast<double>(phases) * firstCentre));
    const auto span = static_cast<std::int64_t>(RoundHalfAwayFromZero(sourceSize * phases));
    m_step = ScaleUp(span, m_extraBits) / targetSize;
}
