// The arithmetic of a value setting's slider: positions 0 to 100 stand for the values 0 to the setting's
// maximum (the minimum only limits the typed value). Computed in single precision, as the settings are
// floats.
#pragma once

#include <wx/string.h>

inline constexpr int kSliderPositions = 100;

// trunc(100 x value / maximum), kept within 0 to 100; 0 when the maximum is not above 0.
int SliderPositionForValue(double value, double maximum);
// trunc(maximum) x position / 100.
double SliderValueForPosition(int position, double maximum);
// A tick every trunc(100 / maximum) positions, but no closer than 5 (5 when the maximum is not above 0).
int SliderTickFrequency(double maximum);
// A bound as the texts beside the slider show it: no decimals.
wxString SliderBoundText(double bound);
