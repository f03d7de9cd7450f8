#include "foundation/i18n/shown_file_name.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <sys/stat.h>
#include <wx/strconv.h>

namespace {

// Where the kept bytes lie: byte b is character kKeptBytes + b. Only bytes from 0x80 are ever kept, since every
// byte below is UTF-8 text of its own.
constexpr wxUint32 kKeptBytes = 0xDC00;
constexpr wxUint32 kFirstKept = kKeptBytes + 0x80;
constexpr wxUint32 kLastKept = kKeptBytes + 0xFF;
constexpr wxUint32 kLastCodePoint = 0x10FFFF;
constexpr wxUint32 kReplacement = 0xFFFD;

bool IsSurrogate(wxUint32 value) { return value >= 0xD800 && value <= 0xDFFF; }
bool IsKept(wxUint32 value) { return value >= kFirstKept && value <= kLastKept; }

// The character of the UTF-8 sequence at the start of bytes and its length; a length of 0 when no valid one
// starts there (a stray or missing continuation byte, an overlong form, a surrogate, a value past U+10FFFF).
struct Utf8Sequence {
    wxUint32 value = 0;
    std::size_t length = 0;
};

Utf8Sequence FirstSequence(std::string_view bytes) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    wxUint32 value = 0;
    wxUint32 smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (bytes.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    if (value < smallest || value > kLastCodePoint || IsSurrogate(value))
        return {};
    return {value, length};
}

// The bytes decoded, each byte that starts no valid sequence as the character that keeps it.
std::wstring DecodeKeepingBytes(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Sequence sequence = FirstSequence(bytes);
        if (sequence.length == 0) {
            text += static_cast<wchar_t>(kKeptBytes + static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
        } else {
            text += static_cast<wchar_t>(sequence.value);
            bytes.remove_prefix(sequence.length);
        }
    }
    return text;
}

void AppendUtf8(std::string& bytes, wxUint32 value) {
    if (value < 0x80) {
        bytes += static_cast<char>(value);
    } else if (value < 0x800) {
        bytes += static_cast<char>(0xC0 | (value >> 6));
        bytes += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        bytes += static_cast<char>(0xE0 | (value >> 12));
        bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (value >> 18));
        bytes += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// The text as UTF-8, each kept byte as itself. A surrogate that keeps no byte or a value past U+10FFFF, which
// no decoded name holds, is written as the replacement character.
std::string EncodeKeepingBytes(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (const wchar_t character : text) {
        const auto value = static_cast<wxUint32>(character);
        if (IsKept(value))
            bytes += static_cast<char>(value - kKeptBytes);
        else
            AppendUtf8(bytes, IsSurrogate(value) || value > kLastCodePoint ? kReplacement : value);
    }
    return bytes;
}

// Copies a conversion's result out as wxMBConv's operations do: the needed length without a buffer,
// wxCONV_FAILED when the buffer is too short.
template <typename Char>
std::size_t CopyOut(const std::basic_string<Char>& result, Char* out, std::size_t outLength) {
    if (out != nullptr) {
        if (outLength < result.size())
            return wxCONV_FAILED;
        std::copy(result.begin(), result.end(), out);
    }
    return result.size();
}

class ByteKeepingUtf8Conv final : public wxMBConv {
public:
    std::size_t ToWChar(wchar_t* out, std::size_t outLength, const char* in,
                        std::size_t inLength = wxNO_LEN) const override {
        // A terminated input's NUL is converted with the rest.
        if (inLength == wxNO_LEN)
            inLength = std::strlen(in) + 1;
        return CopyOut(DecodeKeepingBytes({in, inLength}), out, outLength);
    }
    std::size_t FromWChar(char* out, std::size_t outLength, const wchar_t* in,
                          std::size_t inLength = wxNO_LEN) const override {
        if (inLength == wxNO_LEN)
            inLength = std::wcslen(in) + 1;
        return CopyOut(EncodeKeepingBytes({in, inLength}), out, outLength);
    }
    wxMBConv* Clone() const override { return new ByteKeepingUtf8Conv(); }
};

// The bytes the path stands for: the kept bytes amid UTF-8 when it holds any, else each character a byte, as
// the toolkit's Latin-1 decoding gives them; none when neither reading fits.
std::optional<std::string> BytesOf(const wxString& path) {
    bool latin1 = true;
    for (const wxUniChar character : path) {
        const wxUint32 value = character.GetValue();
        if (value == 0)
            return std::nullopt;
        latin1 = latin1 && value <= 0xFF;
    }
    if (HoldsKeptBytes(path))
        return EncodeKeepingBytes(path.ToStdWstring());
    if (!latin1)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(path.length());
    for (const wxUniChar character : path)
        bytes += static_cast<char>(character.GetValue());
    return bytes;
}

}  // namespace

bool IsUtf8FileName(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t length = FirstSequence(bytes).length;
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

wxString ShownFileName(std::string_view bytes) {
    wxString shown;
    for (const wchar_t character : DecodeKeepingBytes(bytes)) {
        const auto value = static_cast<wxUint32>(character);
        if (IsKept(value))
            shown += wxString::Format("\\%03o", value - kKeptBytes);
        else
            shown += wxUniChar(value);
    }
    return shown;
}

const wxMBConv& ByteKeepingUtf8() {
    static const ByteKeepingUtf8Conv conv;
    return conv;
}

bool HoldsKeptBytes(const wxString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](const wxUniChar character) { return IsKept(character.GetValue()); });
}

void UseByteKeepingFileNames() {
    static ByteKeepingUtf8Conv conv;
    wxConvFileName = &conv;
}

std::optional<std::string> UndecodedFileNameBytes(const wxString& path) {
    const std::optional<std::string> bytes = BytesOf(path);
    struct stat info {};
    if (!bytes || IsUtf8FileName(*bytes) || ::lstat(path.utf8_str(), &info) == 0 || errno != ENOENT ||
        ::lstat(bytes->c_str(), &info) != 0)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> NotUtf8NameBytes(const wxString& path) {
    if (HoldsKeptBytes(path))
        return EncodeKeepingBytes(path.ToStdWstring());
    return UndecodedFileNameBytes(path);
}
