// The TGA writer: an uncompressed, top-down file with no ID field, colour map or footer. 8-bit grey is stored
// as a grey image, everything else as true colour of 24 or 32 bits.
#pragma once

#include <cstdint>
#include <vector>

#include "imagefiles/image_writer.h"

class TgaWriter final : public ImageWriter {
public:
    std::span<const PixelFormat> GetPixelTypes() const override;
    // The header's 16-bit sides cannot hold more.
    bool SupportsLargeImages() const override { return false; }

protected:
    int BeginImage() override;
    int WriteLine(const ImageLine& line) override;
    int EndImage() override { return 0; }

private:
    std::vector<std::uint8_t> m_fileRow;  // one row in file byte order
};
