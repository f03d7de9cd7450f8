/*
 * Tests the C-string helpers and the Str text class. The helpers cover comparison and length that
 * accept null, integer parsing through an advancing cursor, and UTF-8 decoding, encoding and
 * checking. For Str the tests cover storage in blocks of 256 bytes, copies and moves, appending,
 * and pieces taken from a const receiver, which must stay unchanged. They also cover searching,
 * number formatting under flag text, positional Printf, and token splitting with quotes. Most
 * tests are tables of input and expected output.
 */
#include "foundation/base/str.h"
#include "tests/foundation/base/str_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// ---- C-string helpers --------------------------------------------------------------------------------

TEST(CStringTest, StrCompareTable) {
    // A null pointer compares as an empty string. Bytes compare as signed chars, so 0x80 is
    // negative and sorts before 'a'. Case matters: 'B' (66) sorts before 'a' (97).
    const struct {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {nullptr, "", 0},  {"", nullptr, 0},   {nullptr, nullptr, 0}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"\x80", "a", -1},  // signed bytes: 0x80 orders before ASCII
        {"a", "\xFF", 1},  {"abc", "abd", -1}, {"abc", "abc", 0},     {"B", "a", -1},    {nullptr, "a", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrCompare(c.a, c.b), c.expected) << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
}

TEST(CStringTest, CopyAndLength) {
    char buffer[8] = "xxxxxxx";
    StrCopy(buffer, "abc");
    EXPECT_STREQ(buffer, "abc");
    StrCopy(buffer, nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(StrLength(nullptr), 0u);
    EXPECT_EQ(StrLength("hello"), 5u);
}

// ParseInt skips blanks, takes one optional sign and then digits, and leaves the cursor after what
// it read. A sign alone is used up and gives 0, while "abc" leaves the cursor in place. 4294967297
// is 2^32 + 1, so it wraps to 1 in 32 bits, and 2147483648 wraps to INT32_MIN.
TEST(CStringTest, ParseIntTable) {
    const struct {
        const char* text;
        std::int32_t value;
        const char* rest;
    } cases[] = {
        {"  -42abc", -42, "abc"},
        {"+", 0, ""},
        {"\t+17 x", 17, " x"},
        {"abc", 0, "abc"},
        {"", 0, ""},
        {"-", 0, ""},
        {"007", 7, ""},
        {"1-2", 1, "-2"},
        {"4294967297", 1, ""},  // no overflow check: 32-bit wrap
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), ""},
        {"2147483648", std::numeric_limits<std::int32_t>::min(), ""},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(ParseInt(cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
    const char* null = nullptr;
    EXPECT_EQ(ParseInt(null), 0);
    EXPECT_EQ(StrToInt(nullptr), 0);
    const char* blanks = " \t x";
    // SkipBlanks moves the cursor past spaces and tabs.
    SkipBlanks(blanks);
    EXPECT_STREQ(blanks, "x");
}

// Each row gives the decoded value and how many bytes the cursor advanced. For "\xC3\xA9", the low
// 5 bits of 0xC3 (3) followed by the low 6 bits of 0xA9 (0x29) give 3*64 + 41 = 0xE9. Errors
// return -1.
TEST(CStringTest, Utf8DecodeTable) {
    const struct {
        const char* bytes;
        std::int32_t value;
        std::ptrdiff_t consumed;
    } cases[] = {
        {"A", 'A', 1},
        {"", 0, 1},  // a NUL is returned as 0 and consumed
        {"\xC3\xA9", 0xE9, 2},
        {"\xC3", -1, 1},  // a NUL instead of the continuation byte stays under the cursor
        {"\xFE", -1, 1},
        {"\xFF", -1, 1},
        {"\x80", -1, 1},  // a lone continuation byte (one leading one bit)
        {"\xC3\x41", -1, 2},  // a byte that is not a continuation is consumed
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\x80", 0, 2},  // overlong forms are not rejected
        {"\xED\xA0\x80", 0xD800, 3},  // nor surrogates
        {"\xFC\x84\x80\x80\x80\x80", 0x4000000, 6},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", 0x7FFFFFFF, 6},
    };
    for (const auto& c : cases) {
        const char* cursor = c.bytes;
        EXPECT_EQ(Utf8Decode(cursor), c.value) << testing::PrintToString(c.bytes);
        EXPECT_EQ(cursor - c.bytes, c.consumed) << testing::PrintToString(c.bytes);
    }
}

// Utf8Append returns the number of bytes it wrote. Each boundary pair (0x7F/0x80, 0x7FF/0x800,
// 0xFFFF/0x10000, 0x1FFFFF/0x200000, up to six bytes) adds one byte. Decoding starts after the
// leading "x" to check the round trip.
TEST(CStringTest, Utf8AppendTable) {
    const struct {
        std::uint32_t codepoint;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
        {0x200000, "\xF8\x88\x80\x80\x80"},
        {0x4000000, "\xFC\x84\x80\x80\x80\x80"},
        {0x7FFFFFFF, "\xFD\xBF\xBF\xBF\xBF\xBF"},
    };
    for (const auto& c : cases) {
        Str s("x");
        EXPECT_EQ(Utf8Append(s, c.codepoint), static_cast<int>(std::strlen(c.bytes))) << std::hex << c.codepoint;
        EXPECT_EQ(s, (std::string("x") + c.bytes).c_str()) << std::hex << c.codepoint;
        // Round trip through the decoder.
        const char* cursor = s.c_str() + 1;
        EXPECT_EQ(Utf8Decode(cursor), static_cast<std::int32_t>(c.codepoint));
    }
    Str s;
    // 0x80000000 is beyond what six bytes encode, so nothing is appended and 0 is returned.
    EXPECT_EQ(Utf8Append(s, 0x80000000u), 0);
    EXPECT_EQ(s.Length(), 0);
}

// Null and empty texts count as valid. A truncated sequence, a 0xFE lead and a stray continuation
// byte do not.
TEST(CStringTest, IsValidUtf8) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8(nullptr));
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(IsValidUtf8("caf\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xFE"));
    EXPECT_FALSE(IsValidUtf8("a\x80z"));
}

TEST(CStringTest, StrEqualN) {
    // StrEqualN compares exactly n bytes, past any NUL, and folds case only when its last argument
    // is 0. A count of 0 is equal, but null against text is not.
    EXPECT_TRUE(StrEqualN("abcX", "abcY", 3, 1));
    EXPECT_FALSE(StrEqualN("abc", "aBc", 3, 1));
    EXPECT_TRUE(StrEqualN("abc", "aBc", 3, 0));
    EXPECT_FALSE(StrEqualN("a[c", "a{c", 3, 0)) << "only A-Z fold";
    EXPECT_TRUE(StrEqualN("a\0b", "a\0b", 3, 1)) << "NUL bytes are not special";
    EXPECT_FALSE(StrEqualN("a\0b", "a\0c", 3, 1));
    EXPECT_TRUE(StrEqualN("x", "y", 0, 1));
    EXPECT_FALSE(StrEqualN(nullptr, "y", 1, 1));
}

// ---- Str: storage ------------------------------------------------------------------------------------

TEST(StrTest, CapacityGrowsInBlocksOf256) {
    // A new Str already holds a block of 256. 255 characters plus the terminator fill it, so the
    // 256th character needs 257 bytes and the next block, 512.
    Str s;
    EXPECT_EQ(s.Capacity(), 256u);
    EXPECT_EQ(s.Length(), 0);
    for (int i = 0; i < 255; ++i)
        s.AppendChar('a');
    EXPECT_EQ(s.Length(), 255);
    EXPECT_EQ(s.Capacity(), 256u);
    s.AppendChar('b');
    EXPECT_EQ(s.Length(), 256);
    EXPECT_EQ(s.Capacity(), 512u);
    EXPECT_EQ(*s.CharPtr(-1), 'b');
}

// Reserve(n) leaves room for n characters and the terminator, rounded up to a block: 255 fits 256,
// 256 needs 512, and 1000 needs 1024. A refused request keeps both the capacity and the text.
TEST(StrTest, ReserveTable) {
    const struct {
        std::uint64_t n;
        bool ok;
        std::uint32_t capacity;
    } cases[] = {
        {0, true, 256},
        {255, true, 256},
        {256, true, 512},
        {511, true, 512},
        {1000, true, 1024},
        {Str::kMaxCapacity, false, 256},  // refused: the text stays as it was
        {std::numeric_limits<std::uint64_t>::max(), false, 256},
    };
    for (const auto& c : cases) {
        Str s("keep");
        EXPECT_EQ(s.Reserve(c.n), c.ok) << c.n;
        EXPECT_EQ(s.Capacity(), c.capacity) << c.n;
        EXPECT_EQ(s, "keep");
    }
}

TEST(StrTest, ConstructionAndAssignment) {
    // The length argument cuts the copy, while kWhole takes the text up to its NUL. The int
    // constructor writes decimal, including INT32_MIN.
    EXPECT_EQ(Str("hello", 3), "hel");
    EXPECT_EQ(Str("hello"), "hello");
    EXPECT_EQ(Str("hello", Str::kWhole), "hello");
    EXPECT_EQ(Str("hi", 0), "");
    EXPECT_EQ(Str(nullptr), "");
    EXPECT_EQ(Str(-1234), "-1234");
    EXPECT_EQ(Str(0), "0");
    EXPECT_EQ(Str(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(Str(std::string_view("view")), "view");

    Str s("abc");
    Str copy(s);
    EXPECT_EQ(copy, "abc");
    s = "xyz";
    EXPECT_EQ(copy, "abc");
    s.Assign(nullptr);
    EXPECT_EQ(s, "");
    EXPECT_NE(s.c_str(), nullptr);
    s.AssignInt(42);
    EXPECT_EQ(s, "42");
    // Self-assignment, and assigning a pointer into the string's own text, must read the source
    // before the buffer changes.
    s = s;
    EXPECT_EQ(s, "42");
    s.Assign(s.c_str() + 1);  // part of its own text
    EXPECT_EQ(s, "2");

    // 1000 characters need 1001 bytes, which rounds up to 1024.
    Str big(std::string(1000, 'q'));
    EXPECT_EQ(big.Capacity(), 1024u);
    Str moved(std::move(big));
    EXPECT_EQ(moved.Length(), 1000);
    EXPECT_EQ(big.c_str(), nullptr);  // NOLINT(bugprone-use-after-move): left as after Clear

    // Clear frees the storage: the text becomes null and the capacity 0. The next append allocates
    // the first block again.
    moved.Clear();
    EXPECT_EQ(moved.c_str(), nullptr);
    EXPECT_EQ(moved.Capacity(), 0u);
    EXPECT_EQ(moved.Length(), 0);
    moved += "again";
    EXPECT_EQ(moved, "again");
    EXPECT_EQ(moved.Capacity(), 256u);
}

TEST(StrTest, Appending) {
    Str s("a");
    s += "bc";
    // Appending null or "" adds nothing, and s += s doubles the text.
    s += nullptr;
    s += "";
    s.AppendChar('d');
    s.AppendInt(-5);
    EXPECT_EQ(s, "abcd-5");
    s += s;
    EXPECT_EQ(s, "abcd-5abcd-5");
    Str grow(std::string(200, 'x'));
    // 200 characters appended to themselves need 401 bytes, so the buffer grows to 512 while the
    // source still points into the text. The span of 400 x's shows the copy read the right bytes.
    grow += grow.c_str();  // its own text, across a growth
    EXPECT_EQ(grow.Length(), 400);
    EXPECT_EQ(grow.Capacity(), 512u);
    EXPECT_EQ(grow.SpanOf("x"), 400);
    EXPECT_EQ(Str("ab") + Str("cd"), "abcd");
    EXPECT_EQ("ab" + Str("cd"), "abcd");
    EXPECT_EQ(Str("ab") + "cd", "abcd");
}

TEST(StrTest, ComparisonTable) {
    EXPECT_TRUE(Str("abc") == "abc");
    // Equality treats nullptr as the empty text.
    EXPECT_TRUE(Str("") == nullptr);
    EXPECT_TRUE(Str("abc") != "abd");
    EXPECT_TRUE(Str("abc") == Str("abc"));
    EXPECT_TRUE("abc" == Str("abc"));
    const struct {
        const char* receiver;
        const char* other;
        int expected;
    } cases[] = {
        {"ABC", "abd", -1},    {"", "", 0},       {"x", nullptr, 1}, {"", nullptr, 0},  {"", "a", -1},
        {"Hello", "hELLO", 0}, {"ab", "ABC", -1}, {"abc", "AB", 1},  {"\x80", "a", -1}, {"[", "a", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.receiver).CompareNoCase(c.other), c.expected)
            << c.receiver << " vs " << (c.other ? c.other : "(null)");
}

// ---- Str: pieces -------------------------------------------------------------------------------------

struct PieceCase {
    // Name, operation, input and expected result of one row; op receives a const receiver.
    const char* name;
    Str (*op)(const Str&);
    const char* input;
    const char* expected;
};

TEST(StrTest, PiecesTable) {
    // A negative Mid start counts only its overlap: (-2, 4) covers -2 to 1, which leaves "he".
    // PadLeft repeats its fill from the left, so "ab" to width 4 gives "aba7", and cutting keeps
    // the rightmost characters. Replace scans left to right without overlap, so "aa" in "aaa"
    // gives "ba". Upper and Lower change only ASCII letters.
    const PieceCase cases[] = {
        {"Upper", [](const Str& s) { return s.Upper(); }, "abZ9\xE9", "ABZ9\xE9"},
        {"Lower", [](const Str& s) { return s.Lower(); }, "ABz9\xC9", "abz9\xC9"},
        {"Left 2", [](const Str& s) { return s.Left(2); }, "hello", "he"},
        {"Left 0", [](const Str& s) { return s.Left(0); }, "hello", ""},
        {"Left -1", [](const Str& s) { return s.Left(-1); }, "hello", ""},
        {"Left 9", [](const Str& s) { return s.Left(9); }, "hello", "hello"},
        {"Right 2", [](const Str& s) { return s.Right(2); }, "hello", "lo"},
        {"Right 0", [](const Str& s) { return s.Right(0); }, "hello", ""},
        {"Right 9", [](const Str& s) { return s.Right(9); }, "hello", "hello"},
        {"Mid -2,4", [](const Str& s) { return s.Mid(-2, 4); }, "hello", "he"},
        {"Mid 3,10", [](const Str& s) { return s.Mid(3, 10); }, "hello", "lo"},
        {"Mid 1,3", [](const Str& s) { return s.Mid(1, 3); }, "hello", "ell"},
        {"Mid 1,0", [](const Str& s) { return s.Mid(1, 0); }, "hello", ""},
        {"Mid -5,3", [](const Str& s) { return s.Mid(-5, 3); }, "hello", ""},
        {"Mid 5,1", [](const Str& s) { return s.Mid(5, 1); }, "hello", ""},
        {"Mid big", [](const Str& s) { return s.Mid(2, 0x7FFFFFFF); }, "hello", "llo"},
        {"Mid very negative", [](const Str& s) { return s.Mid(-0x7FFFFFFF - 1, 0x7FFFFFFF); }, "hello", ""},
        {"DropLeft 2", [](const Str& s) { return s.DropLeft(2); }, "hello", "llo"},
        {"DropLeft 9", [](const Str& s) { return s.DropLeft(9); }, "hello", ""},
        {"DropLeft -9", [](const Str& s) { return s.DropLeft(-9); }, "hello", "hello"},
        {"DropLeft min", [](const Str& s) { return s.DropLeft(-0x7FFFFFFF - 1); }, "hello", "hello"},
        {"DropRight 2", [](const Str& s) { return s.DropRight(2); }, "hello", "hel"},
        {"DropRight 5", [](const Str& s) { return s.DropRight(5); }, "hello", ""},
        {"Erase 1,2", [](const Str& s) { return s.Erase(1, 2); }, "hello", "hlo"},
        {"Erase 3,10", [](const Str& s) { return s.Erase(3, 10); }, "hello", "hel"},
        {"Erase 0", [](const Str& s) { return s.Erase(1, 0); }, "hello", "hello"},
        {"Reversed", [](const Str& s) { return s.Reversed(); }, "abc", "cba"},
        {"Reversed empty", [](const Str& s) { return s.Reversed(); }, "", ""},
        {"PadLeft cyclic", [](const Str& s) { return s.PadLeft("ab", 4); }, "7", "aba7"},
        {"PadLeft cut", [](const Str& s) { return s.PadLeft("0", 3, true); }, "12345", "345"},
        {"PadLeft no cut", [](const Str& s) { return s.PadLeft("0", 3, false); }, "12345", "12345"},
        {"PadLeft empty fill", [](const Str& s) { return s.PadLeft("", 5); }, "12", "12"},
        {"PadLeft exact", [](const Str& s) { return s.PadLeft("0", 2, true); }, "12", "12"},
        {"TrimLeft", [](const Str& s) { return s.TrimLeft(); }, " \t a b \t", "a b \t"},
        {"TrimRight", [](const Str& s) { return s.TrimRight(); }, " \t a b \t", " \t a b"},
        {"Trim", [](const Str& s) { return s.Trim(); }, " \t a b \t", "a b"},
        {"Trim set", [](const Str& s) { return s.Trim("xy"); }, "xyaxby", "axb"},
        {"Trim all", [](const Str& s) { return s.Trim(); }, "   ", ""},
        {"Replace overlapping", [](const Str& s) { return s.Replace("aa", "b"); }, "aaa", "ba"},
        {"Replace grows", [](const Str& s) { return s.Replace("a", "xyz"); }, "banana", "bxyznxyznxyz"},
        {"Replace empty from", [](const Str& s) { return s.Replace("", "x"); }, "abc", "abc"},
        {"Replace null to", [](const Str& s) { return s.Replace("b", nullptr); }, "abcb", "ac"},
        {"Replace no case", [](const Str& s) { return s.Replace("AB", "-", 0); }, "abxAbab", "-x--"},
        {"Replace exact", [](const Str& s) { return s.Replace("AB", "-", 1); }, "abxAB", "abx-"},
    };
    for (const auto& c : cases) {
        const Str input(c.input);
        EXPECT_EQ(c.op(input), c.expected) << c.name;
        // Each operation must build a new Str; this check catches any that changed the const
        // input.
        EXPECT_EQ(input, c.input) << c.name << " changed its receiver";
    }
}

TEST(StrTest, CharPtr) {
    Str s("hello");
    // A negative index counts from the end (-1 is the last character). An index equal to the
    // length gives the terminator, and any further index gives null.
    EXPECT_EQ(*s.CharPtr(0), 'h');
    EXPECT_EQ(*s.CharPtr(-1), 'o');
    EXPECT_EQ(*s.CharPtr(-5), 'h');
    EXPECT_EQ(*s.CharPtr(5), '\0');
    EXPECT_EQ(s.CharPtr(6), nullptr);
    EXPECT_EQ(s.CharPtr(-6), nullptr);
    *s.CharPtr(1) = 'a';
    EXPECT_EQ(s, "hallo");
}

TEST(StrTest, SpanTable) {
    const Str s("  \tab  ");
    // In "  \tab  " (length 7), the run of blanks from 0 is 3. A negative start such as -4 acts
    // like 0, and starts at or past the end give 0. SpanOfFromEnd counts backwards, so "ab "
    // covers "ab  " for 4.
    EXPECT_EQ(s.SpanOf(" \t"), 3);
    EXPECT_EQ(s.SpanOf(" \t", -4), 3);
    EXPECT_EQ(s.SpanOf(" \t", 1), 2);
    EXPECT_EQ(s.SpanOf(" \t", 3), 0);
    EXPECT_EQ(s.SpanOf(" \t", 5), 2);
    EXPECT_EQ(s.SpanOf(" \t", 7), 0);
    EXPECT_EQ(s.SpanOf(" \t", 100), 0);
    EXPECT_EQ(s.SpanOfFromEnd(" "), 2);
    EXPECT_EQ(s.SpanOfFromEnd("ab "), 4);
    EXPECT_EQ(Str("   ").SpanOfFromEnd(" "), 3);
}

TEST(StrTest, FindTable) {
    const Str s("Hello hello");
    const struct {
        const char* needle;
        std::int32_t start;
        int exact;
        std::int32_t expected;
    } cases[] = {
        {"hello", 0, 1, 6}, {"hello", 0, 0, 0},  {"HELLO", 1, 0, 6}, {"hello", 7, 1, -1}, {"hello", -3, 1, 6},
        {"", 0, 1, -1},     {nullptr, 0, 1, -1}, {"o", 5, 1, 10},    {"xyz", 0, 1, -1},   {"Hello hello!", 0, 1, -1},
        {"o", 11, 1, -1},
    };
    // In "Hello hello", "hello" matches exactly only at 6, and ignoring case first at 0. A
    // negative start acts like 0. An empty or null needle, or one longer than what remains, gives
    // -1.
    for (const auto& c : cases)
        EXPECT_EQ(s.Find(c.needle, c.start, c.exact), c.expected)
            << (c.needle ? c.needle : "(null)") << " from " << c.start << " exact " << c.exact;
    Str cleared;
    cleared.Clear();
    // A cleared Str has no text, and Find on it returns -1.
    EXPECT_EQ(cleared.Find("a"), -1);
    // Contains and ContainsChar are exact by default; a second argument of 0 ignores case.
    EXPECT_TRUE(s.Contains("lo h"));
    EXPECT_FALSE(s.Contains("LO H"));
    EXPECT_TRUE(s.Contains("LO H", 0));
    EXPECT_TRUE(s.ContainsChar('h'));
    EXPECT_FALSE(s.ContainsChar('E'));
    EXPECT_TRUE(s.ContainsChar('E', 0));
}

TEST(StrTest, FindCharTable) {
    const Str s("abcabc");
    const struct {
        char c;
        std::int32_t start;
        std::int32_t expected;
    } cases[] = {
        {'b', 0, 1},  {'b', 2, 4},  {'b', -5, 1},  {'b', 5, -1}, {'x', 0, -1},
        {'\0', 0, 6}, {'\0', 6, 6}, {'\0', 7, -1}, {'a', 6, -1},
    };
    // '\0' is found at the terminator, index 6 of "abcabc", including from start 6, but not from
    // 7. A negative start acts like 0.
    for (const auto& c : cases)
        EXPECT_EQ(s.FindChar(c.c, c.start), c.expected) << int{c.c} << " from " << c.start;
}

TEST(StrTest, MatchAtTable) {
    const Str s("abcdef");
    // An empty needle, a negative position or a needle running past the end never matches. The
    // third argument 0 ignores case.
    EXPECT_TRUE(s.MatchAt("cd", 2));
    EXPECT_FALSE(s.MatchAt("cd", 3));
    EXPECT_TRUE(s.MatchAt("ef", 4));
    EXPECT_FALSE(s.MatchAt("efg", 4));
    EXPECT_FALSE(s.MatchAt("", 0));
    EXPECT_FALSE(s.MatchAt("ab", -1));
    EXPECT_FALSE(s.MatchAt("CD", 2));
    EXPECT_TRUE(s.MatchAt("CD", 2, 0));
}

// ---- Str: numbers ------------------------------------------------------------------------------------

TEST(StrTest, FromHexTable) {
    const struct {
        std::uint64_t value;
        bool upper;
        const char* expected;
    } cases[] = {
        {0, true, "0"},
        {0x1F, true, "1F"},
        {0x1F, false, "1f"},
        {0xABCDEF, true, "ABCDEF"},
        {0xFFFFFFFFFFFFFFFFull, false, "ffffffffffffffff"},
        {0x100, true, "100"},
    };
    // Hex has no leading zeros, so zero is written as "0".
    for (const auto& c : cases)
        EXPECT_EQ(Str::FromHex(c.value, c.upper), c.expected);
}

TEST(StrTest, FromFloatTable) {
    const struct {
        double value;
        const char* flags;
        const char* expected;
    } cases[] = {
        {2.5, "", "2.5"},
        {3.0, "", "3"},
        {0.125, "0.2", ".13"},
        {7, "3", "007"},
        {1.5, "+", "+1.5"},
        {0, "++", "+0"},
        {0, "+", "0"},
        {-0.5, "", "-0.5"},
        {-2.6, ".0", "-3"},
        {-5, "2.0", "-05"},
        {2.5, ".0", "3"},
        {-2.5, ".0", "-3"},
        {-0.4, ".0", "0"},
        {-0.0001, ".2", "0"},  // never "-0"
        {-0.0, "", "0"},
        {-0.0, ".0", "0"},
        {1e-11, "", "0"},
        {0.0001, "+.2", "0"},  // reads as zero: no "+" in sign mode 1
        {0.0001, "++.2", "+0"},
        {1.23456789, "", "1.23457"},
        {1.5, ".2.4", "1.50"},
        {1.5, "1.3.4", "1.500"},
        {1.23456, "1.3.4", "1.2346"},
        {12.5, "4.1", "0012.5"},
        {1.25, "..1", "1.3"},
        {1.25, "2..1", "01.3"},
        {0.5, "0", ".5"},
        {0.0, "0", "0"},  // minInt 0 still shows one digit for zero
        {100.0, "", "100"},
        {-100.0, "+", "-100"},
        {1.5, "1.2.4.9", "1.50"},  // a third "." ends the fields
        {1.5, "x.y2z", "1.5"},  // other characters are ignored
        {3.0, ".1.0", "3.0"},  // maxFrac below minFrac is raised
        {std::numeric_limits<double>::infinity(), "", "inf"},
        {-std::numeric_limits<double>::infinity(), "", "-inf"},
        {std::numeric_limits<double>::infinity(), "+", "+inf"},
        {std::nan(""), "", "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str::FromFloat(c.value, c.flags), c.expected) << c.value << " with '" << c.flags << "'";
}

TEST(StrTest, FromFloatHugeValues) {
    // The C library's own fixed-point text is the reference for the integer digits.
    char reference[400];
    // snprintf with "%.0f" writes every integer digit of 1e300, which FromFloat must reproduce.
    std::snprintf(reference, sizeof reference, "%.0f", 1e300);
    EXPECT_EQ(Str::FromFloat(1e300, ".0"), reference);
    EXPECT_EQ(Str::FromFloat(-1e300, ""), (std::string("-") + reference).c_str());
    std::snprintf(reference, sizeof reference, "%.0f", std::numeric_limits<double>::max());
    EXPECT_EQ(Str::FromFloat(std::numeric_limits<double>::max(), "+"), (std::string("+") + reference).c_str());
    // DBL_MAX has 309 integer digits. With two fraction digits this adds a sign, the point and two
    // zeros: 1 + 309 + 3.
    EXPECT_EQ(Str::FromFloat(-std::numeric_limits<double>::max(), "3.2.4").Length(), 1 + 309 + 3);
    EXPECT_EQ(Str::FromFloat(std::numeric_limits<double>::denorm_min(), "..9"), "0");
}

TEST(StrTest, FromFloatHugeFieldsStayBounded) {
    const Str s = Str::FromFloat(1.0, "99999999999999.99999999999.99999999999999");
    EXPECT_GT(s.Length(), 0);
    EXPECT_LT(s.Length(), 2000);
    // The point at index 400 shows the minimum integer digits are capped at 400. The total under
    // 2000 shows the fraction counts are capped as well.
    EXPECT_EQ(s.FindChar('.'), 400);
}

// ---- Str: printf -------------------------------------------------------------------------------------

TEST(StrTest, PrintfTable) {
    enum class Colour { kRed = 2 };
    const struct {
        const char* name;
        Str result;
        const char* expected;
    } cases[] = {
        {"positions and hex", Str::Printf("%1s=%0:4h", 171, "id"), "id=00AB"},
        {"percent", Str::Printf("%s and %%", "x"), "x and %"},
        {"cut directive", Str::Printf("ab%0:3", 5), "ab"},
        {"lone percent at the end", Str::Printf("ab%"), "ab"},
        {"no arguments", Str::Printf("plain 100%%"), "plain 100%"},
        {"char", Str::Printf("[%c]", 'q'), "[q]"},
        {"char from int", Str::Printf("[%c]", 65), "[A]"},
        {"int", Str::Printf("%i|%1i", -12, 7), "-12|7"},
        {"upper type letters", Str::Printf("%0I %1S %2H", 3, "s", 255), "3 s FF"},
        {"float default", Str::Printf("%f", 2.5), "2.5"},
        {"float flags", Str::Printf("%0:+1.2f", 3.14159), "+3.14"},
        {"float before int", Str::Printf("%1i %0:.1f", 1.25, 9), "9 1.3"},
        {"same position twice", Str::Printf("%s-%0s", "a"), "a-a"},
        {"hex without flags", Str::Printf("%h", 0xBEEF), "BEEF"},
        {"hex no cut", Str::Printf("%0:2h", 0x12345), "12345"},
        {"hex negative int", Str::Printf("%h", -1), "FFFFFFFF"},
        {"hex 64-bit", Str::Printf("%h", 0x123456789ull), "123456789"},
        {"Str argument", Str::Printf("<%s>", Str("str")), "<str>"},
        {"std::string argument", Str::Printf("<%s>", std::string("std")), "<std>"},
        {"null text", Str::Printf("<%s>", static_cast<const char*>(nullptr)), "<>"},
        {"enum", Str::Printf("%i", Colour::kRed), "2"},
        {"unsigned 64", Str::Printf("%i", 18446744073709551615ull), "18446744073709551615"},
        {"long long", Str::Printf("%i", -9000000000ll), "-9000000000"},
        {"missing argument", Str::Printf("a%3sb", "x"), "ab"},
        {"negative position", Str::Printf("a%-1sb", "x"), "ab"},
        {"unknown type", Str::Printf("a%zb", 1), "ab"},
        // Mismatched types convert where sensible and write nothing otherwise.
        {"s with int", Str::Printf("%s", 42), "42"},
        {"s with double", Str::Printf("%s", 0.5), "0.5"},
        {"i with text", Str::Printf("[%i]", "text"), "[]"},
        {"h with text", Str::Printf("[%0:4h]", "text"), "[]"},
        {"f with text", Str::Printf("[%f]", "text"), "[]"},
        {"c with text", Str::Printf("[%c]", "text"), "[]"},
        {"f with int", Str::Printf("%f", 3), "3"},
        {"i with double", Str::Printf("%i", 3.9), "3"},
        {"i with nan", Str::Printf("[%i]", std::nan("")), "[]"},
        {"h with huge width", Str::Printf("%0:99999999999h", 1).Right(3), "001"},
        {"unused position", Str::Printf("%1s", "skipped", "used"), "used"},
        {"null format", Str::Printf(nullptr), ""},
        {"utf-8 passes through", Str::Printf("caf\xC3\xA9 %s", "\xE2\x82\xAC"), "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name << ": got '" << c.result.c_str() << "'";
    // A width of 99999999999 is capped, so the result stays within 4096 characters.
    EXPECT_LE(Str::Printf("%0:99999999999h", 1).Length(), 4096);
}

// ---- Str: splitting ----------------------------------------------------------------------------------

TEST(StrTest, SplitTokenTable) {
    // With flags 0 the text before the first delimiter stays in the receiver and the text after it
    // is returned. Flag 2 swaps these, and flag 1 reads a doubled delimiter as one literal. Quotes
    // come in open/close pairs and may nest, as with "()". An unclosed quote, or no single
    // delimiter, means no split: the token is empty and the receiver stays as it was.
    const struct {
        const char* input;
        const char* delimiters;
        const char* quotes;
        int flags;
        const char* result;
        const char* rest;
    } cases[] = {
        {"a,b,c", ",", "", 0, "b,c", "a"},
        {"a,b,c", ",", "", 2, "a", "b,c"},
        {"abc", ",", "", 0, "", "abc"},
        {"abc", ",", "", 2, "", "abc"},
        {"a;b,c", ",;", "", 2, "a", "b,c"},
        {",a", ",", "", 2, "", "a"},
        {"a,", ",", "", 2, "a", ""},
        {"\"a,b\",c", ",", "\"\"", 2, "\"a,b\"", "c"},
        {"(a,(b,c)),d", ",", "()", 2, "(a,(b,c))", "d"},
        {"(a,b", ",", "()", 2, "", "(a,b"},
        {"'a,b','c,d'", ",", "''\"\"", 2, "'a,b'", "'c,d'"},
        {"a,,b,c", ",", "", 3, "a,b", "c"},  // doubled delimiter: one literal
        {"a,,b,c", ",", "", 2, "a", ",b,c"},
        {"a,,b", ",", "", 3, "", "a,,b"},  // no split: the receiver stays as it was
        {"x=1", "=", "", 0, "1", "x"},
        {"", ",", "", 2, "", ""},
    };
    for (const auto& c : cases) {
        Str s(c.input);
        const Str token = s.SplitToken(c.delimiters, c.quotes, c.flags);
        EXPECT_EQ(token, c.result) << c.input << " flags " << c.flags;
        EXPECT_EQ(s, c.rest) << c.input << " flags " << c.flags;
    }
}

TEST(StrTest, SplitTokenLoopTakesEveryField) {
    Str line("one two  'three four' five");
    std::string fields;
    for (;;) {
        Str token = line.SplitToken(" ", "''", 2);
        // An empty token with no space left means the last field is still in line. The double
        // space yields one empty field, and the quoted field keeps its quotes.
        if (token.IsEmpty() && !line.Contains(" "))
            break;
        fields += std::string("[") + token.c_str() + "]";
    }
    fields += std::string("[") + line.c_str() + "]";
    EXPECT_EQ(fields, "[one][two][]['three four'][five]");
}

}  // namespace
