// The units the user picks in the size and information panels. The application keeps them and stores them
// with its settings; the panels only hand them over through this interface.
#pragma once

#include "foundation/units/measure_unit.h"

class ChosenUnits {
public:
    virtual ~ChosenUnits() = default;

    // The output size panel's pixel, print and resolution units.
    virtual void SetPixelUnit(MeasureUnit unit) = 0;
    virtual void SetPrintUnit(MeasureUnit unit) = 0;
    virtual void SetDensityUnit(MeasureUnit unit) = 0;
    // The original-image information's print and resolution units.
    virtual void SetOriginalPrintUnit(MeasureUnit unit) = 0;
    virtual void SetOriginalDensityUnit(MeasureUnit unit) = 0;
};
