#include "foundation/i18n/shown_file_name.h"

#include <cerrno>
#include <sys/stat.h>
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

std::optional<std::string> UndecodedFileNameBytes(const wxString& path) {
    std::string bytes;
    bytes.reserve(path.length());
    for (const wxUniChar character : path) {
        if (character.GetValue() == 0 || character.GetValue() > 0xFF)
            return std::nullopt;
        bytes += static_cast<char>(character.GetValue());
    }
    struct stat info {};
    if (IsUtf8FileName(bytes) || ::lstat(path.utf8_str(), &info) == 0 || errno != ENOENT ||
        ::lstat(bytes.c_str(), &info) != 0)
        return std::nullopt;
    return bytes;
}
