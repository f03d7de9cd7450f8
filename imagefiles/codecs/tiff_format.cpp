/*
 * Hands out a fresh reader or writer on each request; CreateTiffFormat installs libtiff's message
 * handlers before it returns the descriptor.
 */
#include "imagefiles/codecs/tiff_format.h"

#include "imagefiles/codecs/tiff_reader.h"
#include "imagefiles/codecs/tiff_stream.h"
#include "imagefiles/codecs/tiff_writer.h"

std::unique_ptr<ImageReader> TiffFormat::CreateReader() const { return std::make_unique<TiffReader>(); }

std::unique_ptr<ImageWriter> TiffFormat::CreateWriter() const { return std::make_unique<TiffWriter>(); }

std::unique_ptr<ImageFormat> CreateTiffFormat() {
    InstallTiffMessageHandlers();
    return std::make_unique<TiffFormat>();
}
