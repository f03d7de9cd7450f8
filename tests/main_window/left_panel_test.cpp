// The main window's left column (the scrolled panel with the output size and the method settings) and the
// status bar beneath the preview, in the real program.
#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/statbox.h>

#include "app/core/main_window/command_ids.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/method_view.h"
#include "app/ui/method/value_setting_row.h"
#include "app/ui/navigator/navigator_view.h"
#include "documents/batch_doc.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/group_frame.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/start_state.h"
#include "support/app_gui/toolkit_warnings.h"
#include "support/app_gui/window_search.h"

namespace {

MainFrame& Frame() { return *wxGetApp().GetMainFrame(); }

MethodChoicebook& Chooser() {
    return *dynamic_cast<MethodChoicebook*>(wxWindow::FindWindowById(kCmdMethodChooser, &Frame()));
}

MethodPage& CurrentPage() { return *dynamic_cast<MethodPage*>(Chooser().GetCurrentPage()); }

// The scrolled window the method view sits in.
wxScrolledWindow& Column() {
    wxWindow* window = Chooser().GetParent();
    while (window && !dynamic_cast<wxScrolledWindow*>(window))
        window = window->GetParent();
    return *dynamic_cast<wxScrolledWindow*>(window);
}

// As the choice tells the chooser when the user picks an entry.
void PickMethod(const wxString& name) {
    wxChoice* choice = Chooser().GetChoiceCtrl();
    const int item = choice->FindString(name);
    ASSERT_NE(item, wxNOT_FOUND) << name;
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(event);
    SettleWindow(&Frame());
}

// Where the window lies in the column's scrollable area, its rectangle within each enclosing window on the way.
void ExpectReachable(const wxWindow* window, const wxWindow* column) {
    for (const wxWindow* inner = window; inner != column; inner = inner->GetParent()) {
        const wxWindow* outer = inner->GetParent();
        const wxSize room = outer == column ? column->GetVirtualSize() : outer->GetClientSize();
        const wxRect rect = inner->GetRect();
        EXPECT_TRUE(wxRect(room).Contains(rect))
            << window->GetLabel() << " (" << window->GetClassInfo()->GetClassName() << "): " << inner->GetName()
            << " at " << rect.y << ".." << rect.GetBottom() << " in " << room.y;
    }
}

class LeftPanelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PumpUntil([] { return Frame().GetTitle() == "example.jpg"; }));
        SettleWindow(&Frame());
        TakeToolkitWarnings();
    }
    // The next test, also of a repeated run, finds the program as it started.
    void TearDown() override { EXPECT_TRUE(ReturnToStartState()); }
};

// A kernel method's page with its details shown, then Corvane, whose page is much taller: every control
// of the new page keeps its natural height and can be scrolled to, and the toolkit has nothing to complain of.
TEST_F(LeftPanelTest, AMethodSwitchedToWithItsDetailsShownIsLaidOutWhole) {
    PickMethod("Lanczos");
    if (!CurrentPage().AreDetailsShown())
        Click(CurrentPage().GetDetailsButton());
    SettleWindow(&Frame());
    ASSERT_TRUE(CurrentPage().AreDetailsShown());
    PickMethod("Corvane");
    ASSERT_EQ(Chooser().GetChoiceCtrl()->GetStringSelection(), "Corvane");
    Column().Scroll(0, 0);
    SettleWindow(&Frame());

    const MethodPage& page = CurrentPage();
    int shown = 0;
    for (const wxWindow* control : page.GetChildren()) {
        if (!control->IsShown())
            continue;
        ++shown;
        EXPECT_GE(control->GetSize().y, control->GetBestSize().y)
            << control->GetLabel() << " (" << control->GetClassInfo()->GetClassName() << ")";
        ExpectReachable(control, &Column());
    }
    EXPECT_GT(shown, 20);

    // Scrolled to the end, the page's last row is in sight.
    Column().Scroll(0, Column().GetVirtualSize().y);
    SettleWindow(&Frame());
    const wxRect inSight(Column().GetScreenPosition(), Column().GetClientSize());
    const wxButton* save = page.GetSaveButton();
    EXPECT_TRUE(inSight.Contains(wxRect(save->GetScreenPosition(), save->GetSize())));
    for (const std::string& warning : TakeToolkitWarnings())
        ADD_FAILURE() << warning;
    // The pointer on the status bar, where no tool tip covers the page.
    EXPECT_TRUE(MovePointerTo(Frame().GetStatusBar(), wxPoint(4, 4)));
    EXPECT_FALSE(SaveScreenshot(&Frame(), "method_page_after_switch").empty());
}

// The unit list of the output size that shows the item.
wxChoice* UnitChoiceShowing(const wxString& item) {
    return FindWindow<wxChoice>(&Column(), [&item](wxChoice* choice) { return choice->GetStringSelection() == item; });
}

wxSlider* FirstSlider() {
    for (int k = 0; k < CurrentPage().GetWidgetCount(); ++k)
        if (const auto* value = dynamic_cast<const ValueSettingRow*>(CurrentPage().GetWidget(k)))
            return value->GetSlider();
    return nullptr;
}

int ScrolledLines() { return Column().GetViewStart().y; }

// The wheel over a list or slider that the keyboard focus is not on scrolls the left column and leaves the
// control as it was; with the focus on it, the wheel is the control's.
TEST_F(LeftPanelTest, TheWheelChangesOnlyTheListOrSliderWithTheFocus) {
    if (!CurrentPage().AreDetailsShown())
        Click(CurrentPage().GetDetailsButton());  // makes the column taller than the window
    SettleWindow(&Frame());
    struct Control {
        const char* name;
        wxWindow* window;
        std::function<int()> value;
    };
    wxChoice* methods = Chooser().GetChoiceCtrl();
    wxChoice* presets = CurrentPage().GetPresetsChoice();
    wxChoice* pixelUnits = UnitChoiceShowing("pixels");
    wxSlider* slider = FirstSlider();
    ASSERT_TRUE(pixelUnits && slider);
    // The method list last: another method shows another page.
    const Control controls[] = {
        {"preset list", presets, [presets] { return presets->GetSelection(); }},
        {"unit list", pixelUnits, [pixelUnits] { return pixelUnits->GetSelection(); }},
        {"slider", slider, [slider] { return slider->GetValue(); }},
        {"method list", methods, [methods] { return methods->GetSelection(); }},
    };
    for (const Control& control : controls) {
        Column().Scroll(0, 0);
        ASSERT_TRUE(FocusWindow(CurrentPage().GetDetailsButton()));
        const int before = control.value();
        ASSERT_TRUE(TurnWheelOver(control.window, 2));
        EXPECT_TRUE(PumpUntil([] { return ScrolledLines() > 0; })) << control.name << " kept the wheel";
        EXPECT_EQ(control.value(), before) << control.name;
    }
    for (const Control& control : controls) {
        Column().Scroll(0, 0);
        ASSERT_TRUE(FocusWindow(control.window));
        const int before = control.value();
        const int towards = before > 0 ? -1 : 1;  // towards an item there is
        ASSERT_TRUE(TurnWheelOver(control.window, towards));
        EXPECT_TRUE(PumpUntil([&control, before] { return control.value() != before; })) << control.name;
        EXPECT_EQ(ScrolledLines(), 0) << control.name;
        // And back, so that the unit and the method stay the user's (the program keeps them).
        ASSERT_TRUE(TurnWheelOver(control.window, -towards));
        EXPECT_TRUE(PumpUntil([&control, before] { return control.value() == before; })) << control.name;
    }
}

// The preview's progress gauge stands in the status bar right under the preview area, wherever the
// window's size puts that.
TEST_F(LeftPanelTest, TheGaugeStartsUnderThePreviewArea) {
    const wxWindow* preview = Frame().GetNavigator()->GetPanel();
    const wxStatusBar* bar = Frame().GetStatusBar();
    const wxWindow* gauge = bar->FindWindow("gauge");
    ASSERT_NE(gauge, nullptr);
    for (const wxSize size : {Frame().GetSize(), Frame().GetSize() + wxSize(200, 0), Frame().GetSize()}) {
        Frame().SetSize(size);
        SettleWindow(&Frame());
        EXPECT_EQ(bar->ClientToScreen(gauge->GetPosition()).x, preview->GetScreenPosition().x)
            << "window width " << size.x;
    }
}

// The original image's unit lists stay inside the group's frame: the column is as wide as the image's texts
// need.
TEST_F(LeftPanelTest, TheOriginalSizeUnitListsKeepInsideTheirFrame) {
    const auto* box =
        FindWindow<wxStaticBox>(&Column(), [](wxStaticBox* found) { return found->GetName() == "groupBox"; });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(ControlsOverTheFrame(box), std::vector<wxString>{});
    EXPECT_GE(Column().GetClientSize().x, Column().GetSizer()->GetMinSize().x);
}

// Several entries of a batch selected and the method's details open: the wheel over the left column scrolls
// it, and the toolkit has nothing to complain of at any step.
TEST_F(LeftPanelTest, TheWheelScrollsSeveralSelectedEntriesDetailsQuietly) {
    OrvaleApp& app = wxGetApp();
    PostMenuCommand(&Frame(), kCmdFirstBatch);  // Batch > New
    ASSERT_TRUE(PumpUntil([&app] { return app.IsBatchMode(); }));
    const wxString example = Frame().GetExampleImagePath().GetFullPath();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app.GetCurrentBatch()->AddImage(example, *app.GetCurrentMethod()));
    Frame().GetBatchView()->SetAllSelected(true);
    ASSERT_TRUE(PumpUntil([&app] { return app.GetSelectionCount() == 3; }));
    if (!CurrentPage().AreDetailsShown())
        Click(CurrentPage().GetDetailsButton());
    ASSERT_TRUE(PumpUntil([] { return CurrentPage().AreDetailsShown(); }));
    SettleWindow(&Frame());
    Column().Scroll(0, 0);
    ASSERT_TRUE(FocusWindow(CurrentPage().GetDetailsButton()));
    TakeToolkitWarnings();
    for (int step = 1; step <= 3; ++step) {
        const int before = ScrolledLines();
        ASSERT_TRUE(TurnWheelOver(&Column(), 1));
        EXPECT_TRUE(PumpUntil([before] { return ScrolledLines() > before; })) << "step " << step;
        SettleWindow(&Frame());
        for (const std::string& warning : TakeToolkitWarnings())
            ADD_FAILURE() << "step " << step << ": " << warning;
    }
    SaveScreenshot(&Frame(), "left_panel_several_selected_details");
}

}  // namespace
