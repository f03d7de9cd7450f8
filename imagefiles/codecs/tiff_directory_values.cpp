#include "imagefiles/codecs/tiff_directory_values.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/tiff_field_type.h"
#include "imagefiles/codecs/tiff_file_layout.h"

namespace {

constexpr std::uint16_t kImageWidthTag = 256;
constexpr std::uint16_t kImageLengthTag = 257;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kLongType = 4;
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

void Measure(const TiffFileLayout& file, const std::uint8_t* entry, TiffDirectoryValues& values) {
    const std::size_t fieldBytes = file.ValueFieldBytes();
    const auto tag = static_cast<std::uint16_t>(file.Load(entry, 2));
    const auto type = static_cast<std::uint16_t>(file.Load(entry + 2, 2));
    const std::uint8_t* valueField = entry + 4 + fieldBytes;
    const auto bytes = CheckedMultiply(file.Load(entry + 4, fieldBytes), TiffFieldTypeSize(type));
    if (bytes && *bytes <= fieldBytes) {
        if ((tag == kImageWidthTag || tag == kImageLengthTag) && (type == kShortType || type == kLongType))
            (tag == kImageWidthTag ? values.width : values.height) =
                static_cast<std::uint32_t>(file.Load(valueField, TiffFieldTypeSize(type)));
        return;
    }
    // libtiff fails to read a value that runs past the end of the file, and keeps nothing of it.
    const std::uint64_t offset = file.Load(valueField, fieldBytes);
    const std::uint64_t size = file.FileSize();
    if (bytes && offset <= size && *bytes <= size - offset)
        values.bytes = CheckedAdd(values.bytes, *bytes).value_or(std::numeric_limits<std::uint64_t>::max());
}

}  // namespace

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
