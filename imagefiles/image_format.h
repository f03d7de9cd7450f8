// The descriptor of one image file format: its display name, extensions, Mac file type, whether it is
// hidden from the user, and how to make its reader and writer. One instance per format, owned by the
// registry.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/str.h"
#include "foundation/base/str_list.h"
#include "imagefiles/image_reader.h"
#include "imagefiles/image_writer.h"

class Stream;

// A four-character Mac file type as a 32-bit code, first character in the most significant byte.
constexpr std::uint32_t MacFileType(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

class ImageFormat {
public:
    ImageFormat() = default;
    ImageFormat(const ImageFormat&) = delete;
    ImageFormat& operator=(const ImageFormat&) = delete;
    virtual ~ImageFormat() = default;

    // A hidden format is never shown in file dialogs and never probed.
    virtual bool IsHidden() const { return false; }
    virtual const char* GetName() const = 0;
    // A new reader, not yet bound to a stream.
    virtual std::unique_ptr<ImageReader> CreateReader() const = 0;
    // A new writer, or null when the format cannot be written.
    virtual std::unique_ptr<ImageWriter> CreateWriter() const { return nullptr; }
    // Lower case, without dots, separated by ";"; the first is the one used when saving.
    virtual const char* GetExtensions() const = 0;
    // The Mac file type written files get (MacFileType).
    virtual std::uint32_t GetMacType() const = 0;

    Str GetDisplayName() const { return Str(GetName()); }
    // The extensions as dialog patterns: "tif;tiff" gives "*.tif;*.tiff".
    Str GetPatterns() const;
    // "name (patterns)|patterns", with ";" and the first pattern once more when there are several.
    Str GetDialogFilterEntry() const;
    StrList GetExtensionList() const;
    // True when one of the extensions equals the text ignoring ASCII case.
    bool HasExtension(const char* extension) const;
    bool CanRead() const { return CreateReader() != nullptr; }
    bool CanWrite() const { return CreateWriter() != nullptr; }
    // A new reader bound to the stream (which the caller keeps).
    std::unique_ptr<ImageReader> CreateReaderFor(Stream* stream) const;
};

using ImageFormatFactory = std::unique_ptr<ImageFormat> (*)();
