// What the "Original size" panel says about the input of the selected document: its memory and file size,
// its pixel size and colour mode, its print size and its resolution, in the units the user picked.
#pragma once

#include <cstdint>
#include <optional>
#include <wx/string.h>

#include "foundation/units/measure_unit.h"
#include "imagefiles/image_header.h"

class DocSelection;
class wxObject;

struct OriginalInfoTexts {
    bool shown = false;  // the panel shows only while one document is selected
    wxString size;  // "Size: 17.17 MB / 2.1 MB"
    wxString dimensions;  // "3000 x 2000 pixels, 24 bit RGB"
    wxString physical;  // "10 x 6.67"
    wxString resolution;  // "300"
};

// The input as the single selected document shows it (cropped and turned, in the pixel format of its file),
// with its file size; nothing unless exactly one document is selected.
struct OriginalImage {
    ImageHeader header;
    std::uint64_t fileSize = 0;
};
std::optional<OriginalImage> GetSelectedOriginal(const DocSelection* selection);

// The texts for an image (a file size of 0 is left out), or the "-" texts of a hidden panel without one.
// Only the horizontal resolution counts.
OriginalInfoTexts DescribeOriginalImage(const OriginalImage* image, MeasureUnit printUnit, MeasureUnit resolutionUnit);

// Whether an update with this hint (null: none) can change what the panel shows: any hint but one of the
// batch's own that leaves the image's edit state alone.
bool OriginalInfoNeedsRefresh(const wxObject* hint);
