/*
 * Registers the built-in formats: the file formats in the order users see them, then the hidden
 * in-memory format last, so a file format wins any extension it shares with it.
 */
#include "imagefiles/image_format_registry.h"

#include <array>

#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/codecs/in_memory_raster_format.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/codecs/png_format.h"
#include "imagefiles/codecs/tga_format.h"
#include "imagefiles/codecs/tiff_format.h"

void RegisterFileFormats() {
    // In the order users see them.
    constexpr std::array kFactories{
        &CreateTiffFormat, &CreatePngFormat, &CreateJpegFormat, &CreateBmpFormat, &CreateTgaFormat, &CreateGifFormat,
    };
    for (ImageFormatFactory factory : kFactories)
        ImageFormatRegistry::Register(factory);
}

void RegisterImageFormats() {
    RegisterFileFormats();
    ImageFormatRegistry::Register(&CreateInMemoryRasterFormat);
}
