// EXIF metadata held in a libexif ExifData: the one implementation of Metadata. Loading is faithful: the
// options that make libexif add mandatory tags, drop unknown ones or rewrite the maker note are off, so a
// block that is loaded and saved again keeps its entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <libexif/exif-data.h>

#include "imagefiles/metadata/metadata.h"

struct ExifDataReleaser {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataReleaser>;

// A new, empty ExifData that loads blocks without changing them; null when memory is short.
ExifDataPtr NewFaithfulExifData();

class ExifMetadata final : public Metadata {
public:
    ExifMetadata() = default;
    // Takes over data already built (null: empty).
    explicit ExifMetadata(ExifDataPtr data) : m_exifData(std::move(data)) {}

    bool IsValid() const override { return m_exifData != nullptr; }
    // Accepts an EXIF block ("Exif\0\0" and a TIFF structure) or a whole JPEG file holding one. True when
    // at least one entry was found; otherwise nothing is kept.
    bool Load(const std::uint8_t* bytes, std::size_t size) override;
    // A single RATIONAL entry; a zero denominator reads as not set.
    bool GetFloat(std::uint16_t tag, float& value) const override;
    // A single SHORT entry.
    bool GetShort(std::uint16_t tag, std::uint16_t& value) const override;
    // An existing single RATIONAL entry becomes the whole part of value in hundredths (299.7 gives
    // 29900/100); other entries, and values that are negative or do not fit, change nothing.
    void SetRational(std::uint16_t tag, double value) override;
    void SetShort(std::uint16_t tag, std::uint16_t value) override;
    void SetCount(std::uint16_t tag, std::uint32_t value) override;
    // Frees the thumbnail's bytes and empties IFD 1, which describes them, so that no link to it is saved.
    void RemoveThumbnail() override;
    // The serialised block ("Exif\0\0" and the TIFF structure); empty when there is nothing.
    std::vector<std::uint8_t> Save() const override;
    std::unique_ptr<Metadata> Clone() const override;

    const ExifData* GetExifData() const { return m_exifData.get(); }

private:
    // The first entry with the tag, searching IFD 0, IFD 1, EXIF, GPS and interoperability; null when none.
    ExifEntry* FindEntry(std::uint16_t tag) const;
    ExifByteOrder ByteOrder() const;

    ExifDataPtr m_exifData;
};

// A new, empty ExifMetadata.
std::unique_ptr<Metadata> CreateExifMetadata();
