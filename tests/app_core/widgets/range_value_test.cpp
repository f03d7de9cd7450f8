/*
 * RangeValue keeps a number clamped to a range, steps it, and shows it in a RangeNumberFormat.
 * RangeKeyFor turns a key and its modifiers into an action and a number of steps,
 * RangeNumberCharRefused decides which typed characters a number field drops, and ParseRangeNumber
 * reads text written with a point or a comma. PressKey combines RangeKeyFor and RangeValue as a
 * field would.
 */
#include "app/core/widgets/range_value.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "foundation/units/german_numeric_locale.h"

namespace {

// The format cases show the fields to be the fewest integer digits, the fewest decimals and the
// most decimals: 1.5 shows as "1.50", 1.23456 as "1.2346" and 7 with three digits as "007".
constexpr RangeNumberFormat kTwoToFourDecimals{0, 2, 4};

// Set is called after construction, so a value outside min and max is clamped at once.
RangeValue Field(double value, double min, double max, double step) {
    RangeValue field(min, max, step, kTwoToFourDecimals);
    field.Set(value);
    return field;
}

// Applies a key as the field does: true when it changed the value.
bool PressKey(RangeValue& field, int keyCode, int modifiers = 0) {
    const RangeKey key = RangeKeyFor(keyCode, modifiers);
    // Only a step action reaches the field, because && stops other keys; Set reports whether the
    // value actually changed.
    return key.action == RangeKeyAction::kStep && field.Set(field.Stepped(key.steps));
}

}  // namespace

TEST(RangeValueTest, ClampsAndAnnouncesOnlyChanges) {
    // 4.95 + 0.1 is 5.05, clamped to 5.0; the second press would give 5.1, clamped to 5.0 again,
    // which changes nothing.
    RangeValue field = Field(4.95, 0.0, 5.0, 0.1);
    EXPECT_TRUE(PressKey(field, WXK_UP));
    EXPECT_EQ(field.Get(), 5.0);
    EXPECT_FALSE(PressKey(field, WXK_UP)) << "a clamped step that changes nothing is no change";
    EXPECT_EQ(field.Get(), 5.0);
    EXPECT_FALSE(field.Set(5.0));
    EXPECT_TRUE(field.Set(-3.0));
    EXPECT_EQ(field.Get(), 0.0);
    EXPECT_TRUE(field.Set(500.0));
    EXPECT_EQ(field.Get(), 5.0);
}

TEST(RangeValueTest, CrossedBoundsGiveTheMaximum) {
    // With min above max the maximum wins, both for the stored value and for any clamp.
    RangeValue field = Field(7.0, 10.0, 2.0, 1.0);
    EXPECT_EQ(field.Get(), 2.0);
    EXPECT_EQ(field.Clamp(-100.0), 2.0);
}

// SetRange alone leaves 8 outside the new range; only the next Set clamps it to 5.
TEST(RangeValueTest, NewRangeDoesNotClampTheStoredValue) {
    RangeValue field = Field(8.0, 0.0, 10.0, 1.0);
    field.SetRange(0.0, 5.0);
    EXPECT_EQ(field.Get(), 8.0);
    EXPECT_TRUE(field.Set(field.Get()));
    EXPECT_EQ(field.Get(), 5.0);
}

// The cases fit a step of 1 for Up and Down and 10 for Page Up and Page Down, multiplied by 2 with
// Shift, 10 with Control and 100 with Alt: all three on Up make 2000, and on Page Down 20 000,
// clamped at 0. Left, Home and digits leave the value unchanged.
TEST(RangeValueTest, KeysAndModifiersMoveByTheirSteps) {
    const struct {
        int keyCode;
        int modifiers;
        double expected;  // from 5000 with step 1
    } cases[] = {
        {WXK_UP, 0, 5001},
        {WXK_DOWN, 0, 4999},
        {WXK_UP, wxMOD_SHIFT, 5002},
        {WXK_UP, wxMOD_CONTROL, 5010},
        {WXK_UP, wxMOD_SHIFT | wxMOD_CONTROL, 5020},
        {WXK_DOWN, wxMOD_CONTROL | wxMOD_ALT, 4000},
        {WXK_PAGEUP, 0, 5010},
        {WXK_PAGEDOWN, wxMOD_SHIFT, 4980},
        {WXK_PAGEUP, wxMOD_ALT, 6000},
        {WXK_UP, wxMOD_SHIFT | wxMOD_CONTROL | wxMOD_ALT, 7000},
        {WXK_PAGEDOWN, wxMOD_SHIFT | wxMOD_CONTROL | wxMOD_ALT, 0},
        {WXK_LEFT, wxMOD_CONTROL, 5000},
        {WXK_HOME, 0, 5000},
        {'5', 0, 5000},
    };
    for (const auto& c : cases) {
        RangeValue field = Field(5000.0, 0.0, 100000.0, 1.0);
        PressKey(field, c.keyCode, c.modifiers);
        EXPECT_EQ(field.Get(), c.expected) << "key " << c.keyCode << " modifiers " << c.modifiers;
    }
}

// passedOn tells whether the key also goes on to the text control; Space neither steps nor passes
// on, and Escape restores the text. Each key is checked with and without Shift, and Shift must
// change neither answer.
TEST(RangeValueTest, KeysThatReachTheTextControl) {
    const struct {
        int keyCode;
        RangeKeyAction action;
        bool passedOn;
    } cases[] = {
        {WXK_PAGEUP, RangeKeyAction::kStep, false},
        {WXK_PAGEDOWN, RangeKeyAction::kStep, false},
        {WXK_UP, RangeKeyAction::kStep, false},
        {WXK_DOWN, RangeKeyAction::kStep, false},
        {WXK_ESCAPE, RangeKeyAction::kRestoreText, true},
        {WXK_TAB, RangeKeyAction::kNone, true},
        {WXK_SPACE, RangeKeyAction::kNone, false},
        {WXK_LEFT, RangeKeyAction::kNone, true},
        {WXK_RIGHT, RangeKeyAction::kNone, true},
        {WXK_HOME, RangeKeyAction::kNone, true},
        {WXK_END, RangeKeyAction::kNone, true},
        {WXK_BACK, RangeKeyAction::kNone, true},
        {'7', RangeKeyAction::kNone, true},
        {',', RangeKeyAction::kNone, true},
    };
    for (const auto& c : cases) {
        for (int modifiers : {0, int(wxMOD_SHIFT)}) {
            const RangeKey key = RangeKeyFor(c.keyCode, modifiers);
            EXPECT_EQ(key.action, c.action) << "key " << c.keyCode;
            EXPECT_EQ(key.passedOn, c.passedOn) << "key " << c.keyCode;
        }
    }
}

// A number-only field refuses typed letters, but keys with Alt, Control or Meta reach the window's menu
// mnemonics and shortcuts whatever the letter, as do the keys that type nothing.
TEST(RangeValueTest, NumberFieldsRefuseTypedLettersOnly) {
    const struct {
        int character;
        bool refused;
    } typed[] = {
        {'0', false},     {'9', false},        {'.', false},        {',', false},        {'+', false},
        {'-', false},     {'e', false},        {'E', false},        {WXK_NONE, false},   {WXK_BACK, false},
        {WXK_TAB, false}, {WXK_RETURN, false}, {WXK_ESCAPE, false}, {WXK_DELETE, false}, {'a', true},
        {'F', true},      {'x', true},         {' ', true},         {'/', true},         {'%', true},
        {0xE4, true},     {0x12E, true},  // its low byte is a point
    };
    // With no modifier, and with Shift alone, the table decides; Alt, Control, Meta, and Alt with
    // Shift never refuse a character.
    for (const auto& c : typed) {
        EXPECT_EQ(RangeNumberCharRefused(c.character, 0), c.refused) << "character " << c.character;
        EXPECT_EQ(RangeNumberCharRefused(c.character, wxMOD_SHIFT), c.refused) << "Shift+" << c.character;
        for (int modifiers : {int(wxMOD_ALT), int(wxMOD_CONTROL), int(wxMOD_META), int(wxMOD_ALT | wxMOD_SHIFT)})
            EXPECT_FALSE(RangeNumberCharRefused(c.character, modifiers)) << modifiers << "+" << c.character;
    }
}

// One separator, point or comma, is accepted; trailing text, empty text, two separators,
// not-a-number, infinity and a value past the range of double (1e999) give no number.
TEST(RangeValueTest, ParsesPointsAndCommas) {
    const struct {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"2.5", 2.5}, {"2,5", 2.5}, {"-0,25", -0.25}, {"100", 100.0},    {"1e2", 100.0},
        {"2.5x", {}}, {"", {}},     {"x", {}},        {"2,5,1", {}},     {"1.5,5", {}},
        {"nan", {}},  {"NaN", {}},  {"inf", {}},      {"-Infinity", {}}, {"1e999", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRangeNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(RangeValueTest, ParsesPointsAndCommasUnderAGermanLocale) {
    GermanNumericLocale german;
    if (!german.IsActive())
        SKIP_OR_FAIL_WITHOUT_LOCALE("German");
    // Both separators still parse while the German numeric locale is active.
    EXPECT_EQ(ParseRangeNumber("2,5"), 2.5);
    EXPECT_EQ(ParseRangeNumber("2.5"), 2.5);
    EXPECT_EQ(ParseRangeNumber("2.5x"), std::nullopt);
    RangeValue field = Field(1.0, 0.0, 5.0, 0.1);
    EXPECT_EQ(field.Text(), "1.00") << "shown with a point whatever the locale";
}

TEST(RangeValueTest, ShowsTheValueInItsFormat) {
    const struct {
        double value;
        RangeNumberFormat format;
        const char* expected;
    } cases[] = {
        {1.5, {0, 2, 4}, "1.50"}, {1.23456, {0, 2, 4}, "1.2346"}, {5.0, {0, 2, 4}, "5.00"},
        {37.0, {0, 0, 4}, "37"},  {7.0, {3, 0, 2}, "007"},        {2.125, {0, 0, 2}, "2.13"},
    };
    for (const auto& c : cases) {
        // A range of 0 to 1000 with step 1 leaves every case's value unclamped. 2.125 is exact in
        // binary, so "2.13" shows a tie rounded up, not to even.
        RangeValue field(0.0, 1000.0, 1.0, c.format);
        field.Set(c.value);
        EXPECT_EQ(field.Text(), c.expected) << c.value;
    }
}
