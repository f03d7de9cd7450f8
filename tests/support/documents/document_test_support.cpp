/*
 * Sets up the support that document tests share. A global environment keeps the toolkit
 * initialised for the whole test program. The writers build JPEGs through the program's own format
 * registry: a plain gradient, one with EXIF orientation, one truncated, one cut before its scan,
 * and one with an oversized EXIF block. The readers open a file as an ImageDoc to report its
 * metadata. DocumentTest sets up the registries and a temporary home for each test and takes them
 * down again afterwards.
 */
#include "support/documents/document_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <wx/init.h>

#include <libexif/exif-data.h>

#include "documents/image_doc.h"
#include "documents/view_update_hint.h"
#include "engine/kernel_methods.h"
#include "engine/method_registry.h"
#include "foundation/base/file_stream.h"
#include "imagefiles/image_cache.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_header.h"
#include "imagefiles/image_line.h"
#include "imagefiles/image_memory_limit.h"
#include "imagefiles/image_writer.h"
#include "imagefiles/metadata/exif_metadata.h"

namespace {

// The toolkit's modules, so that wxIsMainThread tells the threads apart. No window is ever made.
class ToolkitEnvironment : public testing::Environment {
public:
    // Made before the first test and destroyed after the last one.
    void SetUp() override { m_initializer = std::make_unique<wxInitializer>(); }
    void TearDown() override { m_initializer.reset(); }

private:
    std::unique_ptr<wxInitializer> m_initializer;
};

// Registering at static initialisation puts the environment in place before RUN_ALL_TESTS, which
// then owns it.
[[maybe_unused]] testing::Environment* const kGToolkit = testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Stands for a camera's thumbnail: libexif keeps the bytes as they are.
constexpr std::uint8_t kThumbnail[] = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02, 0xFF, 0xD9};

// The content holds its own reference once the entry is added, so after our reference is dropped,
// the returned pointer stays valid as long as the data does.
ExifEntry* AddEntry(ExifData& data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_entry_new();
    exif_content_add_entry(data.ifd[ifd], entry);
    exif_entry_initialize(entry, tag);
    exif_entry_unref(entry);
    return entry;
}

// EXIF whose IFD 0 holds an Orientation entry and IFD 1 a thumbnail, as a camera writes it.
std::unique_ptr<Metadata> OrientationExif(std::uint16_t orientation) {
    ExifDataPtr data(exif_data_new());
    // The value is written in the byte order of the EXIF data itself.
    exif_set_short(AddEntry(*data, EXIF_IFD_0, EXIF_TAG_ORIENTATION)->data, exif_data_get_byte_order(data.get()),
                   orientation);
    AddEntry(*data, EXIF_IFD_1, EXIF_TAG_COMPRESSION);
    // The thumbnail goes into the ExifData's data and size fields, which is what
    // ExifThumbnailSizeOf reads back.
    data->data = static_cast<unsigned char*>(std::malloc(sizeof kThumbnail));
    std::copy(std::begin(kThumbnail), std::end(kThumbnail), data->data);
    data->size = sizeof kThumbnail;
    return std::make_unique<ExifMetadata>(std::move(data));
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JPEG of a gradient.
void WriteGradientJpeg(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
    // Any assertion failing in here returns from this function only, so callers go on with a file
    // that may be incomplete.
    std::unique_ptr<ImageWriter> writer = ImageFormatRegistry::CreateWriterFor("jpg");
    ASSERT_TRUE(writer);
    ImageHeader header;
    header.Set(width, height, kPixelFormatRGB24, 72, 72);
    ASSERT_TRUE(writer->Begin(StreamPtr(OpenFileStream(path.string().c_str(), kOpenCreate)), header));
    std::vector<std::uint8_t> row(3 * width);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < 3 * width; ++x)
            row[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
        ASSERT_TRUE(writer->WriteRow(ImageLine(width, kPixelFormatRGB24, row.data())));
    }
    ASSERT_TRUE(writer->Finish());
    DeleteImageWriter(writer);
}

}  // namespace

void WriteJpegWithOrientation(const std::filesystem::path& path, std::uint16_t orientation) {
    constexpr std::uint32_t kWidth = 16;
    constexpr std::uint32_t kHeight = 8;
    std::unique_ptr<ImageWriter> writer = ImageFormatRegistry::CreateWriterFor("jpg");
    ASSERT_TRUE(writer);
    ImageHeader header;
    header.Set(kWidth, kHeight, kPixelFormatRGB24, 72, 72);
    header.SetMetadata(OrientationExif(orientation));
    ASSERT_TRUE(writer->Begin(StreamPtr(OpenFileStream(path.string().c_str(), kOpenCreate)), header));
    // A uniform mid-grey, so only the orientation tag sets this file apart.
    std::vector<std::uint8_t> row(3 * kWidth, 128);
    for (std::uint32_t y = 0; y < kHeight; ++y)
        ASSERT_TRUE(writer->WriteRow(ImageLine(kWidth, kPixelFormatRGB24, row.data())));
    ASSERT_TRUE(writer->Finish());
    DeleteImageWriter(writer);
}

std::size_t ExifThumbnailSizeOf(const std::filesystem::path& path) {
    ImageDoc doc;
    if (!doc.SetInputFile(wxString::FromUTF8(path.string()), SourceKind::kFile))
        return 0;
    const auto* exif = dynamic_cast<const ExifMetadata*>(doc.GetImageInfo().GetMetadata());
    return exif && exif->GetExifData() ? exif->GetExifData()->size : 0;
}

std::uint16_t OrientationOf(const std::filesystem::path& path) {
    ImageDoc doc;
    std::uint16_t orientation = 0;
    // Stays 0 when the file cannot be opened or carries no metadata.
    if (doc.SetInputFile(wxString::FromUTF8(path.string()), SourceKind::kFile) && doc.GetImageInfo().GetMetadata())
        doc.GetImageInfo().GetMetadata()->GetShort(kExifOrientationTag, orientation);
    return orientation;
}

void WriteTruncatedJpeg(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
    WriteGradientJpeg(path, width, height);
    // Integer division keeps the first third of the bytes, so the file ends part way through its
    // image data.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
}

void WriteJpegCutInItsHeader(const std::filesystem::path& path) {
    WriteGradientJpeg(path, 64, 48);
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    constexpr std::uint8_t kStartOfScan[] = {0xFF, 0xDA};
    // The first occurrence of these two bytes is taken as the start of the scan; the gradient's
    // file is produced by the program's own writer.
    const auto scan = std::search(bytes.begin(), bytes.end(), std::begin(kStartOfScan), std::end(kStartOfScan));
    ASSERT_NE(scan, bytes.end());
    // Within the table before the scan.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(scan - bytes.begin() - 10));
}

void WriteJpegWithOversizedExif(const std::filesystem::path& path) {
    // The block built here is inserted into a JPEG that already exists, instead of being passed to
    // the writer.
    WriteGradientJpeg(path, 64, 48);
    // 2000 entries of private tags, each 32000 bytes long, all at the one value after the IFD.
    constexpr std::uint32_t kEntries = 2000;
    constexpr std::uint32_t kValueBytes = 32000;
    // TIFF offsets count from the byte after these first six, which is why the value offset below
    // starts at 8.
    std::vector<std::uint8_t> block{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto u16 = [&block](std::uint32_t value) {
        block.push_back(static_cast<std::uint8_t>(value));
        block.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    const auto u32 = [&u16](std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    };
    constexpr std::uint16_t kFirstPrivateTag = 0xC000;
    constexpr std::uint16_t kUndefined = 7;
    // 8 header bytes, 2 for the entry count, 12 per entry (tag, type, count and offset give 2 + 2
    // + 4 + 4) and 4 for the next-IFD offset: 24014.
    const std::uint32_t valueOffset = 8 + 2 + kEntries * 12 + 4;
    u16(kEntries);
    // The entries claim 2000 × 32000 = 64,000,000 bytes in all, but the segment holds the 32000
    // bytes only once.
    for (std::uint32_t i = 0; i < kEntries; ++i) {
        u16(kFirstPrivateTag + i);
        u16(kUndefined);
        u32(kValueBytes);
        u32(valueOffset);
    }
    u32(0);
    block.insert(block.end(), kValueBytes, 'x');
    // The length counts its own two bytes: 14 + 2 + 24000 + 4 + 32000 + 2 = 56022, which fits the
    // 16 bits the segment header gives it.
    const std::size_t segmentLength = block.size() + 2;
    std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    std::vector<std::uint8_t> segment{0xFF, 0xE1, static_cast<std::uint8_t>(segmentLength >> 8),
                                      static_cast<std::uint8_t>(segmentLength)};
    segment.insert(segment.end(), block.begin(), block.end());
    // After the start-of-image marker.
    bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TouchLater(const std::filesystem::path& path, int seconds) {
    // Moves the time forward from the file's current time, not from now.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
}

void RecordingView::OnUpdate(wxView* sender, wxObject* hint) {
    const auto* update = dynamic_cast<ViewUpdateHint*>(hint);
    // A hint that is not a ViewUpdateHint, a null hint among them, is recorded with type and value
    // 0.
    updates.push_back({sender, update ? update->type : 0, update ? update->value : 0});
    // The original hint goes on unchanged, whatever was recorded.
    if (forward)
        forward(hint);
}

OwnerDocument::~OwnerDocument() {
    // The document owns the views that AddRecordingView made.
    for (RecordingView* view : m_views)
        delete view;
}

RecordingView& OwnerDocument::AddRecordingView() {
    // The vector holds pointers, so a returned reference stays valid when later views make it
    // grow.
    m_views.push_back(new RecordingView);
    m_views.back()->SetDocument(this);
    return *m_views.back();
}

void DocumentTest::SetUp() {
    // The temporary home comes first, because the image folder is made inside it.
    TempConfigHome::SetUp();
    m_folder = Home() / "images";
    std::filesystem::create_directories(m_folder);
    RegisterImageFormats();
    for (auto& method : CreateKernelMethods())
        RegisterMethod(std::move(method));
    // Cleared so that no image cached by an earlier test is served to this one.
    GetImageCache().Clear();
}

void DocumentTest::TearDown() {
    // A test that stopped part way leaves its lowered limit to none that follows.
    SetImageMemoryLimit(kDefaultImageMemoryLimit);
    GetImageCache().Clear();
    GetImageCache().SetBudget(ImageCache::kDefaultBudget);
    // Undone in the reverse order of SetUp, with the temporary home last.
    DestroyMethodRegistry();
    ImageFormatRegistry::UnregisterAll();
    TempConfigHome::TearDown();
}

wxString DocumentTest::WriteImage(const std::string& name, int width, int height) {
    const std::filesystem::path path = FilePath(name);
    WriteGreyTga(path, width, height, PositionValue);
    return wxString::FromUTF8(path.string());
}
