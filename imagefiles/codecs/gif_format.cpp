/*
 * Builds the GIF format entry, whose only reader is GifReader; the format offers no writer.
 */
#include "imagefiles/codecs/gif_format.h"

#include "imagefiles/codecs/gif_reader.h"

std::unique_ptr<ImageReader> GifFormat::CreateReader() const { return std::make_unique<GifReader>(); }

std::unique_ptr<ImageFormat> CreateGifFormat() { return std::make_unique<GifFormat>(); }
