// The worked examples of the units and number texts, as one table: each row computes a text and names
// the text it must be. Numbers are compared through FormatNumber with enough digits.
#include <functional>

#include <gtest/gtest.h>

#include "foundation/units/measure_unit.h"
#include "foundation/units/number_format.h"
#include "foundation/units/unit_choice.h"

namespace {

// Holds the label for failure output, a function that computes the text, and the expected text.
// The function defers each call until the test runs.
struct Example {
    const char* what;
    std::function<wxString()> compute;
    const char* expected;
};

// Allows at most six fraction digits with no padding, so 645.16 shows as "645.16" and 25.4 shows
// without trailing zeros; the FormatNumber rows set their own digits.
wxString Number(double value) { return FormatNumber(value, 0, 0, 6); }

// Joins the item texts with commas and no spaces; a choice with no items gives an empty text.
wxString Items(const UnitChoice& choice) {
    wxString text;
    for (const wxString& item : choice.GetItems())
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// Numeric results are compared as text, so a double that differs only past the sixth decimal still
// passes, while unit and byte-size texts are compared exactly.
const Example kExamples[] = {
    {"FormatByteSize(0)", [] { return FormatByteSize(0); }, "0 bytes"},
    {"FormatByteSize(100)", [] { return FormatByteSize(100); }, "100 bytes"},
    {"FormatByteSize(1024)", [] { return FormatByteSize(1024); }, "1 KB"},
    {"FormatByteSize(1536)", [] { return FormatByteSize(1536); }, "1.5 KB"},
    {"FormatNumber(2.5, 0, 0, 2)", [] { return FormatNumber(2.5, 0, 0, 2); }, "2.5"},
    {"FormatNumber(3.0, 0, 0, 2)", [] { return FormatNumber(3.0, 0, 0, 2); }, "3"},
    {"FormatNumber(0.005, 0, 0, 2)", [] { return FormatNumber(0.005, 0, 0, 2); }, "0.01"},
    {"FormatNumber(-0.0000000000001, 0, 0, 2)", [] { return FormatNumber(-0.0000000000001, 0, 0, 2); }, "0"},
    {"FormatNumber(7, 3, 0, 2)", [] { return FormatNumber(7, 3, 0, 2); }, "007"},
    {"FormatNumber(1.5, 0, 2, 4)", [] { return FormatNumber(1.5, 0, 2, 4); }, "1.50"},
    {"FormatNumber(-1.5, 2, 0, 1)", [] { return FormatNumber(-1.5, 2, 0, 1); }, "-01.5"},
    {"ConvertLength(1, inch, mm)", [] { return Number(ConvertLength(1, kUnitInch, kUnitMm)); }, "25.4"},
    {"ConvertLength(72, point, pica)", [] { return Number(ConvertLength(72, kUnitPoint, kUnitPica)); }, "6"},
    {"ConvertLength(10, pixels, inch)", [] { return Number(ConvertLength(10, kUnitPixels, kUnitInch)); }, "0"},
    {"ConvertResolution(254, dpcm, dpi)", [] { return Number(ConvertResolution(254, kUnitDpcm, kUnitDpi)); }, "645.16"},
    {"ConvertResolution(300, dpi, dpi)", [] { return Number(ConvertResolution(300, kUnitDpi, kUnitDpi)); }, "300"},
    {"ConvertResolution(300, mm, dpcm)",
     [] { return FormatNumber(ConvertResolution(300, kUnitMm, kUnitDpcm), 0, 0, 2); }, "118.11"},
    {"EstimateImageBytes(3, 3, 7)", [] { return Number(static_cast<double>(EstimateImageBytes(3, 3, 7))); }, "1"},
    {"EstimateImageBytes(1000, 1000, 27)",
     [] { return Number(static_cast<double>(EstimateImageBytes(1000, 1000, 27))); }, "8000000"},
    {"print-unit choice without percent", [] { return Items(CreatePrintUnitChoice(0)); }, "mm,cm,inch,pica,point"},
    {"GetUnitFromChoice of item 2 of a print-unit choice",
     [] {
         // Item 2 of a print choice is inch, which is already the default, so SetSelection leaves
         // the selection as it is.
         UnitChoice choice = CreatePrintUnitChoice(0);
         choice.SetSelection(2);
         return GetUnitName(GetUnitFromChoice(choice, kKindPrint), true);
     },
     "inch"},
    {"GetUnitName(7, short)", [] { return GetUnitName(kUnitPrintPercent, true); }, "%"},
    {"GetUnitName(7, long)", [] { return GetUnitName(kUnitPrintPercent, false); }, "percent"},
};

// Runs each row's function and reports its label on a mismatch.
TEST(UnitsWorkedExamples, Table) {
    for (const Example& example : kExamples)
        EXPECT_EQ(example.compute(), example.expected) << example.what;
}

}  // namespace
