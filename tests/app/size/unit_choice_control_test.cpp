// The unit choice controls carry the display-free model over to real wxChoice controls and back.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/ui/size/unit_choice_control.h"

namespace {

// Each test's choices are children of one frame, which TearDown destroys along with them.
class UnitChoiceControlTest : public testing::Test {
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "units"); }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
};

TEST_F(UnitChoiceControlTest, ListsTheKindsUnitsWithTheDefaultSelected) {
    // The percent flag adds one entry, taking print from 5 to 6 and resolution from 2 to 3, and
    // every choice starts on its kind's default: pixels, inch or dots per inch.
    const struct {
        DimensionKind kind;
        unsigned flags;
        unsigned count;
        const char* first;
        MeasureUnit selected;
    } cases[] = {
        {kKindPixel, kUnitChoiceWithPercent, 2, "pixels", kUnitPixels},
        {kKindPrint, 0, 5, "mm", kUnitInch},
        {kKindPrint, kUnitChoiceWithPercent, 6, "mm", kUnitInch},
        {kKindResolution, 0, 2, "dots per inch", kUnitDpi},
        {kKindResolution, kUnitChoiceWithPercent, 3, "dots per inch", kUnitDpi},
    };
    for (const auto& c : cases) {
        wxChoice* choice = CreateUnitChoice(m_frame, wxID_ANY, c.flags, c.kind);
        // Every unit choice carries the same window name, whatever its kind.
        EXPECT_EQ(choice->GetName(), "choice");
        EXPECT_EQ(choice->GetCount(), c.count);
        EXPECT_EQ(choice->GetString(0), c.first);
        EXPECT_EQ(GetUnitFromChoice(choice, c.kind), c.selected);
    }
}

TEST_F(UnitChoiceControlTest, SelectsAndReadsUnits) {
    wxChoice* print = CreatePrintUnitChoice(m_frame, wxID_ANY, 0);
    // In the print list, item 2 is inch and item 1 is cm.
    print->SetSelection(2);
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitInch);
    SelectPrintUnitInChoice(print, kUnitCm);
    EXPECT_EQ(print->GetSelection(), 1);
    SelectPrintUnitInChoice(print, kUnitPrintPercent);  // not listed: the kind's default
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitInch);
    SelectPrintUnitInChoice(print, kUnitDpi);  // another kind: the default
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitInch);
    // Not set clears the selection, and a choice with no selection reads back as not set.
    SelectPrintUnitInChoice(print, kUnitNotSet);
    EXPECT_EQ(print->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(GetPrintUnitFromChoice(print), kUnitNotSet);

    wxChoice* resolution = CreateResolutionUnitChoice(m_frame, wxID_ANY, kUnitChoiceWithPercent);
    // With percent on, resolution percent comes at item 2, after the two plain units, and a unit
    // of another kind again falls back to dots per inch.
    SelectResolutionUnitInChoice(resolution, kUnitResolutionPercent);
    EXPECT_EQ(resolution->GetSelection(), 2);
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), kUnitResolutionPercent);
    SelectResolutionUnitInChoice(resolution, kUnitMm);
    EXPECT_EQ(GetResolutionUnitFromChoice(resolution), kUnitDpi);
}

}  // namespace
