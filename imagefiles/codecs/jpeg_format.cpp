/*
 * Builds the JPEG format entry, which creates a JpegReader to read files and a JpegWriter to write
 * them.
 */
#include "imagefiles/codecs/jpeg_format.h"

#include "imagefiles/codecs/jpeg_reader.h"
#include "imagefiles/codecs/jpeg_writer.h"

std::unique_ptr<ImageReader> JpegFormat::CreateReader() const { return std::make_unique<JpegReader>(); }

std::unique_ptr<ImageWriter> JpegFormat::CreateWriter() const { return std::make_unique<JpegWriter>(); }

std::unique_ptr<ImageFormat> CreateJpegFormat() { return std::make_unique<JpegFormat>(); }
