// A document's whole job as one command line, and the same line set up on a document again: the input,
// the crop, flip and rotation, the requested size, the method and its settings. Batch files store their
// entries this way, and the program's own arguments use the same options.
//
// Numbers are written and read in the C locale, and unit and preset names match in English as well as in
// the interface language, so that a line reads the same on every system that may open the batch.
#pragma once

#include <cstddef>
#include <optional>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/string.h>

class ImageDoc;

// The results of ApplyJobOptions (-65536 + n); 0 is success. Callers test only for a negative value.
enum JobOptionResult : int {
    kJobOk = 0,
    kJobBadWidth = -65534,
    kJobBadHeight = -65533,
    kJobBadPrintWidth = -65529,
    kJobBadPrintHeight = -65528,
    kJobBadResolution = -65527,
    kJobBadCrop = -65526,
    kJobBadRotation = -65525,
    kJobUnknownMethod = -65523,
    kJobSyntaxError = -65522,
    kJobHelpAsked = -65521,
    kJobSizeOverdetermined = -65520,
    kJobWidthOverdetermined = -65519,
    kJobHeightOverdetermined = -65518,
    kJobSizeMissing = -65517,
};

// Far above any line the program writes (a path of at most 4096 bytes, a few sizes and a method's settings):
// a longer line, or a line or settings string of more arguments, is refused as a syntax error before the
// parser takes it apart, so that a hostile batch file cannot make it take gigabytes and minutes.
inline constexpr std::size_t kMaxJobLineLength = 65536;  // UTF-8 bytes
inline constexpr std::size_t kMaxJobArguments = 256;

// Describes the job options to the parser: the job option table, then the output format, method and
// method settings options with the registered formats and methods listed in their usage texts.
void AddJobOptions(wxCmdLineParser& parser);

// Sets the document up from the options the parser holds (see JobOptionResult). pathFormat tells how the
// input path is written; the Mac form gets the folder "Volumes" in front. Values are applied as they are
// met, so a call that fails part way leaves the document partly set.
int ApplyJobOptions(wxCmdLineParser& parser, ImageDoc& doc, wxPathFormat pathFormat);
// A parser with AddJobOptions over the text (split as a shell would, honouring double quotes), then
// ApplyJobOptions; a line beyond the bounds above is a syntax error.
int ApplyCommandLine(const wxString& commandLine, ImageDoc& doc, wxPathFormat pathFormat);

// The job line of the document: '-i "/a b/c.jpg" --crop="0.33;0.00;0.50;1.00" --fliphorz
// --rotate="90.00" -w 50% -m key -s "settings"'. Output name, format and file-exists action are not part
// of it. A path holding a double quote cannot be written (see CanWriteInCommandLine). A document without
// any size request is written at 100 percent, so that every line written reads back.
wxString ToCommandLine(const ImageDoc& doc);
// Whether a path survives a job line: the line's parser keeps a double quote inside quotes with its
// backslash, so a path holding one would come back changed or split into options.
bool CanWriteInCommandLine(const wxString& path);
// One argument as a word of a job line that ApplyCommandLine splits back into exactly that argument: blanks
// and tabs inside double quotes, backslashes at its end after them (before a closing quote they would keep
// it). Nothing for an argument holding a double quote, which no word of a job line can carry.
std::optional<wxString> QuoteJobArgument(const wxString& argument);

// "x;y;w;h" with two decimals when the crop is set, else "".
wxString FormatCrop(const ImageDoc& doc);
// Four numbers separated by ";" (a unit after a number is ignored; 0 is a number), intersected with the
// unit square and set as the crop. False, with the error "Invalid rectangle format (\"%s\")" logged and the
// crop left as it was, for any other text (a decimal comma among them) and for a rectangle that covers no
// part of the image.
bool ParseCrop(ImageDoc& doc, const wxString& text);

// "-" + name.
wxString FormatOptionName(const wxString& name);
// "-w", "-h", "-printw", "-printh", "-res", "-res" for slots 0 to 5; "-w" for any other.
wxString GetSizeOptionName(int slot);
// The slot's value: whole for pixels, else at most four decimals without trailing zeros.
wxString GetSizeValueText(const ImageDoc& doc, int slot);
// The short name of the slot's unit; "" when it has none.
wxString GetSizeUnitText(const ImageDoc& doc, int slot);
