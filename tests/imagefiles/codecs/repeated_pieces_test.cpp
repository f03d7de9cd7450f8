// Files of one small piece repeated: EXIF entries that all point at the same bytes, a PNG of empty chunks, a
// TGA of one-pixel packets. However often the piece repeats, the EXIF data a reader keeps stays within what
// one JPEG marker could carry (beyond it the data is left out, with a warning), and the calls into the stream
// follow the file's size in chunks, not its count of pieces.
#include <gtest/gtest.h>

#include <string>

#include "imagefiles/codecs/codec_messages.h"
#include "imagefiles/codecs/jpeg_format.h"
#include "imagefiles/codecs/png_format.h"
#include "imagefiles/codecs/tga_format.h"
#include "imagefiles/codecs/tiff_format.h"
#include "imagefiles/image_report.h"
#include "imagefiles/metadata/exif_metadata.h"
#include "tests/imagefiles/codecs/repeated_piece_files.h"
#include "tests/imagefiles/test_image_formats.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace repeated_piece_files;

const auto kJpeg = CreateJpegFormat();
const auto kPng = CreatePngFormat();
const auto kTga = CreateTgaFormat();
const auto kTiff = CreateTiffFormat();

struct Reading {
    std::string outcome;  // "(opened)" when the file opened and every row was read
    std::vector<std::string> warnings;
    bool hasMetadata = false;
    std::size_t streamReads = 0;
};

Reading Read(const ImageFormat& format, Bytes file) {
    Reading reading;
    SetImageWarningHandler([&reading](const char* text) { reading.warnings.emplace_back(text); });
    ReportImageMessage(kImageReportNote, "");
    auto state = std::make_shared<TestStreamState>();
    state->bytes = std::move(file);
    StreamPtr stream = TestStream::OpenOwned(state);
    std::unique_ptr<ImageReader> reader = format.CreateReaderFor(stream.get());
    bool opened = reader->Begin();
    if (opened) {
        reading.hasMetadata = reader->GetHeader()->GetMetadata() != nullptr;
        ImageLine line(*reader->GetHeader());
        for (std::uint32_t y = 0; y < reader->GetHeader()->GetHeight() && opened; ++y)
            opened = reader->ReadRow(line);
    }
    DeleteImageReader(reader);
    SetImageWarningHandler({});
    reading.outcome = opened ? "(opened)" : GetLastImageMessage().c_str();
    reading.streamReads = state->reads;
    return reading;
}

// A few large values fit; many entries sharing one value would take megabytes (the TIFF's EXIF IFD is its
// GPS and interoperability IFD too, so each entry counts three times).
TEST(RepeatedPieces, ExifValuesSharedByManyEntriesAreLeftOutWithAWarning) {
    struct Case {
        const char* name;
        const ImageFormat& format;
        Bytes file;
        bool kept;
    };
    const Case cases[] = {
        {"TIFF, one entry of 1000 bytes", *kTiff, TiffWithSharedExifValues(1, 1000), true},
        {"TIFF, 40 entries of 65535 bytes", *kTiff, TiffWithSharedExifValues(40, 65535), false},
        {"JPEG, 3 entries of 32000 bytes", *kJpeg, JpegWithSharedExifValues(3, 32000), true},
        {"JPEG, 2000 entries of 32000 bytes", *kJpeg, JpegWithSharedExifValues(2000, 32000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = Read(c.format, c.file);
        EXPECT_EQ(reading.outcome, "(opened)");
        EXPECT_EQ(reading.hasMetadata, c.kept);
        EXPECT_EQ(reading.warnings,
                  c.kept ? std::vector<std::string>{} : std::vector<std::string>{kExifTooLargeToReadMessage});
    }
}

TEST(RepeatedPieces, TinyPiecesAreReadAChunkAtATime) {
    struct Case {
        const char* name;
        const ImageFormat& format;
        Bytes file;
    };
    const Case cases[] = {
        {"PNG of 100 000 empty chunks", *kPng, PngWithEmptyChunks(100000)},
        {"TGA of 65 536 one-pixel runs", *kTga, TgaOfOnePixelRuns(256)},
    };
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = Read(c.format, c.file);
        EXPECT_EQ(reading.outcome, "(opened)");
        EXPECT_LE(reading.streamReads, c.file.size() / kChunk + 10);
    }
}

}  // namespace
