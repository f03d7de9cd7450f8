/*
 * Owns the formats in a function-local static vector and answers lookups in registration order: by
 * extension, where hidden formats count, and by content, where the reader of each visible format
 * probes the stream from the same position. The dialog filters list visible formats only, while
 * the writable indexes count every writable format, hidden included, so GetWritableExtension and
 * FindWritableIndex share one numbering. The vector is filled once and emptied by UnregisterAll;
 * the lookups take no lock.
 */
#include "imagefiles/image_format_registry.h"

#include <vector>
#include <wx/string.h>

#include "foundation/base/stream.h"
#include "foundation/i18n/translate.h"
#include "imagefiles/image_report.h"

namespace {

// The formats in registration order. Filled at start-up on the main thread and only read afterwards.
std::vector<std::unique_ptr<ImageFormat>>& Formats() {
    static std::vector<std::unique_ptr<ImageFormat>> formats;
    return formats;
}

// The writable formats in registration order, hidden ones included: what the writable indexes count.
std::vector<const ImageFormat*> WritableFormats() {
    std::vector<const ImageFormat*> writable;
    // CanWrite makes and discards a writer for each format on each call.
    for (const auto& format : Formats())
        if (format->CanWrite())
            writable.push_back(format.get());
    return writable;
}

// Appends text to list with a separator between entries.
void AppendSeparated(Str& list, const Str& text, const char* separator) {
    if (!list.IsEmpty())
        list += separator;
    list += text;
}

// The entries of the visible formats that can be read (or written), and every visible format's patterns.
struct FilterParts {
    Str entries;
    Str allPatterns;
};

FilterParts CollectFilterParts(bool forWriting) {
    FilterParts parts;
    for (const auto& format : Formats()) {
        if (format->IsHidden())
            continue;
        if (forWriting ? format->CanWrite() : format->CanRead())
            AppendSeparated(parts.entries, format->GetDialogFilterEntry(), "|");
        // Every visible format's patterns join the all-formats list, whether or not it can be read
        // or written.
        AppendSeparated(parts.allPatterns, format->GetPatterns(), ";");
    }
    return parts;
}

}  // namespace

bool ImageFormatRegistry::Register(ImageFormatFactory factory) {
    auto format = factory();
    if (!format)
        return false;
    Formats().push_back(std::move(format));
    return true;
}

void ImageFormatRegistry::UnregisterAll() {
    auto& formats = Formats();
    // Popping from the back deletes the formats in reverse registration order.
    while (!formats.empty())
        formats.pop_back();
}

std::uint32_t ImageFormatRegistry::GetCount() { return static_cast<std::uint32_t>(Formats().size()); }

const ImageFormat* ImageFormatRegistry::GetFormat(std::uint32_t n) {
    return n < Formats().size() ? Formats()[n].get() : nullptr;
}

const ImageFormat* ImageFormatRegistry::FindByExtension(const char* extension) {
    for (const auto& format : Formats())
        if (format->HasExtension(extension))
            return format.get();
    return nullptr;
}

const ImageFormat* ImageFormatRegistry::FindFormatForStream(Stream* stream) {
    if (!stream)
        return nullptr;
    // Each probe is rewound to this position so that every format sees the same bytes.
    const std::uint64_t position = stream->Tell();
    for (const auto& format : Formats()) {
        if (format->IsHidden())
            continue;
        auto reader = format->CreateReaderFor(stream);
        const bool accepted = reader && reader->Probe();
        // The reader goes before the seek, so the stream is put back only once the reader is done
        // with it.
        reader.reset();
        stream->SeekTo(position);
        if (accepted)
            return format.get();
    }
    stream->SeekTo(position);
    return nullptr;
}

std::unique_ptr<ImageReader> ImageFormatRegistry::CreateReaderFor(Stream* stream) {
    const ImageFormat* format = FindFormatForStream(stream);
    // A fresh reader, bound to the stream at the position the probes left it in.
    return format ? format->CreateReaderFor(stream) : nullptr;
}

bool ImageFormatRegistry::ReadHeader(Stream* stream, ImageHeader& header) {
    auto reader = CreateReaderFor(stream);
    if (!reader)
        return false;
    const bool read = reader->ReadHeaderOnly(header);
    DeleteImageReader(reader);
    return read;
}

void ImageFormatRegistry::ReportUnrecognized(Stream* stream, const char* extension) {
    const ImageFormat* format = FindByExtension(extension);
    if (stream && format && !format->IsHidden() && format->CanRead()) {
        std::unique_ptr<ImageReader> reader = format->CreateReaderFor(stream);
        ImageHeader header;
        // Only a reader that refused the header and whose status says it reported the error
        // silences the generic message; a reader that reads the header falls through to it.
        const bool told = reader && !reader->ReadHeaderOnly(header) && reader->Status().ErrorReported();
        DeleteImageReader(reader);
        if (told)
            return;
    }
    ReportImageError(Translate("Unrecognized file format").utf8_str().data());
}

std::unique_ptr<ImageWriter> ImageFormatRegistry::CreateWriterFor(const char* extension) {
    const ImageFormat* format = FindByExtension(extension);
    return format ? format->CreateWriter() : nullptr;
}

bool ImageFormatRegistry::SupportsLargeImages(const char* extension) {
    const auto writer = CreateWriterFor(extension);
    return writer && writer->SupportsLargeImages();
}

Str ImageFormatRegistry::GetOpenFilter(const char* caption) {
    const FilterParts parts = CollectFilterParts(false);
    // A null or empty caption gives the default; a caption given must hold one %s for the
    // patterns.
    const char* format = (caption && *caption) ? caption : "All Formats (%s)";
    // With visible formats "tif;tiff" and "png": "All Formats
    // (*.tif;*.tiff;*.png)|*.tif;*.tiff;*.png|" followed by the entries.
    Str filter = Str::Printf(format, parts.allPatterns) + "|" + parts.allPatterns + "|" + parts.entries;
    // With no readable format the entries are empty, and no empty pair is left before "All Files".
    if (!parts.entries.IsEmpty())
        filter += "|";
    filter += "All Files (*.*)|*.*";
    return filter;
}

Str ImageFormatRegistry::GetSaveFilter() { return CollectFilterParts(true).entries; }

Str ImageFormatRegistry::GetWritableExtension(std::uint32_t n) {
    const auto writable = WritableFormats();
    if (n >= writable.size())
        return Str();
    const StrList extensions = writable[n]->GetExtensionList();
    return extensions.IsEmpty() ? Str() : extensions[0];
}

int ImageFormatRegistry::FindWritableIndex(const char* extension) {
    const auto writable = WritableFormats();
    for (std::size_t i = 0; i < writable.size(); ++i)
        if (writable[i]->HasExtension(extension))
            return static_cast<int>(i);
    return -1;
}
