/*
 * Builds the output-format choice from the image format registry. The list of names and the entry
 * lookup filter by the same rule, so their entry numbers line up. The registry is walked afresh on
 * every call.
 */
#include "app/core/save/format_choice.h"

#include "imagefiles/image_format_registry.h"

namespace {

// Null, hidden and unwritable formats are skipped, and the index in the returned vector is the
// choice's entry number.
std::vector<const ImageFormat*> ChoiceFormats() {
    std::vector<const ImageFormat*> formats;
    for (std::uint32_t n = 0; n < ImageFormatRegistry::GetCount(); ++n) {
        const ImageFormat* format = ImageFormatRegistry::GetFormat(n);
        if (format && !format->IsHidden() && format->CanWrite())
            formats.push_back(format);
    }
    return formats;
}

}  // namespace

std::vector<wxString> GetFormatChoiceNames() {
    std::vector<wxString> names;
    for (const ImageFormat* format : ChoiceFormats())
        names.push_back(wxString::FromUTF8(format->GetDisplayName().c_str()));
    return names;
}

wxString GetFormatExtensionOfName(const wxString& displayName) {
    for (std::uint32_t n = 0; n < ImageFormatRegistry::GetCount(); ++n) {
        const ImageFormat* format = ImageFormatRegistry::GetFormat(n);
        if (!format || format->IsHidden() ||
            !displayName.IsSameAs(wxString::FromUTF8(format->GetDisplayName().c_str()), false))
            continue;
        const StrList extensions = format->GetExtensionList();
        // The search stops at the first matching format even when that format lists no extension,
        // and returns empty rather than trying later formats.
        return extensions.IsEmpty() ? wxString() : wxString::FromUTF8(extensions[0].c_str());
    }
    return wxString();
}

int FindFormatChoiceEntry(const wxString& extension) {
    const std::vector<const ImageFormat*> formats = ChoiceFormats();
    const wxScopedCharBuffer text = extension.utf8_str();
    for (std::size_t entry = 0; entry < formats.size(); ++entry)
        if (formats[entry]->HasExtension(text.data()))
            return static_cast<int>(entry);
    return 0;
}
