// Helpers of the codec tests: building files byte by byte, reading a file held in memory through a format's
// reader, writing an image through a format's writer, and opening damaged forms of a file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "imagefiles/image_format.h"

namespace codec_test {

// File bytes built in order; multi-byte values little-endian.
class FileBytes {
public:
    FileBytes& U8(std::uint32_t value);
    FileBytes& U16(std::uint32_t value);
    FileBytes& U32(std::uint32_t value);
    FileBytes& Raw(std::initializer_list<std::uint8_t> bytes);
    FileBytes& Raw(const std::vector<std::uint8_t>& bytes);
    FileBytes& Zeros(std::size_t count);
    std::size_t Size() const { return m_bytes.size(); }
    // Overwrites a 32-bit value already written (sizes and offsets known only at the end).
    FileBytes& PatchU32(std::size_t offset, std::uint32_t value);
    const std::vector<std::uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

struct DecodedImage {
    PixelFormat pixelType = kPixelFormatNone;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    double xResolution = 0;
    double yResolution = 0;
    std::vector<std::uint32_t> palette;  // the header's palette entries, when paletted
    std::vector<std::uint8_t> pixels;  // rows top-down, unpadded

    // The bytes of row y.
    std::vector<std::uint8_t> Row(std::uint32_t y) const;
    // Pixel (x, y) of a 16- or 32-bit type as its native value.
    std::uint32_t Value(std::uint32_t x, std::uint32_t y) const;
};

// Opens the file with the format's reader and reads every row, in pixelType (none: the reader's own type).
// Nothing when the reader refuses the file or a row; the last image message, cleared first, says why.
std::optional<DecodedImage> Decode(const ImageFormat& format, std::vector<std::uint8_t> file,
                                   PixelFormat pixelType = kPixelFormatNone);
// The message a refused file leaves; "(opened)" when the file opens after all.
std::string RefusalOf(const ImageFormat& format, std::vector<std::uint8_t> file);

// The file the format's writer makes of an image (rows top-down, unpadded, in the header's type), with the
// rows handed in the order the writer asks for. Fails the test when the writer refuses.
std::vector<std::uint8_t> Encode(const ImageFormat& format, const ImageHeader& header,
                                 const std::vector<std::uint8_t>& rows);

// True for the program's own messages: keys of the translation table (German has every one) and its
// formatted memory refusal; a library's English text is neither.
bool IsProgramsOwnMessage(const std::string& message);

// Opens every prefix of the file and every form of it with one byte replaced by 0x00, 0x7F or 0xFF. Under
// the sanitizers this shows that no damaged form is read out of bounds or crashes the reader; every form must
// open without reporting an error, or be refused: with the program's own message, or its library's where the
// reader passes that on; a GIF, PNG or JPEG form always with one.
void OpenEveryDamagedForm(const ImageFormat& format, const std::vector<std::uint8_t>& file);

}  // namespace codec_test
