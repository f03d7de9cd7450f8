/*
 * Builds PNG, ICC and EXIF test inputs byte by byte, reads chunks and markers back from written
 * files, and compares the program's decoded pixels with Pillow's. Python scripts held as strings
 * run through RunPillowScript on files written by WritePillowInputs. Each script writes one
 * numbered dump per readable input into a temporary folder, and ReadReference or ReadImageDump
 * parses the dump whose number matches the input's position. Rgba brings each handled decoded
 * pixel format to 8-bit RGBA so FirstDifferenceFromPillow can set it against those dumps. PNG
 * chunks are written through AppendChunk, which computes each CRC with zlib.
 */
#include "tests/imagefiles/codecs/library_codec_test_support.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <zlib.h>

#include "foundation/base/memory_stream.h"
#include "imagefiles/codecs/jpeg_library.h"
#include "support/imagefiles/temp_folder.h"
#include "tests/imagefiles/codecs/pillow_reference.h"

namespace codec_test {
namespace {

// Writes <index>.ref for each readable input: "grey16|rgba width height\n" and the samples.
constexpr const char* kPngDumpScript = R"(
import os, sys
from PIL import Image
out = sys.argv[1]
for index, path in enumerate(sys.argv[2:]):
    try:
        with Image.open(path) as image:
            image.load()
            if image.mode in ('I', 'I;16', 'I;16B'):
                kind = b'grey16'
                data = b''.join(int(v).to_bytes(2, sys.byteorder) for v in image.getdata())
            else:
                kind = b'rgba'
                data = image.convert('RGBA').tobytes()
    except Exception:
        continue
    with open(os.path.join(out, '%d.ref' % index), 'wb') as f:
        f.write(b'%s %d %d\n' % ((kind,) + image.size))
        f.write(data)
)";

// Writes <index>.img for each readable input: "mode width height xdpi ydpi icc-size\n", the profile and the
// pixels.
constexpr const char* kImageDumpScript = R"(
import os, sys
from PIL import Image
out = sys.argv[1]
for index, path in enumerate(sys.argv[2:]):
    try:
        with Image.open(path) as image:
            image.load()
            dpi = image.info.get('dpi', (0, 0))
            icc = image.info.get('icc_profile') or b''
            header = '%s %d %d %r %r %d\n' % ((image.mode,) + image.size + (float(dpi[0]), float(dpi[1]), len(icc)))
            pixels = image.tobytes()
    except Exception:
        continue
    with open(os.path.join(out, '%d.img' % index), 'wb') as f:
        f.write(header.encode())
        f.write(icc)
        f.write(pixels)
)";

// Parses one dump of kImageDumpScript, giving nothing when the file is missing or its header line
// does not parse. The profile is read first because the header's last number gives its length;
// every byte after it is pixels.
std::optional<PillowImage> ReadImageDump(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    PillowImage image;
    std::size_t iccSize = 0;
    // The single get consumes exactly the newline, so profile or pixel bytes that look like
    // whitespace are not skipped as >> would skip them.
    if (!(in >> image.mode >> image.width >> image.height >> image.xDpi >> image.yDpi >> iccSize) || in.get() != '\n')
        return std::nullopt;
    image.icc.resize(iccSize);
    in.read(reinterpret_cast<char*>(image.icc.data()), static_cast<std::streamsize>(iccSize));
    image.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return image;
}

// Parses one dump of kPngDumpScript; any kind other than "grey16" is read as RGBA.
std::optional<PngReference> ReadReference(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    PngReference reference;
    std::string kind;
    if (!(in >> kind >> reference.width >> reference.height) || in.get() != '\n')
        return std::nullopt;
    reference.grey16 = kind == "grey16";
    reference.samples.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const std::size_t bytesPerPixel = reference.grey16 ? 2 : 4;
    // Rejects a dump whose byte count does not match its size; for example, a 3x2 grey16 image
    // needs 12 bytes and an RGBA one needs 24.
    if (reference.samples.size() != std::size_t{reference.width} * reference.height * bytesPerPixel)
        return std::nullopt;
    return reference;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void PutBigEndian32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The PNG CRC covers the four type bytes and then the data, so the first crc32 result is passed
// into the second to chain them.
std::uint32_t Crc(const std::string& type, const std::vector<std::uint8_t>& data) {
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    return static_cast<std::uint32_t>(crc32(crc, data.data(), static_cast<uInt>(data.size())));
}

// Appends the big-endian data length, the type, the data and the CRC, which is 12 bytes plus the
// data.
void AppendChunk(std::vector<std::uint8_t>& file, const std::string& type, const std::vector<std::uint8_t>& data,
                 bool badCrc) {
    const std::size_t at = file.size();
    file.resize(at + 8);
    PutBigEndian32(&file[at], static_cast<std::uint32_t>(data.size()));
    std::memcpy(&file[at + 4], type.data(), 4);
    file.insert(file.end(), data.begin(), data.end());
    file.resize(file.size() + 4);
    // badCrc flips the lowest CRC bit, so the chunk keeps its size and only its checksum is wrong.
    PutBigEndian32(&file[file.size() - 4], Crc(type, data) ^ (badCrc ? 1u : 0u));
}

// Reads a value in the machine's byte order from bytes that may be unaligned; memcpy avoids an
// unaligned pointer cast.
template <typename T>
T Native(const std::uint8_t* p) {
    T value{};
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Pixel (x, y) of a decoded image as red, green, blue and alpha bytes, at 8 bits: packed grey scaled up as
// Pillow scales it, 16-bit samples cut to their high byte.
std::array<std::uint8_t, 4> Rgba(const DecodedImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t bits = PixelFormatBits(image.pixelType);
    // The row stride is the buffer size divided by the height, so any row padding is part of the
    // stride.
    const std::uint8_t* row = image.pixels.data() + image.pixels.size() / image.height * y;
    const auto u8 = [](std::uint64_t v) { return static_cast<std::uint8_t>(v); };
    // For 1-, 2- and 4-bit grey, pixel x sits at bit x % perByte * bits of byte x / perByte. For
    // example, at 2 bits, x = 5 is in byte 1 at shift 2, and value 1 becomes 1 * 255 / 3 = 85.
    if (bits < 8) {
        const std::uint32_t perByte = 8 / bits;
        const std::uint32_t maximum = (1u << bits) - 1;
        const std::uint32_t value = (row[x / perByte] >> (x % perByte * bits)) & maximum;
        const std::uint8_t grey = u8(value * 255 / maximum);
        return {grey, grey, grey, 255};
    }
    const std::uint8_t* p = row + std::size_t{x} * bits / 8;
    switch (image.pixelType) {
        case kPixelFormatGrey8: return {p[0], p[0], p[0], 255};
        case kPixelFormatGrey16: {
            const std::uint8_t grey = u8(Native<std::uint16_t>(p) >> 8);
            return {grey, grey, grey, 255};
        }
        // RGB24 bytes are stored blue first.
        case kPixelFormatRGB24: return {p[2], p[1], p[0], 255};
        case kPixelFormatARGB32: {
            const auto v = Native<std::uint32_t>(p);
            // The ARGB value has alpha in its top byte and blue in its lowest.
            return {u8(v >> 16), u8(v >> 8), u8(v), u8(v >> 24)};
        }
        case kPixelFormatRGB48:
            // The three 16-bit samples lie blue, green, red in memory, and each is cut to its high
            // byte.
            return {u8(Native<std::uint16_t>(p + 4) >> 8), u8(Native<std::uint16_t>(p + 2) >> 8),
                    u8(Native<std::uint16_t>(p) >> 8), 255};
        case kPixelFormatARGB64: {
            const auto v = Native<std::uint64_t>(p);
            // Each channel takes 16 bits of the value with alpha on top, so shifts 56, 40, 24 and
            // 8 pick the high bytes of alpha, red, green and blue.
            return {u8(v >> 40), u8(v >> 24), u8(v >> 8), u8(v >> 56)};
        }
        // Any other format yields all zeros.
        default: return {};
    }
}

}  // namespace

// Stops at the first size or pixel mismatch, scanning rows top-down and each row left to right.
std::string FirstDifferenceFromPillow(const DecodedImage& image, const PngReference& reference) {
    std::ostringstream text;
    if (image.width != reference.width || image.height != reference.height) {
        text << "size " << image.width << "x" << image.height << ", Pillow " << reference.width << "x"
             << reference.height;
        return text.str();
    }
    const bool compareAlpha = PixelFormatHasAlpha(image.pixelType);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::size_t pixel = std::size_t{y} * image.width + x;
            // A grey16 reference is compared as whole 16-bit values at two bytes per pixel with no
            // row padding; any other pixel format is reported at the first pixel.
            if (reference.grey16) {
                const auto ours = Native<std::uint16_t>(image.pixels.data() + pixel * 2);
                const auto theirs = Native<std::uint16_t>(reference.samples.data() + pixel * 2);
                if (image.pixelType != kPixelFormatGrey16 || ours != theirs) {
                    text << "pixel (" << x << ", " << y << ") " << ours << ", Pillow " << theirs;
                    return text.str();
                }
                continue;
            }
            const std::array<std::uint8_t, 4> ours = Rgba(image, x, y);
            std::array<std::uint8_t, 4> theirs;
            std::memcpy(theirs.data(), reference.samples.data() + pixel * 4, 4);
            // Rgba always gives 255 alpha for the formats it reads without alpha, so Pillow's
            // alpha is ignored for those formats.
            if (!compareAlpha)
                theirs[3] = 255;
            if (ours != theirs) {
                text << "pixel (" << x << ", " << y << ") rgba";
                for (int c : ours)
                    text << " " << c;
                text << ", Pillow";
                for (int c : theirs)
                    text << " " << c;
                return text.str();
            }
        }
    }
    return {};
}

// Empty when the file cannot be opened.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<ImageHeader> HeaderOnly(const ImageFormat& format, std::vector<std::uint8_t> file) {
    StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    auto reader = format.CreateReaderFor(stream.get());
    ImageHeader header;
    if (!reader->ReadHeaderOnly(header))
        return std::nullopt;
    return header;
}

std::optional<ImageHeader> OpenedHeader(const ImageFormat& format, std::vector<std::uint8_t> file) {
    StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    auto reader = format.CreateReaderFor(stream.get());
    std::optional<ImageHeader> header;
    if (reader->Begin())
        header = *reader->GetHeader();
    DeleteImageReader(reader);
    return header;
}

// Size must be at least 132, since the tag count is written at offset 128. The fields set are size
// at 0, version at 8, class at 12, colour space at 16, PCS at 20, signature at 36 and illuminant
// at 68 to 79; the rest of the header stays zero.
std::vector<std::uint8_t> MakeIccProfile(const char* colourSpace, std::size_t size) {
    std::vector<std::uint8_t> profile(size);
    // Bytes after the tag count get i * 7 + 3 truncated to a byte, so the body is not all zeros.
    for (std::size_t i = 132; i < size; ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7 + 3);
    PutBigEndian32(&profile[0], static_cast<std::uint32_t>(size));
    std::memcpy(&profile[8], "\x02\x10\x00\x00", 4);  // version 2.1
    std::memcpy(&profile[12], "mntr", 4);
    std::memcpy(&profile[16], colourSpace, 4);
    std::memcpy(&profile[20], "XYZ ", 4);
    std::memcpy(&profile[36], "acsp", 4);
    // The D50 illuminant in s15Fixed16 numbers.
    PutBigEndian32(&profile[68], 0x0000F6D6);
    PutBigEndian32(&profile[72], 0x00010000);
    PutBigEndian32(&profile[76], 0x0000D32D);
    PutBigEndian32(&profile[128], 0);  // tag count
    return profile;
}

std::vector<std::uint8_t> MakePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                                  const std::vector<std::vector<std::uint8_t>>& rows,
                                  const std::vector<PngChunkToWrite>& chunks, const std::string& badCrcType) {
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header(13);
    PutBigEndian32(&header[0], width);
    PutBigEndian32(&header[4], height);
    // The compression, filter and interlace bytes stay zero.
    header[8] = static_cast<std::uint8_t>(bitDepth);
    header[9] = static_cast<std::uint8_t>(colourType);
    AppendChunk(file, "IHDR", header, badCrcType == "IHDR");
    // Extra chunks go between IHDR and IDAT in the given order, each with a bad CRC when its type
    // equals badCrcType.
    for (const PngChunkToWrite& chunk : chunks)
        AppendChunk(file, chunk.type, chunk.data, badCrcType == chunk.type);
    std::vector<std::uint8_t> raw;
    for (const auto& row : rows) {
        // Filter type 0 before each row means the inflated data is the given rows unchanged.
        raw.push_back(0);  // filter: none
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives room for the zlib stream, and packedSize comes back as its real length.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    AppendChunk(file, "IDAT", packed, badCrcType == "IDAT");
    // IEND never gets a bad CRC.
    AppendChunk(file, "IEND", {}, false);
    return file;
}

// Joins the data of all IDAT chunks before inflating, since one zlib stream may be split across
// them. Returns empty when inflating fails, which includes rows larger than the 1 MiB buffer.
std::vector<std::uint8_t> PngImageData(const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> packed;
    for (const auto& chunk : PngChunks(file, "IDAT"))
        packed.insert(packed.end(), chunk.begin(), chunk.end());
    std::vector<std::uint8_t> raw(1 << 20);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
        return {};
    raw.resize(rawSize);
    return raw;
}

std::vector<std::vector<std::uint8_t>> PngChunks(const std::vector<std::uint8_t>& file, const char (&type)[5]) {
    std::vector<std::vector<std::uint8_t>> chunks;
    // Starts after the 8-byte signature; each chunk takes 12 bytes plus its data. CRCs are not
    // checked.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = BigEndian32(&file[at]);
        // A chunk whose data would run past the end stops the walk, so a truncated file yields
        // only the chunks before it.
        if (at + 12 + length > file.size())
            break;
        if (std::memcmp(&file[at + 4], type, 4) == 0)
            chunks.emplace_back(file.begin() + at + 8, file.begin() + at + 8 + length);
        at += 12 + length;
    }
    return chunks;
}

std::vector<std::vector<std::uint8_t>> JpegMarkers(const std::vector<std::uint8_t>& file, std::uint8_t code) {
    constexpr std::uint8_t kStartOfScan = 0xDA;
    std::vector<std::vector<std::uint8_t>> markers;
    // Starts after the two-byte SOI and stops at SOS, at a byte that is not 0xFF, or at the end.
    for (std::size_t at = 2; at + 4 <= file.size() && file[at] == 0xFF && file[at + 1] != kStartOfScan;) {
        // The big-endian length counts its own two bytes, so the data is length - 2 bytes from at
        // + 4; an APP0 with length 16 gives 14 bytes.
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        // A length below 2 cannot cover its own field, so it stops the walk.
        if (length < 2 || at + 2 + length > file.size())
            break;
        if (file[at + 1] == code)
            markers.emplace_back(file.begin() + at + 4, file.begin() + at + 2 + length);
        at += 2 + length;
    }
    return markers;
}

std::vector<std::optional<PngReference>> DecodePngsWithPillow(const std::vector<std::vector<std::uint8_t>>& files) {
    // The input folder lives until the decode returns, so the script can read the files written
    // into it.
    const TempFolder in;
    return DecodePngsWithPillow(WritePillowInputs(in, files));
}

std::vector<std::optional<PngReference>> DecodePngsWithPillow(const std::vector<std::filesystem::path>& files) {
    std::vector<std::optional<PngReference>> references(files.size());
    const TempFolder out;
    // If the script does not run, every entry stays empty.
    if (!RunPillowScript(kPngDumpScript, out, files))
        return references;
    for (std::size_t i = 0; i < files.size(); ++i)
        references[i] = ReadReference(out.Path() / (std::to_string(i) + ".ref"));
    return references;
}

std::vector<std::optional<PillowImage>> OpenWithPillow(const std::vector<std::filesystem::path>& files) {
    std::vector<std::optional<PillowImage>> images(files.size());
    const TempFolder out;
    if (!RunPillowScript(kImageDumpScript, out, files))
        return images;
    for (std::size_t i = 0; i < files.size(); ++i)
        images[i] = ReadImageDump(out.Path() / (std::to_string(i) + ".img"));
    return images;
}

std::optional<PillowImage> OpenWithPillow(const std::vector<std::uint8_t>& file) {
    const TempFolder in;
    // The vector has one entry per input, so index 0 exists.
    return OpenWithPillow(WritePillowInputs(in, {file}))[0];
}

// The entries are gathered first because their count fixes where the rational values start.
std::vector<std::uint8_t> MakeExifBlock(const ExifResolution& resolution) {
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;  // 3 SHORT, 5 RATIONAL
        std::uint32_t numerator;
        std::uint32_t denominator;
    };
    std::vector<Entry> entries;
    // Entries are added in tag order: X, then Y, then the unit.
    if (resolution.x)
        entries.push_back({282, 5, resolution.x->first, resolution.x->second});
    if (resolution.y)
        entries.push_back({283, 5, resolution.y->first, resolution.y->second});
    if (resolution.unit)
        entries.push_back({296, 3, *resolution.unit, 0});
    FileBytes block;
    // Offsets in the block count from the TIFF header ("II"), not from "Exif", so the first IFD
    // starts at 8, just after that header.
    block.Raw({'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0}).U32(8);
    // Values start after the TIFF header (8), the entry count (2), 12 bytes per entry and the
    // next-IFD offset (4). With all three tags this is 8 + 2 + 36 + 4 = 50, which puts X's
    // rational at 50 and Y's at 58.
    const std::size_t dataStart = 8 + 2 + entries.size() * 12 + 4;
    block.U16(static_cast<std::uint32_t>(entries.size()));
    std::size_t nextData = dataStart;
    for (const Entry& entry : entries) {
        block.U16(entry.tag).U16(entry.type).U32(1);
        if (entry.type == 3) {
            // A SHORT fits in the four-byte value field as the value followed by two zero bytes.
            block.U16(entry.numerator).U16(0);
        } else {
            block.U32(static_cast<std::uint32_t>(nextData));
            nextData += 8;
        }
    }
    // A next-IFD offset of 0 ends the IFD chain.
    block.U32(0);
    // Rationals follow in entry order, matching the offsets handed out above.
    for (const Entry& entry : entries) {
        if (entry.type == 5)
            block.U32(entry.numerator).U32(entry.denominator);
    }
    return block.Get();
}

}  // namespace codec_test
