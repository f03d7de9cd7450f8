// The "New size" panel's logic over real documents: what it shows for one or several selected documents and
// how each kind of edit reaches them.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <wx/cmdproc.h>

#include "app/core/size/output_size_model.h"
#include "documents/size_presets.h"
#include "documents/view_update_hint.h"
#include "support/app_core/panel_batch.h"

namespace {

// Drives OutputSizeModel against real image documents from the PanelModelTest batch, checking what
// the new-size panel shows for one or several selected documents and how field, unit, aspect and
// preset edits are written into each document. The fixture wires the model to its own view and
// sends every hint that view receives back into HandleUpdate. An edit's broadcast therefore
// returns as the model's own refresh. Tests usually select documents, call Update to fill the
// fields, then edit and read documents and fields back. RecordingUnits keeps the units the model
// reports to the application.
class OutputSizeModelTest : public PanelModelTest {
protected:
    void SetUp() override {
        PanelModelTest::SetUp();
        m_model = std::make_unique<OutputSizeModel>(OwnView(), &m_units);
        OwnView().forward = [this](const wxObject* hint) { m_model->HandleUpdate(hint); };
    }
    void TearDown() override {
        // The forwarding lambda captures this and calls the model, so it is cleared before the
        // model is destroyed; otherwise a hint during teardown would reach a freed model.
        OwnView().forward = nullptr;
        m_model.reset();
        PanelModelTest::TearDown();
    }

    // The value a field shows, or NaN when it is empty.
    double Shown(SizeControl field) const {
        const SizeFieldShown& shown = m_model->GetField(field);
        // Mixed means the selected documents disagree, which the panel shows as an empty field.
        // NaN lets the tests tell that apart from any number.
        return shown.mixed ? std::numeric_limits<double>::quiet_NaN() : shown.value;
    }

    RecordingUnits m_units;
    std::unique_ptr<OutputSizeModel> m_model;
};

TEST_F(OutputSizeModelTest, TwoDifferentWidthsShowEmptyAndTypingSetsBoth) {
    ImageDoc& a = AddGreyImage("a.tga", 1000, 500);
    ImageDoc& b = AddGreyImage("b.tga", 1000, 500);
    a.SetWidth(800, kUnitPixels);
    b.SetWidth(1024, kUnitPixels);
    Select({&a, &b});
    m_model->Update(kSizeNoControl);
    EXPECT_TRUE(std::isnan(Shown(kSizeWidthField)));
    // The aspect is kept on both 1000 x 500 images, so heights follow widths: 800 gives 400 and
    // 1024 gives 512, which also differ.
    EXPECT_TRUE(std::isnan(Shown(kSizeHeightField)));  // 400 and 512
    EXPECT_EQ(m_model->GetAspect(), kAspectChecked);

    // With the heights requested alike, the height shows their common value.
    for (ImageDoc* doc : {&a, &b}) {
        // kSizeModeBoth frees the height from the width, so the aspect reads unchecked once both
        // documents are in that mode.
        doc->SetSizeMode(kSizeModeBoth);
        doc->SetHeight(300, kUnitPixels);
    }
    m_model->Update(kSizeNoControl);
    EXPECT_TRUE(std::isnan(Shown(kSizeWidthField)));
    EXPECT_EQ(Shown(kSizeHeightField), 300);
    EXPECT_EQ(m_model->GetAspect(), kAspectUnchecked);

    // Typing into a mixed field writes the same pixel value into every selected document and marks
    // the batch modified.
    m_model->EditField(kSizeWidthField, 640);
    for (ImageDoc* doc : {&a, &b}) {
        EXPECT_EQ(doc->GetSizeValue(kSlotWidth), 640);
        EXPECT_EQ(doc->GetSizeUnit(kSlotWidth), kUnitPixels);
        EXPECT_EQ(doc->GetSizeValue(kSlotHeight), 300);  // the aspect is free: the height stays
    }
    EXPECT_EQ(Shown(kSizeWidthField), 640);
    EXPECT_TRUE(Batch().IsModified());
}

TEST_F(OutputSizeModelTest, AnEditTellsEveryViewWhichControlItCameFrom) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 500);
    doc.SetWidth(500, kUnitPixels);
    Select({&doc});
    // The model sends this token with edits from the width field, and other views receive it as
    // the hint's value.
    m_model->SetControlToken(kSizeWidthField, 0x1234);
    m_model->Update(kSizeNoControl);
    m_model->EditField(kSizeWidthField, 640);
    ASSERT_EQ(OtherView().updates.size(), 1u);
    EXPECT_EQ(OtherView().updates[0].type, kHintOutputSize);
    EXPECT_EQ(OtherView().updates[0].value, 0x1234u);
    // A width of 640 keeps the 1000 x 500 aspect, so the height becomes 320.
    EXPECT_EQ(Shown(kSizeHeightField), 320);  // the update after the edit recomputed the other fields
}

TEST_F(OutputSizeModelTest, TheFieldBeingTypedIntoIsNotRewritten) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 500);
    Select({&doc});
    m_model->Update(kSizeNoControl);
    m_model->EditField(kSizeWidthField, 640);
    doc.SetWidth(700, kUnitPixels);  // what a later computation might make of it
    // The hint's value names the width field (its number plus one), so the model treats the hint
    // as coming from that field. The field keeps showing 640 although the document now holds 700.
    ViewUpdateHint hint(kHintOutputSize, kSizeWidthField + 1);
    m_model->HandleUpdate(&hint);
    EXPECT_EQ(Shown(kSizeWidthField), 640);
    m_model->HandleUpdate(nullptr);
    EXPECT_EQ(Shown(kSizeWidthField), 700);
}

TEST_F(OutputSizeModelTest, PixelsToPercentReExpressesTheRequest) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 800);
    doc.ClearSizes();
    doc.SetSizeMode(kSizeModeWidthDrives);
    doc.SetWidth(500, kUnitPixels);
    doc.SetSizeUnit(kSlotHeight, kUnitNotSet);
    Select({&doc});
    m_model->Update(kSizeNoControl);
    // 500 of 1000 pixels becomes 50 percent. The height slot stays unset but takes the same unit,
    // and with the aspect kept it shows the same 50 percent.
    m_model->EditUnit(kSizePixelUnitChoice, kUnitPercent);
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(kSlotWidth), 50);
    EXPECT_EQ(doc.GetSizeUnit(kSlotWidth), kUnitPercent);
    EXPECT_FALSE(doc.IsSizeSet(kSlotHeight));
    EXPECT_EQ(doc.GetSizeUnit(kSlotHeight), kUnitPercent);
    EXPECT_EQ(m_units.pixel, kUnitPercent);
    EXPECT_DOUBLE_EQ(Shown(kSizeHeightField), 50);
    // Percent values are shown with up to two decimals.
    EXPECT_EQ(m_model->GetField(kSizeWidthField).maxFracDigits, 2);
}

TEST_F(OutputSizeModelTest, EveryPickedUnitReachesTheApplication) {
    ImageDoc& doc = AddGreyImage("a.tga", 100, 100);
    Select({&doc});
    // No Update is needed first, because each unit choice is passed straight to the recording
    // units.
    m_model->EditUnit(kSizePixelUnitChoice, kUnitPercent);
    m_model->EditUnit(kSizePrintUnitChoice, kUnitCm);
    m_model->EditUnit(kSizeResolutionUnitChoice, kUnitDpcm);
    EXPECT_EQ(m_units.pixel, kUnitPercent);
    EXPECT_EQ(m_units.print, kUnitCm);
    EXPECT_EQ(m_units.density, kUnitDpcm);
    EXPECT_EQ(m_model->GetUnit(kSizePrintUnitChoice), kUnitCm);
}

TEST_F(OutputSizeModelTest, UncheckingTheAspectStoresTheShownHeight) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 750);
    doc.ClearSizes();
    doc.SetWidth(800, kUnitPixels);
    doc.SetSizeMode(kSizeModeWidthDrives);
    Select({&doc});
    m_model->Update(kSizeNoControl);
    // 1000 x 750 scaled to 800 wide shows a height of 600.
    ASSERT_EQ(Shown(kSizeHeightField), 600);
    // Unchecking turns the shown height into a stored one in mode both, so the image keeps the
    // same 800 x 600.
    m_model->EditAspect(kAspectUnchecked);
    EXPECT_EQ(doc.GetSizeMode(), kSizeModeBoth);
    EXPECT_TRUE(doc.IsSizeSet(kSlotHeight));
    EXPECT_EQ(doc.GetSizeValue(kSlotHeight), 600);
    EXPECT_EQ(doc.GetSizeValue(kSlotWidth), 800);
    EXPECT_EQ(m_model->GetAspect(), kAspectUnchecked);

    // Checking again leaves mode both; which driving mode it picks is not checked here.
    m_model->EditAspect(kAspectChecked);
    EXPECT_NE(doc.GetSizeMode(), kSizeModeBoth);
}

TEST_F(OutputSizeModelTest, UncheckingTheAspectOverMixedHeightsScalesEachDocumentsOwnWidth) {
    ImageDoc& a = AddGreyImage("a.tga", 1000, 500);
    ImageDoc& b = AddGreyImage("b.tga", 400, 400);
    for (ImageDoc* doc : {&a, &b}) {
        doc->ClearSizes();
        doc->SetSizeMode(kSizeModeWidthDrives);
        doc->SetWidth(200, kUnitPixels);
    }
    Select({&a, &b});
    m_model->Update(kSizeNoControl);
    ASSERT_TRUE(std::isnan(Shown(kSizeHeightField)));
    // The shown height is mixed, so there is no single value to store and each document gets its
    // own: 200 * 500 / 1000 = 100 and 200 * 400 / 400 = 200.
    m_model->EditAspect(kAspectUnchecked);
    EXPECT_EQ(a.GetSizeValue(kSlotHeight), 100);
    EXPECT_EQ(b.GetSizeValue(kSlotHeight), 200);
}

TEST_F(OutputSizeModelTest, AResolutionEditKeepsThePrintSize) {
    struct Case {
        double oldValue;
        MeasureUnit oldUnit;
        double newValue;
        MeasureUnit newUnit;
        double width;  // of 1000 pixels before
    };
    // The input has 96 dpi.
    const Case cases[] = {
        {300, kUnitDpi, 600, kUnitDpi, 2000},
        {300, kUnitDpi, 300, kUnitDpcm, 2540},
        {100, kUnitResolutionPercent, 200, kUnitResolutionPercent, 2000},
        // A percent of the input's 96 dpi against a dpi value: both are compared in dpi.
        {192, kUnitDpi, 100, kUnitResolutionPercent, 500},
        {50, kUnitResolutionPercent, 96, kUnitDpi, 2000},
    };
    // Each case starts 1000 pixels wide at the old resolution and types the new one; the width
    // scales by new dpi / old dpi so the print width stays. Going from 300 to 600 dpi doubles it.
    // 300 dpcm is 762 dpi, so 1000 * 762 / 300 = 2540. Percents are taken of 96 dpi, so 192 dpi to
    // 100 % (96 dpi) halves it to 500, and 50 % (48 dpi) to 96 dpi doubles it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldValue << " to " << c.newValue);
        ImageDoc& doc = AddGreyImage("a.tga", 500, 500);
        doc.ClearSizes();
        doc.SetSizeMode(kSizeModeWidthDrives);
        doc.SetWidth(1000, kUnitPixels);
        doc.SetSize(kSlotXResolution, c.oldValue, c.oldUnit);
        Select({&doc});
        // The unit is chosen before the value is typed, so the value is read in the new unit.
        m_model->SelectUnit(kSizeResolutionUnitChoice, c.newUnit);
        m_model->EditField(kSizeResolutionField, c.newValue);
        EXPECT_NEAR(doc.GetSizeValue(kSlotWidth), c.width, 1e-9);
        EXPECT_EQ(doc.GetSizeValue(kSlotXResolution), c.newValue);
        EXPECT_EQ(doc.GetSizeUnit(kSlotXResolution), c.newUnit);
        EXPECT_EQ(doc.GetLastEditedSlot(), kSlotXResolution);
    }
}

TEST_F(OutputSizeModelTest, ZeroOrNoNumberNeverReachesADocument) {
    ImageDoc& doc = AddGreyImage("a.tga", 500, 500);
    Select({&doc});
    m_model->Update(kSizeNoControl);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const SizeControl field : {kSizeWidthField, kSizePrintWidthField, kSizeResolutionField}) {
        for (const double typed : {nan, inf}) {
            // A typed NaN or infinity must not reach any slot of the document.
            m_model->EditField(field, typed);
            for (int slot = 0; slot < kSizeSlotCount; ++slot)
                EXPECT_FALSE(std::isnan(doc.GetSizeValue(slot)) || std::isinf(doc.GetSizeValue(slot)));
        }
        // A typed zero leaves a positive value in place.
        m_model->EditField(field, 0);
        EXPECT_GT(doc.GetSizeValue(field), 0.0);
    }
    double width = 0;
    double height = 0;
    // Whatever was refused, the pixel size computed from the document stays finite and at least
    // one pixel.
    doc.ComputeSizesFromPixels(&width, kUnitPixels, &height, kUnitPixels);
    EXPECT_TRUE(std::isfinite(width) && width >= 1);
    EXPECT_TRUE(std::isfinite(height) && height >= 1);
}

TEST_F(OutputSizeModelTest, APrintPresetLiesTheWayTheImageDoes) {
    SizePresets presets;
    presets.Load();
    // Count() serves as "not found", which the assertion below catches if the preset list lacks US
    // Letter.
    std::size_t letter = presets.Count();
    for (std::size_t i = 0; i < presets.Count(); ++i)
        if (presets.At(i).englishName == "US Letter")
            letter = i;
    ASSERT_LT(letter, presets.Count());

    ImageDoc& landscape = AddGreyImage("wide.tga", 300, 200);
    ImageDoc& portrait = AddGreyImage("tall.tga", 200, 300);
    Select({&landscape, &portrait});
    // The preset's 8.5 x 11 inches is turned to match each image. The 300 x 200 landscape gets 11
    // x 8.5 and the 200 x 300 portrait gets 8.5 x 11, set as print width and height in mode both
    // with the pixel slots cleared.
    m_model->ApplyPreset(presets, letter);
    for (ImageDoc* doc : {&landscape, &portrait}) {
        EXPECT_FALSE(doc->IsSizeSet(kSlotWidth));
        EXPECT_FALSE(doc->IsSizeSet(kSlotHeight));
        EXPECT_EQ(doc->GetSizeMode(), kSizeModeBoth);
        EXPECT_EQ(doc->GetSizeUnit(kSlotPrintWidth), kUnitInch);
    }
    EXPECT_EQ(landscape.GetSizeValue(kSlotPrintWidth), 11);
    EXPECT_EQ(landscape.GetSizeValue(kSlotPrintHeight), 8.5);
    EXPECT_EQ(portrait.GetSizeValue(kSlotPrintWidth), 8.5);
    EXPECT_EQ(portrait.GetSizeValue(kSlotPrintHeight), 11);
    EXPECT_EQ(OtherView().updates.back().type, kHintOutputSize);
}

TEST(SizePresetMenu, HoldsThePresetsOfItsKindInGroups) {
    SizePresets presets;
    presets.Load();
    for (const DimensionKind kind : {kKindPixel, kKindPrint}) {
        // The menu for one kind lists only presets of that kind, in list order, each labelled as
        // the preset formats itself.
        const std::vector<SizePresetMenuItem> items = BuildSizePresetMenu(presets, kind);
        ASSERT_GT(items.size(), 3u);
        EXPECT_FALSE(items.front().separatorBefore);
        int separators = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const SizePreset& preset = presets.At(items[i].index);
            EXPECT_EQ(GetUnitDimensionKind(preset.GetUnit()), kind);
            EXPECT_EQ(items[i].label, preset.FormatLabel());
            if (i > 0) {
                EXPECT_GT(items[i].index, items[i - 1].index);
            }
            // A separator exactly where the list had a group break since the item before.
            bool groupBreak = false;
            // Scans the presets from the previous item up to this one. The first item's scan
            // starts at zero, but the first item is never expected to have a separator before it.
            for (std::size_t j = i > 0 ? items[i - 1].index : 0; j < items[i].index; ++j)
                groupBreak = groupBreak || presets.At(j).IsSeparator();
            EXPECT_EQ(items[i].separatorBefore, i > 0 && groupBreak) << items[i].label;
            separators += items[i].separatorBefore ? 1 : 0;
        }
        EXPECT_GT(separators, 0);
    }
}

TEST_F(OutputSizeModelTest, TheEstimateNeedsExactlyOneDocument) {
    ImageDoc& grey = AddGreyImage("a.tga", 100, 50);
    ImageDoc& colour = AddColourImage("b.png", 100, 50);
    grey.ClearSizes();
    grey.SetWidth(200, kUnitPixels);
    grey.SetHeight(100, kUnitPixels);
    grey.SetSizeMode(kSizeModeBoth);

    // With nothing selected the estimate is a dash and the panel is hidden. Two selected documents
    // show the panel but still give no estimate.
    m_model->Update(kSizeNoControl);
    EXPECT_EQ(m_model->GetEstimate(), "-");
    EXPECT_FALSE(m_model->IsShown());

    Select({&grey, &colour});
    m_model->Update(kSizeNoControl);
    EXPECT_EQ(m_model->GetEstimate(), "-");
    EXPECT_TRUE(m_model->IsShown());

    Select({&grey});
    m_model->Update(kSizeNoControl);
    // 200 * 100 pixels at 3 bytes each = 60000 bytes / 1024 = 58.59 KB, even though the file is
    // 8-bit grey.
    EXPECT_EQ(m_model->GetEstimate(), "58.59 KB");  // 200 x 100 at 24 bits, not at the file's 8
    // EstimateBytes counts 3 bytes per pixel for Grey8 (3 * 3 * 3 = 27) and 8 bytes for ARGB64.
    EXPECT_EQ(OutputSizeModel::EstimateBytes(3, 3, kPixelFormatGrey8), 27u);
    EXPECT_EQ(OutputSizeModel::EstimateBytes(1, 1, kPixelFormatARGB64), 8u);
}

TEST_F(OutputSizeModelTest, DocumentsInDifferentUnitsShowNoValueInTheChoicesUnit) {
    ImageDoc& a = AddGreyImage("a.tga", 1000, 500);
    ImageDoc& b = AddGreyImage("b.tga", 1000, 500);
    // 50 percent of 1000 is also 500 pixels, but the widths are stored in different units. They
    // still count as mixed, so both fields stay empty while the choice keeps pixels.
    a.SetWidth(50, kUnitPercent);
    b.SetWidth(500, kUnitPixels);
    Select({&a, &b});
    m_model->SelectUnit(kSizePixelUnitChoice, kUnitPixels);
    m_model->Update(kSizeNoControl);
    EXPECT_TRUE(std::isnan(Shown(kSizeWidthField)));
    EXPECT_TRUE(std::isnan(Shown(kSizeHeightField)));
    EXPECT_EQ(m_model->GetUnit(kSizePixelUnitChoice), kUnitPixels);
}

TEST_F(OutputSizeModelTest, PanelEditsLeaveTheUndoHistoryAndShowAnUndoneTurn) {
    ImageDoc& doc = AddGreyImage("a.tga", 400, 200);
    doc.ClearSizes();
    doc.SetSizeMode(kSizeModeBoth);
    doc.SetWidth(800, kUnitPixels);
    doc.SetHeight(300, kUnitPixels);
    Select({&doc});
    // The turn goes through the command processor, which records the count and current command
    // that the panel edits below must leave alone.
    doc.SubmitRotateRight(nullptr);
    wxCommandProcessor& history = *doc.GetCommandProcessor();
    const wxCommand* before = history.GetCurrentCommand();
    const std::size_t commands = history.GetCommands().GetCount();

    m_model->EditField(kSizePrintWidthField, 5);
    m_model->EditUnit(kSizePixelUnitChoice, kUnitPercent);
    m_model->EditAspect(kAspectChecked);
    // Field, unit and aspect edits change the document directly, so the current command and the
    // command count are unchanged.
    EXPECT_EQ(history.GetCurrentCommand(), before);
    EXPECT_EQ(history.GetCommands().GetCount(), commands);

    // A fresh document for the turn itself: its swapped sizes come back on undo.
    ImageDoc& turned = AddGreyImage("b.tga", 400, 200);
    turned.ClearSizes();
    turned.SetSizeMode(kSizeModeBoth);
    turned.SetWidth(800, kUnitPixels);
    turned.SetHeight(300, kUnitPixels);
    Select({&turned});
    turned.SubmitRotateRight(nullptr);
    m_model->Update(kSizeNoControl);
    // The turn swaps the requested 800 x 300 to 300 x 800. Undoing it swaps them back, and a null
    // hint refreshes the fields.
    EXPECT_EQ(Shown(kSizeWidthField), 300);
    EXPECT_EQ(Shown(kSizeHeightField), 800);
    turned.GetCommandProcessor()->Undo();
    m_model->HandleUpdate(nullptr);
    EXPECT_EQ(Shown(kSizeWidthField), 800);
    EXPECT_EQ(Shown(kSizeHeightField), 300);
}

TEST_F(OutputSizeModelTest, ATurnKeepsATypedResolutionAndSwapsThePrintSize) {
    ImageDoc& doc = AddGreyImage("a.tga", 400, 300);  // 96 dpi, 100 percent with the aspect kept
    Select({&doc});
    m_model->EditUnit(kSizePixelUnitChoice, kUnitPixels);
    m_model->EditUnit(kSizePrintUnitChoice, kUnitInch);
    m_model->EditUnit(kSizeResolutionUnitChoice, kUnitDpi);
    // Raising 96 to 192 dpi doubles the pixels to 800 wide, so the print width stays 400 / 96
    // inches.
    m_model->EditField(kSizeResolutionField, 192);
    EXPECT_EQ(Shown(kSizeWidthField), 800);
    EXPECT_DOUBLE_EQ(Shown(kSizePrintWidthField), 400.0 / 96);

    // A left turn keeps the typed 192 dpi and swaps the pixel and print sizes: 600 x 800 pixels
    // and 300/96 x 400/96 inches.
    doc.SubmitRotateLeft(nullptr);
    m_model->HandleUpdate(nullptr);
    EXPECT_EQ(Shown(kSizeResolutionField), 192);
    EXPECT_EQ(Shown(kSizeWidthField), 600);
    EXPECT_EQ(Shown(kSizeHeightField), 800);
    EXPECT_DOUBLE_EQ(Shown(kSizePrintWidthField), 300.0 / 96);
    EXPECT_DOUBLE_EQ(Shown(kSizePrintHeightField), 400.0 / 96);

    // A resolution typed after the turn scales the pixels from the one in force, so the print size stays.
    m_model->EditField(kSizeResolutionField, 96);
    // Going back to 96 dpi halves 600 x 800 to 300 x 400.
    EXPECT_EQ(Shown(kSizeWidthField), 300);
    EXPECT_EQ(Shown(kSizeHeightField), 400);
    EXPECT_DOUBLE_EQ(Shown(kSizePrintHeightField), 400.0 / 96);
}

}  // namespace
