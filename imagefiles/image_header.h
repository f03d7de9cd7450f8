// The description of a whole image file: size, pixel format, resolution, palette and the attachments that
// travel from input to output (ICC colour profile, Photoshop image resources, EXIF metadata). Copies are
// deep: no two headers share an attachment.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/base/pixel_format.h"
#include "foundation/base/str.h"
#include "imagefiles/image_palette.h"
#include "imagefiles/metadata/metadata.h"

struct IccProfileBlock {
    std::vector<std::uint8_t> data;
    Str name;  // never empty
};

// A sequence of Photoshop image-resource ("8BIM") blocks, as TIFF stores them.
struct PhotoshopResourceBlock {
    std::vector<std::uint8_t> data;
};

class ImageHeader {
public:
    // A new header's resolution in dots per inch (and the resolution of a file that gives none).
    static constexpr double kDefaultResolution = 96.0;

    ImageHeader() = default;
    ImageHeader(const ImageHeader& other) { CopyFrom(other); }
    ImageHeader& operator=(const ImageHeader& other);
    virtual ~ImageHeader() = default;

    // Stores the size, the type (through SetPixelType) and the resolution.
    void Set(std::uint32_t width, std::uint32_t height, PixelFormat pixelType, double xResolution, double yResolution);
    // Stores the type and discards any palette; a paletted type gets a new palette of 2^bits entries, all 0
    // until the reader fills them.
    void SetPixelType(PixelFormat pixelType);
    void SetWidth(std::uint32_t width) { m_width = width; }
    void SetHeight(std::uint32_t height) { m_height = height; }
    void SetResolution(double xResolution, double yResolution);

    PixelFormat GetPixelType() const { return m_pixelType; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    double GetXResolution() const { return m_xResolution; }
    double GetYResolution() const { return m_yResolution; }
    ImagePalette* GetPalette() { return m_palette.get(); }
    const ImagePalette* GetPalette() const { return m_palette.get(); }
    std::uint32_t GetBitsPerPixel() const { return PixelFormatBits(m_pixelType); }
    // (width * bits per pixel + 7) / 8, computed in 64 bits.
    std::uint64_t GetBytesPerRow() const;

    // Replaces the profile with a copy of size bytes named name ("ICC Color Profile" when empty). Null data
    // or size 0 changes nothing. False only when the copy cannot be allocated.
    bool SetIccProfile(const void* data, std::uint32_t size, const char* name);
    const std::uint8_t* GetIccData() const;
    std::uint32_t GetIccSize() const;
    Str GetIccName() const;

    // Replaces the Photoshop block with a copy; null data or size 0 changes nothing.
    bool SetPhotoshopResources(const void* data, std::uint32_t size);
    const PhotoshopResourceBlock* GetPhotoshopResources() const { return m_photoshop.get(); }

    // The EXIF metadata; null when the file has none. The codecs read and replace it.
    Metadata* GetMetadata() const { return m_metadata.get(); }
    void SetMetadata(std::unique_ptr<Metadata> metadata) { m_metadata = std::move(metadata); }

    // Clear, then takes the other's size, type, resolution, palette and attachments.
    void CopyFrom(const ImageHeader& other);
    // Replaces the attachments with copies of the other's: its profile (renamed "ICC Profile"), its
    // Photoshop block and a clone of its metadata.
    void CopyAttachments(const ImageHeader& other);
    // Drops the palette and the attachments; size, type and resolution stay.
    void Clear();

private:
    std::unique_ptr<Metadata> m_metadata;
    PixelFormat m_pixelType = kPixelFormatNone;
    std::unique_ptr<IccProfileBlock> m_icc;
    std::unique_ptr<PhotoshopResourceBlock> m_photoshop;
    std::unique_ptr<ImagePalette> m_palette;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    double m_xResolution = kDefaultResolution;
    double m_yResolution = kDefaultResolution;
};
