/*
 * Percent-encodes text byte by byte over its UTF-8 form, with the caller's predicate choosing the
 * bytes that stay; for example, 'é' becomes %C3%A9.
 */
#include "app/core/updates/percent_encoding.h"

#include <cctype>

wxString PercentEncode(const wxString& text, bool (*kept)(unsigned char byte)) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    wxString encoded;
    for (size_t i = 0; i < utf8.length(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8.data()[i]);
        if (kept(byte))
            encoded += static_cast<char>(byte);
        else
            encoded += wxString::Format("%%%02X", byte);
    }
    return encoded;
}

bool IsUnreservedInAddress(unsigned char byte) {
    return std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}
