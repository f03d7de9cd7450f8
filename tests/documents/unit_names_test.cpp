#include "documents/unit_names.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/documents/german_interface.h"
#include "tests/foundation/units/german_numeric_locale.h"

namespace {

struct ParseCase {
    const char* text;
    DimensionKind kind;
    int result;
    double value;
    MeasureUnit unit;
};

void ExpectParses(const ParseCase& c) {
    SCOPED_TRACE(c.text);
    double value = -7;
    MeasureUnit unit = UnitNotSet;
    ASSERT_EQ(ParseNumberWithUnit(c.text, value, unit, c.kind), c.result);
    if (c.result == 0) {
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(unit, c.unit);
    }
}

const ParseCase kNumberCases[] = {
    {"12.5cm", KindPrint, 0, 12.5, UnitCm},
    {" 12.5 cm ", KindPrint, 0, 12.5, UnitCm},
    {"50%", KindPrint, 0, 50, UnitPrintPercent},
    {"50%", KindPixel, 0, 50, UnitPercent},
    {"50 %", KindPixel, 0, 50, UnitPercent},
    {"1024pixels", KindPixel, 0, 1024, UnitPixels},
    {"300", KindPixel, 0, 300, UnitPixels},
    {"300", KindPrint, 0, 300, UnitInch},
    {"3 inch", KindPixel, 0, 3, UnitInch},
    {"10.5 pica", KindPrint, 0, 10.5, UnitPica},
    {"7 points", KindPrint, 0, 7, UnitInch},  // longer than "point": nothing matched
    {"A4", KindPrint, 0, 210, UnitMm},
    {"us letter", KindPrint, 0, 8.5, UnitInch},
    {"NTSC", KindPixel, 0, 352, UnitPixels},
    {"original size", KindPixel, 0, 100, UnitPercent},
    {"original size", KindPrint, 0, 100, UnitPrintPercent},
    {"0 mm", KindPrint, kParseNoNumber, 0, UnitNotSet},
    {"0", KindPixel, kParseNoNumber, 0, UnitNotSet},
    {"-5cm", KindPrint, kParseNoNumber, 0, UnitNotSet},
    {"abc", KindPixel, kParseNoNumber, 0, UnitNotSet},
    {"", KindPixel, kParseNoNumber, 0, UnitNotSet},
    {"inf", KindPixel, kParseNoNumber, 0, UnitNotSet},
    {"nan", KindPixel, kParseNoNumber, 0, UnitNotSet},
};

}  // namespace

TEST(UnitNames, UnitTextsNameUnitsByTheirStart) {
    const std::tuple<const char*, DimensionKind, MeasureUnit> cases[] = {
        {"", KindNone, UnitPixels},
        {"m", KindNone, UnitMm},
        {"pi", KindNone, UnitPixels},
        {"pic", KindNone, UnitPica},
        {"pr", KindNone, UnitPrintPercent},
        {"dpc", KindNone, UnitDpcm},
        {"dpi", KindNone, UnitDpi},  // the start of "dpinch"
        {"dotsperinch", KindNone, UnitDpi},
        {"%", KindNone, UnitPercent},
        {"MM", KindPrint, UnitInch},  // case counts: nothing matched
        {"mm", KindPrint, UnitMm},
        {"pixel", KindPrint, UnitInch},
        {"%", KindPrint, UnitPrintPercent},
        {"dpcm", KindPrint, UnitDpcm},
        {"mm", KindResolution, UnitDpi},
        {"dpcm", KindResolution, UnitDpcm},
        {"centimeters", KindPixel, UnitPixels},  // longer than every name
        {"dots per inch", KindNone, UnitDpi},  // the long name
    };
    for (const auto& [text, kind, unit] : cases)
        EXPECT_EQ(ParseUnitName(text, kind), unit) << text << " kind " << kind;
}

TEST(UnitNames, NumbersWithUnitsAndPresetNames) {
    for (const ParseCase& c : kNumberCases)
        ExpectParses(c);
}

TEST(UnitNames, APresetNameGivesTheAskedSide) {
    double value = 0;
    MeasureUnit unit = UnitNotSet;
    ASSERT_EQ(ParseNumberWithUnit("A4", value, unit, KindPrint, PresetSide::Height), 0);
    EXPECT_EQ(value, 297);
    EXPECT_EQ(unit, UnitMm);
}

TEST(UnitNames, Resolutions) {
    double value = 0;
    MeasureUnit unit = UnitNotSet;
    ASSERT_EQ(ParseResolutionWithUnit("300 dpcm", value, unit, KindNone), 0);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(unit, UnitDpcm);
    ASSERT_EQ(ParseResolutionWithUnit("150%", value, unit, KindNone), 0);
    EXPECT_EQ(value, 150);
    EXPECT_EQ(unit, UnitResolutionPercent);
    ASSERT_EQ(ParseResolutionWithUnit("72", value, unit, KindNone), 0);
    EXPECT_EQ(unit, UnitPixels);  // read as dpi by the size model
    EXPECT_EQ(ParseResolutionWithUnit("dpi", value, unit, KindNone), kParseNoNumber);
}

TEST(UnitNames, ParseTheSameInAnotherLanguageAndLocale) {
    const GermanInterface german;
    const GermanNumericLocale locale;
    for (const ParseCase& c : kNumberCases)
        ExpectParses(c);
    // The German names of presets, and the German unit names they come with.
    double value = 0;
    MeasureUnit unit = UnitNotSet;
    ASSERT_EQ(ParseNumberWithUnit(Translate("US Letter"), value, unit, KindPrint), 0);
    EXPECT_EQ(value, 8.5);
    EXPECT_EQ(unit, UnitInch);
    ASSERT_EQ(ParseNumberWithUnit(Translate("Original Size"), value, unit, KindPixel), 0);
    EXPECT_EQ(unit, UnitPercent);
    // A decimal comma is not a C-locale number.
    EXPECT_EQ(ParseNumberWithUnit("12,5cm", value, unit, KindPrint), kParseNoNumber);
}

// The names are those of the language in force at each call: a German name stops being one once the
// interface is English again, and is one again in German.
TEST(UnitNames, NamesFollowTheInterfaceLanguage) {
    double value = 0;
    MeasureUnit unit = UnitNotSet;
    wxString inch;
    wxString letter;
    {
        const GermanInterface german;
        inch = GetUnitName(UnitInch, false);
        letter = Translate("US Letter");
        EXPECT_EQ(ParseUnitName(inch, KindNone), UnitInch);
        EXPECT_EQ(ParseNumberWithUnit(letter, value, unit, KindPrint), 0);
    }
    ASSERT_NE(inch, GetUnitName(UnitInch, false)) << "German and English name inches alike";
    EXPECT_EQ(ParseUnitName(inch, KindNone), UnitPixels);
    const GermanInterface german;
    EXPECT_EQ(ParseUnitName(inch, KindNone), UnitInch);
}
