// The PNG reader: decodes each row through libpng as it is asked for; an interlaced image, whose rows are
// complete only after the last pass, is decoded whole when it is opened and its rows are handed out by copying.
// Grey images keep their depth, palette and 8-bit RGB images become 24-bit RGB, RGBA keeps its alpha; the
// alpha of grey and of palette entries is dropped. The ICC profile (iCCP) and the resolution (pHYs) go to
// the header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/chunked_input.h"
#include "imagefiles/codecs/png_library.h"
#include "imagefiles/image_reader.h"

class PngReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override;

private:
    // Sets the library's transforms, and decodes an interlaced image whole; negative after a report.
    int StartDecoding(int colourType);
    // Decodes every row into m_pixels; negative after a report.
    int DecodeWholeImage(int passes);
    // Decodes the next row of an image that is not interlaced; negative after a report.
    int DecodeRow(std::uint8_t* row);
    int Fail(const char* text) const;

    PngErrorContext m_errors;
    std::unique_ptr<PngStructs> m_structs;  // while the file is being read
    std::unique_ptr<ChunkedInput> m_input;  // what libpng reads the file through
    MemBytes m_pixels;  // an interlaced image, decoded: rows top-down, unpadded
    std::size_t m_rowBytes = 0;
};
