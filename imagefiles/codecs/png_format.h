// The PNG format, read and written through libpng.
#pragma once

#include <memory>

#include "imagefiles/image_format.h"

// Describes PNG files by name, extensions and Mac type, and creates a fresh reader or writer for
// each file.
class PngFormat final : public ImageFormat {
public:
    const char* GetName() const override { return "PNG - Portable Network Graphics"; }
    std::unique_ptr<ImageReader> CreateReader() const override;
    std::unique_ptr<ImageWriter> CreateWriter() const override;
    // The extensions, separated by a semicolon.
    const char* GetExtensions() const override { return "png;ping"; }
    std::uint32_t GetMacType() const override { return MacFileType("PNGf"); }
};

std::unique_ptr<ImageFormat> CreatePngFormat();
