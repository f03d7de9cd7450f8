/*
 * Sets a header's size, pixel type and resolution, and owns its attachments: the ICC profile, the
 * Photoshop resources and the metadata, each a block replaced whole. CopyFrom clears every
 * attachment, sets the plain fields, which gives a new palette for the pixel type, copies the
 * palette entries over it and then the attachments. The byte copies catch bad_alloc, so a lack of
 * memory is reported as false rather than thrown.
 */
#include "imagefiles/image_header.h"

#include <new>

#include "foundation/base/pixel_format.h"

namespace {

constexpr const char* kDefaultIccName = "ICC Color Profile";
// The name every copied profile gets.
constexpr const char* kCopiedIccName = "ICC Profile";

// A copy of size bytes, or nothing when the memory cannot be had.
bool CopyBytes(std::vector<std::uint8_t>& into, const void* data, std::uint32_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        // Only bad_alloc is caught; the name is set before this and stays.
        into.assign(bytes, bytes + size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

ImageHeader& ImageHeader::operator=(const ImageHeader& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void ImageHeader::Set(std::uint32_t width, std::uint32_t height, PixelFormat pixelType, double xResolution,
                      double yResolution) {
    m_width = width;
    m_height = height;
    SetPixelType(pixelType);
    SetResolution(xResolution, yResolution);
}

void ImageHeader::SetPixelType(PixelFormat pixelType) {
    m_pixelType = pixelType;
    // The palette is made new for the type, dropping any earlier entries, so entries are copied
    // only after the type is set, as CopyFrom does.
    m_palette = ImagePalette::ForPixelType(pixelType);
}

void ImageHeader::SetResolution(double xResolution, double yResolution) {
    m_xResolution = xResolution;
    m_yResolution = yResolution;
}

std::uint64_t ImageHeader::GetBytesPerRow() const { return BytesForPixels(GetBitsPerPixel(), m_width); }

bool ImageHeader::SetIccProfile(const void* data, std::uint32_t size, const char* name) {
    // Null or empty input keeps the current profile and counts as success.
    if (!data || size == 0)
        return true;
    // The new block is filled before the old one goes: the bytes may be the header's own.
    auto block = std::make_unique<IccProfileBlock>();
    block->name = (name && *name) ? name : kDefaultIccName;
    const bool copied = CopyBytes(block->data, data, size);
    m_icc = std::move(block);
    return copied;
}

const std::uint8_t* ImageHeader::GetIccData() const { return m_icc ? m_icc->data.data() : nullptr; }

std::uint32_t ImageHeader::GetIccSize() const { return m_icc ? static_cast<std::uint32_t>(m_icc->data.size()) : 0; }

Str ImageHeader::GetIccName() const { return m_icc ? m_icc->name : Str(); }

bool ImageHeader::SetPhotoshopResources(const void* data, std::uint32_t size) {
    if (!data || size == 0)
        return true;
    auto block = std::make_unique<PhotoshopResourceBlock>();
    // A failed copy keeps the current resources.
    if (!CopyBytes(block->data, data, size))
        return false;
    m_photoshop = std::move(block);
    return true;
}

void ImageHeader::CopyFrom(const ImageHeader& other) {
    if (this == &other)
        return;
    // Clearing first means no attachment of this header that the other lacks survives the copy.
    Clear();
    Set(other.m_width, other.m_height, other.m_pixelType, other.m_xResolution, other.m_yResolution);
    // Both palettes exist only when the format has one; the copied entries replace the defaults
    // ForPixelType gave.
    if (m_palette && other.m_palette)
        m_palette->CopyEntriesFrom(*other.m_palette);
    CopyAttachments(other);
}

void ImageHeader::CopyAttachments(const ImageHeader& other) {
    if (this == &other)
        return;
    if (other.m_icc)
        SetIccProfile(other.m_icc->data.data(), other.GetIccSize(), kCopiedIccName);
    if (other.m_photoshop)
        SetPhotoshopResources(other.m_photoshop->data.data(),
                              static_cast<std::uint32_t>(other.m_photoshop->data.size()));
    // The metadata is always replaced, while the two blocks above are kept when the other has
    // none.
    m_metadata = CloneMetadata(other.m_metadata.get());
}

void ImageHeader::Clear() {
    // Width, height, type and resolution are left; CopyFrom sets them right after.
    m_palette.reset();
    m_icc.reset();
    m_photoshop.reset();
    m_metadata.reset();
}
