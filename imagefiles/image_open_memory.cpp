/*
 * Sizes one open of an image: the decoded image in the type a load gives, plus the larger of the
 * reader's buffers and the edits' copies. Every sum and product is checked, so an overflow refuses
 * the open.
 */
#include "imagefiles/image_open_memory.h"

#include <algorithm>

#include "foundation/base/memory.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_palette.h"

PixelFormat LoadedPixelType(PixelFormat requested, PixelFormat fileType) {
    const PixelFormat pixelType = requested == kPixelFormatNone ? fileType : requested;
    // Paletted images are expanded on load, so an 8-bit paletted file is counted at 24 bits per
    // pixel.
    return IsPalettedPixelType(pixelType) ? PixelFormat{kPixelFormatRGB24} : pixelType;
}

ImageOpenMemory ImageOpenMemory::WithEditCopy(PixelFormat requestedType, std::uint64_t editBytes) {
    ImageOpenMemory memory(requestedType);
    memory.m_editBytes = editBytes;
    return memory;
}

std::optional<std::uint64_t> ImageOpenMemory::Bytes(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                                                    std::uint64_t readerBytes) const {
    const auto image = DecodedImageBytes(width, height, LoadedPixelType(m_requestedType, fileType));
    if (!image)
        return std::nullopt;
    // The reader lets its buffers go before the edits copy the image: the most held at once is the image
    // with the one or the other.
    const auto whileRead = CheckedAdd(*image, readerBytes);
    // With editCopies 2, a 10 MB image gives 30 MB before m_editBytes; the + 1 is done in 64 bits,
    // so even the largest 32-bit count cannot wrap.
    const auto copies = CheckedMultiply(*image, std::uint64_t{m_editCopies} + 1);
    const auto edited = copies ? CheckedAdd(*copies, m_editBytes) : std::nullopt;
    if (!whileRead || !edited)
        return std::nullopt;
    // For example, a 10 MB image with 3 MB of reader buffers and 5 MB of edit bytes gives max(13,
    // 15) = 15 MB.
    return std::max(*whileRead, *edited);
}

bool ImageOpenMemory::Fits(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                           std::uint64_t readerBytes) const {
    const auto bytes = Bytes(width, height, fileType, readerBytes);
    return bytes && *bytes <= GetImageMemoryLimit();
}

std::uint64_t ImageOpenMemory::LeftForLibrary(std::uint32_t width, std::uint32_t height, PixelFormat fileType) const {
    // The library's buffers, as the reader's own, are gone before the edits copy the image.
    const auto bytes = DecodedImageBytes(width, height, LoadedPixelType(m_requestedType, fileType));
    const std::uint64_t limit = GetImageMemoryLimit();
    // Nothing is left when the image alone reaches the limit, which avoids a wrapped unsigned
    // difference.
    return bytes && *bytes < limit ? limit - *bytes : 0;
}

Str ImageOpenMemory::RefusalMessage(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                                    std::uint64_t readerBytes) const {
    return OutOfMemoryMessageFor(Bytes(width, height, fileType, readerBytes), width, height);
}
