// The BMP reader. Uncompressed rows are read from the file when they are asked for, so a large file needs no
// whole-image buffer; RLE8 files are decoded whole when opened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/base/memory.h"
#include "imagefiles/codecs/bmp_bit_fields.h"
#include "imagefiles/codecs/bmp_header.h"
#include "imagefiles/image_palette.h"
#include "imagefiles/image_reader.h"

class BmpReader final : public ImageReader {
protected:
    int ReadHeader(ReadHeaderMode mode) override;
    int ReadLine(ImageLine& line) override;
    void Close() override;

private:
    // Reads the info header and any masks after it into m_info; negative after a report.
    int ReadInfoHeader();
    // Reads the colour table of a file of at most 8 bits per pixel; negative after a report.
    int ReadColourTable();
    // The format rows are delivered in; sets up the mask decoder when the masks need one.
    PixelFormat ChooseFormat();
    // The header's resolution in dots per inch.
    std::pair<double, double> Resolution() const;
    // Finds the pixel data, checks the file holds it and decodes an RLE8 file; negative after a report.
    int OpenPixelData();
    int DecodeRunLength();
    // Reads stored row `stored` of an uncompressed file into the line; negative after a report.
    int ReadStoredRow(std::uint32_t stored, ImageLine& line);
    // Turns a row read as stored into the delivered format's values (in place).
    void FinishNativeRow(ImageLine& line) const;
    int Fail(const char* text) const;

    BmpInfo m_info;
    std::uint64_t m_pixelDataPosition = 0;
    MemBytes m_runLengthPixels;  // the decoded stored rows of an RLE8 file
    bool m_greyRamp = false;
    std::unique_ptr<ImagePalette> m_colourTable;  // the file's colours as opaque ARGB; null when none or a ramp
    std::optional<BmpBitFieldDecoder> m_bitFields;  // set for masks that no format of the program has
    std::vector<std::uint8_t> m_fileRow;  // one stored row, for the mask decoder
};
