/*
 * Loads a whole image. The registry picks a reader for the stream, and the reader's Begin reads
 * the header. A raster is then sized and typed through LoadedPixelType and checked against the
 * memory limit, and each row is read straight into the raster's memory. Once a reader exists, it
 * is ended through DeleteImageReader whether or not its rows arrived.
 */
#include "imagefiles/image_loading.h"

#include <limits>
#include <utility>
#include <wx/log.h>

#include "foundation/base/raster.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_open_memory.h"

std::unique_ptr<Raster> NewImageRaster(const ImageHeader& header, PixelFormat pixelType) {
    return NewImageRaster(header.GetWidth(), header.GetHeight(), pixelType);
}

std::unique_ptr<Raster> NewImageRaster(std::uint32_t width, std::uint32_t height, PixelFormat pixelType) {
    // Raster takes int sides, so larger sides are refused here instead of wrapping; a width of
    // 2^31 fails this test.
    constexpr std::uint32_t kLargestSide = std::numeric_limits<int>::max();
    std::unique_ptr<Raster> raster;
    if (width <= kLargestSide && height <= kLargestSide && ImageFitsMemoryLimit(width, height, pixelType)) {
        // Rows are unpadded, as ImageLine writes them: 10 pixels at 4 bits give (40 + 7) / 8 = 5
        // bytes.
        const auto rowBytes = static_cast<std::ptrdiff_t>(ImageLine::ByteCount(width, pixelType));
        raster = Raster::New(static_cast<int>(width), static_cast<int>(height), pixelType, rowBytes);
    }
    // A refusal by the limit and one by the allocator log the same message.
    if (!raster)
        wxLogError("%s", wxString::FromUTF8(OutOfMemoryMessage(width, height, pixelType).c_str()));
    return raster;
}

namespace {

// Reads every row of an open reader into a new raster.
ImageHandle ReadImage(ImageReader& reader, PixelFormat requested) {
    const ImageHeader& header = *reader.GetHeader();
    const PixelFormat pixelType = LoadedPixelType(requested, header.GetPixelType());
    std::unique_ptr<Raster> raster = NewImageRaster(header, pixelType);
    if (!raster)
        return {};
    // One line walks the whole raster, repointed at each row by SetData, so no separate row buffer
    // is allocated.
    ImageLine line(header.GetWidth(), pixelType, raster->FirstRow(), header.GetPalette());
    for (int y = 0; y < raster->Height(); ++y) {
        line.SetData(raster->Row(y));
        // A failed row drops the whole raster.
        if (!reader.ReadRow(line))
            return {};
    }
    return ImageHandle(std::move(raster));
}

// Reads the image through a reader made for its stream (null: no format took the file), then ends it.
ImageHandle LoadWithReader(std::unique_ptr<ImageReader> reader, PixelFormat pixelType, const ImageOpenMemory& memory) {
    if (!reader) {
        wxLogError("%s", Translate("Unrecognized file format"));
        return {};
    }
    reader->SetOpenMemory(memory);
    ImageHandle image;
    if (reader->Begin())
        image = ReadImage(*reader, pixelType);
    DeleteImageReader(reader);
    return image;
}

}  // namespace

ImageHandle LoadImageFile(Stream* stream, PixelFormat pixelType, std::uint32_t editCopies) {
    return LoadImageFile(stream, pixelType, ImageOpenMemory(pixelType, editCopies));
}

ImageHandle LoadImageFile(Stream* stream, PixelFormat pixelType, const ImageOpenMemory& memory) {
    return LoadWithReader(ImageFormatRegistry::CreateReaderFor(stream), pixelType, memory);
}

ImageHandle LoadImageFile(OpenedImageFile& file, PixelFormat pixelType, const ImageOpenMemory& memory) {
    // A reader that was already made, for example after reading the header alone, is reused, so
    // the file is not probed again.
    if (!file.reader && file.stream)
        file.reader = ImageFormatRegistry::CreateReaderFor(file.stream.get());
    return LoadWithReader(std::move(file.reader), pixelType, memory);
}
