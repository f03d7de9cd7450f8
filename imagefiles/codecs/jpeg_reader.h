// The JPEG reader: libjpeg decodes each row straight into the caller's line as it is asked for, so the decoded
// image is never held whole.
// One component reads as 8-bit grey, three as 24-bit RGB, four as CMYK (the inverted samples of Adobe files
// turned back into ink amounts). 8-bit samples only: 2-component and 12-bit files are refused, and so are
// files whose scans would pass over the image's blocks more than twenty times ("Too many scans"). A
// truncated file is finished as libjpeg finishes it, with a warning; once the rows its data can reach are
// decoded, the rest, all alike, are copies of the first of them, so that its cost follows the rows it holds.
// The header gets the EXIF block (APP1), the ICC profile (APP2) and the resolution from the JFIF density or
// the EXIF resolution tags; a header-only read stops before any pixel data. libjpeg's steps leave at a stop
// asked for through read_stop.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imagefiles/image_reader.h"

struct JpegDecompression;
class Metadata;

class JpegReader final : public ImageReader {
public:
    JpegReader();
    ~JpegReader() override;

protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override;

private:
    // The probe's test of the first bytes; negative after a report.
    int CheckSignature();
    // The pixel format of the image whose header libjpeg has read; none when it is refused.
    PixelFormat DecodedFormat() const;
    // Gives the header the EXIF block and the profile of the kept markers; negative after a report.
    int TakeAttachments();
    // The resolution from the JFIF density, or else from the EXIF tags.
    std::pair<double, double> Resolution() const;
    // Checks the memory limit and starts libjpeg's decoding; negative after a report.
    int StartDecoding();
    // Decodes the next row into place; negative after a report, and for every row after a failure.
    int DecodeRow(std::uint8_t* row);
    // Keeps the row as the one every later row repeats once it lies past what a truncated file's data reaches.
    void KeepFillerRow(const std::uint8_t* row);
    int Fail(const char* text) const;

    std::unique_ptr<JpegDecompression> m_decompression;  // while the file is being read
    std::size_t m_rowBytes = 0;
    std::vector<std::uint8_t> m_fillerRow;  // past the data of a truncated file: every further row
};
