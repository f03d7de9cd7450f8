#include "imagefiles/metadata/exif_metadata.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include <libexif/exif-mem.h>
#include <libexif/exif-utils.h>

namespace {

// Hundredths, the precision SetRational stores.
constexpr ExifLong kRationalDenominator = 100;

bool IsSingle(const ExifEntry* entry, ExifFormat format) {
    return entry && entry->format == format && entry->components == 1 && entry->data &&
           entry->size >= static_cast<unsigned>(exif_format_get_size(format));
}

bool HasEntries(const ExifData& data) {
    return std::any_of(std::begin(data.ifd), std::end(data.ifd),
                       [](const ExifContent* content) { return content && content->count > 0; });
}

// Bytes that libexif allocated for a saved block.
struct LibexifBytesReleaser {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};

}  // namespace

ExifDataPtr NewFaithfulExifData() {
    ExifDataPtr data(exif_data_new());
    if (!data)
        return nullptr;
    // Loading must change nothing: no mandatory tags added, no unknown tags dropped; known maker notes are
    // still rewritten on saving so that their offsets stay right.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    return data;
}

bool ExifMetadata::Load(const std::uint8_t* bytes, std::size_t size) {
    m_exifData.reset();
    if (!bytes || size == 0)
        return false;
    ExifDataPtr data = NewFaithfulExifData();
    if (!data)
        return false;
    exif_data_load_data(data.get(), bytes, static_cast<unsigned>(std::min<std::size_t>(size, UINT_MAX)));
    if (!HasEntries(*data))
        return false;
    m_exifData = std::move(data);
    return true;
}

ExifEntry* ExifMetadata::FindEntry(std::uint16_t tag) const {
    if (!m_exifData)
        return nullptr;
    // The contents in libexif's IFD order: 0, 1, EXIF, GPS, interoperability.
    for (ExifContent* content : m_exifData->ifd) {
        if (!content || content->count == 0)
            continue;
        if (ExifEntry* entry = exif_content_get_entry(content, static_cast<ExifTag>(tag)))
            return entry;
    }
    return nullptr;
}

ExifByteOrder ExifMetadata::ByteOrder() const { return exif_data_get_byte_order(m_exifData.get()); }

bool ExifMetadata::GetFloat(std::uint16_t tag, float& value) const {
    const ExifEntry* entry = FindEntry(tag);
    if (!IsSingle(entry, EXIF_FORMAT_RATIONAL))
        return false;
    const ExifRational rational = exif_get_rational(entry->data, ByteOrder());
    if (rational.denominator == 0)
        return false;
    value = static_cast<float>(static_cast<double>(rational.numerator) / rational.denominator);
    return true;
}

bool ExifMetadata::GetShort(std::uint16_t tag, std::uint16_t& value) const {
    const ExifEntry* entry = FindEntry(tag);
    if (!IsSingle(entry, EXIF_FORMAT_SHORT))
        return false;
    value = exif_get_short(entry->data, ByteOrder());
    return true;
}

void ExifMetadata::SetRational(std::uint16_t tag, double value) {
    ExifEntry* entry = FindEntry(tag);
    constexpr double kLargestWhole = static_cast<double>(UINT32_MAX / kRationalDenominator);
    if (!IsSingle(entry, EXIF_FORMAT_RATIONAL) || !(value >= 0 && value <= kLargestWhole))
        return;
    const auto whole = static_cast<ExifLong>(std::trunc(value));
    exif_set_rational(entry->data, ByteOrder(), ExifRational{whole * kRationalDenominator, kRationalDenominator});
}

void ExifMetadata::SetShort(std::uint16_t tag, std::uint16_t value) {
    ExifEntry* entry = FindEntry(tag);
    if (IsSingle(entry, EXIF_FORMAT_SHORT))
        exif_set_short(entry->data, ByteOrder(), value);
}

void ExifMetadata::SetCount(std::uint16_t tag, std::uint32_t value) {
    ExifEntry* entry = FindEntry(tag);
    if (IsSingle(entry, EXIF_FORMAT_LONG))
        exif_set_long(entry->data, ByteOrder(), value);
    else if (IsSingle(entry, EXIF_FORMAT_SHORT) && value <= UINT16_MAX)
        exif_set_short(entry->data, ByteOrder(), static_cast<ExifShort>(value));
}

void ExifMetadata::RemoveThumbnail() {
    if (!m_exifData)
        return;
    ExifData& data = *m_exifData;
    // The bytes were allocated by the default allocator of exif_data_new, which frees them on unref too.
    ExifMem* memory = exif_mem_new_default();
    exif_mem_free(memory, data.data);
    exif_mem_unref(memory);
    data.data = nullptr;
    data.size = 0;
    ExifContent* thumbnailIfd = data.ifd[EXIF_IFD_1];
    while (thumbnailIfd && thumbnailIfd->count > 0)
        exif_content_remove_entry(thumbnailIfd, thumbnailIfd->entries[thumbnailIfd->count - 1]);
}

std::vector<std::uint8_t> ExifMetadata::Save() const {
    if (!m_exifData)
        return {};
    unsigned char* raw = nullptr;
    unsigned int size = 0;
    exif_data_save_data(m_exifData.get(), &raw, &size);
    const std::unique_ptr<unsigned char, LibexifBytesReleaser> owned(raw);
    if (!raw)
        return {};
    return std::vector<std::uint8_t>(raw, raw + size);
}

std::unique_ptr<Metadata> ExifMetadata::Clone() const {
    auto clone = std::make_unique<ExifMetadata>();
    const std::vector<std::uint8_t> bytes = Save();
    if (!bytes.empty())
        clone->Load(bytes.data(), bytes.size());
    return clone;
}

std::unique_ptr<Metadata> CreateExifMetadata() { return std::make_unique<ExifMetadata>(); }
