#include "app/core/method/slider_scale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinTickFrequency = 5;

}  // namespace

int SliderPositionForValue(double value, double maximum) {
    if (!(maximum > 0.0))
        return 0;
    const float position = std::trunc(float(kSliderPositions) * float(value) / float(maximum));
    // Also keeps NaN and values far beyond the maximum from reaching the int conversion.
    if (!(position > 0.0f))
        return 0;
    return position < float(kSliderPositions) ? int(position) : kSliderPositions;
}

double SliderValueForPosition(int position, double maximum) {
    return std::trunc(float(maximum)) * float(position) / float(kSliderPositions);
}

int SliderTickFrequency(double maximum) {
    if (!(maximum > 0.0))
        return kMinTickFrequency;
    const float frequency = std::trunc(float(kSliderPositions) / float(maximum));
    return frequency > float(kSliderPositions) ? kSliderPositions : std::max(kMinTickFrequency, int(frequency));
}

wxString SliderBoundText(double bound) { return wxString::Format("%.0f", bound); }
