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

const wxMBConv& ByteKeepingUtf8() {
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}

namespace {

// Where ByteKeepingUtf8 puts the bytes it keeps: byte b is character kKeptBytes + b.
constexpr wxUint32 kKeptBytes = 0x100000;

// The bytes the path stands for: the kept bytes amid UTF-8 when it holds any, else each character a byte, as
// the toolkit's Latin-1 decoding gives them; none when neither reading fits.
std::optional<std::string> BytesOf(const wxString& path) {
    bool keptBytes = false;
    bool latin1 = true;
    for (const wxUniChar character : path) {
        const wxUint32 value = character.GetValue();
        if (value == 0)
            return std::nullopt;
        keptBytes = keptBytes || (value >= kKeptBytes && value <= kKeptBytes + 0xFF);
        latin1 = latin1 && value <= 0xFF;
    }
    if (keptBytes) {
        const wxCharBuffer bytes = ByteKeepingUtf8().cWC2MB(path.wc_str());
        return std::string(bytes.data(), bytes.length());
    }
    if (!latin1)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(path.length());
    for (const wxUniChar character : path)
        bytes += static_cast<char>(character.GetValue());
    return bytes;
}

}  // namespace

std::optional<std::string> UndecodedFileNameBytes(const wxString& path) {
    const std::optional<std::string> bytes = BytesOf(path);
    struct stat info {};
    if (!bytes || IsUtf8FileName(*bytes) || ::lstat(path.utf8_str(), &info) == 0 || errno != ENOENT ||
        ::lstat(bytes->c_str(), &info) != 0)
        return std::nullopt;
    return bytes;
}
