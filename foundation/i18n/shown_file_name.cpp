#include "foundation/i18n/shown_file_name.h"

#include <wx/strconv.h>

bool IsUtf8FileName(std::string_view bytes) {
    return bytes.empty() || wxConvUTF8.ToWChar(nullptr, 0, bytes.data(), bytes.size()) != wxCONV_FAILED;
}

wxString ShownFileName(std::string_view bytes) {
    if (IsUtf8FileName(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    const wxMBConvUTF8 octal(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    return wxString(bytes.data(), octal, bytes.size());
}
