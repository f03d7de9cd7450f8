/*
 * Descriptor of the BMP format; each call hands the caller a new reader or writer of its own.
 */
#include "imagefiles/codecs/bmp_format.h"

#include "imagefiles/codecs/bmp_reader.h"
#include "imagefiles/codecs/bmp_writer.h"

std::unique_ptr<ImageReader> BmpFormat::CreateReader() const { return std::make_unique<BmpReader>(); }

std::unique_ptr<ImageWriter> BmpFormat::CreateWriter() const { return std::make_unique<BmpWriter>(); }

std::unique_ptr<ImageFormat> CreateBmpFormat() { return std::make_unique<BmpFormat>(); }
