// The EXIF metadata of a TIFF file. A TIFF file is its own EXIF structure, but its first IFD also describes
// the image data (strips, samples, compression) and its values may lie anywhere in a file of any size, so
// libexif cannot take the file as it is. The descriptive tags of the first IFD and the whole EXIF, GPS and
// interoperability IFDs are copied entry by entry, with their bytes as they stand, into a libexif
// structure: what a JPEG file made from the image would carry. As a JPEG's EXIF block is bounded by its one
// marker, so are the values copied here: entries that all point at the same bytes cannot make the copy
// grow past what a file could carry.
#pragma once

#include <memory>

#include "imagefiles/metadata/metadata.h"

class Stream;

struct TiffExif {
    std::unique_ptr<Metadata> metadata;  // null when the file has no such entries (or is not a TIFF file)
    bool tooLarge = false;  // the values took more than one JPEG marker holds: nothing was kept
};

TiffExif ReadTiffExif(Stream& stream);
