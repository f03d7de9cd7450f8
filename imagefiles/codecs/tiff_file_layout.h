// A classic or BigTIFF file as the codec's own walks read it, below libtiff: its byte order, the sizes of a
// directory's fields, and reads at offsets checked against the file's size, so that no offset the file
// claims is trusted.
#pragma once

#include <cstddef>
#include <cstdint>

class Stream;

class TiffFileLayout {
public:
    explicit TiffFileLayout(Stream& stream);

    // The byte order, the kind of the file and the offset of its first directory; false for no TIFF file.
    bool ReadHeader();
    std::uint64_t FirstDirectory() const { return m_firstDirectory; }
    bool IsBigEndian() const { return m_bigEndian; }

    // A directory's entry count, an entry, and an entry's value count and inline value.
    std::size_t CountBytes() const { return m_bigTiff ? 8 : 2; }
    std::size_t EntryBytes() const { return m_bigTiff ? 20 : 12; }
    std::size_t ValueFieldBytes() const { return m_bigTiff ? 8 : 4; }

    // The unsigned number of count bytes in the file's byte order.
    std::uint64_t Load(const std::uint8_t* bytes, std::size_t count) const;
    // Reads count bytes at offset; false, having read nothing, when they do not all lie within the file.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    std::uint64_t FileSize() const { return m_fileSize; }

private:
    Stream& m_stream;
    std::uint64_t m_fileSize;
    bool m_bigEndian = false;
    bool m_bigTiff = false;
    std::uint64_t m_firstDirectory = 0;
};
