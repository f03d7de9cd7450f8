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

class OutputSizeModelTest : public PanelModelTest {
protected:
    void SetUp() override {
        PanelModelTest::SetUp();
        model = std::make_unique<OutputSizeModel>(OwnView(), &units);
        OwnView().forward = [this](const wxObject* hint) { model->HandleUpdate(hint); };
    }
    void TearDown() override {
        OwnView().forward = nullptr;
        model.reset();
        PanelModelTest::TearDown();
    }

    // The value a field shows, or NaN when it is empty.
    double Shown(SizeControl field) const {
        const SizeFieldShown& shown = model->GetField(field);
        return shown.mixed ? std::numeric_limits<double>::quiet_NaN() : shown.value;
    }

    RecordingUnits units;
    std::unique_ptr<OutputSizeModel> model;
};

TEST_F(OutputSizeModelTest, TwoDifferentWidthsShowEmptyAndTypingSetsBoth) {
    ImageDoc& a = AddGreyImage("a.tga", 1000, 500);
    ImageDoc& b = AddGreyImage("b.tga", 1000, 500);
    a.SetWidth(800, UnitPixels);
    b.SetWidth(1024, UnitPixels);
    Select({&a, &b});
    model->Update(SizeNoControl);
    EXPECT_TRUE(std::isnan(Shown(SizeWidthField)));
    EXPECT_TRUE(std::isnan(Shown(SizeHeightField)));  // 400 and 512
    EXPECT_EQ(model->GetAspect(), AspectChecked);

    // With the heights requested alike, the height shows their common value.
    for (ImageDoc* doc : {&a, &b}) {
        doc->SetSizeMode(SizeModeBoth);
        doc->SetHeight(300, UnitPixels);
    }
    model->Update(SizeNoControl);
    EXPECT_TRUE(std::isnan(Shown(SizeWidthField)));
    EXPECT_EQ(Shown(SizeHeightField), 300);
    EXPECT_EQ(model->GetAspect(), AspectUnchecked);

    model->EditField(SizeWidthField, 640);
    for (ImageDoc* doc : {&a, &b}) {
        EXPECT_EQ(doc->GetSizeValue(SlotWidth), 640);
        EXPECT_EQ(doc->GetSizeUnit(SlotWidth), UnitPixels);
        EXPECT_EQ(doc->GetSizeValue(SlotHeight), 300);  // the aspect is free: the height stays
    }
    EXPECT_EQ(Shown(SizeWidthField), 640);
    EXPECT_TRUE(Batch().IsModified());
}

TEST_F(OutputSizeModelTest, AnEditTellsEveryViewWhichControlItCameFrom) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 500);
    doc.SetWidth(500, UnitPixels);
    Select({&doc});
    model->SetControlToken(SizeWidthField, 0x1234);
    model->Update(SizeNoControl);
    model->EditField(SizeWidthField, 640);
    ASSERT_EQ(OtherView().hints.size(), 1u);
    EXPECT_EQ(OtherView().hints[0].type, kHintOutputSize);
    EXPECT_EQ(OtherView().hints[0].value, 0x1234u);
    EXPECT_EQ(Shown(SizeHeightField), 320);  // the update after the edit recomputed the other fields
}

TEST_F(OutputSizeModelTest, TheFieldBeingTypedIntoIsNotRewritten) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 500);
    Select({&doc});
    model->Update(SizeNoControl);
    model->EditField(SizeWidthField, 640);
    doc.SetWidth(700, UnitPixels);  // what a later computation might make of it
    ViewUpdateHint hint(kHintOutputSize, SizeWidthField + 1);
    model->HandleUpdate(&hint);
    EXPECT_EQ(Shown(SizeWidthField), 640);
    model->HandleUpdate(nullptr);
    EXPECT_EQ(Shown(SizeWidthField), 700);
}

TEST_F(OutputSizeModelTest, PixelsToPercentReExpressesTheRequest) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 800);
    doc.ClearSizes();
    doc.SetSizeMode(SizeModeWidthDrives);
    doc.SetWidth(500, UnitPixels);
    doc.SetSizeUnit(SlotHeight, UnitNotSet);
    Select({&doc});
    model->Update(SizeNoControl);
    model->EditUnit(SizePixelUnitChoice, UnitPercent);
    EXPECT_DOUBLE_EQ(doc.GetSizeValue(SlotWidth), 50);
    EXPECT_EQ(doc.GetSizeUnit(SlotWidth), UnitPercent);
    EXPECT_FALSE(doc.IsSizeSet(SlotHeight));
    EXPECT_EQ(doc.GetSizeUnit(SlotHeight), UnitPercent);
    EXPECT_EQ(units.pixel, UnitPercent);
    EXPECT_DOUBLE_EQ(Shown(SizeHeightField), 50);
    EXPECT_EQ(model->GetField(SizeWidthField).maxFracDigits, 2);
}

TEST_F(OutputSizeModelTest, EveryPickedUnitReachesTheApplication) {
    ImageDoc& doc = AddGreyImage("a.tga", 100, 100);
    Select({&doc});
    model->EditUnit(SizePixelUnitChoice, UnitPercent);
    model->EditUnit(SizePrintUnitChoice, UnitCm);
    model->EditUnit(SizeResolutionUnitChoice, UnitDpcm);
    EXPECT_EQ(units.pixel, UnitPercent);
    EXPECT_EQ(units.print, UnitCm);
    EXPECT_EQ(units.density, UnitDpcm);
    EXPECT_EQ(model->GetUnit(SizePrintUnitChoice), UnitCm);
}

TEST_F(OutputSizeModelTest, UncheckingTheAspectStoresTheShownHeight) {
    ImageDoc& doc = AddGreyImage("a.tga", 1000, 750);
    doc.ClearSizes();
    doc.SetWidth(800, UnitPixels);
    doc.SetSizeMode(SizeModeWidthDrives);
    Select({&doc});
    model->Update(SizeNoControl);
    ASSERT_EQ(Shown(SizeHeightField), 600);
    model->EditAspect(AspectUnchecked);
    EXPECT_EQ(doc.GetSizeMode(), SizeModeBoth);
    EXPECT_TRUE(doc.IsSizeSet(SlotHeight));
    EXPECT_EQ(doc.GetSizeValue(SlotHeight), 600);
    EXPECT_EQ(doc.GetSizeValue(SlotWidth), 800);
    EXPECT_EQ(model->GetAspect(), AspectUnchecked);

    model->EditAspect(AspectChecked);
    EXPECT_NE(doc.GetSizeMode(), SizeModeBoth);
}

TEST_F(OutputSizeModelTest, UncheckingTheAspectOverMixedHeightsScalesEachDocumentsOwnWidth) {
    ImageDoc& a = AddGreyImage("a.tga", 1000, 500);
    ImageDoc& b = AddGreyImage("b.tga", 400, 400);
    for (ImageDoc* doc : {&a, &b}) {
        doc->ClearSizes();
        doc->SetSizeMode(SizeModeWidthDrives);
        doc->SetWidth(200, UnitPixels);
    }
    Select({&a, &b});
    model->Update(SizeNoControl);
    ASSERT_TRUE(std::isnan(Shown(SizeHeightField)));
    model->EditAspect(AspectUnchecked);
    EXPECT_EQ(a.GetSizeValue(SlotHeight), 100);
    EXPECT_EQ(b.GetSizeValue(SlotHeight), 200);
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
        {300, UnitDpi, 600, UnitDpi, 2000},
        {300, UnitDpi, 300, UnitDpcm, 2540},
        {100, UnitResolutionPercent, 200, UnitResolutionPercent, 2000},
        // A percent of the input's 96 dpi against a dpi value: both are compared in dpi.
        {192, UnitDpi, 100, UnitResolutionPercent, 500},
        {50, UnitResolutionPercent, 96, UnitDpi, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oldValue << " to " << c.newValue);
        ImageDoc& doc = AddGreyImage("a.tga", 500, 500);
        doc.ClearSizes();
        doc.SetSizeMode(SizeModeWidthDrives);
        doc.SetWidth(1000, UnitPixels);
        doc.SetSize(SlotXResolution, c.oldValue, c.oldUnit);
        Select({&doc});
        model->SelectUnit(SizeResolutionUnitChoice, c.newUnit);
        model->EditField(SizeResolutionField, c.newValue);
        EXPECT_NEAR(doc.GetSizeValue(SlotWidth), c.width, 1e-9);
        EXPECT_EQ(doc.GetSizeValue(SlotXResolution), c.newValue);
        EXPECT_EQ(doc.GetSizeUnit(SlotXResolution), c.newUnit);
        EXPECT_EQ(doc.GetLastEditedSlot(), SlotXResolution);
    }
}

TEST_F(OutputSizeModelTest, ZeroOrNoNumberNeverReachesADocument) {
    ImageDoc& doc = AddGreyImage("a.tga", 500, 500);
    Select({&doc});
    model->Update(SizeNoControl);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const SizeControl field : {SizeWidthField, SizePrintWidthField, SizeResolutionField}) {
        for (const double typed : {nan, inf}) {
            model->EditField(field, typed);
            for (int slot = 0; slot < kSizeSlotCount; ++slot)
                EXPECT_FALSE(std::isnan(doc.GetSizeValue(slot)) || std::isinf(doc.GetSizeValue(slot)));
        }
        model->EditField(field, 0);
        EXPECT_GT(doc.GetSizeValue(field), 0.0);
    }
    double width = 0;
    double height = 0;
    doc.ComputeSizesFromPixels(&width, UnitPixels, &height, UnitPixels);
    EXPECT_TRUE(std::isfinite(width) && width >= 1);
    EXPECT_TRUE(std::isfinite(height) && height >= 1);
}

TEST_F(OutputSizeModelTest, APrintPresetLiesTheWayTheImageDoes) {
    SizePresets presets;
    presets.Load();
    std::size_t letter = presets.Count();
    for (std::size_t i = 0; i < presets.Count(); ++i)
        if (presets.At(i).englishName == "US Letter")
            letter = i;
    ASSERT_LT(letter, presets.Count());

    ImageDoc& landscape = AddGreyImage("wide.tga", 300, 200);
    ImageDoc& portrait = AddGreyImage("tall.tga", 200, 300);
    Select({&landscape, &portrait});
    model->ApplyPreset(presets, letter);
    for (ImageDoc* doc : {&landscape, &portrait}) {
        EXPECT_FALSE(doc->IsSizeSet(SlotWidth));
        EXPECT_FALSE(doc->IsSizeSet(SlotHeight));
        EXPECT_EQ(doc->GetSizeMode(), SizeModeBoth);
        EXPECT_EQ(doc->GetSizeUnit(SlotPrintWidth), UnitInch);
    }
    EXPECT_EQ(landscape.GetSizeValue(SlotPrintWidth), 11);
    EXPECT_EQ(landscape.GetSizeValue(SlotPrintHeight), 8.5);
    EXPECT_EQ(portrait.GetSizeValue(SlotPrintWidth), 8.5);
    EXPECT_EQ(portrait.GetSizeValue(SlotPrintHeight), 11);
    EXPECT_EQ(OtherView().hints.back().type, kHintOutputSize);
}

TEST(SizePresetMenu, HoldsThePresetsOfItsKindInGroups) {
    SizePresets presets;
    presets.Load();
    for (const DimensionKind kind : {KindPixel, KindPrint}) {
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
    grey.SetWidth(200, UnitPixels);
    grey.SetHeight(100, UnitPixels);
    grey.SetSizeMode(SizeModeBoth);

    model->Update(SizeNoControl);
    EXPECT_EQ(model->GetEstimate(), "-");
    EXPECT_FALSE(model->IsShown());

    Select({&grey, &colour});
    model->Update(SizeNoControl);
    EXPECT_EQ(model->GetEstimate(), "-");
    EXPECT_TRUE(model->IsShown());

    Select({&grey});
    model->Update(SizeNoControl);
    EXPECT_EQ(model->GetEstimate(), "58.59 KB");  // 200 x 100 at 24 bits, not at the file's 8
    EXPECT_EQ(OutputSizeModel::EstimateBytes(3, 3, kPixelFormatGrey8), 27u);
    EXPECT_EQ(OutputSizeModel::EstimateBytes(1, 1, kPixelFormatARGB64), 8u);
}

TEST_F(OutputSizeModelTest, DocumentsInDifferentUnitsShowNoValueInTheChoicesUnit) {
    ImageDoc& a = AddGreyImage("a.tga", 1000, 500);
    ImageDoc& b = AddGreyImage("b.tga", 1000, 500);
    a.SetWidth(50, UnitPercent);
    b.SetWidth(500, UnitPixels);
    Select({&a, &b});
    model->SelectUnit(SizePixelUnitChoice, UnitPixels);
    model->Update(SizeNoControl);
    EXPECT_TRUE(std::isnan(Shown(SizeWidthField)));
    EXPECT_TRUE(std::isnan(Shown(SizeHeightField)));
    EXPECT_EQ(model->GetUnit(SizePixelUnitChoice), UnitPixels);
}

TEST_F(OutputSizeModelTest, PanelEditsLeaveTheUndoHistoryAndShowAnUndoneTurn) {
    ImageDoc& doc = AddGreyImage("a.tga", 400, 200);
    doc.ClearSizes();
    doc.SetSizeMode(SizeModeBoth);
    doc.SetWidth(800, UnitPixels);
    doc.SetHeight(300, UnitPixels);
    Select({&doc});
    doc.SubmitRotateRight(nullptr);
    wxCommandProcessor& history = *doc.GetCommandProcessor();
    const wxCommand* before = history.GetCurrentCommand();
    const std::size_t commands = history.GetCommands().GetCount();

    model->EditField(SizePrintWidthField, 5);
    model->EditUnit(SizePixelUnitChoice, UnitPercent);
    model->EditAspect(AspectChecked);
    EXPECT_EQ(history.GetCurrentCommand(), before);
    EXPECT_EQ(history.GetCommands().GetCount(), commands);

    // A fresh document for the turn itself: its swapped sizes come back on undo.
    ImageDoc& turned = AddGreyImage("b.tga", 400, 200);
    turned.ClearSizes();
    turned.SetSizeMode(SizeModeBoth);
    turned.SetWidth(800, UnitPixels);
    turned.SetHeight(300, UnitPixels);
    Select({&turned});
    turned.SubmitRotateRight(nullptr);
    model->Update(SizeNoControl);
    EXPECT_EQ(Shown(SizeWidthField), 300);
    EXPECT_EQ(Shown(SizeHeightField), 800);
    turned.GetCommandProcessor()->Undo();
    model->HandleUpdate(nullptr);
    EXPECT_EQ(Shown(SizeWidthField), 800);
    EXPECT_EQ(Shown(SizeHeightField), 300);
}

}  // namespace
