#include "imagefiles/image_open_memory.h"

#include "foundation/base/memory.h"
#include "imagefiles/image_loading.h"
#include "imagefiles/image_memory_limit.h"

std::uint32_t ImageOpenMemory::EditCopies(int quarterTurns, bool mirrored, bool cropped) {
    return quarterTurns != 0 || mirrored || cropped ? 1 : 0;
}

std::optional<std::uint64_t> ImageOpenMemory::Bytes(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                                                    std::uint64_t readerBytes) const {
    const auto image = DecodedImageBytes(width, height, LoadedPixelType(m_requestedType, fileType));
    const auto images = image ? CheckedMultiply(*image, std::uint64_t{m_editCopies} + 1) : std::nullopt;
    return images ? CheckedAdd(*images, readerBytes) : std::nullopt;
}

bool ImageOpenMemory::Fits(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                           std::uint64_t readerBytes) const {
    const auto bytes = Bytes(width, height, fileType, readerBytes);
    return bytes && *bytes <= GetImageMemoryLimit();
}

std::uint64_t ImageOpenMemory::LeftForLibrary(std::uint32_t width, std::uint32_t height, PixelFormat fileType) const {
    const auto bytes = Bytes(width, height, fileType);
    const std::uint64_t limit = GetImageMemoryLimit();
    return bytes && *bytes < limit ? limit - *bytes : 0;
}

Str ImageOpenMemory::RefusalMessage(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                                    std::uint64_t readerBytes) const {
    return OutOfMemoryMessageFor(Bytes(width, height, fileType, readerBytes), width, height);
}
