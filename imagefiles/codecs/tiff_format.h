// The TIFF format, read and written through libtiff.
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

class TiffFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "TIFF - Tagged Image File Format"; }
    std::unique_ptr<ImageReader> CreateReader() const override;
    std::unique_ptr<ImageWriter> CreateWriter() const override;
    const char* GetExtensions() const override { return "tif;tiff"; }
    std::uint32_t GetMacType() const override { return MacFileType("TIFF"); }
};

// The descriptor; also installs libtiff's process-wide message handlers.
std::unique_ptr<ImageFormat> CreateTiffFormat();
