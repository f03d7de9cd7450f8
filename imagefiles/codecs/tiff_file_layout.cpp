/*
 * Reads a TIFF header through ReadAt and decodes numbers with Load in the byte order that
 * ReadHeader found. The constructor records the file's size once, and every later ReadAt is
 * checked against it. ReadHeader must run first, because it sets the byte order and BigTIFF flag
 * that Load and the field-size accessors depend on.
 */
#include "imagefiles/codecs/tiff_file_layout.h"

#include <array>

#include "foundation/base/stream.h"
#include "imagefiles/codecs/codec_stream.h"

namespace {

constexpr std::uint16_t kClassicVersion = 42;
constexpr std::uint16_t kBigTiffVersion = 43;

}  // namespace

TiffFileLayout::TiffFileLayout(Stream& stream) : m_stream(stream), m_fileSize(stream.Size()) {}

bool TiffFileLayout::ReadHeader() {
    // Order, version, then the offset: 4 bytes in a classic file; in a BigTIFF 8 bytes after 4 more.
    std::array<std::uint8_t, 16> bytes{};
    // Both order bytes must match, "II" or "MM"; the first 8 bytes already hold a whole classic
    // header.
    if (!ReadAt(0, bytes.data(), 8) || bytes[0] != bytes[1] || (bytes[0] != 'I' && bytes[0] != 'M'))
        return false;
    m_bigEndian = bytes[0] == 'M';
    const std::uint64_t version = Load(bytes.data() + 2, 2);
    m_bigTiff = version == kBigTiffVersion;
    if (!m_bigTiff) {
        m_firstDirectory = Load(bytes.data() + 4, 4);
        return version == kClassicVersion;
    }
    if (!ReadAt(8, bytes.data() + 8, 8))
        return false;
    m_firstDirectory = Load(bytes.data() + 8, 8);
    return true;
}

std::uint64_t TiffFileLayout::Load(const std::uint8_t* bytes, std::size_t count) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint64_t{bytes[m_bigEndian ? count - 1 - i : i]} << (8 * i);
    return value;
}

bool TiffFileLayout::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    // Comparing offset with the size before subtracting keeps size minus offset from wrapping
    // below zero.
    return offset <= m_fileSize && count <= m_fileSize - offset && SeekExactly(m_stream, offset) &&
           ReadExactly(m_stream, buffer, count);
}
