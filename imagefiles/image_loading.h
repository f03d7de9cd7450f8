// Reading a whole image file into a new Raster: the stream's format is found by probing, and the reader's
// rows go straight into the raster's rows, in the file's own pixel format (paletted files become 24-bit
// RGB) or in one the caller asks for.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/pixel_format.h"
#include "foundation/base/stream.h"
#include "imagefiles/image_handle.h"
#include "imagefiles/image_reader.h"

class ImageHeader;
class ImageOpenMemory;
class Raster;

// A file opened for a load: its stream, and the reader made for it once its format is known. A reader that has
// read the header on its own (ReadHeaderOnly) is gone on from there, so that a file's header is read once.
struct OpenedImageFile {
    StreamPtr stream;
    std::unique_ptr<ImageReader> reader;  // declared after the stream, so that it ends first
};

// The decoded image in a handle that owns it, or an empty handle when the file cannot be read: no format
// accepts it ("Unrecognized file format" is logged), its reader fails (the reader has reported why) or the
// image is too large ("Out of memory (allocating %s, %u x %u pixels)" is logged). pixelType 0 asks for the
// file's own format. editCopies more images of its size that the caller will make (ImageOpenMemory) are
// counted with it against the memory limit before anything is decoded. The stream stays the caller's.
ImageHandle LoadImageFile(Stream* stream, PixelFormat pixelType, std::uint32_t editCopies = 0);
// The same with the whole count of the open given: one made for pixelType.
ImageHandle LoadImageFile(Stream* stream, PixelFormat pixelType, const ImageOpenMemory& memory);
// The same from a file opened for it; its reader is made when it has none yet.
ImageHandle LoadImageFile(OpenedImageFile& file, PixelFormat pixelType, const ImageOpenMemory& memory);

// The raster that a load of the header's image in pixelType fills, with unpadded rows; null (after logging
// "Out of memory (allocating %s, %u x %u pixels)") when the image is beyond the memory limit, a raster's
// sides or the allocator. The second form makes one of any size, as a load of part of an image needs.
std::unique_ptr<Raster> NewImageRaster(const ImageHeader& header, PixelFormat pixelType);
std::unique_ptr<Raster> NewImageRaster(std::uint32_t width, std::uint32_t height, PixelFormat pixelType);
