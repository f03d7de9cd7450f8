#include "imagefiles/image_format_registry.h"

#include <array>

#include "imagefiles/codecs/bmp_format.h"
#include "imagefiles/codecs/gif_format.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/codecs/png_format.h"
#include "imagefiles/codecs/qor_image_format.h"
#include "imagefiles/codecs/tga_format.h"
#include "imagefiles/codecs/tiff_format.h"

void RegisterImageFormats() {
    // The file formats in the order users see them (TIFF, PNG, JPEG, BMP, TGA, GIF), then the hidden one.
    constexpr std::array kFactories{
        &CreateTiffFormat,
        &CreatePngFormat,
        &CreateJpegFormat,
        &CreateBmpFormat,
        &CreateTgaFormat,
        &CreateGifFormat,
        &CreateQorImageFormat,
    };
    for (ImageFormatFactory factory : kFactories)
        ImageFormatRegistry::Register(factory);
}
