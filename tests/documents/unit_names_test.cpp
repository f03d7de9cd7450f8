/*
 * Checks how texts become a number and a measure unit, or a unit alone, under a dimension kind
 * that picks the default unit and which percent a "%" means. One shared checker runs a table of
 * cases, first as is and again while a German interface and a German numeric locale are in force,
 * and both runs must give the same results. Further tests cover preset names that give a page or
 * video size, resolution texts, and unit names that follow the interface language at each call.
 */
#include "documents/unit_names.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/documents/german_interface.h"
#include "tests/foundation/units/german_numeric_locale.h"

namespace {

// One case: the text, the kind it is read under, the expected return code (0 for success), and the
// value and unit, which are compared only when that code is 0.
struct ParseCase {
    const char* text;
    DimensionKind kind;
    int result;
    double value;
    MeasureUnit unit;
};

void ExpectParses(const ParseCase& c) {
    SCOPED_TRACE(c.text);
    // These start values match no successful case, so a parse that returned 0 without writing its
    // outputs would fail.
    double value = -7;
    MeasureUnit unit = kUnitNotSet;
    ASSERT_EQ(ParseNumberWithUnit(c.text, value, unit, c.kind), c.result);
    if (c.result == 0) {
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(unit, c.unit);
    }
}

// From the rows: a bare number takes the kind's default unit (300 under kKindPixel is pixels,
// under kKindPrint inches). Zero, negatives, inf and nan give kParseNoNumber. A number too large
// for a double gives kParseOutOfRange, but kParseNoNumber with a minus sign. Trailing text that is
// not a known unit gives kParseUnknownUnit.
const ParseCase kNumberCases[] = {
    {"12.5cm", kKindPrint, 0, 12.5, kUnitCm},
    {" 12.5 cm ", kKindPrint, 0, 12.5, kUnitCm},
    {"50%", kKindPrint, 0, 50, kUnitPrintPercent},
    {"50%", kKindPixel, 0, 50, kUnitPercent},
    {"50 %", kKindPixel, 0, 50, kUnitPercent},
    {"1024pixels", kKindPixel, 0, 1024, kUnitPixels},
    {"300", kKindPixel, 0, 300, kUnitPixels},
    {"300", kKindPrint, 0, 300, kUnitInch},
    {"3 inch", kKindPixel, 0, 3, kUnitInch},
    {"10.5 pica", kKindPrint, 0, 10.5, kUnitPica},
    {"7 points", kKindPrint, kParseUnknownUnit, 0, kUnitNotSet},  // longer than "point"
    {"A4", kKindPrint, 0, 210, kUnitMm},
    {"us letter", kKindPrint, 0, 8.5, kUnitInch},
    {"NTSC", kKindPixel, 0, 352, kUnitPixels},
    {"original size", kKindPixel, 0, 100, kUnitPercent},
    {"original size", kKindPrint, 0, 100, kUnitPrintPercent},
    {"0 mm", kKindPrint, kParseNoNumber, 0, kUnitNotSet},
    {"0", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
    {"-5cm", kKindPrint, kParseNoNumber, 0, kUnitNotSet},
    {"abc", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
    {"", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
    {"inf", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
    {"nan", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
    // A number keeps its exponent and is followed by a unit that is known, or by nothing.
    {"2e3", kKindPixel, 0, 2000, kUnitPixels},
    {"2e3pixels", kKindPixel, 0, 2000, kUnitPixels},
    {"1.5e1mm", kKindPixel, 0, 15, kUnitMm},
    {"1.5E+1 cm", kKindPrint, 0, 15, kUnitCm},
    {"25e-1inch", kKindPrint, 0, 2.5, kUnitInch},
    {"1e2%", kKindPixel, 0, 100, kUnitPercent},
    {"5e2 pr%", kKindPixel, 0, 500, kUnitPrintPercent},
    {"1e6cm", kKindPrint, 0, 1e6, kUnitCm},
    {"1e300cm", kKindPrint, 0, 1e300, kUnitCm},  // a number; the save refuses the size it makes
    {".5", kKindPixel, 0, 0.5, kUnitPixels},
    {"+3", kKindPixel, 0, 3, kUnitPixels},
    {"1 000", kKindPixel, 0, 1000, kUnitPixels},  // no letters: its digits, as always
    {"2e3px", kKindPixel, kParseUnknownUnit, 0, kUnitNotSet},
    {"3x4", kKindPixel, kParseUnknownUnit, 0, kUnitNotSet},
    {"0x10", kKindPixel, kParseUnknownUnit, 0, kUnitNotSet},
    {"5e", kKindPixel, kParseUnknownUnit, 0, kUnitNotSet},
    {"12,5cm", kKindPrint, kParseUnknownUnit, 0, kUnitNotSet},  // a decimal comma is not a C-locale number
    {"1 000 mm", kKindPrint, kParseUnknownUnit, 0, kUnitNotSet},
    {"1e999", kKindPixel, kParseOutOfRange, 0, kUnitNotSet},
    {"1e999cm", kKindPrint, kParseOutOfRange, 0, kUnitNotSet},
    {"-1e999", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
    {"-0.5e1mm", kKindPrint, kParseNoNumber, 0, kUnitNotSet},
    {"e3", kKindPixel, kParseNoNumber, 0, kUnitNotSet},
};

}  // namespace

// Matching is case-sensitive and takes the text as the start of a name, so "pi" gives pixels while
// "pic" is needed for pica. A text that matches nothing, or is empty, falls back to the kind's
// default: pixels for kKindNone and kKindPixel, inches for kKindPrint, dpi for kKindResolution,
// which does not take "mm".
TEST(UnitNames, UnitTextsNameUnitsByTheirStart) {
    const std::tuple<const char*, DimensionKind, MeasureUnit> cases[] = {
        {"", kKindNone, kUnitPixels},
        {"m", kKindNone, kUnitMm},
        {"pi", kKindNone, kUnitPixels},
        {"pic", kKindNone, kUnitPica},
        {"pr", kKindNone, kUnitPrintPercent},
        {"dpc", kKindNone, kUnitDpcm},
        {"dpi", kKindNone, kUnitDpi},  // the start of "dpinch"
        {"dotsperinch", kKindNone, kUnitDpi},
        {"%", kKindNone, kUnitPercent},
        {"MM", kKindPrint, kUnitInch},  // case counts: nothing matched
        {"mm", kKindPrint, kUnitMm},
        {"pixel", kKindPrint, kUnitInch},
        {"%", kKindPrint, kUnitPrintPercent},
        {"dpcm", kKindPrint, kUnitDpcm},
        {"mm", kKindResolution, kUnitDpi},
        {"dpcm", kKindResolution, kUnitDpcm},
        {"centimeters", kKindPixel, kUnitPixels},  // longer than every name
        {"dots per inch", kKindNone, kUnitDpi},  // the long name
    };
    for (const auto& [text, kind, unit] : cases)
        EXPECT_EQ(ParseUnitName(text, kind), unit) << text << " kind " << kind;
}

TEST(UnitNames, NumbersWithUnitsAndPresetNames) {
    for (const ParseCase& c : kNumberCases)
        ExpectParses(c);
}

// Without a side, A4 gives its 210 mm width, as in the table; kHeight gives the 297 mm side in the
// same unit.
TEST(UnitNames, APresetNameGivesTheAskedSide) {
    double value = 0;
    MeasureUnit unit = kUnitNotSet;
    ASSERT_EQ(ParseNumberWithUnit("A4", value, unit, kKindPrint, PresetSide::kHeight), 0);
    EXPECT_EQ(value, 297);
    EXPECT_EQ(unit, kUnitMm);
}

// A percent read as a resolution becomes kUnitResolutionPercent, not either size percent; a bare
// number comes back as kUnitPixels; a unit with no number is rejected.
TEST(UnitNames, Resolutions) {
    double value = 0;
    MeasureUnit unit = kUnitNotSet;
    ASSERT_EQ(ParseResolutionWithUnit("300 dpcm", value, unit, kKindNone), 0);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(unit, kUnitDpcm);
    ASSERT_EQ(ParseResolutionWithUnit("150%", value, unit, kKindNone), 0);
    EXPECT_EQ(value, 150);
    EXPECT_EQ(unit, kUnitResolutionPercent);
    ASSERT_EQ(ParseResolutionWithUnit("72", value, unit, kKindNone), 0);
    EXPECT_EQ(unit, kUnitPixels);  // read as dpi by the size model
    EXPECT_EQ(ParseResolutionWithUnit("dpi", value, unit, kKindNone), kParseNoNumber);
}

// The guards switch language and numeric locale while they live, yet every table row must parse as
// before: numbers are still read the C-locale way, so "12,5cm" still fails.
TEST(UnitNames, ParseTheSameInAnotherLanguageAndLocale) {
    const GermanInterface german;
    const GermanNumericLocale locale;
    for (const ParseCase& c : kNumberCases)
        ExpectParses(c);
    // The German names of presets, and the German unit names they come with.
    double value = 0;
    MeasureUnit unit = kUnitNotSet;
    ASSERT_EQ(ParseNumberWithUnit(Translate("US Letter"), value, unit, kKindPrint), 0);
    EXPECT_EQ(value, 8.5);
    EXPECT_EQ(unit, kUnitInch);
    ASSERT_EQ(ParseNumberWithUnit(Translate("Original Size"), value, unit, kKindPixel), 0);
    EXPECT_EQ(unit, kUnitPercent);
}

// The names are those of the language in force at each call: a German name stops being one once the
// interface is English again, and is one again in German.
TEST(UnitNames, NamesFollowTheInterfaceLanguage) {
    double value = 0;
    MeasureUnit unit = kUnitNotSet;
    wxString inch;
    wxString letter;
    {
        const GermanInterface german;
        inch = GetUnitName(kUnitInch, false);
        letter = Translate("US Letter");
        EXPECT_EQ(ParseUnitName(inch, kKindNone), kUnitInch);
        EXPECT_EQ(ParseNumberWithUnit(letter, value, unit, kKindPrint), 0);
    }
    // Unless the English name differs, the checks below cannot tell the two languages apart.
    ASSERT_NE(inch, GetUnitName(kUnitInch, false)) << "German and English name inches alike";
    // Once the German guard is gone, its inch name matches nothing and falls back to pixels.
    EXPECT_EQ(ParseUnitName(inch, kKindNone), kUnitPixels);
    const GermanInterface german;
    EXPECT_EQ(ParseUnitName(inch, kKindNone), kUnitInch);
}
