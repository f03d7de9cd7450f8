// ImageDoc: the information text of a job and the key of its preview runs.
#include "documents/image_doc.h"

#include <string>
#include <wx/log.h>

#include "engine/preview_cache.h"
#include "engine/resize_method.h"
#include "foundation/i18n/colour_mode_name.h"
#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"

namespace {

// PrintNumber and SizeNumber differ only in the last argument they pass to FormatNumber: 2 for
// print lengths and 3 for sizes and resolutions.
wxString PrintNumber(double value) { return FormatNumber(value, 0, 0, 2); }
wxString SizeNumber(double value) { return FormatNumber(value, 0, 0, 3); }

void LogLine(const wxString& text) { wxLogMessage("%s", text); }

// "\t<label>: <w> x <h> <unit> @ <resolution> <unit>".
void LogPrintSize(double width, double height, MeasureUnit printUnit, double resolution, MeasureUnit densityUnit) {
    LogLine("\t" + Translate("Print size") +
            wxString::Format(": %s x %s %s @ %s %s", PrintNumber(width), PrintNumber(height),
                             GetUnitName(printUnit, false), SizeNumber(resolution), GetUnitName(densityUnit, false)));
}

void LogPixelSize(std::uint32_t width, std::uint32_t height) {
    LogLine("\t" + Translate("Pixel size") + wxString::Format(": %u x %u", width, height));
}

// Gives the English text for the action. The caller passes it through Translate. Any value outside
// the three known actions logs as "Unknown".
const char* FileExistsText(FileExistsAction action) {
    switch (action) {
        case kFileExistsSkip: return "Skip file";
        case kFileExistsUniqueName: return "Create unique name";
        case kFileExistsOverwrite: return "Overwrite existing file";
        default: return "Unknown";
    }
}

// The labels are indexed by slot number, the same index the loop below passes to IsSizeSet,
// GetSizeValue and GetSizeUnit. Reordering them would put each value under the wrong label.
constexpr const char* kSlotLabels[kSizeSlotCount] = {
    "Pixel width:", "Pixel height:", "Print width:", "Print height:", "Resolution width:", "Resolution height:",
};

}  // namespace

// Writes three sections to the wx log: the input, the resize request as entered, and the computed
// output. The print and density units are first forced to values that can express a length and a
// resolution.
void ImageDoc::LogInfo(MeasureUnit printUnit, MeasureUnit densityUnit, const wxString& outputPath) {
    // A unit that is not a print dimension, or that is relative, cannot express a print length, so
    // inches are used instead.
    if (GetUnitDimensionKind(printUnit) != kKindPrint || IsRelativeUnit(printUnit))
        printUnit = kUnitInch;
    // Only dpi and dpcm are accepted as density units; any other falls back to dpi.
    if (densityUnit != kUnitDpi && densityUnit != kUnitDpcm)
        densityUnit = kUnitDpi;
    const InputSize input = GetInputSize();

    LogLine(Translate("Input Information"));
    LogLine("\t" + Translate("Name:") + wxString::Format(" '%s'", GetFilename()));
    LogPixelSize(static_cast<std::uint32_t>(input.width), static_cast<std::uint32_t>(input.height));
    // Both print lengths use the horizontal resolution. That resolution is converted from dpi for
    // display only.
    LogPrintSize(PixelsToLength(input.width, input.xResolution, printUnit),
                 PixelsToLength(input.height, input.xResolution, printUnit), printUnit,
                 ConvertResolution(input.xResolution, kUnitDpi, densityUnit), densityUnit);
    // Named as the original-image panel names it.
    LogLine("\t" + Translate("Color-mode") + ": " + ColourModeName(m_imageInfo.GetPixelType()));

    LogLine(Translate("Resize information"));
    LogLine("\t" + Translate("When file exists:") + " " + Translate(FileExistsText(m_fileExistsAction)));
    // Each slot shows its value in its own unit, or "Not specified" when the slot is not set.
    for (int slot = 0; slot < kSizeSlotCount; ++slot) {
        const wxString label = Translate(kSlotLabels[slot]);
        LogLine("\t" + (IsSizeSet(slot) ? wxString::Format("%s %s %s", label, SizeNumber(GetSizeValue(slot)),
                                                           GetUnitName(GetSizeUnit(slot), false))
                                        : label + " " + Translate("Not specified")));
    }

    LogLine(Translate("Output Information"));
    LogLine("\t" + Translate("Name:") + wxString::Format(" '%s'", outputPath));
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    GetOutputPixelSize(width, height);
    LogPixelSize(width, height);
    double printWidth = 0.0;
    double printHeight = 0.0;
    // Both output print lengths are expressed in the same print unit as the input's.
    GetOutputPrintSize(&printWidth, printUnit, &printHeight, printUnit);
    LogPrintSize(printWidth, printHeight, printUnit, GetOutputResolution(densityUnit), densityUnit);
    // An empty output format means the file is written in the input's format.
    const wxString format = m_outputFormat.empty() ? Translate("Same as input format") : m_outputFormat;
    LogLine("\t" + Translate("Format:") + wxString::Format(" %s", format));
}

// Builds the preview key by chaining HashStep over everything that changes a preview run: the
// method's id, both rectangles, flip, rotation, crop, the file's modification time and name, and
// the method's values.
std::uint32_t ImageDoc::ComputeChangeHash(const FloatRect& source, const IntRect& target) const {
    // The rectangles are hashed as raw bytes, so their size is pinned at 16.
    static_assert(sizeof(FloatRect) == 16 && sizeof(IntRect) == 16);
    std::uint32_t hash = m_method ? m_method->GetMethodId() : 0;
    hash = HashStep(hash, &source, sizeof source);
    hash = HashStep(hash, &target, sizeof target);
    hash = HashStep(hash, &m_flipHorizontal, sizeof m_flipHorizontal);
    hash = HashStep(hash, &m_rotation, sizeof m_rotation);
    // The rectangles lie on the transformed image; the crop and a rewritten input change what it holds.
    const FloatRect& crop = m_crop;
    hash = HashStep(hash, &crop, sizeof crop);
    // The modification time is mixed in only when it can be read. A rewritten file then yields a
    // new key, while an unreadable one just skips this step.
    if (const ImageCache::FileTime time = ImageCache::ReadFileTime(GetFilename())) {
        const auto ticks = time->time_since_epoch().count();
        hash = HashStep(hash, &ticks, sizeof ticks);
    }
    // The name is hashed as its UTF-8 bytes; an empty name adds nothing.
    const std::string name = GetFilename().utf8_string();
    if (!name.empty())
        hash = HashStep(hash, name.data(), name.size());
    // Without a method, both the seed and the final values are 0.
    const std::uint32_t values = m_method ? m_method->HashValues() : 0;
    return HashStep(hash, &values, sizeof values);
}
