// EXIF metadata held in a libexif ExifData: the one implementation of Metadata. Loading is faithful: the
// options that make libexif add mandatory tags, drop unknown ones or rewrite the maker note are off, so a
// block that is loaded and saved again keeps its entries. Loading is bounded: entries that share their bytes
// cannot make a 64 KB block take more than a few times its size. Copies share the saved block of data that
// was not changed since it was loaded, so that copying a header does not save the data once more.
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

// The most memory the data of one loaded block may take: a few times the largest block a JPEG marker holds.
inline constexpr std::size_t kLargestLoadedExifBytes = std::size_t{256} << 10;

class ExifMetadata final : public Metadata {
public:
    ExifMetadata() = default;
    // Takes over data already built (null: empty).
    explicit ExifMetadata(ExifDataPtr data);

    bool IsValid() const override { return m_exifData != nullptr; }
    // Accepts an EXIF block ("Exif\0\0" and a TIFF structure) or a whole JPEG file holding one. True when
    // at least one entry was found; otherwise, or when the entries would take more than
    // kLargestLoadedExifBytes, nothing is kept.
    bool Load(const std::uint8_t* bytes, std::size_t size) override;
    // The last Load kept nothing because the entries would have taken too much memory.
    bool WasTooLarge() const { return m_tooLarge; }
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
    // Loads the entries of a block within the budget; false (holding nothing) when it has none.
    bool Parse(const std::uint8_t* bytes, std::size_t size);
    // Loads a saved block and keeps it as the saved form of what was loaded.
    void LoadSaved(std::shared_ptr<const std::vector<std::uint8_t>> block);
    // Before an entry changes: the saved block no longer describes the data.
    void ForgetSavedBlock() { m_savedBlock.reset(); }

    ExifDataPtr m_exifData;
    // What Save gives for the data as it stands, shared with the copies; null once an entry changed.
    std::shared_ptr<const std::vector<std::uint8_t>> m_savedBlock;
    bool m_tooLarge = false;
};

// A new, empty ExifMetadata.
std::unique_ptr<Metadata> CreateExifMetadata();
