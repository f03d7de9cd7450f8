/*
 * Manages a Raster's pixel memory and per-pixel access. ComputeLayout turns every size, format and
 * stride request into a checked stride and byte count. Create uses that result to allocate or
 * reuse an owned block. Attach, AttachTo and AttachSubRect of another raster instead point row 0
 * at memory held elsewhere and leave m_data null, so FreeData releases nothing for them. Copies
 * are built in a temporary raster by CopyPixels and swapped in only after they succeed. Pixel
 * reads and writes first normalize coordinates through ReadCoords or WriteCoords, then leave
 * encoding to the format's row codec.
 */
#include "foundation/base/raster.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "foundation/base/memory.h"
#include "foundation/base/pixel_codec.h"

namespace {

// Largest byte count allowed for a block; keeping sizes within ptrdiff_t lets Row compute y *
// stride as a signed offset without overflow.
constexpr std::uint64_t kMaxBlockBytes = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max());

// The checked layout of a width x height raster of a format with a requested stride (0 = default).
struct Layout {
    // The stride actually used: the requested one, or the default for the width when 0 was
    // requested.
    std::ptrdiff_t stride = 0;
    std::size_t bytes = 0;  // |stride| * height
};

// Returns nullopt for every refused request. Example: width 100 of a 32-bit format has 400 row
// bytes, so stride 0 takes the default, stride -400 gives a bottom-up layout of 400 * height
// bytes, and stride 300 is refused.
std::optional<Layout> ComputeLayout(int width, int height, PixelFormat format, std::ptrdiff_t stride) {
    if (width < 0 || height < 0 || format >= kPixelFormatCount)
        return std::nullopt;
    const std::uint32_t bits = PixelFormatBits(format);
    const bool hasPixels = width != 0 && height != 0;
    // A format of zero bits has no layout and is tolerated only for a raster without pixels.
    if (bits == 0 && hasPixels)
        return std::nullopt;
    // The pixel count is multiplied with a check, so width * height cannot wrap before it is
    // compared with kMaxPixels.
    const auto pixels = CheckedMultiply(width, height);
    if (!pixels || *pixels > Raster::kMaxPixels)
        return std::nullopt;
    const std::uint64_t rowBytes = BytesForPixels(bits, static_cast<std::uint64_t>(width));
    if (stride == 0) {
        const std::uint64_t defaultStride = RowStride(bits, static_cast<std::uint64_t>(width));
        if (defaultStride > kMaxBlockBytes)
            return std::nullopt;
        stride = static_cast<std::ptrdiff_t>(defaultStride);
    }
    // Negating the minimum ptrdiff_t would overflow, so that stride is refused before its
    // magnitude is taken.
    if (stride == std::numeric_limits<std::ptrdiff_t>::min())
        return std::nullopt;
    const std::uint64_t absStride = static_cast<std::uint64_t>(stride < 0 ? -stride : stride);
    if (hasPixels && absStride < rowBytes)
        return std::nullopt;  // rows would overlap
    // The block spans |stride| bytes per row in either direction, so the size does not depend on
    // the sign of the stride.
    const auto bytes = CheckedMultiply(absStride, height);
    if (!bytes || *bytes > kMaxBlockBytes)
        return std::nullopt;
    return Layout{stride, *bytes};
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------------------

Raster::Raster() = default;

// Only the format is set; sizes and pointers keep their member defaults, so the raster starts
// empty.
Raster::Raster(PixelFormat format) : m_format(format) {}

// m_format is initialized first so that a failed Create still leaves the requested format.
Raster::Raster(int width, int height, PixelFormat format, std::ptrdiff_t stride) : m_format(format) {
    Create(width, height, format, stride);
}

Raster::Raster(std::uint8_t* address, int width, int height, PixelFormat format, std::ptrdiff_t stride)
    : m_format(format) {
    Attach(address, width, height, format, stride);
}

// A failed deep copy leaves an empty raster of the other's format; the shallow form shares the
// other's rows without owning them.
Raster::Raster(const Raster& other, bool deep) : m_format(other.m_format) {
    if (deep)
        CopyFrom(other);
    else
        AttachTo(other);
}

Raster::~Raster() { FreeData(); }

// Member initializers first make this raster empty; the swap then hands that empty state to other,
// so other owns nothing afterwards.
Raster::Raster(Raster&& other) noexcept { Swap(other); }

Raster& Raster::operator=(Raster&& other) noexcept {
    if (this != &other) {
        // The owned block is freed before the swap, so other receives an empty raster, keeping
        // this one's previous format, and no block is ever held by both.
        FreeData();
        Swap(other);
    }
    return *this;
}

// Exchanges every field, owned block included, so ownership travels with the rows; moves and the
// copy routines use it to install a finished temporary.
void Raster::Swap(Raster& other) noexcept {
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_stride, other.m_stride);
    std::swap(m_row0, other.m_row0);
    std::swap(m_format, other.m_format);
    std::swap(m_pixelOffset, other.m_pixelOffset);
    std::swap(m_data, other.m_data);
    std::swap(m_dataSize, other.m_dataSize);
}

std::unique_ptr<Raster> Raster::New(int width, int height, PixelFormat format, std::ptrdiff_t stride) {
    // Built empty in the target format, so a failed Create returns null.
    auto raster = std::make_unique<Raster>(format);
    if (!raster->Create(width, height, format, stride))
        return nullptr;
    return raster;
}

void DeleteRaster(Raster* raster) { delete raster; }

// A null pointer-to-pointer is ignored.
void DeleteRasterAndNull(Raster** raster) {
    if (raster) {
        delete *raster;
        *raster = nullptr;
    }
}

// ---- Memory -----------------------------------------------------------------------------------------------

void Raster::BecomeEmpty() {
    // Clears geometry only; m_format, m_data and m_dataSize are left to the caller, as FreeData
    // handles them before calling this.
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_row0 = nullptr;
    m_pixelOffset = 0;
}

void Raster::FreeData() {
    MemFree(m_data);
    m_data = nullptr;
    m_dataSize = 0;
    BecomeEmpty();
}

bool Raster::Create(int width, int height, PixelFormat format, std::ptrdiff_t stride) {
    const auto layout = ComputeLayout(width, height, format, stride);
    if (!layout) {
        // A refused request leaves the raster empty in the requested format, whatever it held
        // before.
        FreeData();
        m_format = format;
        return false;
    }
    const std::size_t bytes = layout->bytes;
    // The owned block is reused only when its size matches exactly and ownership matches the need:
    // nonzero bytes require a block, zero bytes require none. A borrowed raster has m_dataSize 0,
    // so any nonzero request allocates.
    const bool keep = bytes == m_dataSize && (m_data != nullptr) == (bytes != 0);
    if (!keep) {
        FreeData();
        if (bytes != 0) {
            m_data = static_cast<std::uint8_t*>(MemAlloc(bytes));
            // FreeData has already run, so a failed allocation leaves the raster empty rather than
            // holding stale sizes.
            if (!m_data) {
                m_format = format;
                return false;
            }
            m_dataSize = bytes;
        }
    }
    m_width = width;
    m_height = height;
    m_stride = layout->stride;
    m_format = format;
    m_pixelOffset = 0;
    // For a bottom-up stride, row 0 is the last row of the block and Row(y) walks downward.
    // Example: height 3 and stride -16 put row 0 at m_data + 32 and Row(2) at m_data.
    if (bytes == 0)
        m_row0 = nullptr;
    else if (m_stride >= 0)
        m_row0 = m_data;
    else
        m_row0 = m_data + static_cast<std::ptrdiff_t>(height - 1) * -m_stride;
    return true;
}

bool Raster::Resize(int width, int height, std::ptrdiff_t stride) { return Create(width, height, m_format, stride); }

// Keeps the format; an owned block is freed because a 0 x 0 request needs zero bytes.
void Raster::ReleasePixels() { Resize(0, 0, 0); }

bool Raster::Attach(std::uint8_t* address, int width, int height, PixelFormat format, std::ptrdiff_t stride) {
    // The layout is checked before FreeData so refused requests still end empty in the format;
    // address is row 0 itself, so with a negative stride it is the row at the highest address.
    const auto layout = ComputeLayout(width, height, format, stride);
    FreeData();
    m_format = format;
    if (!layout || (!address && layout->bytes != 0))
        return false;
    m_width = width;
    m_height = height;
    m_stride = layout->stride;
    // The borrowed memory is never recorded in m_data, so IsBorrowed becomes true and FreeData
    // will not release it.
    m_row0 = layout->bytes != 0 ? address : nullptr;
    return true;
}

void Raster::AttachTo(const Raster& other) {
    // Attaching to itself would free the block before its fields were read.
    if (&other == this)
        return;
    FreeData();
    m_width = other.m_width;
    m_height = other.m_height;
    m_stride = other.m_stride;
    m_row0 = other.m_row0;
    m_format = other.m_format;
    m_pixelOffset = other.m_pixelOffset;
}

bool Raster::AttachSubRect(const Raster& other, int x, int y, int width, int height) {
    // The ends are summed in 64 bits so x + width near the int limit cannot overflow.
    const bool inside = x >= 0 && y >= 0 && width >= 0 && height >= 0 && std::int64_t{x} + width <= other.m_width &&
                        std::int64_t{y} + height <= other.m_height;
    if (!inside) {
        FreeData();
        m_format = other.m_format;
        return false;
    }
    // Computed before anything changes, as other may be this raster.
    const std::uint32_t bits = other.Bits();
    const std::size_t first = static_cast<std::size_t>(x) + other.m_pixelOffset;
    std::uint8_t* row0 = other.m_row0;
    unsigned pixelOffset = 0;
    // A source without rows gives a view without rows.
    if (row0) {
        row0 += static_cast<std::ptrdiff_t>(y) * other.m_stride;
        // A sub-byte format splits the first pixel index into a byte step and an in-byte offset.
        // Example: 2-bit pixels, x 5, source offset 0 give perByte 4, row0 one byte further and
        // pixelOffset 1; the offset stays below 8, so it fits m_pixelOffset.
        if (bits < 8 && bits != 0) {
            const unsigned perByte = 8 / bits;
            row0 += first / perByte;
            pixelOffset = static_cast<unsigned>(first % perByte);
        } else {
            row0 += first * (bits / 8);
        }
    }
    const std::ptrdiff_t stride = other.m_stride;
    const PixelFormat format = other.m_format;
    if (&other != this)
        FreeData();  // a sub-rectangle of itself keeps owning its block
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_format = format;
    m_row0 = row0;
    m_pixelOffset = static_cast<std::uint8_t>(pixelOffset);
    return true;
}

bool Raster::CopyPixels(const Raster& src, Raster& into, std::ptrdiff_t stride) {
    // into gets src's size and format with pixel offset 0 and the requested stride.
    if (!into.Create(src.m_width, src.m_height, src.m_format, stride))
        return false;
    if (into.IsEmpty())
        return true;
    const std::uint32_t bits = src.Bits();
    // Byte-aligned rows copy RowBytes per row, each side using its own stride, so differing or
    // negative strides work.
    if (src.m_pixelOffset == 0) {
        MemCopy2D(into.m_row0, src.m_row0, src.RowBytes(), static_cast<std::size_t>(src.m_height), into.m_stride,
                  src.m_stride);
    } else {
        // A sub-rectangle of a sub-byte raster starting inside a byte: shift each row to pixel 0.
        for (int y = 0; y < src.m_height; ++y)
            pixel_codec::CopyPixelBits(into.Row(y), 0, src.Row(y), src.m_pixelOffset,
                                       static_cast<std::size_t>(src.m_width), bits);
    }
    return true;
}

bool Raster::CreateFrom(const std::uint8_t* address, int width, int height, PixelFormat format,
                        std::ptrdiff_t srcStride, std::ptrdiff_t stride) {
    if (!address && width > 0 && height > 0) {
        FreeData();
        m_format = format;
        return false;
    }
    // The default source stride follows from format and width; a negative width is left for Create
    // to refuse.
    if (srcStride == 0 && width >= 0)
        srcStride = static_cast<std::ptrdiff_t>(RowStride(PixelFormatBits(format), static_cast<std::uint64_t>(width)));
    if (!Create(width, height, format, stride))
        return false;
    // Only RowBytes per row are copied, so padding in the new block is not cleared.
    if (!IsEmpty())
        MemCopy2D(m_row0, address, RowBytes(), static_cast<std::size_t>(height), m_stride, srcStride);
    return true;
}

bool Raster::CopyFrom(const Raster& other) {
    // Copying itself leaves an owning raster unchanged and turns a borrowed one into an owner.
    if (&other == this)
        return MakeOwnCopy(0);
    // Pixels go into a temporary before this raster is freed, so other may be a view of this
    // raster's own rows.
    Raster copy(other.m_format);
    if (!CopyPixels(other, copy, 0)) {
        FreeData();
        m_format = other.m_format;
        return false;
    }
    FreeData();
    Swap(copy);
    return true;
}

bool Raster::MakeOwnCopy(std::ptrdiff_t stride) {
    // Owning and empty rasters return true at once; a null row 0 does not count as borrowed.
    if (!IsBorrowed())
        return true;
    Raster copy(m_format);
    if (!CopyPixels(*this, copy, stride))
        return false;
    Swap(copy);  // copy now holds the borrowed view and frees nothing
    return true;
}

// ---- Pixel access -------------------------------------------------------------------------------------------

std::uint8_t* Raster::PixelAddress(int x, int y) const {
    // The byte offset follows from the bit position of the pixel. Example: 4-bit pixels with
    // offset 1 and x 2 give index 3, bit 12, byte 1.
    return Row(y) + static_cast<std::ptrdiff_t>((RowX(x) * Bits()) / 8);
}

namespace {

// The non-negative remainder of v divided by size (size > 0).
int Wrap(int v, int size) {
    // C++ % keeps the dividend's sign, so a negative remainder is shifted up. Example: Wrap(-1,
    // 10) is 9 and Wrap(23, 10) is 3.
    const int r = v % size;
    return r < 0 ? r + size : r;
}

}  // namespace

bool Raster::ReadCoords(int& x, int& y, DrawMode mode) const {
    if (IsEmpty() || !m_row0)
        return false;
    // Casting to unsigned turns a negative coordinate into a huge one, so one compare per axis
    // catches both sides. Clamping with width 10 maps x -5 to 0 and x 12 to 9.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(m_width))
        x = (mode & kDrawWrap) ? Wrap(x, m_width) : (x < 0 ? 0 : m_width - 1);
    if (static_cast<unsigned>(y) >= static_cast<unsigned>(m_height))
        y = (mode & kDrawWrap) ? Wrap(y, m_height) : (y < 0 ? 0 : m_height - 1);
    return true;
}

bool Raster::WriteCoords(int& x, int& y, DrawMode mode) const {
    if (IsEmpty() || !m_row0)
        return false;
    const bool outside = static_cast<unsigned>(x) >= static_cast<unsigned>(m_width) ||
                         static_cast<unsigned>(y) >= static_cast<unsigned>(m_height);
    if (!outside)
        return true;
    // Without kDrawWrap any point outside is skipped; with it both coordinates are wrapped, which
    // leaves one already inside unchanged.
    if (!(mode & kDrawWrap))
        return false;
    x = Wrap(x, m_width);
    y = Wrap(y, m_height);
    return true;
}

std::uint32_t Raster::GetPixel(int x, int y, DrawMode mode) const {
    // A raw value over 32 bits would not fit the return type, so such formats read 0 and write
    // nothing.
    if (Bits() > 32 || !ReadCoords(x, y, mode))
        return 0;
    return static_cast<std::uint32_t>(pixel_codec::RowCodecFor(m_format).read(Row(y), RowX(x)));
}

void Raster::SetPixel(int x, int y, std::uint32_t value, DrawMode mode) {
    if (Bits() > 32 || !WriteCoords(x, y, mode))
        return;
    pixel_codec::RowCodecFor(m_format).write(Row(y), RowX(x), value);
}

std::uint32_t Raster::GetPixel32(int x, int y, DrawMode mode) const {
    if (!ReadCoords(x, y, mode))
        return 0;
    const auto& codec = pixel_codec::RowCodecFor(m_format);
    // The raw 64-bit value is converted by the codec, so every format, 48 and 64 bits included,
    // reads as ARGB.
    return codec.toArgb32(codec.read(Row(y), RowX(x)));
}

void Raster::SetPixel32(int x, int y, std::uint32_t argb) {
    // Mode 0 is passed, so pixels outside are always skipped and never wrapped.
    if (!WriteCoords(x, y, 0))
        return;
    const auto& codec = pixel_codec::RowCodecFor(m_format);
    codec.write(Row(y), RowX(x), codec.fromArgb32(argb));
}

std::uint64_t Raster::GetPixel64(int x, int y, DrawMode mode) const {
    if (!ReadCoords(x, y, mode))
        return 0;
    return pixel_codec::RowCodecFor(m_format).read(Row(y), RowX(x));
}

void Raster::SetPixel64(int x, int y, std::uint64_t value, DrawMode mode) {
    if (!WriteCoords(x, y, mode))
        return;
    pixel_codec::RowCodecFor(m_format).write(Row(y), RowX(x), value);
}
