// The GIF format: read only (the first image of a file), never written.
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

class GifFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "GIF - Graphics Interchange Format"; }
    std::unique_ptr<ImageReader> CreateReader() const override;
    const char* GetExtensions() const override { return "gif"; }
    std::uint32_t GetMacType() const override { return MacFileType("GIFf"); }
};

std::unique_ptr<ImageFormat> CreateGifFormat();
