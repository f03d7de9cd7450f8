/*
 * Builds a format's dialog patterns, filter entry and extension list from the ";"-separated text
 * of GetExtensions, and matches an extension against it ignoring ASCII case.
 */
#include "imagefiles/image_format.h"

#include <algorithm>
#include <string_view>

namespace {

// The extensions one by one.
template <class Visit>
void ForEachExtension(const char* extensions, Visit visit) {
    // A null list has no extensions.
    std::string_view rest = extensions ? extensions : "";
    while (!rest.empty()) {
        const std::size_t end = rest.find(';');
        visit(rest.substr(0, end));
        // "tif;tiff" visits "tif", then "tiff", whose find gives npos and ends the loop; "a;;b"
        // also visits an empty extension between the two.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Lengths must match, and only A to Z are folded, so other bytes must be equal.
    return std::ranges::equal(a, b, {}, AsciiLower, AsciiLower);
}

}  // namespace

Str ImageFormat::GetPatterns() const {
    Str patterns;
    ForEachExtension(GetExtensions(), [&](std::string_view extension) {
        if (!patterns.IsEmpty())
            patterns += ";";
        patterns += "*.";
        patterns += Str(extension);
    });
    return patterns;
}

Str ImageFormat::GetDialogFilterEntry() const {
    const Str patterns = GetPatterns();
    Str entry = GetDisplayName() + " (" + patterns + ")|" + patterns;
    const StrList extensions = GetExtensionList();
    // A format with "tif;tiff" gives "name (*.tif;*.tiff)|*.tif;*.tiff;*.tif".
    if (extensions.Count() > 1)
        entry += ";*." + extensions[0];
    return entry;
}

StrList ImageFormat::GetExtensionList() const {
    StrList list;
    ForEachExtension(GetExtensions(), [&](std::string_view extension) { list.Append(Str(extension)); });
    return list;
}

bool ImageFormat::HasExtension(const char* extension) const {
    const std::string_view wanted = extension ? extension : "";
    bool found = false;
    ForEachExtension(GetExtensions(),
                     [&](std::string_view candidate) { found = found || EqualsIgnoringAsciiCase(candidate, wanted); });
    return found;
}

std::unique_ptr<ImageReader> ImageFormat::CreateReaderFor(Stream* stream) const {
    auto reader = CreateReader();
    if (reader)
        reader->Bind(stream);
    return reader;
}
