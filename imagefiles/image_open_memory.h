// Everything one open of an image holds at once, counted against the memory limit before anything is
// allocated, since a small file can claim a huge image: the reader's own buffers (a GIF's colour indexes, an
// interlaced PNG, libtiff's RGBA image or a TIFF's band and chunk, the values of a TIFF's directory, a
// run-length BMP's indexes, a run-length TGA's row index), the decoded image and the copies the caller's edits
// make of it. Images the caller holds already are not counted: the limit is one open's.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/base/pixel_format.h"
#include "foundation/base/str.h"

// The format a load (LoadImageFile) gives when asked for `requested` from a file stored in `fileType`: the
// file's own for 0, and 24-bit RGB in place of a paletted one.
PixelFormat LoadedPixelType(PixelFormat requested, PixelFormat fileType);

class ImageOpenMemory {
public:
    // An open that keeps the image decoded in the type a load asked for requestedType gives (0: the file's
    // own), and editCopies more images of its size.
    explicit ImageOpenMemory(PixelFormat requestedType = kPixelFormatNone, std::uint32_t editCopies = 0)
        : m_requestedType(requestedType), m_editCopies(editCopies) {}
    // An open whose decoded image an edit then copies into editBytes more (a crop's copy is smaller than the
    // image).
    static ImageOpenMemory WithEditCopy(PixelFormat requestedType, std::uint64_t editBytes);

    // The most bytes held at once for a width x height image stored in fileType: the image with readerBytes
    // of the reader's own while it reads, or with the edits' copies once the reader is done; nullopt when
    // they cannot be counted.
    std::optional<std::uint64_t> Bytes(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                                       std::uint64_t readerBytes = 0) const;
    // True when those bytes are within the memory limit.
    bool Fits(std::uint32_t width, std::uint32_t height, PixelFormat fileType, std::uint64_t readerBytes = 0) const;
    // What the limit leaves for the buffers a reader's library allocates as it needs them.
    std::uint64_t LeftForLibrary(std::uint32_t width, std::uint32_t height, PixelFormat fileType) const;
    // The translated "Out of memory (allocating %s, %u x %u pixels)" with those bytes.
    Str RefusalMessage(std::uint32_t width, std::uint32_t height, PixelFormat fileType,
                       std::uint64_t readerBytes = 0) const;

private:
    PixelFormat m_requestedType;
    std::uint32_t m_editCopies = 0;
    std::uint64_t m_editBytes = 0;
};
