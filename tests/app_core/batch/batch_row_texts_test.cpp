/*
 * Checks the texts of one entry's row in the batch list: the method with its settings in effect,
 * the resize summary, and the input and output sizes. It also checks two helpers that size the
 * list's columns and fit a file name into a column. Entries come from the shared batch fixture,
 * each one a small image file resized with the Lanczos method.
 */
#include "app/core/batch/batch_row_texts.h"

#include <gtest/gtest.h>

#include "tests/app_core/batch/batch_core_test.h"

namespace {

class BatchRowTextsTest : public BatchCoreTest {};

// Copies each value of the named preset into the method, and reports a test failure when the
// method has no preset of that name.
void ApplyPreset(ResizeMethod& method, const char* presetName) {
    for (const auto& preset : ResizeMethod::GetPresets(method.GetMethodIndex())) {
        if (preset->GetName() != presetName)
            continue;
        for (std::uint32_t i = 0; i < preset->GetValueCount(); ++i)
            method.SetValue(i, *preset->GetValueAt(i));
        return;
    }
    ADD_FAILURE() << "no preset " << presetName;
}

TEST_F(BatchRowTextsTest, MethodTextListsTheSettingsInEffect) {
    ImageDoc& doc = AddEntry("a.tga");
    ApplyPreset(*doc.GetMethod(), "With Unsharp masking");
    // The text lists shortened setting keys with their values, and the two presets give different
    // lists.
    EXPECT_EQ(GetMethodText(doc), "Lanczos(in:1, ra:2.5)");
    ApplyPreset(*doc.GetMethod(), "Without Unsharp masking");
    EXPECT_EQ(GetMethodText(doc), "Lanczos(nousm:Yes)");
}

TEST_F(BatchRowTextsTest, ResizeInfoShowsTheSetSlotsAndTheAspect) {
    struct Case {
        const char* name;
        std::function<void(ImageDoc&)> setUp;
        const char* expected;
    };
    const Case cases[] = {
        {"new entry: width in percent, aspect kept", [](ImageDoc&) {}, "PiW: 100 %, AR: X"},
        {"width 200 %", [](ImageDoc& doc) { doc.SetWidth(200, kUnitPercent); }, "PiW: 200 %, AR: X"},
        {"vertical resolution only gives Res", [](ImageDoc& doc) { doc.SetSize(kSlotYResolution, 150, kUnitDpi); },
         "PiW: 100 %, Res: 150 dpi, AR: X"},
        {"horizontal resolution wins",
         [](ImageDoc& doc) {
             doc.SetSize(kSlotYResolution, 150, kUnitDpi);
             // Set after the vertical one, the horizontal resolution is the one shown.
             doc.SetSize(kSlotXResolution, 72.5, kUnitDpi);
         },
         "PiW: 100 %, Res: 72.5 dpi, AR: X"},
        {"both sides, aspect off",
         [](ImageDoc& doc) {
             // With both sides set, width and height are listed separately and the aspect shows
             // Off.
             doc.SetSizeMode(kSizeModeBoth);
             doc.SetWidth(30, kUnitPixels);
             doc.SetHeight(40, kUnitPixels);
             doc.SetPrintWidth(2.54, kUnitCm);
         },
         "PiW: 30 pixels, PiH: 40 pixels, PrW: 2.54 cm, AR: Off"},
    };
    // Each case adds a fresh entry, so one case's setup does not reach the next.
    for (const Case& c : cases) {
        ImageDoc& doc = AddEntry("b.tga");
        c.setUp(doc);
        EXPECT_EQ(GetResizeInfoText(doc).utf8_string(), c.expected) << c.name;
    }
}

TEST_F(BatchRowTextsTest, SizeTextsOfInputAndOutput) {
    ImageDoc& doc = AddEntry("c.tga", 16, 12);
    EXPECT_EQ(GetInputSizeText(doc), "16 x 12 @ 96 DPI");
    doc.SetWidth(200, kUnitPercent);
    // 200% of 16x12 gives 32x24; at 96 DPI, 32/96 and 24/96 print as 0.3333 and 0.25.
    EXPECT_EQ(GetOutputSizeText(doc), "32 x 24 (0.3333 x 0.25 @ 96 DPI)");
}

TEST(StartingColumnWidths, AnEqualShareButNeverNarrowerThanTheHeader) {
    const struct {
        int listWidth;
        std::vector<int> headers;
        std::vector<int> widths;
    } cases[] = {
        {1000, {80, 90, 150, 140, 90}, {200, 200, 200, 200, 200}},
        {600, {80, 110, 230, 190, 110}, {120, 120, 230, 190, 120}},
        {0, {10, 20}, {10, 20}},
        {500, {}, {}},
    };
    // Each column gets an equal share of the list width, but no less than its header. For example,
    // 600 over five columns gives 120, while headers of 230 and 190 keep their width. A zero-width
    // list gives the header widths, and no headers give no columns.
    for (const auto& c : cases)
        EXPECT_EQ(StartingColumnWidths(c.listWidth, c.headers), c.widths) << c.listWidth;
}

TEST(FileNameFitWidth, KeepsAMarginAndAtLeastOnePixel) {
    // Eight pixels are taken off as a margin, and the result never falls below 1: 9, 8 and 0 all
    // give 1.
    EXPECT_EQ(FileNameFitWidth(100), 92);
    EXPECT_EQ(FileNameFitWidth(9), 1);
    EXPECT_EQ(FileNameFitWidth(8), 1);
    EXPECT_EQ(FileNameFitWidth(0), 1);
}

}  // namespace
