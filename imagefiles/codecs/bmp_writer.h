// The BMP writer: uncompressed rows, bottom row first, each padded to a multiple of 4 bytes. 8-bit grey gets a
// grey-ramp colour table; 32-bit ARGB gets a 108-byte header whose alpha mask tells readers the fourth byte is
// alpha (a plain 32-bit file is read without alpha).
#pragma once

#include <cstdint>
#include <vector>

#include "imagefiles/image_writer.h"

class BmpWriter final : public ImageWriter {
public:
    bool IsBottomUp() const override { return true; }
    std::span<const PixelFormat> GetPixelTypes() const override;
    // Each row padded to a multiple of 4 bytes.
    std::uint64_t GetLargestPixelBytes(const ImageHeader& header) const override;

protected:
    int BeginImage() override;
    int WriteLine(const ImageLine& line) override;
    int EndImage() override { return 0; }

private:
    std::vector<std::uint8_t> m_fileRow;  // one padded row in file byte order; the padding stays zero
};
