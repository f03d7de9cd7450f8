#include "documents/output_size.h"

#include <utility>

namespace {

constexpr double kUnsetValue = -1.0;

bool IsVerticalSlot(int slot) { return slot == SlotHeight || slot == SlotPrintHeight || slot == SlotYResolution; }

// A value in an invalid unit counts as pixels.
bool IsPixelUnit(MeasureUnit unit) { return unit == UnitPixels || !IsValidUnit(unit); }

}  // namespace

double OutputSize::ClampPixels(double value) {
    if (!(value >= 1.0))
        return 1.0;
    return value > kMaxSizeValue ? kMaxSizeValue : value;
}

void OutputSize::SetSize(int slot, double value, MeasureUnit unit) {
    m_values[Index(slot)] = value;
    if (unit != UnitNotSet)
        SetSizeUnit(slot, unit);
}

void OutputSize::ClearSize(int slot) {
    m_values[Index(slot)] = kUnsetValue;
    m_units[Index(slot)] = UnitNotSet;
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

void OutputSize::SetKeepAspectRatio(bool on, int lastEditedSlot) {
    if (!on) {
        m_mode = SizeModeBoth;
    } else if (IsHorizontalSlot(lastEditedSlot)) {
        ClearSize(SlotHeight);
        ClearSize(SlotPrintHeight);
        m_mode = SizeModeWidthDrives;
    } else {
        ClearSize(SlotWidth);
        ClearSize(SlotPrintWidth);
        m_mode = SizeModeHeightDrives;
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
                                   : std::pair(kUnsetValue, UnitNotSet);
        };
        const auto [firstValue, firstUnit] = read(first);
        const auto [secondValue, secondUnit] = read(second);
        SetSize(first, secondValue, secondUnit);
        SetSize(second, firstValue, firstUnit);
    }
    if (m_mode == SizeModeWidthDrives)
        m_mode = SizeModeHeightDrives;
    else if (m_mode == SizeModeHeightDrives)
        m_mode = SizeModeWidthDrives;
}

bool OutputSize::IsRequestComplete() const {
    const bool width = IsSizeSet(SlotWidth);
    const bool height = IsSizeSet(SlotHeight);
    const bool printWidth = IsSizeSet(SlotPrintWidth);
    const bool printHeight = IsSizeSet(SlotPrintHeight);
    const bool resolution = IsSizeSet(SlotXResolution) || IsSizeSet(SlotYResolution);
    const bool horizontal = width || printWidth;
    const bool vertical = height || printHeight;

    if (!horizontal && !vertical && !resolution)
        return false;
    if (width && height && printWidth && printHeight)
        return false;
    // Pixel size, print size and resolution of one dimension over-determine it.
    if ((width && printWidth && resolution) || (height && printHeight && resolution))
        return false;
    switch (m_mode) {
        case SizeModeWidthDrives: return horizontal && !vertical;
        case SizeModeHeightDrives: return vertical && !horizontal;
        case SizeModeBoth: return (horizontal && vertical) || resolution;
        default: return true;
    }
}

int OutputSize::FindPixelRequestOutOfRange() const {
    for (const int slot : {SlotWidth, SlotHeight}) {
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
    return GetSizeUnit(slot) == UnitPercent ? ValueOfPercent(base, value) : value;
}

double OutputSize::RequestedInches(int slot, double baseInches) const {
    if (!IsSizeSet(slot))
        return kUnsetValue;
    const double value = GetSizeValue(slot);
    const MeasureUnit unit = GetSizeUnit(slot);
    if (!IsValidUnit(unit))
        return value;
    if (unit == UnitPrintPercent)
        return ValueOfPercent(baseInches, value);
    return GetUnitDimensionKind(unit) == KindPrint ? LengthToInches(value, unit) : kUnsetValue;
}

double OutputSize::RequestedResolution(const InputSize& input, double w, double pw, double h, double ph) const {
    if (IsSizeSet(SlotXResolution)) {
        const double value = GetSizeValue(SlotXResolution);
        switch (GetSizeUnit(SlotXResolution)) {
            case UnitDpcm: return 2.54 * value;
            case UnitResolutionPercent: return ValueOfPercent(input.xResolution, value);
            default: return value;
        }
    }
    if (IsSizeSet(SlotWidth) && IsSizeSet(SlotPrintWidth))
        return w / pw;
    if (IsSizeSet(SlotHeight) && IsSizeSet(SlotPrintHeight))
        return h / ph;
    return input.xResolution;
}

ComputedSize OutputSize::Compute(const InputSize& input) const {
    // Both print sizes use the horizontal resolution.
    const double inchesWide = input.width / input.xResolution;
    const double inchesHigh = input.height / input.xResolution;
    const double w = RequestedPixels(SlotWidth, input.width);
    const double h = RequestedPixels(SlotHeight, input.height);
    const double pw = RequestedInches(SlotPrintWidth, inchesWide);
    const double ph = RequestedInches(SlotPrintHeight, inchesHigh);
    const double resolution = RequestedResolution(input, w, pw, h, ph);

    const auto dimension = [&](int pixelSlot, int printSlot, double inputPixels, double pixels, double inches) {
        if (IsSizeSet(printSlot))
            return inches * resolution;
        if (IsSizeSet(pixelSlot))
            return pixels;
        return inputPixels * resolution / input.xResolution;
    };
    double width = dimension(SlotWidth, SlotPrintWidth, input.width, w, pw);
    double height = dimension(SlotHeight, SlotPrintHeight, input.height, h, ph);
    if (m_mode == SizeModeWidthDrives)
        height = width * input.height / input.width;
    else if (m_mode == SizeModeHeightDrives)
        width = height / (input.height / input.width);
    return {ClampPixels(width), ClampPixels(height), resolution};
}

double OutputSize::Express(const InputSize& input, const ComputedSize& computed, int slot, MeasureUnit unit) const {
    if (!IsValidUnit(unit))
        unit = GetDefaultUnit(GetSlotDimensionKind(slot));
    if (IsSizeSet(slot) && GetSizeUnit(slot) == unit)
        return unit == UnitPixels ? ClampPixels(GetSizeValue(slot)) : GetSizeValue(slot);

    const bool vertical = IsVerticalSlot(slot);
    const double pixels = vertical ? computed.height : computed.width;
    const double inputPixels = vertical ? input.height : input.width;
    const DimensionKind kind = GetSlotDimensionKind(slot);
    if (GetUnitDimensionKind(unit) != kind)
        return 0.0;
    if (kind == KindPixel)
        return unit == UnitPercent ? PercentOf(inputPixels, pixels) : pixels;
    const double inches = pixels / computed.resolution;
    if (unit == UnitPrintPercent)
        return PercentOf(inputPixels / input.xResolution, inches);
    return ConvertLength(inches, UnitInch, unit);
}

double OutputSize::ExpressResolution(const InputSize& input, const ComputedSize& computed, MeasureUnit unit) {
    switch (unit) {
        case UnitDpcm: return computed.resolution / 2.54;
        case UnitResolutionPercent: return PercentOf(input.xResolution, computed.resolution);
        default: return computed.resolution;
    }
}

double ConvertPercent(double value, double base, MeasureUnit from, MeasureUnit to) {
    const double pixels = from == UnitPercent ? ValueOfPercent(base, value) : value;
    switch (to) {
        case UnitPercent: return PercentOf(base, pixels);
        case UnitPixels: return pixels;
        default: return -1.0;
    }
}
