// FilterDoc: the requested output size (see output_size.h) over the transformed input.
#include "documents/filter_doc.h"

#include <cmath>

#include "imagefiles/image_writer.h"

InputSize FilterDoc::GetInputSize() const {
    const auto [width, height] = GetCroppedSize();
    // Only the horizontal resolution is read; the vertical one is not consulted.
    double resolution = m_imageInfo.GetXResolution();
    // A resolution the file does not really give reads as the default, as a missing one does.
    if (!(resolution > 0.0) || !std::isfinite(resolution))
        resolution = ImageHeader::kDefaultResolution;
    return {static_cast<double>(width), static_cast<double>(height), resolution};
}

void FilterDoc::ClearWidths() {
    ClearWidth();
    ClearPrintWidth();
}

void FilterDoc::ClearHeights() {
    ClearHeight();
    ClearPrintHeight();
}

void FilterDoc::SetWidth(double value, MeasureUnit unit) { SetSize(SlotWidth, value, unit); }

void FilterDoc::SetHeight(double value, MeasureUnit unit) { SetSize(SlotHeight, value, unit); }

void FilterDoc::SetPrintWidth(double value, MeasureUnit unit) { SetSize(SlotPrintWidth, value, unit); }

void FilterDoc::SetPrintHeight(double value, MeasureUnit unit) { SetSize(SlotPrintHeight, value, unit); }

void FilterDoc::SetPixelUnit(MeasureUnit unit) {
    SetWidthUnit(unit);
    SetHeightUnit(unit);
}

void FilterDoc::SetPrintUnit(MeasureUnit unit) {
    SetPrintWidthUnit(unit);
    SetPrintHeightUnit(unit);
}

void FilterDoc::ComputeSizes(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit,
                             double* printWidth, MeasureUnit printWidthUnit, double* printHeight,
                             MeasureUnit printHeightUnit, double* resolution, MeasureUnit resolutionUnit) const {
    const InputSize input = GetInputSize();
    // Computed once, so every slot and the resolution below are expressed from the same result.
    const ComputedSize computed = m_sizes.Compute(input);
    // A null pointer skips that slot, so callers ask only for what they need.
    const auto express = [&](double* out, int slot, MeasureUnit unit) {
        if (out)
            *out = m_sizes.Express(input, computed, slot, unit);
    };
    express(width, SlotWidth, widthUnit);
    express(height, SlotHeight, heightUnit);
    express(printWidth, SlotPrintWidth, printWidthUnit);
    express(printHeight, SlotPrintHeight, printHeightUnit);
    if (resolution)
        *resolution = OutputSize::ExpressResolution(input, computed, resolutionUnit);
}

void FilterDoc::ComputeSizesFromPixels(double* width, MeasureUnit widthUnit, double* height,
                                       MeasureUnit heightUnit) const {
    // Print sizes and resolution are skipped by passing null for them.
    ComputeSizes(width, widthUnit, height, heightUnit, nullptr, UnitNotSet, nullptr, UnitNotSet, nullptr, UnitNotSet);
}

void FilterDoc::GetOutputPixelSize(std::uint32_t& width, std::uint32_t& height) const {
    double w = 0.0;
    double h = 0.0;
    // Both sides in pixels, whatever units the request was made in.
    ComputeSizesFromPixels(&w, UnitPixels, &h, UnitPixels);
    // Clamped before the conversion, whatever the expression gave.
    width = static_cast<std::uint32_t>(OutputSize::ClampPixels(w) + 0.5);
    height = static_cast<std::uint32_t>(OutputSize::ClampPixels(h) + 0.5);
}

void FilterDoc::GetOutputPrintSize(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit) const {
    ComputeSizes(nullptr, UnitNotSet, nullptr, UnitNotSet, width, widthUnit, height, heightUnit, nullptr, UnitNotSet);
}

double FilterDoc::GetOutputResolution(MeasureUnit unit) const {
    double resolution = 0.0;
    // Every size pointer is null, so only the resolution is expressed, in the given unit.
    ComputeSizes(nullptr, UnitNotSet, nullptr, UnitNotSet, nullptr, UnitNotSet, nullptr, UnitNotSet, &resolution, unit);
    return resolution;
}

bool FilterDoc::IsOutputTooLarge() const {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GetOutputPixelSize(width, height);
    // Uses the rounded pixel size and a strict comparison, so a side exactly at the limit is not
    // too large.
    return width > ImageWriter::kMaxSmallFormatSide || height > ImageWriter::kMaxSmallFormatSide;
}

bool FilterDoc::CheckSizeRequest() const {
    // The file name only has to be nonempty; whether the input reads is not checked here.
    return HasMethod() && !GetFilename().empty() && m_sizes.IsRequestComplete();
}
