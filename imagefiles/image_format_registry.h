// The process-wide list of image formats in registration order (TIFF, PNG, JPEG, BMP, TGA, GIF, then the
// hidden in-memory format). Filled on the main thread at start-up and only read afterwards, from any thread.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/base/str.h"
#include "imagefiles/image_format.h"

class Stream;

class ImageFormatRegistry {
public:
    ImageFormatRegistry() = delete;

    // Calls the factory and appends its format; false when the factory gave none.
    static bool Register(ImageFormatFactory factory);
    // Deletes the formats from the last to the first.
    static void UnregisterAll();
    static std::uint32_t GetCount();
    // The n-th format in registration order, or null.
    static const ImageFormat* GetFormat(std::uint32_t n);

    // The first format, hidden ones included, owning the extension (no dot; ASCII case ignored), or null.
    static const ImageFormat* FindByExtension(const char* extension);
    // The first non-hidden format whose reader accepts the stream, or null; the stream stays where it was.
    static const ImageFormat* FindFormatForStream(Stream* stream);
    // A reader of the stream's format bound to it, or null.
    static std::unique_ptr<ImageReader> CreateReaderFor(Stream* stream);
    // Reads only the header of the stream's image into header; the stream stays where it was.
    static bool ReadHeader(Stream* stream, ImageHeader& header);
    // Reports as an error why no format took the stream (FindFormatForStream found none): the refusal of the
    // reader of the format that the file's extension names, when it says why (a PNG whose signature is
    // damaged, a JPEG whose first marker is followed by no other), else "Unrecognized file format". The
    // stream stays where it was.
    static void ReportUnrecognized(Stream* stream, const char* extension);
    // The writer of the format owning the extension, or null.
    static std::unique_ptr<ImageWriter> CreateWriterFor(const char* extension);
    // Whether the writer of the extension's format holds sides over 65500 pixels; false without one.
    static bool SupportsLargeImages(const char* extension);

    // The open dialog's filter: the caption (default "All Formats (%s)") with every pattern, then each
    // readable format, then "All Files (*.*)|*.*".
    static Str GetOpenFilter(const char* caption = nullptr);
    // The save dialog's filter: one entry for each writable visible format.
    static Str GetSaveFilter();
    // The first extension of the n-th writable format (hidden ones counted), or empty.
    static Str GetWritableExtension(std::uint32_t n);
    // The index, counted as above, of the first writable format owning the extension, or -1.
    static int FindWritableIndex(const char* extension);
};

// Registers the file formats (TIFF, PNG, JPEG, BMP, TGA, GIF), in their order.
void RegisterFileFormats();
// Registers the formats this program has, in their order: the file formats, then the hidden one.
void RegisterImageFormats();
