// The JPEG format, read and written through libjpeg, with EXIF metadata and ICC colour profiles.
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

class JpegFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "JPEG - JFIF Compliant"; }
    std::unique_ptr<ImageReader> CreateReader() const override;
    std::unique_ptr<ImageWriter> CreateWriter() const override;
    const char* GetExtensions() const override { return "jpg;jpeg;jpe;jfif;jif"; }
    std::uint32_t GetMacType() const override { return MacFileType("JPEG"); }
};

std::unique_ptr<ImageFormat> CreateJpegFormat();
