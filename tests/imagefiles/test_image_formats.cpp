/*
 * Provides test doubles for image I/O. TestStream keeps its bytes and counters in a shared
 * TestStreamState, so a test can inspect them after the stream releases itself. The raw format's
 * files are a 13-byte header, an optional palette and the rows as stored. TestFormat wraps one
 * ProgramFormatSpecs entry, so registering the six specs plus the in-memory raster format gives
 * the registry formats named and typed like the program's own, with no real codec behind them.
 */
#include "tests/imagefiles/test_image_formats.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/in_memory_raster_format.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_report.h"

// Allocated on the heap because Release deletes the object; the state outlives it through the
// shared pointer.
Stream* TestStream::Open(std::shared_ptr<TestStreamState> state) { return new TestStream(std::move(state)); }

void TestStream::Release() {
    // The flag is set before the delete, so the test sees the release through the shared state.
    m_state->released = true;
    delete this;
}

std::size_t TestStream::Read(void* buffer, std::size_t n) {
    ++m_state->reads;
    auto& bytes = m_state->bytes;
    // A position past the end leaves zero bytes available instead of wrapping the subtraction.
    const std::size_t available = bytes.size() - std::min<std::size_t>(m_state->position, bytes.size());
    const std::size_t count = std::min(n, available);
    // An empty stream has no bytes to copy from, not even none.
    if (count > 0)
        std::memcpy(buffer, bytes.data() + m_state->position, count);
    m_state->position += count;
    return count;
}

std::size_t TestStream::Write(const void* buffer, std::size_t n) {
    // exchange makes the simulated failure happen once: the flag clears as it fires, and the throw
    // comes before any byte is stored.
    if (m_state->outOfMemoryOnNextWrite.exchange(false))
        throw std::bad_alloc();
    std::size_t count = n;
    // A short write also happens once: at most the given count is stored, and the caller sees the
    // smaller return value.
    if (m_state->shortNextWrite) {
        count = std::min(n, *m_state->shortNextWrite);
        m_state->shortNextWrite.reset();
    }
    auto& bytes = m_state->bytes;
    const std::size_t end = static_cast<std::size_t>(m_state->position) + count;
    // Writing past the end grows the buffer; a gap left by an earlier seek beyond the end is
    // zero-filled by resize.
    if (bytes.size() < end)
        bytes.resize(end);
    if (count > 0)
        std::memcpy(bytes.data() + m_state->position, buffer, count);
    m_state->position = end;
    return count;
}

std::uint64_t TestStream::Seek(std::int64_t offset, int whence) {
    ++m_state->positionCalls;
    const std::uint64_t end = m_state->bytes.size();
    // The base follows whence: the start, the current position or the end of the bytes. The new
    // position comes from ClampedOffset and is returned.
    const std::uint64_t base = whence == kSeekSet ? 0 : whence == kSeekCur ? m_state->position : end;
    m_state->position = ClampedOffset(base, offset, end);
    return m_state->position;
}

namespace {

// Magic, width, height and pixel type.
constexpr std::size_t kRawHeaderSize = 13;

void AppendBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + n);
}

// Width and height are copied in host byte order, and RawReader copies them back the same way. The
// palette, if the header has one, follows the pixel-type byte.
std::vector<std::uint8_t> RawHeaderBytes(const char* magic, const ImageHeader& header) {
    std::vector<std::uint8_t> out;
    AppendBytes(out, magic, 4);
    const std::uint32_t width = header.GetWidth(), height = header.GetHeight();
    AppendBytes(out, &width, 4);
    AppendBytes(out, &height, 4);
    out.push_back(header.GetPixelType());
    if (const ImagePalette* palette = header.GetPalette())
        AppendBytes(out, palette->GetEntries(), palette->GetCount() * ImagePalette::kEntrySize);
    return out;
}

class RawReader final : public ImageReader {
public:
    explicit RawReader(const char* magic) : m_magic(magic) {}

protected:
    // A short read or a wrong magic reports an error. Probe stops after the magic, and only kOpen
    // checks that the image fits in memory before the header is set.
    int ReadHeader(ReadHeaderMode mode) override {
        std::uint8_t fields[kRawHeaderSize];
        if (GetStream().Read(fields, sizeof fields) != sizeof fields || std::memcmp(fields, m_magic, 4) != 0)
            return Report(kImageReportError, "Not a raw file");
        if (mode == ReadHeaderMode::kProbe)
            return 0;
        std::uint32_t width = 0, height = 0;
        std::memcpy(&width, fields + 4, 4);
        std::memcpy(&height, fields + 8, 4);
        if (mode == ReadHeaderMode::kOpen && !CheckImageMemory(width, height, fields[12]))
            return kImageReportError;
        SetHeaderInfo(width, height, fields[12], 72.0, 72.0);
        // The palette is looked up after SetHeaderInfo, so whether one is read depends on the
        // pixel type just set, just as RawHeaderBytes decided when writing.
        if (ImagePalette* palette = Header().GetPalette()) {
            const std::size_t bytes = palette->GetCount() * ImagePalette::kEntrySize;
            if (GetStream().Read(palette->GetEntries(), bytes) != bytes)
                return Report(kImageReportError, "Unexpected end of file");
        }
        // Every header read in full gets the same 9-byte profile, so tests can check that ICC data
        // is carried along.
        Header().SetIccProfile("icc-bytes", 9, "Raw profile");
        return 0;
    }

    int ReadLine(ImageLine& line) override {
        const std::size_t bytes = line.GetByteCount();
        if (GetStream().Read(line.GetData(), bytes) != bytes)
            return Report(kImageReportError, "Unexpected end of file");
        return 0;
    }

private:
    const char* m_magic;
};

class RawWriter final : public ImageWriter {
public:
    RawWriter(const char* magic, std::vector<PixelFormat> types, bool largeImages, bool endFails)
        : m_magic(magic), m_types(std::move(types)), m_largeImages(largeImages), m_endFails(endFails) {}

    std::span<const PixelFormat> GetPixelTypes() const override { return m_types; }
    bool SupportsLargeImages() const override { return m_largeImages; }

protected:
    int BeginImage() override {
        const auto bytes = RawHeaderBytes(m_magic, Header());
        // A short write from the stream becomes a reported write error.
        return GetStream().Write(bytes.data(), bytes.size()) == bytes.size() ? 0 : ReportWriteError();
    }

    int WriteLine(const ImageLine& line) override {
        const std::size_t bytes = line.GetByteCount();
        return GetStream().Write(line.GetData(), bytes) == bytes ? 0 : ReportWriteError();
    }

    // endFails lets a test make the end of the image fail after all rows were written.
    int EndImage() override { return m_endFails ? Report(kImageReportError, "Could not end the file") : 0; }

private:
    const char* m_magic;
    std::vector<PixelFormat> m_types;
    bool m_largeImages;
    bool m_endFails;
};

// Holds its spec by reference; the specs live in a function-local static vector, which stays alive
// for the whole run.
class TestFormat final : public ImageFormat {
public:
    explicit TestFormat(const TestFormatSpec& spec) : m_spec(spec) {}

    bool IsHidden() const override { return m_spec.hidden; }
    const char* GetName() const override { return m_spec.name; }
    std::unique_ptr<ImageReader> CreateReader() const override { return CreateRawReader(m_spec.magic); }
    std::unique_ptr<ImageWriter> CreateWriter() const override {
        // An empty writer-type list means the format has no writer, as for the last spec.
        if (m_spec.writerTypes.empty())
            return nullptr;
        return CreateRawWriter(m_spec.magic, m_spec.writerTypes, m_spec.largeImages);
    }
    const char* GetExtensions() const override { return m_spec.extensions; }
    std::uint32_t GetMacType() const override {
        // The Mac type is built from the spec's four magic characters.
        return MacFileType({m_spec.magic[0], m_spec.magic[1], m_spec.magic[2], m_spec.magic[3], '\0'});
    }

private:
    const TestFormatSpec& m_spec;
};

// Each index yields a distinct plain function, because the registry takes factories that carry no
// state.
template <std::size_t N>
std::unique_ptr<ImageFormat> CreateProgramTestFormat() {
    return std::make_unique<TestFormat>(ProgramFormatSpecs()[N]);
}

}  // namespace

const std::vector<TestFormatSpec>& ProgramFormatSpecs() {
    // The writer-type lists match those in the pixel type choice test. "BMP " keeps its trailing
    // space so the magic has four characters.
    static const std::vector<TestFormatSpec> specs{
        {"TIFF - Tagged Image File Format", "tif;tiff", "TIFF", {10, 19, 22, 23, 11, 24, 27, 28}},
        {"PNG - Portable Network Graphics", "png;ping", "PNGf", {7, 8, 9, 10, 11, 19, 20, 22, 25, 27}},
        {"JPEG - JFIF Compliant", "jpg;jpeg;jpe;jfif;jif", "JPEG", {10, 19, 23}, false},
        {"BMP - Windows Bitmap", "bmp;dib", "BMP ", {10, 20, 21, 22}},
        {"TGA - Truevision Targa", "tga;targa;tpic;vda;icb;vst", "TPIC", {10, 20, 21, 22}, false},
        {"GIF - Graphics Interchange Format", "gif", "GIFf", {}},
    };
    return specs;
}

void RegisterProgramTestFormats() {
    for (ImageFormatFactory factory :
         {&CreateProgramTestFormat<0>, &CreateProgramTestFormat<1>, &CreateProgramTestFormat<2>,
          &CreateProgramTestFormat<3>, &CreateProgramTestFormat<4>, &CreateProgramTestFormat<5>})
        ImageFormatRegistry::Register(factory);
    // The in-memory raster format is registered after the six program formats.
    ImageFormatRegistry::Register(&CreateInMemoryRasterFormat);
}

// Builds a file as RawReader expects it: header, palette if any, then the given row bytes, which
// are not checked against the header.
std::vector<std::uint8_t> MakeRawFile(const char* magic, const ImageHeader& header,
                                      const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> file = RawHeaderBytes(magic, header);
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

std::unique_ptr<ImageReader> CreateRawReader(const char* magic) { return std::make_unique<RawReader>(magic); }

std::unique_ptr<ImageWriter> CreateRawWriter(const char* magic, std::vector<PixelFormat> types, bool largeImages,
                                             bool endFails) {
    return std::make_unique<RawWriter>(magic, std::move(types), largeImages, endFails);
}
