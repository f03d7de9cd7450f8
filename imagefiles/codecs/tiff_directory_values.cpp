#include "imagefiles/codecs/tiff_directory_values.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <vector>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/tiff_field_type.h"
#include "imagefiles/codecs/tiff_file_layout.h"

namespace {

constexpr std::uint16_t kImageWidthTag = 256;
constexpr std::uint16_t kImageLengthTag = 257;
constexpr std::uint16_t kStripOffsetsTag = 273;
constexpr std::uint16_t kStripByteCountsTag = 279;
constexpr std::uint16_t kTileOffsetsTag = 324;
constexpr std::uint16_t kTileByteCountsTag = 325;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kLongType = 4;
// libtiff keeps a chunk table's entries as 64-bit numbers, whatever integer type the file stores.
constexpr std::uint64_t kChunkTableEntryBytes = 8;
constexpr std::array<std::uint16_t, 8> kChunkTableTypes{1, 3, 4, 6, 8, 9, 16, 17};  // BYTE to SLONG8
constexpr std::uint16_t kLong8Type = 16;
constexpr std::uint16_t kSignedLong8Type = 17;
// A directory's entry count is a 16-bit number in a classic file; a BigTIFF one is held to the same.
constexpr std::uint64_t kMostEntries = 65535;

// The directory's entries as stored; those past the end of the file are left out.
std::vector<std::uint8_t> ReadTable(TiffFileLayout& file, std::uint64_t offset) {
    std::array<std::uint8_t, 8> countField{};
    if (offset == 0 || !file.ReadAt(offset, countField.data(), file.CountBytes()))
        return {};
    const std::uint64_t tableStart = offset + file.CountBytes();
    const std::uint64_t stored = (file.FileSize() - std::min(file.FileSize(), tableStart)) / file.EntryBytes();
    const std::uint64_t count = std::min({file.Load(countField.data(), file.CountBytes()), kMostEntries, stored});
    std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * file.EntryBytes());
    return file.ReadAt(tableStart, table.data(), table.size()) ? table : std::vector<std::uint8_t>{};
}

std::atomic<std::uint64_t> g_largestDirectoryValues{kDefaultLargestDirectoryValues};

std::uint64_t SaturatedAdd(std::uint64_t a, std::uint64_t b) {
    return CheckedAdd(a, b).value_or(std::numeric_limits<std::uint64_t>::max());
}

bool IsChunkTable(std::uint16_t tag) {
    return tag == kStripOffsetsTag || tag == kStripByteCountsTag || tag == kTileOffsetsTag || tag == kTileByteCountsTag;
}

// A chunk table of count entries taking stored bytes in the file. libtiff reads nothing of a table of a type
// other than an integer; it reads one of 64-bit numbers in place, and widens any other into a new array.
void MeasureChunkTable(std::uint16_t type, std::uint64_t count, std::uint64_t stored, TiffDirectoryValues& values) {
    if (std::find(kChunkTableTypes.begin(), kChunkTableTypes.end(), type) == kChunkTableTypes.end())
        return;
    const auto held = CheckedMultiply(count, kChunkTableEntryBytes);
    values.chunkTables = SaturatedAdd(values.chunkTables, held.value_or(std::numeric_limits<std::uint64_t>::max()));
    if (type != kLong8Type && type != kSignedLong8Type)
        values.largestWidenedTable = std::max(values.largestWidenedTable, stored);
}

void Measure(const TiffFileLayout& file, const std::uint8_t* entry, TiffDirectoryValues& values) {
    const std::size_t fieldBytes = file.ValueFieldBytes();
    const auto tag = static_cast<std::uint16_t>(file.Load(entry, 2));
    const auto type = static_cast<std::uint16_t>(file.Load(entry + 2, 2));
    const std::uint8_t* valueField = entry + 4 + fieldBytes;
    const std::uint64_t count = file.Load(entry + 4, fieldBytes);
    const auto bytes = CheckedMultiply(count, TiffFieldTypeSize(type));
    if (bytes && *bytes <= fieldBytes) {
        if ((tag == kImageWidthTag || tag == kImageLengthTag) && (type == kShortType || type == kLongType))
            (tag == kImageWidthTag ? values.width : values.height) =
                static_cast<std::uint32_t>(file.Load(valueField, TiffFieldTypeSize(type)));
        if (IsChunkTable(tag))
            MeasureChunkTable(type, count, *bytes, values);
        return;
    }
    // libtiff fails to read a value that runs past the end of the file, and keeps nothing of it.
    const std::uint64_t offset = file.Load(valueField, fieldBytes);
    const std::uint64_t size = file.FileSize();
    if (!bytes || offset > size || *bytes > size - offset)
        return;
    if (IsChunkTable(tag))
        MeasureChunkTable(type, count, *bytes, values);
    else
        values.bytes = SaturatedAdd(values.bytes, *bytes);
}

}  // namespace

std::uint64_t GetLargestDirectoryValues() { return g_largestDirectoryValues.load(std::memory_order_relaxed); }

void SetLargestDirectoryValues(std::uint64_t bytes) {
    g_largestDirectoryValues.store(bytes, std::memory_order_relaxed);
}

std::uint64_t TiffDirectoryValues::HeldBytes() const { return SaturatedAdd(bytes, chunkTables); }

std::uint64_t TiffDirectoryValues::PeakBytes() const { return SaturatedAdd(HeldBytes(), largestWidenedTable); }

TiffDirectoryValues MeasureFirstDirectory(Stream& stream) {
    TiffFileLayout file(stream);
    if (!file.ReadHeader())
        return {};
    const std::vector<std::uint8_t> table = ReadTable(file, file.FirstDirectory());
    TiffDirectoryValues values;
    for (std::size_t at = 0; at < table.size(); at += file.EntryBytes())
        Measure(file, &table[at], values);
    return values;
}
