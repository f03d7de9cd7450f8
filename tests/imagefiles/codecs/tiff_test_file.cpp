/*
 * Builds TIFF bytes for tests in three ways and reads TIFF bytes back for checking. MakeTiff
 * writes a TiffRecipe through libtiff into a temporary file, sending each plane's samples to
 * WriteStrips or WriteTiles, then returns the file's bytes. HandMadeTiff collects entries into
 * IFDs and lays them out itself in Build, which computes every IFD's offset before it writes
 * anything, so that Pointer and pixel entries can hold offsets. MakeBigTiff writes a fixed
 * little-endian BigTIFF layout of one IFD. TiffInspector stores bytes in its own temporary folder
 * and keeps a libtiff handle open on them for tag and strip queries.
 */
#include "tests/imagefiles/codecs/tiff_test_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tiff_test {
namespace {

// Reads the file in binary mode and returns every byte of it.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The samples of one plane: every samplesPerPixel-th sample from `plane` on (sample sizes in whole bytes).
std::vector<std::uint8_t> PlaneOf(const TiffRecipe& recipe, const std::vector<std::uint8_t>& samples,
                                  std::uint16_t plane) {
    const std::size_t sampleBytes = recipe.bitsPerSample / 8;
    std::vector<std::uint8_t> result;
    // The stride covers one whole pixel. For example, with 3 samples of 16 bits, plane 1 takes
    // bytes 2-3, 8-9, 14-15 and so on.
    for (std::size_t i = plane * sampleBytes; i < samples.size(); i += sampleBytes * recipe.samplesPerPixel)
        result.insert(result.end(), samples.begin() + i, samples.begin() + i + sampleBytes);
    return result;
}

// Writes one scanline per row, and libtiff groups the rows into strips. A failed ASSERT returns
// from this function, so the remaining rows are not written.
void WriteStrips(TIFF* tiff, const TiffRecipe& recipe, const std::vector<std::uint8_t>& planeSamples,
                 std::uint16_t plane, std::size_t rowBytes) {
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint32_t y = 0; y < recipe.height; ++y) {
        // The row is copied into a scratch buffer because TIFFWriteScanline takes a non-const
        // buffer and planeSamples is const.
        std::copy_n(planeSamples.begin() + y * rowBytes, rowBytes, row.begin());
        ASSERT_GE(TIFFWriteScanline(tiff, row.data(), y, plane), 0);
    }
}

void WriteTiles(TIFF* tiff, const TiffRecipe& recipe, const std::vector<std::uint8_t>& planeSamples,
                std::uint16_t plane, std::size_t rowBytes, std::uint32_t pixelBits) {
    // Tile rows are rounded up to whole bytes. For example, a tile 16 wide of 24-bit pixels has
    // rows of 48 bytes.
    const std::size_t tileRowBytes = (std::size_t{recipe.tileWidth} * pixelBits + 7) / 8;
    std::vector<std::uint8_t> tile(tileRowBytes * recipe.tileLength);
    for (std::uint32_t y = 0; y < recipe.height; y += recipe.tileLength) {
        for (std::uint32_t x = 0; x < recipe.width; x += recipe.tileWidth) {
            // Zeroing each tile first leaves zeros where the tile hangs past the right or bottom
            // edge of the image.
            std::fill(tile.begin(), tile.end(), 0);
            const std::size_t first = std::size_t{x} * pixelBits / 8;
            // The copy is clamped to what is left of the image row. For example, with 8-bit grey,
            // width 20 and tileWidth 16, the tile at x=16 starts at byte 16 and copies min(16, 4)
            // = 4 bytes.
            const std::size_t count = std::min(tileRowBytes, rowBytes - first);
            // Stops at the image's last row, so a bottom tile only partly covered keeps its zero
            // rows.
            for (std::uint32_t r = 0; r < recipe.tileLength && y + r < recipe.height; ++r)
                std::copy_n(planeSamples.begin() + (y + r) * rowBytes + first, count, tile.begin() + r * tileRowBytes);
            ASSERT_GE(TIFFWriteTile(tiff, tile.data(), x, y, 0, plane), 0);
        }
    }
}

}  // namespace

std::vector<std::uint8_t> MakeTiff(const TiffRecipe& recipe, const std::vector<std::uint8_t>& samples) {
    const TempFolder folder;
    const std::filesystem::path path = folder.Path() / "made.tif";
    // Builds libtiff's mode string: "8" asks for BigTIFF and "b"/"l" for byte order. For example,
    // a big-endian BigTIFF opens with "w8b".
    const std::string mode = std::string("w") + (recipe.bigTiff ? "8" : "") + (recipe.bigEndian ? "b" : "l");
    TIFF* tiff = TIFFOpen(path.c_str(), mode.c_str());
    // EXPECT rather than ASSERT, so that the function can still return an empty vector when the
    // open fails.
    EXPECT_NE(tiff, nullptr);
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, recipe.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, recipe.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, recipe.samplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, recipe.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, recipe.photometric);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, recipe.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, recipe.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, recipe.compression);
    // The ExtraSamples tag takes a 16-bit count followed by the array of types.
    if (!recipe.extraSamples.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(recipe.extraSamples.size()),
                     recipe.extraSamples.data());
    // Tiling needs both dimensions. Otherwise the file is stripped, and a rowsPerStrip of 0 leaves
    // the strip size to libtiff.
    const bool tiled = recipe.tileWidth != 0 && recipe.tileLength != 0;
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, recipe.tileWidth);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, recipe.tileLength);
    } else if (recipe.rowsPerStrip != 0) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, recipe.rowsPerStrip);
    }
    // Runs after the layout tags and before any pixel is written, so caller tags land in the first
    // directory.
    if (recipe.tags)
        recipe.tags(tiff);
    const bool separate = recipe.planar == PLANARCONFIG_SEPARATE;
    const std::uint16_t planes = separate ? recipe.samplesPerPixel : 1;
    // A separate plane holds one sample per pixel, so a pixel's bits there are a single sample's
    // bits.
    const std::uint32_t pixelBits = (separate ? 1u : recipe.samplesPerPixel) * recipe.bitsPerSample;
    // Rows are rounded up to whole bytes. For example, width 5 with 3 samples of 16 bits gives 240
    // bits, so 30 bytes; width 5 with 1 bit gives (5+7)/8 = 1 byte.
    const std::size_t rowBytes = (std::size_t{recipe.width} * pixelBits + 7) / 8;
    for (std::uint16_t plane = 0; plane < planes; ++plane) {
        const std::vector<std::uint8_t> planeSamples = separate ? PlaneOf(recipe, samples, plane) : samples;
        // Each plane must hold a full image of rows before any copy reads from it.
        EXPECT_GE(planeSamples.size(), rowBytes * recipe.height);
        if (tiled)
            WriteTiles(tiff, recipe, planeSamples, plane, rowBytes, pixelBits);
        else
            WriteStrips(tiff, recipe, planeSamples, plane, rowBytes);
    }
    // Closing writes the directory, which must happen before the file is read back.
    TIFFClose(tiff);
    return ReadWholeFile(path);
}

// Copies samples in host byte order, which is what MakeTiff takes. libtiff then writes them in the
// recipe's byte order.
std::vector<std::uint8_t> Bytes16(const std::vector<std::uint16_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> Bytes32(const std::vector<std::uint32_t>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 4);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> BytesFloat(const std::vector<float>& samples) {
    std::vector<std::uint8_t> bytes(samples.size() * 4);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Must be called before any entry is added, because Add appends to the last IFD.
std::size_t HandMadeTiff::AddIfd() {
    m_ifds.emplace_back();
    return m_ifds.size() - 1;
}

// Keeps only the low 16 bits of the value. For example, 0x1234 becomes {0x12, 0x34} big-endian and
// {0x34, 0x12} little-endian.
std::vector<std::uint8_t> HandMadeTiff::EncodeWord(std::uint32_t value) const {
    const auto low = static_cast<std::uint8_t>(value), high = static_cast<std::uint8_t>(value >> 8);
    return m_bigEndian ? std::vector<std::uint8_t>{high, low} : std::vector<std::uint8_t>{low, high};
}

std::vector<std::uint8_t> HandMadeTiff::EncodeLong(std::uint32_t value) const {
    // For example, 0x11223344 big-endian gives 11 22 and then 33 44, while little-endian gives 44
    // 33 and then 22 11.
    std::vector<std::uint8_t> bytes = EncodeWord(m_bigEndian ? value >> 16 : value);
    const std::vector<std::uint8_t> second = EncodeWord(m_bigEndian ? value : value >> 16);
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

HandMadeTiff& HandMadeTiff::Add(Entry entry) {
    // Entries keep their call order, and Build never sorts them.
    m_ifds.back().push_back(std::move(entry));
    return *this;
}

HandMadeTiff& HandMadeTiff::Short(std::uint16_t tag, std::uint16_t value) {
    return Add({tag, TIFF_SHORT, 1, EncodeWord(value)});
}

HandMadeTiff& HandMadeTiff::Long(std::uint16_t tag, std::uint32_t value) {
    return Add({tag, TIFF_LONG, 1, EncodeLong(value)});
}

HandMadeTiff& HandMadeTiff::Longs(std::uint16_t tag, const std::vector<std::uint32_t>& values) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t value : values) {
        const std::vector<std::uint8_t> encoded = EncodeLong(value);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return Add({tag, TIFF_LONG, static_cast<std::uint32_t>(values.size()), std::move(bytes)});
}

// Eight bytes, so Build always stores a rational outside the entry.
HandMadeTiff& HandMadeTiff::Rational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
    std::vector<std::uint8_t> value = EncodeLong(numerator);
    const std::vector<std::uint8_t> second = EncodeLong(denominator);
    value.insert(value.end(), second.begin(), second.end());
    return Add({tag, TIFF_RATIONAL, 1, value});
}

HandMadeTiff& HandMadeTiff::Ascii(std::uint16_t tag, const std::string& text) {
    std::vector<std::uint8_t> value(text.begin(), text.end());
    // The count includes the terminating NUL, so "ab" takes 3 bytes and still fits inside the
    // entry.
    value.push_back(0);
    const auto count = static_cast<std::uint32_t>(value.size());
    return Add({tag, TIFF_ASCII, count, std::move(value)});
}

HandMadeTiff& HandMadeTiff::Undefined(std::uint16_t tag, const std::vector<std::uint8_t>& bytes) {
    return Add({tag, TIFF_UNDEFINED, static_cast<std::uint32_t>(bytes.size()), bytes});
}

HandMadeTiff& HandMadeTiff::Pointer(std::uint16_t tag, std::size_t ifd) {
    // The value stays empty until Build replaces it with the target IFD's offset.
    return Add({tag, TIFF_LONG, 1, {}, Entry::kIfdOffset, ifd});
}

HandMadeTiff& HandMadeTiff::StripOffset() { return Add({TIFFTAG_STRIPOFFSETS, TIFF_LONG, 1, {}, Entry::kPixelOffset}); }

HandMadeTiff& HandMadeTiff::BytesAtPixels(std::uint16_t tag, std::uint32_t count, std::uint16_t type) {
    // The 4-byte offset fits inside the entry, so the entry points at byte 8 whatever the count.
    return Add({tag, type, count, {}, Entry::kPixelOffset});
}

std::vector<std::uint8_t> HandMadeTiff::Build(const std::vector<std::uint8_t>& pixels) const {
    // Rounds up to an even size, for word alignment. For example, 13 becomes 14.
    auto even = [](std::size_t n) { return static_cast<std::uint32_t>((n + 1) & ~std::size_t{1}); };
    // Where each IFD starts: its table, then its values that do not fit in an entry.
    std::vector<std::uint32_t> offsets;
    // The first pass only computes the offsets, so entries written later can point forward. For
    // example, 5 pixel bytes put the first IFD at even(13) = 14.
    std::uint32_t next = even(kPixelOffset + pixels.size());
    for (const auto& ifd : m_ifds) {
        offsets.push_back(next);
        // Each IFD is a 2-byte count, 12 bytes per entry and a 4-byte next-IFD link. For example,
        // 3 entries make 42 bytes.
        next += static_cast<std::uint32_t>(2 + 12 * ifd.size() + 4);
        // Only values over 4 bytes take space after the table. Pointer and pixel entries resolve
        // to 4 bytes, so they stay inside the table and add nothing here.
        for (const Entry& entry : ifd)
            if (entry.value.size() > 4)
                next += even(entry.value.size());
    }
    // Byte-order mark: "MM" for big-endian, "II" for little-endian.
    std::vector<std::uint8_t> file{static_cast<std::uint8_t>(m_bigEndian ? 'M' : 'I'),
                                   static_cast<std::uint8_t>(m_bigEndian ? 'M' : 'I')};
    auto append = [&file](const std::vector<std::uint8_t>& bytes) {
        file.insert(file.end(), bytes.begin(), bytes.end());
    };
    append(EncodeWord(42));
    // The first IFD's offset, or 0 when no IFD was added.
    append(EncodeLong(offsets.empty() ? 0 : offsets[0]));
    append(pixels);
    for (std::size_t i = 0; i < m_ifds.size(); ++i) {
        // This only grows the file: zeros pad it to the offset the first pass computed, such as
        // the odd byte after the pixels.
        file.resize(offsets[i]);
        append(EncodeWord(static_cast<std::uint32_t>(m_ifds[i].size())));
        std::uint32_t valueOffset = offsets[i] + static_cast<std::uint32_t>(2 + 12 * m_ifds[i].size() + 4);
        std::vector<std::uint8_t> values;
        for (const Entry& entry : m_ifds[i]) {
            append(EncodeWord(entry.tag));
            append(EncodeWord(entry.type));
            append(EncodeLong(entry.count));
            // Resolves the entry's kind. at() throws when a Pointer names an IFD index that does
            // not exist.
            std::vector<std::uint8_t> value = entry.kind == Entry::kIfdOffset     ? EncodeLong(offsets.at(entry.ifd))
                                              : entry.kind == Entry::kPixelOffset ? EncodeLong(kPixelOffset)
                                                                                  : entry.value;
            if (value.size() > 4) {
                // The entry holds the value's offset in the area after this table, and each value
                // is padded to an even length, matching the first pass.
                append(EncodeLong(valueOffset + static_cast<std::uint32_t>(values.size())));
                values.insert(values.end(), value.begin(), value.end());
                values.resize(even(values.size()));
            } else {
                // Short values sit left-justified inside the entry, padded with zeros to 4 bytes.
                value.resize(4);
                append(value);
            }
        }
        // IFDs are never chained, so the others can only be reached through Pointer entries.
        append(EncodeLong(0));
        append(values);
    }
    return file;
}

TiffInspector::TiffInspector(const std::vector<std::uint8_t>& file) {
    const std::filesystem::path path = m_folder.Path() / "inspected.tif";
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // closed before TIFFOpen reads them.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    m_tiff = TIFFOpen(path.c_str(), "r");
    // A failed open is reported but not fatal; every getter checks m_tiff before using it.
    EXPECT_NE(m_tiff, nullptr) << "libtiff cannot open the file";
}

TiffInspector::~TiffInspector() {
    if (m_tiff)
        TIFFClose(m_tiff);
}

std::uint32_t TiffInspector::U32(ttag_t tag) const {
    std::uint32_t value = 0;
    // A missing tag fails the expectation and returns 0.
    EXPECT_TRUE(m_tiff && TIFFGetField(m_tiff, tag, &value)) << "tag " << tag;
    return value;
}

std::uint16_t TiffInspector::U16(ttag_t tag) const {
    std::uint16_t value = 0;
    EXPECT_TRUE(m_tiff && TIFFGetField(m_tiff, tag, &value)) << "tag " << tag;
    return value;
}

float TiffInspector::Float(ttag_t tag) const {
    float value = 0;
    EXPECT_TRUE(m_tiff && TIFFGetField(m_tiff, tag, &value)) << "tag " << tag;
    return value;
}

std::optional<std::vector<std::uint8_t>> TiffInspector::Bytes(ttag_t tag) const {
    std::uint32_t size = 0;
    const std::uint8_t* data = nullptr;
    // A counted tag comes back as a count plus a pointer into libtiff's handle, so the bytes are
    // copied out.
    if (!m_tiff || !TIFFGetField(m_tiff, tag, &size, &data))
        return std::nullopt;
    return std::vector<std::uint8_t>(data, data + size);
}

std::vector<std::uint16_t> TiffInspector::ExtraSamples() const {
    std::uint16_t count = 0;
    const std::uint16_t* types = nullptr;
    if (!m_tiff || !TIFFGetField(m_tiff, TIFFTAG_EXTRASAMPLES, &count, &types))
        return {};
    return std::vector<std::uint16_t>(types, types + count);
}

std::vector<std::uint8_t> TiffInspector::Strip(std::uint32_t strip) const {
    // Sized for a full strip, and then cut to what was actually read. A shorter last strip
    // therefore gives fewer bytes, and a read error gives none.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(TIFFStripSize64(m_tiff)));
    const tmsize_t read = TIFFReadRawStrip(m_tiff, strip, bytes.data(), static_cast<tmsize_t>(bytes.size()));
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    return bytes;
}

std::vector<std::uint8_t> MakeBigTiff(std::vector<BigTiffEntry> entries, const std::vector<std::uint8_t>& pixels) {
    // TIFF readers expect entries in ascending tag order, so callers may pass them unsorted.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    // 'II', version 43, offset size 8 and a zero reserved word. The 8-byte IFD offset that follows
    // brings the header to kBigTiffPixelOffset bytes.
    std::vector<std::uint8_t> file{'I', 'I', 43, 0, 8, 0, 0, 0};
    // Writes the value's low bytes first, which is little-endian.
    auto put = [&file](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // The IFD begins right after the pixels, with no padding.
    put(kBigTiffPixelOffset + pixels.size(), 8);
    file.insert(file.end(), pixels.begin(), pixels.end());
    put(entries.size(), 8);
    for (const BigTiffEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.type, 2);
        // Each entry is 20 bytes: tag, type, an 8-byte count and an 8-byte value or offset.
        put(entry.count, 8);
        put(entry.value, 8);
    }
    // A zero next-IFD offset ends the chain after this one IFD.
    put(0, 8);
    return file;
}

}  // namespace tiff_test
