// The PNG writer: grey of 1 to 16 bits, 24-bit RGB (either byte order), RGBA and their 16-bit forms, written
// row by row at libpng's fastest compression, with the resolution (pHYs) and the ICC profile (iCCP); the image
// data of all but small images goes through PngImageDataWriter, the same bytes faster, or for large images
// deflated on every processor into a file of the same pixels and chunks. A profile that does
// not describe the stored pixels (a CMYK profile on RGB data, a grey profile on RGB) is left out with a
// warning rather than failing the save.
#pragma once

#include <memory>
#include <vector>

#include "imagefiles/codecs/png_image_data_writer.h"
#include "imagefiles/codecs/png_library.h"
#include "imagefiles/image_writer.h"

class Stream;

// Where libpng's output goes; a write that comes up short is remembered.
struct PngOutput {
    Stream* stream = nullptr;
    bool failed = false;
};

class PngWriter final : public ImageWriter {
public:
    std::span<const PixelFormat> GetPixelTypes() const override;
    // The filtered rows deflated at their worst (stored, not compressed) and cut into chunks.
    std::uint64_t GetLargestPixelBytes(const ImageHeader& header) const override;

protected:
    int BeginImage() override;
    int WriteLine(const ImageLine& line) override;
    int EndImage() override;

private:
    // Reports why the last library step failed; returns the error code.
    int ReportStepFailure() const;
    // Writes a row through m_imageData.
    int WriteImageDataLine(const ImageLine& line);

    // The filter for the next row, chosen here as libpng would choose it (PNG_FILTER_*), or 0 to leave the
    // choice to libpng; keeps the row for the one after.
    int ChooseFilter(const ImageLine& line);

    PngErrorContext m_errors;
    PngOutput m_output;
    std::unique_ptr<PngStructs> m_structs;  // while the file is being written
    bool m_complete = false;  // the last row and the file's end are written
    // Rows whose filter is chosen here: their bytes, pixel size, and the row before the next one.
    std::size_t m_filteredRowBytes = 0;
    std::size_t m_filteredPixelBytes = 0;
    std::vector<unsigned char> m_previousRow;
    // The image data, where it is written without libpng's rows (PngImageDataWriter::Serves).
    std::unique_ptr<PngImageDataWriter> m_imageData;
};
