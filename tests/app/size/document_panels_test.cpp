// The original-image, output size and method panels in a test frame, bound to a batch of two real images
// (as the main window will hold them) and driven through the toolkit's input simulator.
#include <gtest/gtest.h>

#include <memory>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/ui/application/orvale_app.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/method_view.h"
#include "app/ui/method/setting_rows.h"
#include "app/ui/method/value_setting_row.h"
#include "app/ui/size/original_info_view.h"
#include "app/ui/size/output_size_view.h"
#include "app/ui/size/unit_choice_control.h"
#include "app/ui/widgets/number_field.h"
#include "documents/size_presets.h"
#include "documents/view_update_hint.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/translate.h"
#include "support/app_core/panel_batch.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/tool_tip.h"

namespace {

class DocumentPanelsTest : public PanelModelTest {
protected:
    void SetUp() override {
        PanelModelTest::SetUp();
        presets.Load();
        frame = new wxFrame(nullptr, wxID_ANY, "Panels");
        auto* root = new wxPanel(frame);
        originalView = std::make_unique<OriginalInfoView>(root, wxGetApp());
        sizeView = std::make_unique<OutputSizeView>(root, wxGetApp(), presets);
        methodView = std::make_unique<MethodView>(root);
        auto* column = new wxBoxSizer(wxVERTICAL);
        const int border = root->FromDIP(8);
        column->Add(originalView->GetPanel(), 0, wxEXPAND | wxALL, border);
        column->Add(sizeView->GetPanel(), 0, wxEXPAND | wxLEFT | wxRIGHT, border);
        column->Add(methodView->GetPanel(), 1, wxEXPAND | wxALL, border);
        root->SetSizer(column);

        first = &AddGreyImage("first.tga", 1000, 500);
        second = &AddColourImage("second.png", 800, 600);
        for (wxView* view : {static_cast<wxView*>(originalView.get()), static_cast<wxView*>(sizeView.get()),
                             static_cast<wxView*>(methodView.get())})
            view->SetDocument(&Batch());
        SelectAndShow({first, second});
        frame->SetClientSize(column->ComputeFittingClientSize(frame));
        frame->Show();
        SettleWindow(frame);
    }

    void TearDown() override {
        methodView.reset();
        sizeView.reset();
        originalView.reset();
        frame->Destroy();
        PumpEvents();
        PanelModelTest::TearDown();
    }

    // What the host does when the selection changes: every view is told.
    void SelectAndShow(std::initializer_list<ImageDoc*> docs) {
        Select(docs);
        Batch().UpdateAllViews(nullptr, nullptr);
    }

    // Fits the frame to what the panels now show, as a host's layout would.
    void FitFrame() {
        frame->SetClientSize(frame->GetChildren()[0]->GetSizer()->ComputeFittingClientSize(frame));
        SettleWindow(frame);
    }

    void Screenshot(const wxString& name) {
        FitFrame();
        EXPECT_FALSE(SaveScreenshot(frame, name).empty());
    }

    MethodPage& CurrentPage() const { return *methodView->GetPage(methodView->GetModel().GetCurrentPage()); }

    // A choice picked by the user, as its own event tells it.
    static void PickChoice(wxChoice* choice, int item) {
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    SizePresets presets;
    wxFrame* frame = nullptr;
    std::unique_ptr<OriginalInfoView> originalView;
    std::unique_ptr<OutputSizeView> sizeView;
    std::unique_ptr<MethodView> methodView;
    ImageDoc* first = nullptr;
    ImageDoc* second = nullptr;
};

// Only the method list tells what it selects: the page's own controls, the setting widgets' entries,
// buttons and sliders among them, show a tool tip of their own or none.
TEST_F(DocumentPanelsTest, SettingControlsDoNotShowTheMethodListsToolTip) {
    EXPECT_EQ(ShownToolTip(methodView->GetPanel()->GetChooser()->GetChoiceCtrl()).utf8_string(),
              Translate("Selects the resize method that will be used to resize the image").utf8_string());
    const MethodPage& page = CurrentPage();
    std::vector<const wxWindow*> controls{page.GetPresetsChoice(), page.GetDetailsButton(), page.GetSaveButton()};
    for (int k = 0; k < page.GetWidgetCount(); ++k) {
        if (const auto* value = dynamic_cast<const ValueSettingRow*>(page.GetWidget(k))) {
            controls.insert(controls.end(), {value->GetLabelText(), value->GetSlider(), value->GetMaxText()});
            for (const wxWindow* part : value->GetEdit()->GetChildren())
                controls.push_back(part);
        }
    }
    ASSERT_GT(controls.size(), 10u);
    for (const wxWindow* control : controls)
        EXPECT_EQ(ShownToolTip(control).utf8_string(), "") << control->GetName() << " " << control->GetLabel();
}

TEST_F(DocumentPanelsTest, AWidthTypedReachesBothDocuments) {
    first->SetWidth(800, UnitPixels);
    second->SetWidth(1024, UnitPixels);
    Batch().UpdateAllViews(nullptr, nullptr);
    NumberField* width = sizeView->GetPanel()->GetSlotField(SlotWidth);
    EXPECT_TRUE(width->GetTextField()->GetValue().empty());

    ASSERT_TRUE(FocusWindow(width->GetTextField()));
    TypeText("640");
    ASSERT_TRUE(
        PumpUntil([&] { return first->GetSizeValue(SlotWidth) == 640 && second->GetSizeValue(SlotWidth) == 640; }));
    EXPECT_EQ(first->GetSizeUnit(SlotWidth), UnitPixels);
    EXPECT_EQ(width->GetTextField()->GetValue(), "640");  // never rewritten while typed into
    EXPECT_EQ(sizeView->GetPanel()->GetSlotField(SlotHeight)->GetTextField()->GetValue(), "");  // 320 and 480
    EXPECT_TRUE(Batch().IsModified());
}

TEST_F(DocumentPanelsTest, TypingTheValueAMixedFieldLastHeldReachesBothDocuments) {
    first->SetWidth(5, UnitPixels);
    second->SetWidth(1024, UnitPixels);
    SelectAndShow({first});
    NumberField* width = sizeView->GetPanel()->GetSlotField(SlotWidth);
    ASSERT_EQ(width->GetValue(), 5);
    SelectAndShow({first, second});
    ASSERT_TRUE(width->GetTextField()->GetValue().empty());

    // One key makes the text the value the field still holds.
    ASSERT_TRUE(FocusWindow(width->GetTextField()));
    TypeText("5");
    ASSERT_TRUE(PumpUntil([&] { return second->GetSizeValue(SlotWidth) == 5; }));
    EXPECT_EQ(first->GetSizeValue(SlotWidth), 5);
}

TEST_F(DocumentPanelsTest, TheAspectCheckBoxClickedReachesBothDocuments) {
    wxCheckBox* aspect = sizeView->GetPanel()->GetAspectCheck();
    ASSERT_EQ(aspect->Get3StateValue(), wxCHK_CHECKED);
    ClickAt(aspect, aspect->FromDIP(8), aspect->GetSize().y / 2);
    ASSERT_TRUE(
        PumpUntil([&] { return first->GetSizeMode() == SizeModeBoth && second->GetSizeMode() == SizeModeBoth; }));
    EXPECT_EQ(aspect->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_EQ(first->GetSizeValue(SlotHeight), 100);  // the height shown, 100 percent, became the request
}

TEST_F(DocumentPanelsTest, ASwitchClickedOnTheMethodPageReachesBothDocuments) {
    wxButton* details = CurrentPage().GetDetailsButton();
    ClickAt(details, details->GetSize().x / 2, details->GetSize().y / 2);
    ASSERT_TRUE(PumpUntil([&] { return CurrentPage().AreDetailsShown(); }));
    EXPECT_EQ(details->GetLabel(), "<<");
    FitFrame();

    auto* usm = dynamic_cast<SwitchRow*>(CurrentPage().GetWidget(0));
    ASSERT_NE(usm, nullptr);
    wxCheckBox* box = usm->GetCheckBox();
    ClickAt(box, box->FromDIP(8), box->GetSize().y / 2);
    ASSERT_TRUE(
        PumpUntil([&] { return !first->GetMethod()->IsValueDefined(0) && !second->GetMethod()->IsValueDefined(0); }));
    auto* intensity = dynamic_cast<ValueSettingRow*>(CurrentPage().GetWidget(1));
    ASSERT_NE(intensity, nullptr);
    EXPECT_FALSE(intensity->GetEdit()->IsEnabled());
    EXPECT_EQ(CurrentPage().GetPresetsChoice()->GetSelection(), CurrentPage().GetPresetsChoice()->GetCount() - 1);
}

TEST_F(DocumentPanelsTest, TypingTheValueAMixedSettingLastHeldReachesBothDocuments) {
    constexpr int kRadius = 2;
    first->GetMethod()->GetValueAt(kRadius)->SetValue(3.0f);
    second->GetMethod()->GetValueAt(kRadius)->SetValue(7.0f);
    methodView->GetModel().ToggleDetails();
    SelectAndShow({first});
    auto* radius = dynamic_cast<ValueSettingRow*>(CurrentPage().GetWidget(kRadius));
    ASSERT_NE(radius, nullptr);
    ASSERT_EQ(radius->GetEdit()->GetValue(), 3.0);
    SelectAndShow({first, second});
    ASSERT_EQ(radius->GetDefinedState(), SettingValue::kMixed);
    FitFrame();

    ASSERT_TRUE(FocusWindow(radius->GetEdit()->GetTextField()));
    TypeText("3");
    ASSERT_TRUE(PumpUntil([&] { return second->GetMethod()->GetValue(kRadius) == 3.0f; }));
    EXPECT_EQ(first->GetMethod()->GetValue(kRadius), 3.0f);
    EXPECT_EQ(radius->GetDefinedState(), SettingValue::kOn);
}

TEST_F(DocumentPanelsTest, APrintPresetFromItsMenuReachesBothDocuments) {
    wxMenu* menu = sizeView->GetPanel()->GetPrintPresetMenu();
    int letter = wxNOT_FOUND;
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (item->GetItemLabelText().StartsWith("US Letter ("))
            letter = item->GetId();
    ASSERT_NE(letter, wxNOT_FOUND);
    EXPECT_EQ(sizeView->GetPanel()->GetPixelPresetMenu()->FindItem(letter), nullptr);

    wxCommandEvent chosen(wxEVT_MENU, letter);
    sizeView->GetPanel()->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(first->GetSizeValue(SlotPrintWidth), 11);  // landscape, as the image
    EXPECT_EQ(second->GetSizeValue(SlotPrintHeight), 8.5);
    EXPECT_EQ(sizeView->GetPanel()->GetSlotField(SlotPrintWidth)->GetTextField()->GetValue(), "11");
    EXPECT_EQ(GetPrintUnitFromChoice(sizeView->GetPanel()->GetSlotUnitChoice(SlotPrintWidth)), UnitInch);
    EXPECT_EQ(sizeView->GetPanel()->GetAspectCheck()->Get3StateValue(), wxCHK_UNCHECKED);
}

TEST_F(DocumentPanelsTest, PickedUnitsReachTheApplication) {
    SelectAndShow({first});
    PickChoice(sizeView->GetPanel()->GetSlotUnitChoice(SlotWidth), 1);
    EXPECT_EQ(wxGetApp().GetPixelUnit(), UnitPercent);
    EXPECT_EQ(first->GetSizeUnit(SlotWidth), UnitPercent);
    PickChoice(originalView->GetPanel()->GetResolutionUnitChoice(), 1);
    EXPECT_EQ(wxGetApp().GetOriginalDensityUnit(), UnitDpcm);
    EXPECT_EQ(originalView->GetPanel()->GetResolutionText()->GetLabel(), "37.795");  // 96 dpi
    PickChoice(sizeView->GetPanel()->GetSlotUnitChoice(SlotWidth), 0);
    PickChoice(originalView->GetPanel()->GetResolutionUnitChoice(), 0);
    EXPECT_EQ(wxGetApp().GetPixelUnit(), UnitPixels);
}

TEST_F(DocumentPanelsTest, TheOriginalPanelShowsASingleSelectionAndItsTurns) {
    EXPECT_FALSE(originalView->GetPanel()->IsShown());
    SelectAndShow({second});
    EXPECT_TRUE(originalView->GetPanel()->IsShown());
    EXPECT_EQ(originalView->GetPanel()->GetDimensionsText()->GetLabel(), "800 x 600 pixels, 24 bit RGB");
    second->SetWidth(400, UnitPixels);
    second->SetHeight(100, UnitPixels);
    second->SetSizeMode(SizeModeBoth);
    second->SubmitRotateRight(nullptr);
    EXPECT_EQ(originalView->GetPanel()->GetDimensionsText()->GetLabel(), "600 x 800 pixels, 24 bit RGB");
    NumberField* width = sizeView->GetPanel()->GetSlotField(SlotWidth);
    NumberField* height = sizeView->GetPanel()->GetSlotField(SlotHeight);
    EXPECT_EQ(width->GetTextField()->GetValue(), "100");
    EXPECT_EQ(height->GetTextField()->GetValue(), "400");
    second->GetCommandProcessor()->Undo();
    EXPECT_EQ(width->GetTextField()->GetValue(), "400");
    EXPECT_EQ(height->GetTextField()->GetValue(), "100");
}

TEST_F(DocumentPanelsTest, ScreenshotsWithOneAndTwoSelected) {
    Screenshot("document_panels_two_selected");
    SelectAndShow({second});
    methodView->GetModel().ToggleDetails();
    methodView->ShowModel();
    Screenshot("document_panels_one_selected");
    EXPECT_TRUE(methodView->GetPanel()->IsEnabled());
}

class DocumentPanelsGermanTest : public DocumentPanelsTest {
protected:
    // Before the methods are registered, so that their settings are labelled in German.
    void SetUp() override {
        previous = GetCurrentLanguage();
        SetCurrentLanguage(FindLanguageIndex("de_DE", false));
        DocumentPanelsTest::SetUp();
    }
    void TearDown() override {
        DocumentPanelsTest::TearDown();
        SetCurrentLanguage(previous);
    }

    int previous = 0;
};

TEST_F(DocumentPanelsGermanTest, ScreenshotsWithOneAndTwoSelected) {
    Screenshot("document_panels_two_selected_de");
    SelectAndShow({first});
    methodView->GetModel().ToggleDetails();
    methodView->ShowModel();
    Screenshot("document_panels_one_selected_de");
    EXPECT_EQ(sizeView->GetPanel()->GetAspectCheck()->GetLabel(), Translate("Maintain aspect ratio"));
}

}  // namespace
