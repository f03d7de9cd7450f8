// ImageDoc: the requested output size (see output_size.h) over the transformed input.
#include "documents/image_doc.h"

#include <cmath>

#include "imagefiles/image_writer.h"

InputSize ImageDoc::GetInputSize() const {
    // The size is the crop of the input, in pixels, before any output sizing.
    const auto [width, height] = GetCroppedSize();
    double resolution = m_imageInfo.GetXResolution();
    // A resolution the file does not really give reads as the default, as a missing one does.
    if (!(resolution > 0.0) || !std::isfinite(resolution))
        resolution = ImageHeader::kDefaultResolution;
    return {static_cast<double>(width), static_cast<double>(height), resolution};
}

// Clears both the pixel and the print request for the axis, so neither constrains the output.
void ImageDoc::ClearWidths() {
    ClearWidth();
    ClearPrintWidth();
}

void ImageDoc::ClearHeights() {
    ClearHeight();
    ClearPrintHeight();
}

void ImageDoc::SetWidth(double value, MeasureUnit unit) { SetSize(kSlotWidth, value, unit); }

void ImageDoc::SetHeight(double value, MeasureUnit unit) { SetSize(kSlotHeight, value, unit); }

void ImageDoc::SetPrintWidth(double value, MeasureUnit unit) { SetSize(kSlotPrintWidth, value, unit); }

void ImageDoc::SetPrintHeight(double value, MeasureUnit unit) { SetSize(kSlotPrintHeight, value, unit); }

// Both axes always share one unit; the same holds for SetPrintUnit.
void ImageDoc::SetPixelUnit(MeasureUnit unit) {
    SetWidthUnit(unit);
    SetHeightUnit(unit);
}

void ImageDoc::SetPrintUnit(MeasureUnit unit) {
    SetPrintWidthUnit(unit);
    SetPrintHeightUnit(unit);
}

// Computes the output once from the input size, then expresses each wanted slot in the caller's
// unit. A null pointer skips that slot, so callers ask only for what they need.
void ImageDoc::ComputeSizes(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit,
                            double* printWidth, MeasureUnit printWidthUnit, double* printHeight,
                            MeasureUnit printHeightUnit, double* resolution, MeasureUnit resolutionUnit) const {
    const InputSize input = GetInputSize();
    const ComputedSize computed = m_sizes.Compute(input);
    const auto express = [&](double* out, int slot, MeasureUnit unit) {
        if (out)
            *out = m_sizes.Express(input, computed, slot, unit);
    };
    express(width, kSlotWidth, widthUnit);
    express(height, kSlotHeight, heightUnit);
    express(printWidth, kSlotPrintWidth, printWidthUnit);
    express(printHeight, kSlotPrintHeight, printHeightUnit);
    if (resolution)
        *resolution = OutputSize::ExpressResolution(input, computed, resolutionUnit);
}

void ImageDoc::ComputeSizesFromPixels(double* width, MeasureUnit widthUnit, double* height,
                                      MeasureUnit heightUnit) const {
    // Only the pixel pair is wanted; the other outputs are null, and their kUnitNotSet is never
    // used.
    ComputeSizes(width, widthUnit, height, heightUnit, nullptr, kUnitNotSet, nullptr, kUnitNotSet, nullptr,
                 kUnitNotSet);
}

void ImageDoc::GetOutputPixelSize(std::uint32_t& width, std::uint32_t& height) const {
    double w = 0.0;
    double h = 0.0;
    ComputeSizesFromPixels(&w, kUnitPixels, &h, kUnitPixels);
    // Clamped before the conversion, whatever the expression gave.
    width = static_cast<std::uint32_t>(OutputSize::ClampPixels(w) + 0.5);
    height = static_cast<std::uint32_t>(OutputSize::ClampPixels(h) + 0.5);
}

void ImageDoc::GetOutputPrintSize(double* width, MeasureUnit widthUnit, double* height, MeasureUnit heightUnit) const {
    ComputeSizes(nullptr, kUnitNotSet, nullptr, kUnitNotSet, width, widthUnit, height, heightUnit, nullptr,
                 kUnitNotSet);
}

double ImageDoc::GetOutputResolution(MeasureUnit unit) const {
    double resolution = 0.0;
    // Only the resolution slot is requested, in the caller's unit.
    ComputeSizes(nullptr, kUnitNotSet, nullptr, kUnitNotSet, nullptr, kUnitNotSet, nullptr, kUnitNotSet, &resolution,
                 unit);
    return resolution;
}

bool ImageDoc::IsOutputTooLarge() const {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GetOutputPixelSize(width, height);
    // The output is too large when either side alone exceeds the limit; for example, a 1 x 100000
    // image can exceed it.
    return width > ImageWriter::kMaxSmallFormatSide || height > ImageWriter::kMaxSmallFormatSide;
}

// A request is ready only with a method, an input file name and a complete size request.
bool ImageDoc::CheckSizeRequest() const { return HasMethod() && !GetFilename().empty() && m_sizes.IsRequestComplete(); }
