// What the PNG reader and writer share around libpng: the callbacks that take a fatal error out through a
// LibraryErrorJump and keep libpng's warnings from the terminal, the owner of the library's structures, and
// the layouts in which libpng hands over and takes the rows of each pixel format.
#pragma once

#include <png.h>

#include <cstdint>
#include <optional>

#include "foundation/base/pixel_format.h"
#include "imagefiles/codecs/library_error_jump.h"

// The largest ancillary chunk libpng may decompress (an ICC profile or a text): as much as a JPEG file can
// carry in its ICC markers, so that a small compressed chunk cannot inflate into gigabytes.
inline constexpr png_alloc_size_t kLargestPngChunk = png_alloc_size_t{16} << 20;

struct PngErrorContext {
    LibraryErrorJump jump;
};

// The context a library structure was made with; our callbacks end a step through its jump.
PngErrorContext& PngErrorsOf(png_const_structrp png);

// libpng's read or write structure with its info structure, destroyed with the owner. libpng catches errors
// while it creates them by itself (creation fails with null pointers), so they are made outside any step.
class PngStructs {
public:
    enum class Direction { kRead, kWrite };

    // Creates both structures with the context's callbacks; IsValid is false when that fails. Either
    // direction accepts images up to PNG's own limit: the program's image memory limit is checked instead.
    PngStructs(Direction direction, PngErrorContext& errors);
    ~PngStructs();
    PngStructs(const PngStructs&) = delete;
    PngStructs& operator=(const PngStructs&) = delete;

    bool IsValid() const { return m_png && m_info; }
    png_structp Png() const { return m_png; }
    png_infop Info() const { return m_info; }

private:
    Direction m_direction;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

// The pixel format an image of this colour type and bit depth is read as; none for a combination the
// program does not read.
PixelFormat PngReadFormat(int colourType, int bitDepth);
// The transforms that make libpng hand over rows of such an image in the stored form of format's values.
void SetPngReadTransforms(png_structp png, int colourType, PixelFormat format);

struct PngWriteLayout {
    int colourType;
    int bitDepth;
};
// How a pixel format is stored in a PNG file; none for a format the writer does not store.
std::optional<PngWriteLayout> PngWriteLayoutOf(PixelFormat format);
// How the stored form of format's values differs from PNG's sample and byte order.
struct PngSampleOrder {
    bool swapBytes;  // 16-bit samples are native integers; PNG's are big-endian
    bool packSwap;  // the leftmost pixel of a byte is in its low bits; PNG's is in the high bits
    bool reverseColours;  // blue comes first
    bool alphaFirst;  // alpha comes before the colours
};
PngSampleOrder PngSampleOrderOf(PixelFormat format);
// The transforms both directions share, those of PngSampleOrderOf. When writing, libpng accepts some of them
// only once the file's header has been written.
void SetPngSampleOrder(png_structp png, PixelFormat format);
