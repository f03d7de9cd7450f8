// The requested output size of a document: six size slots, each a value in its own unit, and a size mode.
// The pixel size, print size and resolution of the output are worked out from the request, the input's
// size (after crop and quarter turns) and its resolution whenever they are needed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/units/measure_unit.h"

enum SizeSlot : int {
    kSlotWidth = 0,
    kSlotHeight = 1,
    kSlotPrintWidth = 2,
    kSlotPrintHeight = 3,
    kSlotXResolution = 4,
    kSlotYResolution = 5,
    kSizeSlotCount = 6,
};

enum SizeMode : std::uint8_t {
    kSizeModeBoth = 0,  // both dimensions as requested (the aspect may change), or a resolution alone
    kSizeModeWidthDrives = 1,  // the height follows the input's aspect ratio
    kSizeModeHeightDrives = 2,  // the width follows the input's aspect ratio
    kSizeModeFree = 3,  // each dimension as requested, a missing one scaled with the resolution
};

// What the computation needs of the input: its pixel size after crop and quarter turns, and its horizontal
// resolution in dpi.
struct InputSize {
    double width;
    double height;
    double xResolution;
};

// The output pixel size (clamped to 1..kMaxSizeValue) and resolution in dpi.
struct ComputedSize {
    double width;
    double height;
    double resolution;
};

class OutputSize {
public:
    // The largest value any size may reach.
    static constexpr double kMaxSizeValue = 1e6;

    // A pixel count within 1..kMaxSizeValue: below 1 or not a number gives 1, above the largest the largest.
    static double ClampPixels(double value);

    // All slots unset, mode SizeModeFree.
    OutputSize() { ClearSizes(); }

    // Stores the value, and the unit unless it is UnitNotSet (the slot then keeps its old unit).
    void SetSize(int slot, double value, MeasureUnit unit);
    double GetSizeValue(int slot) const { return m_values[Index(slot)]; }
    MeasureUnit GetSizeUnit(int slot) const { return m_units[Index(slot)]; }
    void SetSizeUnit(int slot, MeasureUnit unit) { m_units[Index(slot)] = unit; }
    // The one test of a requested size: a value of 0 or more (unset slots hold -1).
    bool IsSizeSet(int slot) const { return GetSizeValue(slot) >= 0; }
    // The slot's unit byte names a unit.
    bool IsSlotSet(int slot) const { return IsValidUnit(GetSizeUnit(slot)); }
    void ClearSize(int slot);
    void ClearSizes();
    // Clears the other's slots, then copies every set slot.
    void CopySizesTo(OutputSize& other) const;

    SizeMode GetSizeMode() const { return m_mode; }
    void SetSizeMode(SizeMode mode) { m_mode = mode; }
    bool IsSizeModeConstrained() const { return m_mode < kSizeModeFree; }
    // Off: mode SizeModeBoth. On: the dimension of the last edited slot drives, the other one's requests are
    // cleared.
    void SetKeepAspectRatio(bool on, int lastEditedSlot);

    // For a quarter turn: exchanges the horizontal and vertical slot of each pair, and modes 1 and 2.
    void SwapSizePairs();

    // Whether the request is complete and consistent: at least one request, the dimensions neither over-
    // nor under-determined, and the requests the mode needs.
    bool IsRequestComplete() const;
    // The resolution slot the computation reads: the horizontal one when set, else the vertical one (a
    // quarter turn moves a typed resolution there), or -1 when neither is set.
    int FindResolutionRequest() const;
    // The first of width and height requested in pixels outside 1..kMaxSizeValue, or -1. The computation
    // clamps such a request; a save refuses it rather than write a size that nobody asked for.
    int FindPixelRequestOutOfRange() const;
    // The first of the output's width and height, as computed before clamping, above kMaxSizeValue (a print
    // size of 1e300 cm, say), or none. A save refuses such a request as it refuses a pixel request.
    std::optional<double> FindComputedPixelsAboveLimit(const InputSize& input) const;

    ComputedSize Compute(const InputSize& input) const;
    // An output (SlotWidth to SlotPrintHeight) in a unit; an invalid unit means the slot kind's default. A set
    // slot whose unit is the asked one gives its stored value, clamped when it is a pixel count. A unit of
    // another kind gives 0.
    double Express(const InputSize& input, const ComputedSize& computed, int slot, MeasureUnit unit) const;
    // The resolution in a resolution unit (any other unit counts as dpi).
    static double ExpressResolution(const InputSize& input, const ComputedSize& computed, MeasureUnit unit);

private:
    static std::size_t Index(int slot) { return static_cast<std::size_t>(slot); }
    ComputedSize ComputeUnclamped(const InputSize& input) const;
    // The requested pixel size of slot 0 or 1, or -1 when unset.
    double RequestedPixels(int slot, double base) const;
    // The requested print size of slot 2 or 3 in inches, or -1 when unset.
    double RequestedInches(int slot, double baseInches) const;
    double RequestedResolution(const InputSize& input, double w, double pw, double h, double ph) const;

    std::array<double, kSizeSlotCount> m_values;
    std::array<MeasureUnit, kSizeSlotCount> m_units;
    SizeMode m_mode = kSizeModeFree;
};

// Converts a pixel value between pixels (UnitPixels) and percent of base (UnitPercent); any other target gives
// -1.
double ConvertPercent(double value, double base, MeasureUnit from, MeasureUnit to);
