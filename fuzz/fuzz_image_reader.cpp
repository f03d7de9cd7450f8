/*
 * Shared body of the reader fuzz targets. Setup registers the formats and caps image memory. Each
 * input is wrapped in a read-only memory stream, probed, begun and read row by row.
 */
#include "fuzz/fuzz_image_reader.h"

#include <vector>

#include "foundation/base/memory_stream.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_memory_limit.h"

namespace {

void ReadEveryRow(ImageReader& reader) {
    const ImageHeader& header = *reader.GetHeader();
    ImageLine own(header);
    ImageLine argb(header.GetWidth(), kPixelFormatARGB32);
    for (std::uint32_t y = 0; y < header.GetHeight(); ++y) {
        // Even rows use the reader's own format and odd rows ARGB, so one input exercises both the
        // direct and the converting path; the first failed row ends reading.
        if (!reader.ReadRow(y % 2 == 0 ? own : argb))
            break;
    }
}

}  // namespace

void SetUpImageFuzzing() {
    RegisterImageFormats();
    SetImageMemoryLimit(kFuzzImageMemoryLimit);
}

void FuzzImageReader(const ImageFormat* format, const std::uint8_t* data, std::size_t size) {
    if (!format)
        return;
    // The stream reads the fuzzer's bytes in place and never writes them.
    const StreamPtr stream(NewMemoryStreamOn(const_cast<std::uint8_t*>(data), size));
    std::unique_ptr<ImageReader> reader = format->CreateReaderFor(stream.get());
    // Begin runs only on input the probe accepted.
    if (reader->Probe() && reader->Begin())
        ReadEveryRow(*reader);
    DeleteImageReader(reader);
}
