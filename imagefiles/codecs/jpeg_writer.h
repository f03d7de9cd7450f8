// The JPEG writer: 8-bit grey, RGB and CMYK (inverted, as Adobe files store it), compressed row by row at
// quality 100, with the resolution as JFIF density, the EXIF block (its resolution tags updated) in APP1 and
// the ICC profile in APP2 markers. An EXIF block or a profile too large for a JPEG file is left out with a
// warning; a write that does not arrive fails the save.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "imagefiles/image_writer.h"

struct JpegCompression;

class JpegWriter final : public ImageWriter {
public:
    JpegWriter();
    ~JpegWriter() override;

    std::span<const PixelFormat> GetPixelTypes() const override;
    // A JPEG file of noise can outgrow its pixels by far; no bound worth checking.
    std::uint64_t GetLargestPixelBytes(const ImageHeader&) const override { return 0; }
    // JPEG's 16-bit sides hold no more.
    bool SupportsLargeImages() const override { return false; }

protected:
    int BeginImage() override;
    int WriteLine(const ImageLine& line) override;
    int EndImage() override;

private:
    // The EXIF block to write: the header's, its resolution set to the image's; empty when there is none or
    // it is too large (after a warning).
    std::vector<std::uint8_t> ExifBlock() const;
    // Whether the header's profile is to be written; false (after a warning) when it is too large.
    bool ProfileFits() const;
    // Reports why the last library step failed and drops the compression; returns the error code. A failed
    // write is "File write error"; an error of the library's own is libraryErrorMessage (null: no message).
    int FailStep(const char* libraryErrorMessage);

    std::unique_ptr<JpegCompression> m_compression;  // while the file is being written
    std::vector<std::uint8_t> m_cmykRow;  // one CMYK row as the library takes it
    bool m_complete = false;  // the last row and the file's end are written
};
