/*
 * Creates the TGA format, and on each call a new reader or writer for it.
 */
#include "imagefiles/codecs/tga_format.h"

#include "imagefiles/codecs/tga_reader.h"
#include "imagefiles/codecs/tga_writer.h"

std::unique_ptr<ImageReader> TgaFormat::CreateReader() const { return std::make_unique<TgaReader>(); }

std::unique_ptr<ImageWriter> TgaFormat::CreateWriter() const { return std::make_unique<TgaWriter>(); }

std::unique_ptr<ImageFormat> CreateTgaFormat() { return std::make_unique<TgaFormat>(); }
