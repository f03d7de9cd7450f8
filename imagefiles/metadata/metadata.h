// Image metadata as the image-file layer sees it: an abstract holder of EXIF data that travels inside an
// ImageHeader from an input file to the output file. Only the resolution tags are ever interpreted; the
// orientation tag is reset and the thumbnail dropped when the user changed the picture; the libexif
// implementation lives beside this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// EXIF Orientation: how a viewer turns the stored pixels; 1 shows them as stored.
constexpr std::uint16_t kExifOrientationTag = 274;
constexpr std::uint16_t kExifOrientationUpright = 1;

class Metadata {
public:
    Metadata() = default;
    Metadata(const Metadata&) = delete;
    Metadata& operator=(const Metadata&) = delete;
    virtual ~Metadata() = default;

    // True when the object holds data.
    virtual bool IsValid() const = 0;
    // Takes the data from a block of bytes; false (holding nothing) when it holds no tag.
    virtual bool Load(const std::uint8_t* bytes, std::size_t size) = 0;
    // Reads one tag of a single rational or short value; false when there is no such entry.
    virtual bool GetFloat(std::uint16_t tag, float& value) const = 0;
    virtual bool GetShort(std::uint16_t tag, std::uint16_t& value) const = 0;
    // Changes an existing single-valued entry; no entry is ever created.
    virtual void SetRational(std::uint16_t tag, double value) = 0;
    virtual void SetShort(std::uint16_t tag, std::uint16_t value) = 0;
    // Changes an existing single SHORT or LONG entry (a pixel count, which EXIF stores either way); a value
    // that a SHORT entry cannot hold leaves it as it was.
    virtual void SetCount(std::uint16_t tag, std::uint32_t value) = 0;
    // Drops the embedded preview image (a camera's thumbnail) and the entries that describe it.
    virtual void RemoveThumbnail() = 0;
    // The data as bytes for a file; empty when there is nothing to write.
    virtual std::vector<std::uint8_t> Save() const = 0;
    // An independent copy.
    virtual std::unique_ptr<Metadata> Clone() const = 0;
};

// An independent copy of the metadata (null for null).
std::unique_ptr<Metadata> CloneMetadata(const Metadata* metadata);
