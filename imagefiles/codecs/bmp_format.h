// The Windows BMP format, read and written by the program's own code.
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

class BmpFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "BMP - Windows Bitmap"; }
    std::unique_ptr<ImageReader> CreateReader() const override;
    std::unique_ptr<ImageWriter> CreateWriter() const override;
    const char* GetExtensions() const override { return "bmp;dib"; }
    std::uint32_t GetMacType() const override { return MacFileType("BMP "); }
};

std::unique_ptr<ImageFormat> CreateBmpFormat();
