#include "documents/job_options.h"

#include <cmath>
#include <memory>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "documents/image_doc.h"
#include "documents/unit_names.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"
#include "foundation/units/number_format.h"
#include "imagefiles/image_format.h"
#include "imagefiles/image_format_registry.h"

namespace {

constexpr int kCropDecimals = 2;
// A crop under half a hundredth of the image wide or high, a detail to be enlarged, would be written as
// nothing at two decimals and refused when read back: it is written to the float's own precision.
constexpr int kSmallCropDecimals = 7;
constexpr int kSizeDecimals = 4;

// The option table of a job; the toolkit shows the descriptions as the usage text.
const wxCmdLineEntryDesc kJobOptionTable[] = {
    {wxCMD_LINE_SWITCH, "?", "help", "Show this help message", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "test", "test",
     "Go into test mode. This merely shows output information given the input. It doesn't perform the "
     "resizing",
     wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "i", "input", "Input file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_OPTION_MANDATORY},
    {wxCMD_LINE_OPTION, "o", "output", "Output file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "d", "directory", "Output directory", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "ow", "overwrite", "Overwrite existing files. (Default is to not overwrite existing files)",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "w", "width",
     "Pixel width of output image (By default in pixels, append a % for pixel-percentage)", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "h", "height",
     "Pixel height of output image (By default in pixels, append a % for pixel-percentage)", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "printw", "printwidth", "Printing width of output file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "printh", "printheight", "Printing height of output file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "res", "resolution", "Resolution of the image in DPI", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, nullptr, "crop", "Cropping rectangle (in the format \"x;y;w;h\", with values in range [0,1]",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_SWITCH, nullptr, "fliphorz", "Flip the image horizontally", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, nullptr, "rotate", "Rotate the image", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

wxString DescribeFormats() {
    wxString text = "Output format. Can be:";
    for (std::uint32_t n = 0; const ImageFormat* format = ImageFormatRegistry::GetFormat(n); ++n) {
        if (!format->IsHidden())
            text << "\n  " << format->GetExtensions();
    }
    return text;
}

wxString DescribeMethods() {
    wxString text = "Resizing method that will be used. Can be:";
    const std::int32_t defaultIndex = GetMethodCount() > 0 ? GetDefaultMethodIndex() : -1;
    for (std::int32_t i = 0; i < GetMethodCount(); ++i) {
        const ResizeMethod& method = GetRegisteredMethod(i);
        text << "\n  " << method.GetKey() << ": " << method.GetDisplayName();
        if (i == defaultIndex)
            text << " [Default]";
    }
    return text;
}

wxString FormatFixed(double value, int decimals) { return FormatNumber(value, 1, decimals, decimals); }

// A finite number of the C locale, the whole text.
bool ReadCNumber(const wxString& text, double& value) {
    double number = 0.0;
    if (!text.ToCDouble(&number) || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// The leading number of a crop part in the C locale (0 included); a unit name after it is ignored. What
// follows the number holds no digit or separator, so that a decimal comma ("0,5") is not read as 0.
bool ReadCropPart(const wxString& part, double& value) {
    const wxString trimmed = wxString(part).Trim(false).Trim(true);
    const size_t end = trimmed.find_first_not_of("0123456789.+-eE");
    if (end != wxString::npos && trimmed.find_first_of("0123456789.,", end) != wxString::npos)
        return false;
    return ReadCNumber(trimmed.substr(0, end), value);
}

// A rotation is a number of whole quarter turns: any other angle (45, "90deg", nan) is refused, not rounded.
bool ReadRotation(const wxString& text, double& degrees) {
    return ReadCNumber(text, degrees) && std::fmod(degrees, 90.0) == 0.0;
}

// The input path, read in the path format it was written in.
wxFileName ReadInputName(const wxString& value, wxPathFormat pathFormat) {
    wxFileName name(value, pathFormat);
    if (pathFormat == wxPATH_MAC)
        name.PrependDir("Volumes");
    return name;
}

void ApplyDefaults(ImageDoc& doc) {
    doc.SetPixelUnit(kUnitPixels);
    doc.SetPrintUnit(kUnitInch);
    doc.SetMethod(*CreateMethod(-1));
    doc.SetOutputFormat("tif");
}

// Input, output format, name and folder; the output name follows the input unless told otherwise.
void ApplyFileOptions(wxCmdLineParser& parser, ImageDoc& doc, wxPathFormat pathFormat) {
    wxFileName output;
    wxString value;
    if (parser.Found("i", &value)) {
        output = ReadInputName(value, pathFormat);
        doc.SetFilename(output.GetFullPath(), false);
    }
    if (parser.Found("f", &value)) {
        doc.SetOutputFormat(value);
        output.SetExt(doc.GetOutputFormat());
    }
    if (parser.Found("o", &value)) {
        output.SetFullName(value);
        const wxString extension = wxFileName(value).GetExt();
        if (doc.GetOutputFormat().empty() && ImageFormatRegistry::FindByExtension(extension.utf8_str()))
            doc.SetOutputFormat(extension);
    }
    if (parser.Found("d", &value))
        output.SetPath(value);
    // No expansion of environment variables: a '$' in a file name is part of the name. Case is kept.
    output.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG |
                     wxPATH_NORM_SHORTCUT);
    doc.SetOutputFileName(output);
    if (parser.Found("ow"))
        doc.SetFileExistsAction(kFileExistsOverwrite);
}

// A size option read in its kind; a unit of another kind (such as "dpi" for a width) is refused. For a
// pixel size, a print length goes to the print slot.
struct SizeOption {
    const char* name;
    int pixelSlot;  // -1: the option names a print size only
    int printSlot;
    PresetSide side;
    int failure;
};

constexpr SizeOption kSizeOptions[] = {
    {"w", kSlotWidth, kSlotPrintWidth, PresetSide::kWidth, kJobBadWidth},
    {"h", kSlotHeight, kSlotPrintHeight, PresetSide::kHeight, kJobBadHeight},
    {"printw", -1, kSlotPrintWidth, PresetSide::kWidth, kJobBadPrintWidth},
    {"printh", -1, kSlotPrintHeight, PresetSide::kHeight, kJobBadPrintHeight},
};

void SetSlot(ImageDoc& doc, int slot, double value, MeasureUnit unit) {
    switch (slot) {
        case kSlotWidth: doc.SetWidth(value, unit); break;
        case kSlotHeight: doc.SetHeight(value, unit); break;
        case kSlotPrintWidth: doc.SetPrintWidth(value, unit); break;
        default: doc.SetPrintHeight(value, unit); break;
    }
}

// Why an option's value was refused: a number parser's result, or kParseOk for a unit of another kind.
void LogRefusedValue(const char* option, const wxString& text, int reason) {
    const wxString name = FormatOptionName(option);
    switch (reason) {
        case kParseUnknownUnit:
            wxLogError(Translate("The unit of the value \"%s\" of %s is not known."), text, name);
            break;
        case kParseOutOfRange: wxLogError(Translate("The value \"%s\" of %s is out of range."), text, name); break;
        case kParseOk: wxLogError(Translate("The value \"%s\" of %s is in a unit of another kind."), text, name); break;
        default: wxLogError(Translate("The value \"%s\" of %s is not a number above 0."), text, name); break;
    }
}

int ApplySizeOption(wxCmdLineParser& parser, ImageDoc& doc, const SizeOption& option) {
    wxString text;
    if (!parser.Found(option.name, &text))
        return kJobOk;
    const bool pixelOption = option.pixelSlot >= 0;
    double value = 0.0;
    MeasureUnit unit = kUnitNotSet;
    const int parsed = ParseNumberWithUnit(text, value, unit, pixelOption ? kKindPixel : kKindPrint, option.side);
    const DimensionKind kind = GetUnitDimensionKind(unit);
    if (parsed == kParseOk && kind == kKindPixel && pixelOption) {
        SetSlot(doc, option.pixelSlot, value, unit);
    } else if (parsed == kParseOk && kind == kKindPrint) {
        SetSlot(doc, option.printSlot, value, unit);
    } else {
        LogRefusedValue(option.name, text, parsed);
        return option.failure;
    }
    return kJobOk;
}

void ApplySizeMode(ImageDoc& doc) {
    const bool horizontal = doc.IsSizeSet(kSlotWidth) || doc.IsSizeSet(kSlotPrintWidth);
    const bool vertical = doc.IsSizeSet(kSlotHeight) || doc.IsSizeSet(kSlotPrintHeight);
    if (horizontal && !vertical)
        doc.SetSizeMode(kSizeModeWidthDrives);
    else if (vertical && !horizontal)
        doc.SetSizeMode(kSizeModeHeightDrives);
    else
        doc.SetSizeMode(kSizeModeBoth);
}

// A resolution without a unit keeps unit 0 (read as dpi); a length is no resolution.
int ApplyResolution(wxCmdLineParser& parser, ImageDoc& doc) {
    wxString text;
    if (!parser.Found("res", &text))
        return kJobOk;
    double value = 0.0;
    MeasureUnit unit = kUnitNotSet;
    const int parsed = ParseResolutionWithUnit(text, value, unit, kKindNone);
    if (parsed != kParseOk || GetUnitDimensionKind(unit) == kKindPrint) {
        LogRefusedValue("res", text, parsed);
        return kJobBadResolution;
    }
    for (const int slot : {kSlotXResolution, kSlotYResolution})
        doc.SetSize(slot, value, unit);
    return kJobOk;
}

int ApplySizeOptions(wxCmdLineParser& parser, ImageDoc& doc) {
    for (const SizeOption& option : kSizeOptions) {
        if (const int result = ApplySizeOption(parser, doc, option); result < 0)
            return result;
    }
    ApplySizeMode(doc);
    return ApplyResolution(parser, doc);
}

// Whether a line or settings string is within the bounds of a job (see job_options.h).
bool IsWithinJobBounds(const wxString& text) {
    // Characters first: a huge text is refused before it is converted.
    return text.length() <= kMaxJobLineLength && text.utf8_str().length() <= kMaxJobLineLength &&
           wxCmdLineParser::ConvertStringToArgs(text).size() <= kMaxJobArguments;
}

int ApplyMethodOptions(wxCmdLineParser& parser, ImageDoc& doc) {
    wxString value;
    if (parser.Found("m", &value)) {
        const std::int32_t index = ImageDoc::FindMethodIndex(value);
        if (index < 0)
            return kJobUnknownMethod;
        doc.SetMethodByIndex(index);
    }
    if (parser.Found("s", &value)) {
        if (!IsWithinJobBounds(value))
            return kJobSyntaxError;
        doc.GetMethod()->ParseSettings(value);
    }
    return kJobOk;
}

// A crop or rotation that cannot be read refuses the job: the image resized otherwise is not what was asked
// for.
int ApplyEditOptions(wxCmdLineParser& parser, ImageDoc& doc) {
    wxString value;
    if (parser.Found("crop", &value) && !ParseCrop(doc, value))
        return kJobBadCrop;
    if (parser.Found("fliphorz"))
        doc.SetFlipHorizontal(true);
    if (parser.Found("rotate", &value)) {
        double degrees = 0.0;
        if (!ReadRotation(value, degrees)) {
            wxLogError(Translate("The value \"%s\" of %s is not a multiple of 90 degrees."), value, "--rotate");
            return kJobBadRotation;
        }
        doc.SetRotation(degrees);
    }
    return kJobOk;
}

int CheckSizeRequest(const ImageDoc& doc) {
    const bool w = doc.IsSizeSet(kSlotWidth);
    const bool h = doc.IsSizeSet(kSlotHeight);
    const bool pw = doc.IsSizeSet(kSlotPrintWidth);
    const bool ph = doc.IsSizeSet(kSlotPrintHeight);
    const bool r = doc.IsSizeSet(kSlotXResolution) || doc.IsSizeSet(kSlotYResolution);
    if (!(w || h || pw || ph || r))
        return kJobSizeMissing;
    if (w && h && pw && ph)
        return kJobSizeOverdetermined;
    if (w && pw && r)
        return kJobWidthOverdetermined;
    if (h && ph && r)
        return kJobHeightOverdetermined;
    if (doc.GetSizeMode() == kSizeModeBoth && !((w || pw) && (h || ph)) && !r)
        return kJobSizeMissing;
    return kJobOk;
}

wxString Quoted(const wxString& text) { return "\"" + text + "\""; }

// The line's parser reads a backslash before a quote as part of the text and the quote as no closing one:
// a path's trailing backslashes follow the closing quote, where they still belong to the same word.
wxString QuotedPath(const wxString& path) {
    std::size_t kept = path.length();
    while (kept > 0 && path[kept - 1] == '\\')
        --kept;
    return Quoted(path.Left(kept)) + path.Mid(kept);
}

// An entry without any request (read again after a save over its input) is resized to the input's size:
// it is written as 100 percent in the directions its mode follows, which reads back to the same mode and
// output, since a job line must hold a size.
wxString WholeSizeOptions(const ImageDoc& doc) {
    const wxString whole = " 100" + GetUnitName(kUnitPercent, true) + " ";
    switch (doc.GetSizeMode()) {
        case kSizeModeWidthDrives: return GetSizeOptionName(kSlotWidth) + whole;
        case kSizeModeHeightDrives: return GetSizeOptionName(kSlotHeight) + whole;
        default: return GetSizeOptionName(kSlotWidth) + whole + GetSizeOptionName(kSlotHeight) + whole;
    }
}

bool HasSizeRequest(const ImageDoc& doc) {
    for (int slot = kSlotWidth; slot < kSizeSlotCount; ++slot) {
        if (doc.IsSizeSet(slot))
            return true;
    }
    return false;
}

}  // namespace

void AddJobOptions(wxCmdLineParser& parser) {
    parser.SetDesc(kJobOptionTable);
    parser.AddOption("f", "format", DescribeFormats(), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddOption("m", "method", DescribeMethods(), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddOption("s", "settings", "Resize method specific settings", wxCMD_LINE_VAL_STRING,
                     wxCMD_LINE_PARAM_OPTIONAL);
}

int ApplyJobOptions(wxCmdLineParser& parser, ImageDoc& doc, wxPathFormat pathFormat) {
    const int parsed = parser.Parse(false);
    if (parsed == -1)
        return kJobHelpAsked;
    if (parsed != 0)
        return kJobSyntaxError;
    ApplyDefaults(doc);
    if (parser.Found("test"))
        doc.SetTestMode(true);
    ApplyFileOptions(parser, doc, pathFormat);
    if (const int result = ApplySizeOptions(parser, doc); result < 0)
        return result;
    if (const int result = ApplyMethodOptions(parser, doc); result < 0)
        return result;
    if (const int result = ApplyEditOptions(parser, doc); result < 0)
        return result;
    return CheckSizeRequest(doc);
}

int ApplyCommandLine(const wxString& commandLine, ImageDoc& doc, wxPathFormat pathFormat) {
    if (!IsWithinJobBounds(commandLine))
        return kJobSyntaxError;
    wxCmdLineParser parser;
    AddJobOptions(parser);
    parser.SetCmdLine(commandLine);
    return ApplyJobOptions(parser, doc, pathFormat);
}

wxString ToCommandLine(const ImageDoc& doc) {
    wxString line = "-i " + QuotedPath(doc.GetFilename()) + " ";
    if (doc.HasCrop())
        line << "--crop=" << Quoted(FormatCrop(doc)) << " ";
    if (doc.GetFlipHorizontal())
        line << "--fliphorz ";
    if (doc.GetQuarterTurns() != 0)
        line << "--rotate=" << Quoted(FormatFixed(doc.GetRotation(), kCropDecimals)) << " ";
    for (int slot = kSlotWidth; slot < kSizeSlotCount; ++slot) {
        if (doc.IsSizeSet(slot))
            line << GetSizeOptionName(slot) << " " << GetSizeValueText(doc, slot) << GetSizeUnitText(doc, slot) << " ";
    }
    if (!HasSizeRequest(doc))
        line << WholeSizeOptions(doc);
    if (const ResizeMethod* method = doc.GetMethod()) {
        line << FormatOptionName("m") << " " << method->GetKey() << " ";
        line << FormatOptionName("s") << " " << Quoted(method->ToSettingsString());
    }
    return line.Trim(true);
}

bool CanWriteInCommandLine(const wxString& path) { return path.find('"') == wxString::npos; }

std::optional<wxString> QuoteJobArgument(const wxString& argument) {
    if (!CanWriteInCommandLine(argument))
        return std::nullopt;
    if (!argument.empty() && argument.find_first_of(" \t") == wxString::npos)
        return argument;
    const std::size_t end = argument.find_last_not_of('\\');
    const std::size_t kept = end == wxString::npos ? 0 : end + 1;
    return Quoted(argument.substr(0, kept)) + argument.substr(kept);
}

wxString FormatCrop(const ImageDoc& doc) {
    if (!doc.HasCrop())
        return wxString();
    const FloatRect& crop = doc.GetCrop().Values();
    // As two decimals round it: below 0.005 it would read 0.00.
    const bool small = double{crop.width} * 100 < 0.5 || double{crop.height} * 100 < 0.5;
    const int decimals = small ? kSmallCropDecimals : kCropDecimals;
    wxString text;
    for (const double value : {crop.x, crop.y, crop.width, crop.height})
        text << (text.empty() ? "" : ";") << FormatFixed(value, decimals);
    return text;
}

bool ParseCrop(ImageDoc& doc, const wxString& text) {
    const wxArrayString parts = wxStringTokenize(text, ";", wxTOKEN_RET_EMPTY_ALL);
    double values[4] = {};
    bool ok = parts.size() == 4;
    for (size_t i = 0; ok && i < parts.size(); ++i)
        ok = ReadCropPart(parts[i], values[i]);
    if (!ok) {
        wxLogError(Translate("Invalid rectangle format (\"%s\")"), text);
        return false;
    }
    FloatRect crop(values[0], values[1], values[2], values[3]);
    crop.Intersect(FloatRect(0, 0, 1, 1));
    // A rectangle beside the image, or of no width or height, leaves nothing to resize.
    if (!(crop.width > 0 && crop.height > 0)) {
        wxLogError(Translate("Invalid rectangle format (\"%s\")"), text);
        return false;
    }
    RelativeRect rect;
    rect.Set(crop);
    doc.SetCrop(rect);
    return true;
}

wxString FormatOptionName(const wxString& name) { return "-" + name; }

wxString GetSizeOptionName(int slot) {
    static const char* const kNames[kSizeSlotCount] = {"w", "h", "printw", "printh", "res", "res"};
    const bool known = slot >= 0 && slot < kSizeSlotCount;
    return FormatOptionName(known ? kNames[slot] : "w");
}

wxString GetSizeValueText(const ImageDoc& doc, int slot) {
    const int decimals = doc.GetSizeUnit(slot) == kUnitPixels ? 0 : kSizeDecimals;
    return FormatNumber(doc.GetSizeValue(slot), 1, 0, decimals);
}

wxString GetSizeUnitText(const ImageDoc& doc, int slot) { return GetUnitName(doc.GetSizeUnit(slot), true); }
