// Raster: the system's pixel buffer. A width, a height, a signed stride, the address
// of row 0 and a PixelFormat, over memory that the raster owns or borrows.
//
// raster.cpp: creation, attaching, copying and pixel access; raster_transform.cpp: quarter turns and mirrors;
// raster_draw.cpp: combining pixels, lines and rectangles; raster_blit.cpp: blits, stretching and scaled
// drawing. All colours given to the drawing operations are 32-bit ARGB values (format 22's layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/base/geometry.h"
#include "foundation/base/pixel_format.h"

// Drawing mode: a raster operation in bits 0-3 and flag bits.
using DrawMode = std::uint32_t;

enum : DrawMode {
    // Raster operations combining the existing pixel d with the colour s, per byte of the ARGB values.
    kDrawCopy = 0,  // s
    kDrawAddSaturate = 1,  // min(d + s, 255) for red, green, blue; alpha 0
    kDrawSubSaturate = 2,  // max(d - s, 0) for red, green, blue; alpha 0
    kDrawAverage = 3,  // (d + s) >> 1 for red and blue, (d >> 1) + (s >> 1) for green; alpha 0
    kDrawAdd = 4,  // (d + s) mod 256 for red, green, blue; alpha 0
    kDrawSub = 5,  // (d - s) mod 256 for red, green, blue; alpha 0
    kDrawOr = 6,  // d OR s
    kDrawAnd = 7,  // d AND s
    kDrawXor = 8,  // d XOR s
    kDrawMultiply = 9,  // (d * s) >> 8 for red, green, blue; alpha 0
    kDrawMin = 10,  // min(d, s) per byte
    kDrawMax = 11,  // max(d, s) per byte; 12-15 give 0
    kDrawOpMask = 0xF,
    kDrawAlpha = 0x10,  // weight the result by the colour's alpha
    kDrawWrap = 0x100,  // pixel access: coordinates outside the raster wrap around instead of being clipped
    kDrawFill = 0x200,  // rectangles: fill instead of outlining
};

// The raster operation op (0-15) of an existing pixel d and a colour s, both 32-bit ARGB.
std::uint32_t ApplyRasterOp(std::uint32_t op, std::uint32_t d, std::uint32_t s);

class Raster {
public:
    // Largest number of pixels (width x height) of a raster. Sizes are computed in 64 bits and refused
    // beyond this (65500 x 65500, the largest side the image files hold, still fits) or when the byte size
    // does not fit in ptrdiff_t; requests made from outside numbers never wrap.
    static constexpr std::uint64_t kMaxPixels = 0xFFFFFFFFu;

    // 0 x 0, stride 0, no rows, format 21.
    Raster();
    // 0 x 0 of the given format.
    explicit Raster(PixelFormat format);
    // Create(width, height, format, stride); check IsEmpty or FirstRow for failure.
    Raster(int width, int height, PixelFormat format, std::ptrdiff_t stride = 0);
    // Attach(address, width, height, format, stride).
    Raster(std::uint8_t* address, int width, int height, PixelFormat format, std::ptrdiff_t stride = 0);
    // Deep (CopyFrom) or shallow (AttachTo: shares the other's rows).
    Raster(const Raster& other, bool deep);
    // FreeData.
    virtual ~Raster();

    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;
    // Takes the other's rows (owned or borrowed); the other is left empty.
    Raster(Raster&& other) noexcept;
    Raster& operator=(Raster&& other) noexcept;

    // A raster made with Create; null when that fails.
    static std::unique_ptr<Raster> New(int width, int height, PixelFormat format = kPixelFormatRGB32,
                                       std::ptrdiff_t stride = 0);

    // ---- Memory -------------------------------------------------------------------------------------------
    // Sets size, format and stride (0 = default, negative = bottom-up) and provides owned memory. A block of
    // exactly the needed size that the raster owns is kept (contents unchanged); new memory is not cleared.
    // False, leaving the raster empty (0 x 0 of the format, no rows), when a size is negative, the format
    // has no layout, |stride| is smaller than a row, the size exceeds kMaxPixels or ptrdiff_t, or the
    // allocation fails.
    bool Create(int width, int height, PixelFormat format, std::ptrdiff_t stride = 0);
    // Create keeping the format.
    bool Resize(int width, int height, std::ptrdiff_t stride = 0);
    // Resize(0, 0, 0).
    void ReleasePixels();
    // Frees the owned block; the raster becomes empty (0 x 0, no rows), keeping its format.
    void FreeData();
    // Frees the owned block, then borrows caller memory whose row 0 is at address (stride 0 = default).
    // False (and empty) for the sizes Create refuses or a null address with pixels.
    bool Attach(std::uint8_t* address, int width, int height, PixelFormat format, std::ptrdiff_t stride = 0);
    // Borrows the other raster's rows, size, format and stride.
    void AttachTo(const Raster& other);
    // Borrows a sub-rectangle of the other raster: the other's stride and format, row 0 at its pixel (x, y).
    // On sub-byte formats the first pixel may lie inside a byte (FirstPixelOffset). False (and empty) when
    // the rectangle does not lie inside the other raster.
    bool AttachSubRect(const Raster& other, int x, int y, int width, int height);
    bool AttachSubRect(const Raster& other, const IntRect& rect) {
        return AttachSubRect(other, rect.x, rect.y, rect.width, rect.height);
    }
    // Create(width, height, format, stride), then copies the rows from caller memory (srcStride 0 = default).
    bool CreateFrom(const std::uint8_t* address, int width, int height, PixelFormat format,
                    std::ptrdiff_t srcStride = 0, std::ptrdiff_t stride = 0);
    // An owned copy of the other raster's pixels with the default stride.
    bool CopyFrom(const Raster& other);
    // A borrowed raster copies its rows into an owned block (stride 0 = default); an owning or empty raster
    // is unchanged. False when the allocation fails (the raster stays borrowed).
    bool MakeOwnCopy(std::ptrdiff_t stride = 0);

    // ---- Accessors ----------------------------------------------------------------------------------------
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::ptrdiff_t Stride() const { return m_stride; }
    PixelFormat Format() const { return m_format; }
    std::uint8_t* FirstRow() const { return m_row0; }
    std::uint8_t* Row(int y) const { return m_row0 + static_cast<std::ptrdiff_t>(y) * m_stride; }
    // Address of the byte holding pixel (x, y) (for sub-byte formats, counting FirstPixelOffset).
    std::uint8_t* PixelAddress(int x, int y) const;
    // For sub-byte formats of a raster attached to a sub-rectangle: the index of pixel 0 inside the first
    // byte of each row (0 otherwise).
    unsigned FirstPixelOffset() const { return m_pixelOffset; }
    std::uint32_t Bits() const { return PixelFormatBits(m_format); }
    std::uint32_t BytesPerPixel() const { return PixelFormatBytesPerPixel(m_format); }
    // Unpadded bytes of a row: BytesForPixels(bits, width).
    std::size_t RowBytes() const { return static_cast<std::size_t>(BytesForPixels(Bits(), m_width)); }
    bool IsBorrowed() const { return m_row0 != nullptr && m_data == nullptr; }
    bool OwnsPixels() const { return m_data != nullptr; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }

    // ---- Pixel access -------------------------------------------------------------------------------------
    // Reading clamps coordinates to the raster (mode kDrawWrap: wraps them); an empty raster reads 0.
    // Writing skips pixels outside (kDrawWrap: wraps them).
    // Raw value (up to 32 bits) in the raster's own format; formats over 32 bits read 0 and write nothing.
    std::uint32_t GetPixel(int x, int y, DrawMode mode = 0) const;
    void SetPixel(int x, int y, std::uint32_t value, DrawMode mode = 0);
    // As 32-bit ARGB. SetPixel32 never wraps; on formats of 16 bits per channel each component is widened
    // by 257 into the raster's own layout (white stays white, alpha stays opaque).
    std::uint32_t GetPixel32(int x, int y, DrawMode mode = 0) const;
    void SetPixel32(int x, int y, std::uint32_t argb);
    // Raw value of any size in the raster's own format (48-bit: the three words, least significant first).
    std::uint64_t GetPixel64(int x, int y, DrawMode mode = 0) const;
    void SetPixel64(int x, int y, std::uint64_t value, DrawMode mode = 0);

    // ---- Transform ----------------------------------------------------------------------------------------
    // Rotates by quarterTurns clockwise (modulo 4) after an optional horizontal mirror, in place. Odd turns
    // re-create the raster as height x width with the default stride (owned). False when memory runs out,
    // which leaves it unchanged.
    bool Transform(int quarterTurns, bool mirror);
    // Makes this raster an owned copy of src transformed as Transform would, holding no more than the one
    // copy beside src while it works; src must be another raster that shares no pixels with this one. False
    // when memory runs out.
    bool CopyTransformed(const Raster& src, int quarterTurns, bool mirror);

    // ---- Drawing -----------------------------------------------------------------------------
    // Combines a colour into one pixel under mode.
    void CombinePixel32(int x, int y, std::uint32_t argb, DrawMode mode);
    // A value in the raster's own format, converted to ARGB and combined with CombinePixel32.
    void PutPixel(int x, int y, std::uint64_t value, DrawMode mode);
    // A one-pixel line including both end points (Bresenham); pixels outside are skipped.
    void DrawLine(int x0, int y0, int x1, int y1, std::uint32_t argb, DrawMode mode);
    // Filled one-pixel-high or -wide rectangles between two coordinates (either order), inclusive.
    void DrawHLine(int x0, int x1, int y, std::uint32_t argb, DrawMode mode);
    void DrawVLine(int x, int y0, int y1, std::uint32_t argb, DrawMode mode);
    // Filled (kDrawFill) or outlined rectangle; an outline draws no pixel twice.
    void DrawRect(int x, int y, int width, int height, std::uint32_t argb, DrawMode mode);

    // BlitRect of the whole raster.
    void Blit(Raster& destination, int x, int y, DrawMode mode) const;
    // Copies rect of this raster to (x, y) of destination, clipped to both rasters, converting formats.
    // Source and destination must not share pixels.
    void BlitRect(const IntRect& rect, Raster& destination, int x, int y, DrawMode mode) const;
    // Scales the source area rect into the destination rectangle by nearest neighbour.
    void StretchBlit(const FloatRect& rect, Raster& destination, int x, int y, int width, int height,
                     DrawMode mode) const;
    // Scales a source area (the whole raster in the first form) into the destination rectangle, averaging
    // areas when reducing.
    void DrawScaled(Raster& destination, int x, int y, int width, int height, DrawMode mode) const;
    void DrawScaled(const FloatRect& rect, Raster& destination, int x, int y, int width, int height,
                    DrawMode mode) const;

private:
    // Index of pixel x counted from the first byte of a row (adds the sub-byte offset).
    std::size_t RowX(int x) const { return static_cast<std::size_t>(x) + m_pixelOffset; }
    // The coordinates of a read (clamped or wrapped); false for an empty raster.
    bool ReadCoords(int& x, int& y, DrawMode mode) const;
    // The coordinates of a write (wrapped with kDrawWrap); false when the pixel is skipped.
    bool WriteCoords(int& x, int& y, DrawMode mode) const;
    void BecomeEmpty();
    // Case c of Transform where the pixels are (see raster_transform.cpp); false when memory runs out.
    bool TransformInPlace(int c);
    bool FlipRowsInPlace();
    // An owned copy of src's pixels in `into` (aligned to pixel offset 0); false when allocation fails.
    static bool CopyPixels(const Raster& src, Raster& into, std::ptrdiff_t stride);
    void Swap(Raster& other) noexcept;

    int m_width = 0;
    int m_height = 0;
    std::ptrdiff_t m_stride = 0;
    std::uint8_t* m_row0 = nullptr;
    PixelFormat m_format = kPixelFormatRGB32;
    std::uint8_t m_pixelOffset = 0;  // sub-byte formats: pixel index of pixel 0 within the first row byte
    std::uint8_t* m_data = nullptr;  // the owned block; null when the raster owns nothing
    std::size_t m_dataSize = 0;  // bytes of the owned block
};

// Deletes a raster through its virtual destructor (null ignored).
void DeleteRaster(Raster* raster);
// The same, then clears the pointer.
void DeleteRasterAndNull(Raster** raster);
