// The texts of a batch list row: the input's size, the size request, the method with its settings and the
// output's size. The short labels of the size request are the list's abbreviations and stay English.
#pragma once

#include <vector>
#include <wx/string.h>

class ImageDoc;

// A size, print size or resolution as the list shows it: no minimum integer digits.
wxString FormatSizeValue(double value, int minFractionDigits, int maxFractionDigits);

// "1600 x 1200 @ 72 DPI": the cropped input and its horizontal resolution.
wxString GetInputSizeText(const ImageDoc& doc);
// "PiW: 200 %, AR: X": the set size slots, one resolution ("Res", the horizontal one first) and the
// aspect state.
wxString GetResizeInfoText(const ImageDoc& doc);
// "Lanczos(in:1, ra:2.5)": the method's name and its settings in effect.
wxString GetMethodText(const ImageDoc& doc);
// "800 x 600 (8 x 6 @ 100 DPI)": pixels, print size in inches and resolution.
wxString GetOutputSizeText(const ImageDoc& doc);

// The widths the list's columns start with: an equal share of the list's width each, but never less than
// the column's header needs (its text and the header's margins), so that no header is cut.
std::vector<int> StartingColumnWidths(int listWidth, const std::vector<int>& headerWidths);

// The width a file name is shortened to in a column: 8 pixels of margin, never less than one pixel (a
// width of 0 would mean the whole window).
int FileNameFitWidth(int columnWidth);
