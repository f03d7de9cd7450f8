#include "imagefiles/codecs/tiff_directory_values.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "foundation/base/memory.h"
#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_stream.h"
#include "imagefiles/codecs/tiff_field_type.h"

namespace {

constexpr std::uint16_t kBigTiffVersion = 43;
constexpr std::uint16_t kImageWidthTag = 256;
constexpr std::uint16_t kImageLengthTag = 257;
constexpr std::uint16_t kShortType = 3;
constexpr std::uint16_t kLongType = 4;
// A directory's entry count is a 16-bit number in a classic file; a BigTIFF one is held to the same.
constexpr std::uint64_t kMostEntries = 65535;

class DirectoryFile {
public:
    explicit DirectoryFile(Stream& stream) : m_stream(stream), m_size(stream.Size()) {}

    // The offset of the first directory; 0 when the header cannot be read.
    std::uint64_t ReadHeader() {
        std::array<std::uint8_t, 16> bytes{};
        if (!ReadAt(0, bytes.data(), 8))
            return 0;
        m_bigEndian = bytes[0] == 'M';
        m_bigTiff = Load(bytes.data() + 2, 2) == kBigTiffVersion;
        if (!m_bigTiff)
            return Load(bytes.data() + 4, 4);
        return ReadAt(8, bytes.data() + 8, 8) ? Load(bytes.data() + 8, 8) : 0;
    }

    // The directory's entries as stored; those past the end of the file are left out.
    std::vector<std::uint8_t> ReadTable(std::uint64_t offset) {
        std::array<std::uint8_t, 8> countField{};
        if (offset == 0 || !ReadAt(offset, countField.data(), CountBytes()))
            return {};
        const std::uint64_t tableStart = offset + CountBytes();
        const std::uint64_t stored = (m_size - std::min(m_size, tableStart)) / EntryBytes();
        const std::uint64_t count = std::min({Load(countField.data(), CountBytes()), kMostEntries, stored});
        std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * EntryBytes());
        return ReadAt(tableStart, table.data(), table.size()) ? table : std::vector<std::uint8_t>{};
    }

    void Measure(const std::uint8_t* entry, TiffDirectoryValues& values) const {
        const std::size_t countBytes = m_bigTiff ? 8 : 4;
        const std::size_t inlineBytes = m_bigTiff ? 8 : 4;
        const auto tag = static_cast<std::uint16_t>(Load(entry, 2));
        const auto type = static_cast<std::uint16_t>(Load(entry + 2, 2));
        const std::uint8_t* valueField = entry + 4 + countBytes;
        const auto bytes = CheckedMultiply(Load(entry + 4, countBytes), TiffFieldTypeSize(type));
        if (bytes && *bytes <= inlineBytes) {
            if ((tag == kImageWidthTag || tag == kImageLengthTag) && (type == kShortType || type == kLongType))
                (tag == kImageWidthTag ? values.width : values.height) =
                    static_cast<std::uint32_t>(Load(valueField, TiffFieldTypeSize(type)));
            return;
        }
        // libtiff fails to read a value that runs past the end of the file, and keeps nothing of it.
        const std::uint64_t offset = Load(valueField, inlineBytes);
        if (bytes && offset <= m_size && *bytes <= m_size - offset)
            values.bytes = CheckedAdd(values.bytes, *bytes).value_or(std::numeric_limits<std::uint64_t>::max());
    }

    std::size_t EntryBytes() const { return m_bigTiff ? 20 : 12; }

private:
    std::size_t CountBytes() const { return m_bigTiff ? 8 : 2; }

    std::uint64_t Load(const std::uint8_t* bytes, std::size_t count) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= std::uint64_t{bytes[m_bigEndian ? count - 1 - i : i]} << (8 * i);
        return value;
    }

    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
        return offset <= m_size && count <= m_size - offset && SeekExactly(m_stream, offset) &&
               ReadExactly(m_stream, buffer, count);
    }

    Stream& m_stream;
    std::uint64_t m_size;
    bool m_bigEndian = false;
    bool m_bigTiff = false;
};

}  // namespace

TiffDirectoryValues MeasureFirstDirectory(Stream& stream) {
    DirectoryFile file(stream);
    const std::vector<std::uint8_t> table = file.ReadTable(file.ReadHeader());
    TiffDirectoryValues values;
    for (std::size_t at = 0; at < table.size(); at += file.EntryBytes())
        file.Measure(&table[at], values);
    return values;
}
