// The PNG reader: decodes the whole image through libpng when it is opened, then hands out rows by copying.
// Grey images keep their depth, palette and 8-bit RGB images become 24-bit RGB, RGBA keeps its alpha; the
// alpha of grey and of palette entries is dropped. The ICC profile (iCCP) and the resolution (pHYs) go to
// the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imagefiles/codecs/png_library.h"
#include "imagefiles/image_reader.h"

class PngReader final : public ImageReader {
public:
    PngReader();

protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override;

private:
    // Decodes every row into m_pixels; negative after a report.
    int DecodePixels(int colourType);
    int Fail(const char* text) const;

    PngErrorContext m_errors;
    std::unique_ptr<PngStructs> m_structs;     // while the file is being read
    std::unique_ptr<std::uint8_t[]> m_pixels;  // the decoded image, rows top-down, unpadded
    std::size_t m_rowBytes = 0;
};
