/*
 * Hands out a new libpng-based reader or writer on each call, and creates the PNG format object
 * itself.
 */
#include "imagefiles/codecs/png_format.h"

#include "imagefiles/codecs/png_reader.h"
#include "imagefiles/codecs/png_writer.h"

std::unique_ptr<ImageReader> PngFormat::CreateReader() const { return std::make_unique<PngReader>(); }

std::unique_ptr<ImageWriter> PngFormat::CreateWriter() const { return std::make_unique<PngWriter>(); }

std::unique_ptr<ImageFormat> CreatePngFormat() { return std::make_unique<PngFormat>(); }
