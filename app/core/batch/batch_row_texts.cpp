/*
 * Formats the columns of a batch list row from an image document: the cropped input size, the size
 * request under short slot labels, the resize method with the settings in effect, and the output
 * size in pixels, inches and DPI. Numbers go through FormatNumber with no minimum integer digits.
 * It also works out the columns' starting widths and the width that file names are fitted to.
 */
#include "app/core/batch/batch_row_texts.h"

#include <algorithm>
#include <array>

#include "documents/image_doc.h"
#include "documents/job_options.h"
#include "engine/resize_method.h"
#include "engine/setting_info.h"
#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"

namespace {

wxString SizePiece(const ImageDoc& doc, const char* label, int slot) {
    // Gives for example "PiW: 200 %, "; the trailing comma and blank part it from the next piece,
    // and the aspect text closes the line.
    return wxString::Format("%s: %s %s, ", label, GetSizeValueText(doc, slot), GetSizeUnitText(doc, slot));
}

// A negative value marks a slot that is not requested, which then adds no piece.
bool IsSlotGiven(const ImageDoc& doc, int slot) { return doc.GetSizeValue(slot) >= 0; }

wxString AspectText(SizeMode mode) {
    switch (mode) {
        // Both slots set independently shows as "Off"; a mode not listed here gives an empty text
        // after "AR: ".
        case kSizeModeBoth: return "Off";
        case kSizeModeWidthDrives: return "X";
        case kSizeModeHeightDrives: return "Y";
        default: return wxString();
    }
}

wxString YesNo(bool yes) { return Translate(yes ? "Yes" : "No"); }

// The piece of one setting, or "" when it shows nothing.
wxString SettingPiece(const SettingValue& value) {
    // A setting of another type, and a switch that is defined, contribute no piece.
    const SettingInfo& info = *value.GetInfo();
    const wxString key = info.GetShortKey();
    switch (info.type) {
        case kSettingSwitch:
            // A switch's key names the "off" choice: it is given when the setting is not in effect.
            return value.IsDefined() ? wxString() : key + ":" + YesNo(true);
        // At most two fraction digits and none forced, so 2.5 reads "ra:2.5".
        case kSettingValue: return value.IsDefined() ? key + ":" + FormatNumber(value.GetValue(), 0, 0, 2) : wxString();
        case kSettingCheckBox: return value.IsDefined() ? key + ":" + YesNo(value.IsOn()) : wxString();
        default: return wxString();
    }
}

}  // namespace

wxString FormatSizeValue(double value, int minFractionDigits, int maxFractionDigits) {
    return FormatNumber(value, 0, minFractionDigits, maxFractionDigits);
}

wxString GetInputSizeText(const ImageDoc& doc) {
    const ImageHeader cropped = doc.GetCroppedImageInfo();
    return wxString::Format("%u x %u @ %s DPI", cropped.GetWidth(), cropped.GetHeight(),
                            FormatSizeValue(cropped.GetXResolution(), 0, 4));
}

wxString GetResizeInfoText(const ImageDoc& doc) {
    // Indexed by slot, so kSlotWidth through kSlotPrintHeight must run from 0 to 3 in this order.
    static constexpr std::array<const char*, 4> kLabels = {"PiW", "PiH", "PrW", "PrH"};
    wxString text;
    for (int slot = kSlotWidth; slot <= kSlotPrintHeight; ++slot) {
        if (IsSlotGiven(doc, slot))
            text += SizePiece(doc, kLabels[static_cast<std::size_t>(slot)], slot);
    }
    // Only one resolution is shown: the horizontal one when given, else the vertical one.
    if (IsSlotGiven(doc, kSlotXResolution))
        text += SizePiece(doc, "Res", kSlotXResolution);
    else if (IsSlotGiven(doc, kSlotYResolution))
        text += SizePiece(doc, "Res", kSlotYResolution);
    return text + "AR: " + AspectText(doc.GetSizeMode());
}

wxString GetMethodText(const ImageDoc& doc) {
    const ResizeMethod* method = doc.GetMethod();
    // Without a method the column stays empty rather than showing "()".
    if (!method)
        return wxString();
    wxString settings;
    // The separator goes only between non-empty pieces, so skipped settings leave no stray ", "; a
    // method with none in effect gives "Name()".
    for (std::uint32_t i = 0; i < method->GetValueCount(); ++i) {
        const wxString piece = SettingPiece(*method->GetValueAt(i));
        if (!piece.empty())
            settings += (settings.empty() ? "" : ", ") + piece;
    }
    return method->GetDisplayName() + "(" + settings + ")";
}

wxString GetOutputSizeText(const ImageDoc& doc) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    doc.GetOutputPixelSize(width, height);
    double printWidth = 0;
    double printHeight = 0;
    // The print size is asked in inches so that it matches the DPI shown beside it.
    doc.GetOutputPrintSize(&printWidth, kUnitInch, &printHeight, kUnitInch);
    return wxString::Format("%u x %u (%s x %s @ %s DPI)", width, height, FormatSizeValue(printWidth, 0, 4),
                            FormatSizeValue(printHeight, 0, 4),
                            FormatSizeValue(doc.GetOutputResolution(kUnitDpi), 0, 4));
}

std::vector<int> StartingColumnWidths(int listWidth, const std::vector<int>& headerWidths) {
    if (headerWidths.empty())
        return {};
    // Integer division: a 1000-pixel list with 3 columns gives 333 each, and the leftover pixel
    // stays unused.
    const int share = listWidth / static_cast<int>(headerWidths.size());
    std::vector<int> widths;
    for (const int header : headerWidths)
        widths.push_back(std::max(share, header));
    return widths;
}

int FileNameFitWidth(int columnWidth) { return std::max(1, columnWidth - 8); }
