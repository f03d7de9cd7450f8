/*
 * Keeps a requested output size in slots of pixel, print and resolution requests, each an adjacent
 * horizontal and vertical pair holding a value and a unit (-1 and kUnitNotSet when unset), plus a
 * mode telling whether width, height or both are followed. ComputeUnclamped turns the requests and
 * an InputSize into pixels and a resolution, Compute clamps those pixels, and Express and
 * ExpressResolution state the result in a chosen unit. IsRequestComplete and
 * FindPixelRequestOutOfRange check a request before it is computed.
 */
#include "documents/output_size.h"

#include <optional>
#include <utility>

namespace {

constexpr double kUnsetValue = -1.0;

bool IsVerticalSlot(int slot) { return slot == kSlotHeight || slot == kSlotPrintHeight || slot == kSlotYResolution; }

// A value in an invalid unit counts as pixels.
bool IsPixelUnit(MeasureUnit unit) { return unit == kUnitPixels || !IsValidUnit(unit); }

}  // namespace

// The negated test also sends NaN to 1: 0.4 and NaN give 1.0, and a value above kMaxSizeValue
// gives kMaxSizeValue.
double OutputSize::ClampPixels(double value) {
    if (!(value >= 1.0))
        return 1.0;
    return value > kMaxSizeValue ? kMaxSizeValue : value;
}

// With kUnitNotSet only the value changes and the slot keeps its unit.
void OutputSize::SetSize(int slot, double value, MeasureUnit unit) {
    m_values[Index(slot)] = value;
    if (unit != kUnitNotSet)
        SetSizeUnit(slot, unit);
}

void OutputSize::ClearSize(int slot) {
    m_values[Index(slot)] = kUnsetValue;
    m_units[Index(slot)] = kUnitNotSet;
}

void OutputSize::ClearSizes() {
    for (int slot = 0; slot < kSizeSlotCount; ++slot)
        ClearSize(slot);
}

void OutputSize::CopySizesTo(OutputSize& other) const {
    other.ClearSizes();
    for (int slot = 0; slot < kSizeSlotCount; ++slot)
        if (IsSizeSet(slot))
            other.SetSize(slot, GetSizeValue(slot), GetSizeUnit(slot));
}

// Turning it on keeps the requests of one direction (width when lastEditedSlot is horizontal,
// height for any other slot), clears the other direction's pixel and print requests and leaves the
// resolutions alone.
void OutputSize::SetKeepAspectRatio(bool on, int lastEditedSlot) {
    if (!on) {
        m_mode = kSizeModeBoth;
    } else if (IsHorizontalSlot(lastEditedSlot)) {
        ClearSize(kSlotHeight);
        ClearSize(kSlotPrintHeight);
        m_mode = kSizeModeWidthDrives;
    } else {
        ClearSize(kSlotWidth);
        ClearSize(kSlotPrintWidth);
        m_mode = kSizeModeHeightDrives;
    }
}

void OutputSize::SwapSizePairs() {
    for (int first = 0; first < kSizeSlotCount; first += 2) {
        const int second = first + 1;
        if (!IsSizeSet(first) && !IsSizeSet(second))
            continue;
        // An unset slot reads as -1 in no unit, so its partner becomes unset and keeps its unit byte.
        const auto read = [this](int slot) {
            return IsSizeSet(slot) ? std::pair(GetSizeValue(slot), GetSizeUnit(slot))
                                   : std::pair(kUnsetValue, kUnitNotSet);
        };
        const auto [firstValue, firstUnit] = read(first);
        const auto [secondValue, secondUnit] = read(second);
        // Both slots are read before either is written, else the second would receive its own
        // value back.
        SetSize(first, secondValue, secondUnit);
        SetSize(second, firstValue, firstUnit);
    }
    if (m_mode == kSizeModeWidthDrives)
        m_mode = kSizeModeHeightDrives;
    else if (m_mode == kSizeModeHeightDrives)
        m_mode = kSizeModeWidthDrives;
}

bool OutputSize::IsRequestComplete() const {
    const bool width = IsSizeSet(kSlotWidth);
    const bool height = IsSizeSet(kSlotHeight);
    const bool printWidth = IsSizeSet(kSlotPrintWidth);
    const bool printHeight = IsSizeSet(kSlotPrintHeight);
    const bool resolution = IsSizeSet(kSlotXResolution) || IsSizeSet(kSlotYResolution);
    const bool horizontal = width || printWidth;
    const bool vertical = height || printHeight;

    if (!horizontal && !vertical && !resolution)
        return false;
    if (width && height && printWidth && printHeight)
        return false;
    // Pixel size, print size and resolution of one dimension over-determine it.
    if ((width && printWidth && resolution) || (height && printHeight && resolution))
        return false;
    // The mode must match the directions given: with width driving, a height request too makes it
    // incomplete; with both followed, a resolution alone suffices.
    switch (m_mode) {
        case kSizeModeWidthDrives: return horizontal && !vertical;
        case kSizeModeHeightDrives: return vertical && !horizontal;
        case kSizeModeBoth: return (horizontal && vertical) || resolution;
        default: return true;
    }
}

// Width is checked before height, and a NaN value fails the range test too. Only values in pixels
// or in an invalid unit are checked; percent and print requests are not.
int OutputSize::FindPixelRequestOutOfRange() const {
    for (const int slot : {kSlotWidth, kSlotHeight}) {
        const double value = GetSizeValue(slot);
        if (IsSizeSet(slot) && IsPixelUnit(GetSizeUnit(slot)) && !(value >= 1.0 && value <= kMaxSizeValue))
            return slot;
    }
    return -1;
}

double OutputSize::RequestedPixels(int slot, double base) const {
    if (!IsSizeSet(slot))
        return kUnsetValue;
    const double value = GetSizeValue(slot);
    return GetSizeUnit(slot) == kUnitPercent ? ValueOfPercent(base, value) : value;
}

double OutputSize::RequestedInches(int slot, double baseInches) const {
    if (!IsSizeSet(slot))
        return kUnsetValue;
    const double value = GetSizeValue(slot);
    const MeasureUnit unit = GetSizeUnit(slot);
    if (!IsValidUnit(unit))
        return value;
    if (unit == kUnitPrintPercent)
        return ValueOfPercent(baseInches, value);
    return GetUnitDimensionKind(unit) == kKindPrint ? LengthToInches(value, unit) : kUnsetValue;
}

int OutputSize::FindResolutionRequest() const {
    for (const int slot : {kSlotXResolution, kSlotYResolution})
        if (IsSizeSet(slot))
            return slot;
    return -1;
}

// An explicit resolution wins, the X slot before the Y slot: 100 dpcm gives 254, and a percent is
// of the input's X resolution. Otherwise a side with both pixel and print requests yields pixels
// per inch, 1200 px over 4 in giving 300; else the input's resolution.
double OutputSize::RequestedResolution(const InputSize& input, double w, double pw, double h, double ph) const {
    if (const int slot = FindResolutionRequest(); slot >= 0) {
        const double value = GetSizeValue(slot);
        switch (GetSizeUnit(slot)) {
            case kUnitDpcm: return 2.54 * value;
            case kUnitResolutionPercent: return ValueOfPercent(input.xResolution, value);
            default: return value;
        }
    }
    if (IsSizeSet(kSlotWidth) && IsSizeSet(kSlotPrintWidth))
        return w / pw;
    if (IsSizeSet(kSlotHeight) && IsSizeSet(kSlotPrintHeight))
        return h / ph;
    return input.xResolution;
}

std::optional<double> OutputSize::FindComputedPixelsAboveLimit(const InputSize& input) const {
    const ComputedSize size = ComputeUnclamped(input);
    // Not a number (an input of no size yet) is no request above the limit.
    for (const double pixels : {size.width, size.height}) {
        if (pixels > kMaxSizeValue)
            return pixels;
    }
    return std::nullopt;
}

ComputedSize OutputSize::Compute(const InputSize& input) const {
    const ComputedSize size = ComputeUnclamped(input);
    return {ClampPixels(size.width), ClampPixels(size.height), size.resolution};
}

ComputedSize OutputSize::ComputeUnclamped(const InputSize& input) const {
    // Both print sizes use the horizontal resolution.
    const double inchesWide = input.width / input.xResolution;
    const double inchesHigh = input.height / input.xResolution;
    const double w = RequestedPixels(kSlotWidth, input.width);
    const double h = RequestedPixels(kSlotHeight, input.height);
    const double pw = RequestedInches(kSlotPrintWidth, inchesWide);
    const double ph = RequestedInches(kSlotPrintHeight, inchesHigh);
    const double resolution = RequestedResolution(input, w, pw, h, ph);

    // A print request wins over a pixel request; with neither, the input's pixels are scaled by
    // the resolution change, 1000 px at 72 dpi becoming 2000 at 144.
    const auto dimension = [&](int pixelSlot, int printSlot, double inputPixels, double pixels, double inches) {
        if (IsSizeSet(printSlot))
            return inches * resolution;
        if (IsSizeSet(pixelSlot))
            return pixels;
        return inputPixels * resolution / input.xResolution;
    };
    double width = dimension(kSlotWidth, kSlotPrintWidth, input.width, w, pw);
    double height = dimension(kSlotHeight, kSlotPrintHeight, input.height, h, ph);
    // A driving mode then replaces the other side by the input's aspect ratio: width 500 from a
    // 1000 by 750 input gives height 375. An input of zero width or height gives infinite or NaN
    // pixels here, which Compute clamps.
    if (m_mode == kSizeModeWidthDrives)
        height = width * input.height / input.width;
    else if (m_mode == kSizeModeHeightDrives)
        width = height / (input.height / input.width);
    return {width, height, resolution};
}

double OutputSize::Express(const InputSize& input, const ComputedSize& computed, int slot, MeasureUnit unit) const {
    if (!IsValidUnit(unit))
        unit = GetDefaultUnit(GetSlotDimensionKind(slot));
    // A slot holding a request in the asked unit gives that value back as entered, pixels clamped,
    // instead of one recomputed from the result.
    if (IsSizeSet(slot) && GetSizeUnit(slot) == unit)
        return unit == kUnitPixels ? ClampPixels(GetSizeValue(slot)) : GetSizeValue(slot);

    const bool vertical = IsVerticalSlot(slot);
    const double pixels = vertical ? computed.height : computed.width;
    const double inputPixels = vertical ? input.height : input.width;
    const DimensionKind kind = GetSlotDimensionKind(slot);
    // A unit of another kind than the slot's gives 0.
    if (GetUnitDimensionKind(unit) != kind)
        return 0.0;
    if (kind == kKindPixel)
        return unit == kUnitPercent ? PercentOf(inputPixels, pixels) : pixels;
    // Print lengths come from the computed pixels at the computed resolution, 600 px at 300 dpi
    // being 2 inches; print percent compares with the input's length at its X resolution.
    const double inches = pixels / computed.resolution;
    if (unit == kUnitPrintPercent)
        return PercentOf(inputPixels / input.xResolution, inches);
    return ConvertLength(inches, kUnitInch, unit);
}

// The inverse of RequestedResolution's conversions: 254 dpi gives 100 dpcm.
double OutputSize::ExpressResolution(const InputSize& input, const ComputedSize& computed, MeasureUnit unit) {
    switch (unit) {
        case kUnitDpcm: return computed.resolution / 2.54;
        case kUnitResolutionPercent: return PercentOf(input.xResolution, computed.resolution);
        default: return computed.resolution;
    }
}

// Any unit but kUnitPercent in from counts as pixels; a target other than percent or pixels gives
// -1.
double ConvertPercent(double value, double base, MeasureUnit from, MeasureUnit to) {
    const double pixels = from == kUnitPercent ? ValueOfPercent(base, value) : value;
    switch (to) {
        case kUnitPercent: return PercentOf(base, pixels);
        case kUnitPixels: return pixels;
        default: return -1.0;
    }
}
