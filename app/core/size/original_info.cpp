/*
 * Turns the selected document into an OriginalImage and formats it into the texts of the
 * original-image information panel. Given no image, DescribeOriginalImage fills each field with a
 * dash, so the panel keeps its layout with nothing selected.
 */
#include "app/core/size/original_info.h"

#include "documents/batch_doc.h"
#include "documents/view_update_hint.h"
#include "foundation/i18n/colour_mode_name.h"
#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"

namespace {

const char kNoValue[] = "-";

wxString ColourText(PixelFormat format) {
    const wxString name = ColourModeName(format);
    // A pixel type with no name adds nothing, not even the comma.
    return name.empty() ? wxString() : ", " + name;
}

}  // namespace

std::optional<OriginalImage> GetSelectedOriginal(const DocSelection* selection) {
    const ImageDoc* doc = selection ? selection->GetSingleSelection() : nullptr;
    if (!doc)
        return std::nullopt;
    OriginalImage image{doc->GetCroppedImageInfo(), doc->GetInputFileSize()};
    // The pixel type in the cropped info is replaced by the input file's, so the colour text and
    // the memory estimate follow the file as read.
    image.header.SetPixelType(doc->GetInputPixelType());
    return image;
}

OriginalInfoTexts DescribeOriginalImage(const OriginalImage* image, MeasureUnit printUnit, MeasureUnit resolutionUnit) {
    OriginalInfoTexts texts;
    wxString memory = kNoValue;
    wxString width = kNoValue;
    wxString height = kNoValue;
    wxString printWidth = kNoValue;
    wxString printHeight = kNoValue;
    wxString colour;
    texts.resolution = kNoValue;
    if (image) {
        const ImageHeader& header = image->header;
        const std::uint32_t w = header.GetWidth();
        const std::uint32_t h = header.GetHeight();
        // Only the horizontal resolution is read; both print dimensions and the resolution text
        // are derived from it.
        const double dpi = header.GetXResolution();
        texts.shown = true;
        memory = FormatByteSize(static_cast<std::int64_t>(EstimateImageBytes(w, h, header.GetPixelType())));
        // A file size of zero leaves out the " / size" part, so only the in-memory estimate is
        // shown.
        if (image->fileSize != 0)
            memory += " / " + FormatByteSize(static_cast<std::int64_t>(image->fileSize));
        width = wxString::Format("%u", w);
        height = wxString::Format("%u", h);
        printWidth = FormatNumber(PixelsToLength(w, dpi, printUnit), 0, 0, 2);
        printHeight = FormatNumber(PixelsToLength(h, dpi, printUnit), 0, 0, 2);
        colour = ColourText(header.GetPixelType());
        texts.resolution = FormatNumber(ConvertResolution(dpi, kUnitDpi, resolutionUnit), 0, 0, 3);
    }
    texts.size = wxString::Format("%s %s", Translate("Size:"), memory);
    texts.dimensions = wxString::Format("%s x %s %s", width, height, GetUnitName(kUnitPixels, false)) + colour;
    texts.physical = wxString::Format("%s x %s", printWidth, printHeight);
    return texts;
}

bool OriginalInfoNeedsRefresh(const wxObject* hint) {
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    // A hint that is not a ViewUpdateHint, null included, always asks for a refresh; otherwise
    // only the edit-state bit does.
    return !update || (update->type & kHintEditState) != 0;
}
