// The Truevision TGA format, read and written by the program's own code.
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

class TgaFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "TGA - Truevision Targa"; }
    std::unique_ptr<ImageReader> CreateReader() const override;
    std::unique_ptr<ImageWriter> CreateWriter() const override;
    const char* GetExtensions() const override { return "tga;targa;tpic;vda;icb;vst"; }
    std::uint32_t GetMacType() const override { return MacFileType("TPIC"); }
};

std::unique_ptr<ImageFormat> CreateTgaFormat();
