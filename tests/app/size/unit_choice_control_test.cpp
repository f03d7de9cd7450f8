// The unit choice controls carry the display-free model over to real wxChoice controls and back.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/ui/size/unit_choice_control.h"

namespace {

class UnitChoiceControlTest : public testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "units"); }
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
};

TEST_F(UnitChoiceControlTest, ListsTheKindsUnitsWithTheDefaultSelected) {
    const struct {
        DimensionKind kind;
        unsigned flags;
        unsigned count;
        const char* first;
        MeasureUnit selected;
    } cases[] = {
        {KindPixel, UnitChoiceWithPercent, 2, "pixels", UnitPixels},
        {KindPrint, 0, 5, "mm", UnitInch},
        {KindPrint, UnitChoiceWithPercent, 6, "mm", UnitInch},
        {KindResolution, 0, 2, "dots per inch", UnitDpi},
        {KindResolution, UnitChoiceWithPercent, 3, "dots per inch", UnitDpi},
    };
    for (const auto& c : cases) {
        wxChoice* choice = CreateUnitChoice(frame, wxID_ANY, c.flags, c.kind);
        EXPECT_EQ(choice->GetName(), "choice");
        EXPECT_EQ(choice->GetCount(), c.count);
        EXPECT_EQ(choice->GetString(0), c.first);
        EXPECT_EQ(GetUnitFromChoice(choice, c.kind), c.selected);
    }
}

TEST_F(UnitChoiceControlTest, SelectsAndReadsUnits) {
    wxChoice* print = CreatePrintUnitChoice(frame, wxID_ANY, 0);
    print->SetSelection(2);
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitInch);
    SelectPrintUnitInChoice(print, UnitCm);
    EXPECT_EQ(print->GetSelection(), 1);
    SelectPrintUnitInChoice(print, UnitPrintPercent);  // not listed: the kind's default
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitInch);
    SelectPrintUnitInChoice(print, UnitDpi);  // another kind: the default
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitInch);
    SelectPrintUnitInChoice(print, UnitNotSet);
    EXPECT_EQ(print->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(GetPrintUnitFromChoice(print), UnitNotSet);

    wxChoice* resolution = CreateResolutionUnitChoice(frame, wxID_ANY, UnitChoiceWithPercent);
    SelectResolutionUnitInChoice(resolution, UnitResolutionPercent);
    EXPECT_EQ(resolution->GetSelection(), 2);
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), UnitResolutionPercent);
    SelectResolutionUnitInChoice(resolution, UnitMm);
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), UnitDpi);
}

}  // namespace
