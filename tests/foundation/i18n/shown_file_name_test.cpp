#include "foundation/i18n/shown_file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <wx/strconv.h>

namespace {

// A UTF-8 name is shown as it is; in any other, each byte that is no part of UTF-8 text becomes "\ooo" and the
// rest stays readable, so that two such names are still told apart.
TEST(ShownFileNameTest, BytesThatAreNoUtf8AreShownInOctal) {
    const struct {
        std::string bytes;
        bool utf8;
        const char* shown;  // UTF-8
    } cases[] = {
        {"", true, ""},
        {"photo.jpg", true, "photo.jpg"},
        {"caf\xC3\xA9.jpg", true, "caf\xC3\xA9.jpg"},
        {"caf\xE9.jpg", false, "caf\\351.jpg"},
        {"\xFF\xFE.tga", false, "\\377\\376.tga"},
        {"cut\xC3", false, "cut\\303"},  // a character's first byte without the rest
        {"a\xF4\x80\x80\x8A.png", true, "a\xF4\x80\x80\x8A.png"},  // U+10000A, of the last private plane
        {"\xED\xB3\xB6.png", false, "\\355\\263\\266.png"},  // an encoded surrogate
        {"\xC0\xAF.png", false, "\\300\\257.png"},  // an overlong '/'
        {"\xF4\x90\x80\x80", false, "\\364\\220\\200\\200"},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(IsUtf8FileName(c.bytes), c.utf8);
        EXPECT_EQ(ShownFileName(c.bytes).utf8_string(), c.shown);
    }
}

// Names read through the byte-keeping conversion (as the settings read them) are written back byte for byte,
// whatever they hold. A valid name is never taken for kept bytes: its characters of the last private plane, where
// the toolkit keeps its bytes, and its line feeds stay as they are.
TEST(ShownFileNameTest, EveryNameRoundTripsThroughTheByteKeepingConversion) {
    const struct {
        std::string bytes;
        bool keptBytes;
    } cases[] = {
        {"/photos/caf\xC3\xA9.png", false},
        {"/photos/caf\xE9.png", true},
        {"/photos/a\xF4\x80\x80\x8AInjected=1.png", false},
        {"/photos/\xF4\x80\x83\xB6\xF4\x80\x83\x9F", false},
        {"/photos/\xED\xB3\xB6", true},
        {"/photos/\xF6\xF4\x80\x83\xB6\xFF", true},
        {"\x80\x81\xBF\xC0\xC1\xF5\xFE\xFF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ShownFileName(c.bytes).utf8_string());
        const wxString name(c.bytes.data(), ByteKeepingUtf8(), c.bytes.size());
        EXPECT_EQ(HoldsKeptBytes(name), c.keptBytes);
        const wxCharBuffer back = name.mb_str(ByteKeepingUtf8());
        EXPECT_EQ(std::string(back.data(), back.length()), c.bytes);
        if (!c.keptBytes) {
            EXPECT_EQ(name, wxString::FromUTF8(c.bytes.data(), c.bytes.size()));
        }
    }
}

}  // namespace
