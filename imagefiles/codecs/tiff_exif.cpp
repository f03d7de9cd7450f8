#include "imagefiles/codecs/tiff_exif.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include <libexif/exif-mem.h>
#include <libexif/exif-tag.h>

#include "imagefiles/codecs/tiff_field_type.h"
#include "imagefiles/codecs/tiff_file_layout.h"
#include "imagefiles/metadata/exif_metadata.h"

namespace {

constexpr std::uint16_t kExifIfdPointer = 34665;
constexpr std::uint16_t kGpsIfdPointer = 34853;
constexpr std::uint16_t kInteroperabilityIfdPointer = 40965;
// An EXIF block travels in one JPEG marker segment; an entry that alone would not fit is left behind, and
// values that together would not fit are all dropped.
constexpr std::size_t kLargestEntryBytes = 65535;
constexpr std::size_t kLargestValueBytes = 65535;
constexpr std::uint64_t kMostEntries = 65535;

// Tags of the first IFD that describe the TIFF's own image data, or that the image header carries by
// other means (ICC profile, Photoshop resources) or that are no EXIF (XMP, IPTC). Sorted.
constexpr std::uint16_t kImageDataTags[]{
    254, 255, 256, 257, 258, 259, 262, 263, 264, 265, 266, 273, 277, 278,   279,   280,   281,
    284, 292, 293, 317, 320, 322, 323, 324, 325, 330, 332, 338, 339, 340,   341,   347,   512,
    513, 514, 515, 517, 518, 519, 520, 521, 529, 530, 531, 532, 700, 33723, 34377, 34675, 37724,
};
static_assert(std::is_sorted(std::begin(kImageDataTags), std::end(kImageDataTags)));

// The TIFF field types up to this one are those EXIF shares; the later ones (IFD offsets, BigTIFF's 64-bit
// integers) serve only as pointers to other IFDs.
constexpr std::uint16_t kLastExifType = 12;

struct RawEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint8_t> value;
};

bool IsImageDataTag(std::uint16_t tag) {
    return std::binary_search(std::begin(kImageDataTags), std::end(kImageDataTags), tag);
}

bool IsIfdPointer(std::uint16_t tag) {
    return tag == kExifIfdPointer || tag == kGpsIfdPointer || tag == kInteroperabilityIfdPointer;
}

// The first IFD's entries that describe the image rather than its data, and that EXIF knows there.
bool IsDescriptive(std::uint16_t tag, std::uint16_t type) {
    return !IsImageDataTag(tag) && !IsIfdPointer(tag) && type <= kLastExifType &&
           exif_tag_get_name_in_ifd(static_cast<ExifTag>(tag), EXIF_IFD_0);
}

// The entries of the EXIF, GPS and interoperability IFDs but the pointers to other IFDs (libexif writes those
// itself) and values EXIF has no type for.
bool IsExifValue(std::uint16_t tag, std::uint16_t type) { return !IsIfdPointer(tag) && type <= kLastExifType; }

// Which entries of an IFD are kept.
using EntryFilter = bool (*)(std::uint16_t tag, std::uint16_t type);

// Reads the IFDs of a classic or BigTIFF file, every offset checked against the stream.
class IfdReader {
public:
    explicit IfdReader(Stream& stream) : m_file(stream) {}

    // The byte order and kind of the file and the offset of its first IFD; false for no TIFF file.
    bool ReadFileHeader() { return m_file.ReadHeader(); }

    bool IsBigEndian() const { return m_file.IsBigEndian(); }
    std::uint64_t FirstIfd() const { return m_file.FirstDirectory(); }
    // The values read so far took more than one marker holds; every later entry is left unread.
    bool TooLarge() const { return m_valueBytes > kLargestValueBytes; }

    // The entries of the IFD at offset that are kept or point to other IFDs, and whose values can be read;
    // empty when the IFD cannot. The values of other entries are not read.
    std::vector<RawEntry> ReadIfd(std::uint64_t offset, EntryFilter kept) {
        const std::size_t countBytes = m_file.CountBytes();
        std::array<std::uint8_t, 8> countField{};
        if (offset == 0 || !m_file.ReadAt(offset, countField.data(), countBytes))
            return {};
        const std::uint64_t count = m_file.Load(countField.data(), countBytes);
        if (count > kMostEntries)
            return {};
        const std::size_t entryBytes = m_file.EntryBytes();
        std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * entryBytes);
        if (!m_file.ReadAt(offset + countBytes, table.data(), table.size()))
            return {};
        std::vector<RawEntry> entries;
        for (std::size_t i = 0; i < count; ++i)
            if (auto entry = ReadEntry(&table[i * entryBytes], kept))
                entries.push_back(std::move(*entry));
        return entries;
    }

    // The offset a sub-IFD pointer entry holds; 0 when it holds none.
    std::uint64_t PointerOf(const RawEntry& entry) const {
        const std::size_t size = entry.value.size();
        return entry.count == 1 && (size == 4 || size == 8) ? m_file.Load(entry.value.data(), size) : 0;
    }

private:
    std::optional<RawEntry> ReadEntry(const std::uint8_t* field, EntryFilter kept) {
        const std::size_t fieldBytes = m_file.ValueFieldBytes();
        const auto tag = static_cast<std::uint16_t>(m_file.Load(field, 2));
        const auto type = static_cast<std::uint16_t>(m_file.Load(field + 2, 2));
        if (!kept(tag, type) && !IsIfdPointer(tag))
            return std::nullopt;
        const std::uint64_t count = m_file.Load(field + 4, fieldBytes);
        const std::size_t typeSize = TiffFieldTypeSize(type);
        if (typeSize == 0 || count == 0 || count > kLargestEntryBytes / typeSize || TooLarge())
            return std::nullopt;
        m_valueBytes += static_cast<std::size_t>(count) * typeSize;
        if (TooLarge())
            return std::nullopt;
        RawEntry entry{tag, type, static_cast<std::uint32_t>(count),
                       std::vector<std::uint8_t>(static_cast<std::size_t>(count) * typeSize)};
        const std::uint8_t* valueField = field + 4 + fieldBytes;
        if (entry.value.size() <= fieldBytes)
            std::copy_n(valueField, entry.value.size(), entry.value.begin());
        else if (!m_file.ReadAt(m_file.Load(valueField, fieldBytes), entry.value.data(), entry.value.size()))
            return std::nullopt;
        return entry;
    }

    TiffFileLayout m_file;
    std::size_t m_valueBytes = 0;  // of every entry read, kept or not
};

struct ExifMemReleaser {
    void operator()(ExifMem* mem) const { exif_mem_unref(mem); }
};

// Adds copies of the entries to the content; false when memory ran short.
bool AddEntries(ExifContent& content, const std::vector<RawEntry>& entries) {
    const std::unique_ptr<ExifMem, ExifMemReleaser> mem(exif_mem_new_default());
    if (!mem)
        return false;
    for (const RawEntry& raw : entries) {
        ExifEntry* entry = exif_entry_new_mem(mem.get());
        void* data = entry ? exif_mem_alloc(mem.get(), static_cast<ExifLong>(raw.value.size())) : nullptr;
        if (!data) {
            if (entry)
                exif_entry_unref(entry);
            return false;
        }
        std::memcpy(data, raw.value.data(), raw.value.size());
        entry->tag = static_cast<ExifTag>(raw.tag);
        entry->format = static_cast<ExifFormat>(raw.type);
        entry->components = raw.count;
        entry->data = static_cast<unsigned char*>(data);
        entry->size = static_cast<unsigned>(raw.value.size());
        exif_content_add_entry(&content, entry);
        exif_entry_unref(entry);
    }
    return true;
}

std::vector<RawEntry> WithoutPointers(std::vector<RawEntry> entries) {
    std::erase_if(entries, [](const RawEntry& entry) { return IsIfdPointer(entry.tag); });
    return entries;
}

std::uint64_t PointerIn(const IfdReader& reader, const std::vector<RawEntry>& entries, std::uint16_t tag) {
    const auto found = std::find_if(entries.begin(), entries.end(), [tag](const RawEntry& e) { return e.tag == tag; });
    return found == entries.end() ? 0 : reader.PointerOf(*found);
}

bool HasEntries(const ExifData& data) {
    return std::any_of(std::begin(data.ifd), std::end(data.ifd),
                       [](const ExifContent* content) { return content && content->count > 0; });
}

}  // namespace

TiffExif ReadTiffExif(Stream& stream) {
    IfdReader reader(stream);
    if (!reader.ReadFileHeader())
        return {};
    ExifDataPtr data = NewFaithfulExifData();
    if (!data)
        return {};
    exif_data_set_byte_order(data.get(), reader.IsBigEndian() ? EXIF_BYTE_ORDER_MOTOROLA : EXIF_BYTE_ORDER_INTEL);
    const std::vector<RawEntry> first = reader.ReadIfd(reader.FirstIfd(), IsDescriptive);
    const std::vector<RawEntry> exif = reader.ReadIfd(PointerIn(reader, first, kExifIfdPointer), IsExifValue);
    const std::vector<RawEntry> gps = reader.ReadIfd(PointerIn(reader, first, kGpsIfdPointer), IsExifValue);
    const std::vector<RawEntry> interoperability =
        reader.ReadIfd(PointerIn(reader, exif, kInteroperabilityIfdPointer), IsExifValue);
    if (reader.TooLarge())
        return {nullptr, true};
    const bool added = AddEntries(*data->ifd[EXIF_IFD_0], WithoutPointers(first)) &&
                       AddEntries(*data->ifd[EXIF_IFD_EXIF], WithoutPointers(exif)) &&
                       AddEntries(*data->ifd[EXIF_IFD_GPS], WithoutPointers(gps)) &&
                       AddEntries(*data->ifd[EXIF_IFD_INTEROPERABILITY], WithoutPointers(interoperability));
    if (!added || !HasEntries(*data))
        return {};
    return {std::make_unique<ExifMetadata>(std::move(data))};
}
