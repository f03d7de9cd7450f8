/*
 * Defines a hidden format that nothing can be read from and whose writer only goes through the
 * motions. Its reader fails every header read. Its writer accepts four pixel types and succeeds at
 * each step without writing a byte. Rows handed to it are therefore left where they already lie.
 * CreateInMemoryRasterFormat is the only way out of this file; it builds the format, which in turn
 * builds the reader and writer.
 */
#include "imagefiles/codecs/in_memory_raster_format.h"

#include <array>

#include "imagefiles/image_report.h"

namespace {

// Nothing can be read in this format: every header read fails, without a message.
class InMemoryRasterReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode) override { return kImageReportError; }
    // This returns success yet leaves the line untouched, because no pixels are ever produced.
    int ReadLine(ImageLine&) override { return 0; }
};

// Rows arrive already in place (their lines point into the raster), so nothing is written.
class InMemoryRasterWriter final : public ImageWriter {
public:
    // These four types are the only layouts the writer declares, in the order listed.
    std::span<const PixelFormat> GetPixelTypes() const override { return kStoredTypes; }

protected:
    // Each of the three writer steps returns 0 without touching any stream, so a save through this
    // writer succeeds and leaves no file content.
    int BeginImage() override { return 0; }
    int WriteLine(const ImageLine&) override { return 0; }
    int EndImage() override { return 0; }

private:
    static constexpr std::array<PixelFormat, 4> kStoredTypes{kPixelFormatBGR24, kPixelFormatRGB24, kPixelFormatRGB32,
                                                             kPixelFormatARGB32};
};

class InMemoryRasterFormat final : public ImageFormat {
public:
    // Hidden keeps the format out of listings, and its name, extension and Mac type identify it.
    bool IsHidden() const override { return true; }
    const char* GetName() const override { return "QorImage"; }
    std::unique_ptr<ImageReader> CreateReader() const override { return std::make_unique<InMemoryRasterReader>(); }
    std::unique_ptr<ImageWriter> CreateWriter() const override { return std::make_unique<InMemoryRasterWriter>(); }
    const char* GetExtensions() const override { return "qorimage"; }
    std::uint32_t GetMacType() const override { return MacFileType("QORI"); }
};

}  // namespace

std::unique_ptr<ImageFormat> CreateInMemoryRasterFormat() { return std::make_unique<InMemoryRasterFormat>(); }
