/*
 * Provides helpers shared by the codec tests. FileBytes builds little-endian test files by chained
 * appends and can patch fields once their values are known. Decode runs a format's reader over
 * bytes in memory and collects every row into a DecodedImage; it clears the last image message
 * first, so GetLastImageMessage afterwards reflects only that read. Encode runs a writer into a
 * TestStream and returns the bytes written. RefusalOf and OpenEveryDamagedForm build on Decode to
 * check how readers answer truncated or altered files, and the latter lowers the image memory
 * limit for its run and then restores it.
 */
#include "tests/imagefiles/codecs/codec_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/base/memory_stream.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_report.h"
#include "tests/imagefiles/test_image_formats.h"

namespace codec_test {

FileBytes& FileBytes::U8(std::uint32_t value) {
    m_bytes.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

// The low byte is written first. U8 keeps only the low 8 bits of its argument, so U16(0x1234)
// appends 0x34 then 0x12, and U32 chains two U16 calls in the same way.
FileBytes& FileBytes::U16(std::uint32_t value) { return U8(value).U8(value >> 8); }

FileBytes& FileBytes::U32(std::uint32_t value) { return U16(value).U16(value >> 16); }

FileBytes& FileBytes::Raw(std::initializer_list<std::uint8_t> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
}

FileBytes& FileBytes::Raw(const std::vector<std::uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

FileBytes& FileBytes::Zeros(std::size_t count) {
    m_bytes.insert(m_bytes.end(), count, 0);
    return *this;
}

// Overwrites four bytes already appended, low byte first. at() throws if the field runs past the
// bytes built so far, so the space must be reserved before the patch.
FileBytes& FileBytes::PatchU32(std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        m_bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return *this;
}

std::vector<std::uint8_t> DecodedImage::Row(std::uint32_t y) const {
    // The row size is taken as the total byte count divided by the height, so every row is assumed
    // to have the same length.
    const std::size_t rowBytes = pixels.size() / height;
    return {pixels.begin() + y * rowBytes, pixels.begin() + (y + 1) * rowBytes};
}

// Two-byte pixels are returned as a 16-bit value; any other size copies four bytes. Both copies
// use the host byte order.
std::uint32_t DecodedImage::Value(std::uint32_t x, std::uint32_t y) const {
    const std::size_t bytesPerPixel = PixelFormatBytesPerPixel(pixelType);
    const std::uint8_t* p = pixels.data() + (std::size_t{y} * width + x) * bytesPerPixel;
    if (bytesPerPixel == 2) {
        std::uint16_t value = 0;
        std::memcpy(&value, p, 2);
        return value;
    }
    std::uint32_t value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

std::optional<DecodedImage> Decode(const ImageFormat& format, std::vector<std::uint8_t> file, PixelFormat pixelType) {
    ReportImageMessage(kImageReportNote, "");
    // The stream reads the function's own copy of the file, which stays alive until the reader is
    // deleted.
    StreamPtr stream(NewMemoryStreamOn(file.data(), file.size()));
    std::unique_ptr<ImageReader> reader = format.CreateReaderFor(stream.get());
    std::optional<DecodedImage> image;
    if (reader->Begin()) {
        const ImageHeader& header = *reader->GetHeader();
        DecodedImage decoded;
        // kPixelFormatNone keeps the file's own pixel type. Any other type makes each row be read
        // into a line of that type.
        decoded.pixelType = pixelType == kPixelFormatNone ? header.GetPixelType() : pixelType;
        decoded.width = header.GetWidth();
        decoded.height = header.GetHeight();
        decoded.xResolution = header.GetXResolution();
        decoded.yResolution = header.GetYResolution();
        if (const ImagePalette* palette = header.GetPalette())
            decoded.palette.assign(palette->GetEntries(), palette->GetEntries() + palette->GetCount());
        ImageLine line(decoded.width, decoded.pixelType, nullptr, header.GetPalette());
        bool complete = true;
        // Reading stops at the first row that fails. That row's bytes are still appended, but the
        // image is then dropped.
        for (std::uint32_t y = 0; y < decoded.height && complete; ++y) {
            complete = reader->ReadRow(line);
            decoded.pixels.insert(decoded.pixels.end(), line.GetData(), line.GetData() + line.GetByteCount());
        }
        // A reader whose Begin succeeds but which fails on any row yields no image, so callers see
        // it as a refusal.
        if (complete)
            image = std::move(decoded);
    }
    DeleteImageReader(reader);
    return image;
}

std::string RefusalOf(const ImageFormat& format, std::vector<std::uint8_t> file) {
    // "(opened)" is the same marker the other tests compare against.
    if (Decode(format, std::move(file)))
        return "(opened)";
    return GetLastImageMessage().c_str();
}

std::vector<std::uint8_t> Encode(const ImageFormat& format, const ImageHeader& header,
                                 const std::vector<std::uint8_t>& rows) {
    auto state = std::make_shared<TestStreamState>();
    std::unique_ptr<ImageWriter> writer = format.CreateWriter();
    EXPECT_TRUE(writer->Begin(TestStream::OpenOwned(state), header));
    const std::size_t rowBytes = header.GetBytesPerRow();
    const std::uint32_t height = header.GetHeight();
    for (std::uint32_t i = 0; i < height; ++i) {
        // A bottom-up writer is handed the last row first. With height 2, it receives y = 1 and
        // then y = 0, so rows is always given top row first.
        const std::uint32_t y = writer->IsBottomUp() ? height - 1 - i : i;
        std::vector<std::uint8_t> row(rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes);
        const ImageLine line(header.GetWidth(), header.GetPixelType(), row.data(), header.GetPalette());
        EXPECT_TRUE(writer->WriteRow(line)) << "row " << y;
    }
    EXPECT_TRUE(writer->Finish());
    return state->bytes;
}

// Looks up the German language by its locale code. A message counts as the program's own if it has
// a German translation different from itself, or if it begins with the out-of-memory text, whose
// tail varies with the size.
bool IsProgramsOwnMessage(const std::string& message) {
    int german = 0;
    while (german < GetLanguageCount() && std::string(GetLanguageLocaleCode(german)) != "de_DE")
        ++german;
    return TranslateTo(message.c_str(), german) != wxString::FromUTF8(message.c_str()) ||
           message.rfind("Out of memory (allocating ", 0) == 0;
}

namespace {

// Whether the format's reader passes on its library's own English reason when the library refuses a file
// (libtiff's, libpng's and libjpeg's, which say what no message of ours could: "Sanity check on directory count
// failed", "bad adaptive filter value").
bool PassesOnLibraryReasons(const ImageFormat& format) {
    return format.HasExtension("tif") || format.HasExtension("png") || format.HasExtension("jpg");
}

// Whether every refusal of the format's reader says why: the GIF reader's own, and libpng's and libjpeg's,
// which give a text with every error.
bool SaysWhyItRefuses(const ImageFormat& format) {
    return format.HasExtension("gif") || format.HasExtension("png") || format.HasExtension("jpg");
}

// A damaged form either opens, with no error reported on the way, or is refused: with the program's own
// message, or when the library found the damage, with the library's reason from a reader that passes it on,
// else with none (the caller says the file could not be opened).
void ExpectOpenedOrRefused(const ImageFormat& format, std::vector<std::uint8_t> file, const std::string& form) {
    int errors = 0;
    // Counts errors reported while decoding, so a file that opens after reporting an error can be
    // caught.
    SetImageErrorHandler([&errors](const char*) { ++errors; });
    const bool opened = Decode(format, std::move(file)).has_value();
    SetImageErrorHandler({});
    const std::string message = GetLastImageMessage().c_str();
    if (opened) {
        EXPECT_EQ(errors, 0) << form << " opened, yet reported the error: " << message;
    } else if (!message.empty()) {
        EXPECT_TRUE(IsProgramsOwnMessage(message) || PassesOnLibraryReasons(format))
            << form << " was refused with a text not the program's: " << message;
    } else {
        EXPECT_FALSE(SaysWhyItRefuses(format)) << form << " was refused without a reason";
    }
}

}  // namespace

void OpenEveryDamagedForm(const ImageFormat& format, const std::vector<std::uint8_t>& file) {
    // A damaged size must not make every form allocate gigabytes.
    const std::uint64_t oldLimit = GetImageMemoryLimit();
    // A 1 MiB limit makes a damaged size field be refused quickly instead of being allocated. The
    // old limit is restored after the loops.
    SetImageMemoryLimit(std::uint64_t{1} << 20);
    // Tries every strict prefix, from the empty file up to one byte short of the whole file.
    for (std::size_t length = 0; length < file.size(); ++length)
        ExpectOpenedOrRefused(format, std::vector<std::uint8_t>(file.begin(), file.begin() + length),
                              "the first " + std::to_string(length) + " bytes");
    for (std::size_t i = 0; i < file.size(); ++i) {
        // Each byte is set in turn to 0x00, 0x7F and 0xFF. A file of n bytes therefore gets 3n
        // altered decodes on top of its n prefixes.
        for (std::uint8_t replacement : {0x00, 0x7F, 0xFF}) {
            std::vector<std::uint8_t> damaged = file;
            damaged[i] = replacement;
            ExpectOpenedOrRefused(format, std::move(damaged),
                                  "byte " + std::to_string(i) + " set to " + std::to_string(replacement));
        }
    }
    SetImageMemoryLimit(oldLimit);
}

}  // namespace codec_test
