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
#include "support/app_gui/group_frame.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/tool_tip.h"

namespace {

// Builds the three views in one column of a frame over a batch of two images, with both selected
// and shown, so each test starts from a two-document selection.
class DocumentPanelsTest : public PanelModelTest {
protected:
    void SetUp() override {
        PanelModelTest::SetUp();
        // Loaded before the size view is built, because that view is handed the presets when it is
        // constructed.
        m_presets.Load();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Panels");
        auto* root = new wxPanel(m_frame);
        m_originalView = std::make_unique<OriginalInfoView>(root, wxGetApp());
        m_sizeView = std::make_unique<OutputSizeView>(root, wxGetApp(), m_presets);
        m_methodView = std::make_unique<MethodView>(root);
        auto* column = new wxBoxSizer(wxVERTICAL);
        // FromDIP scales the 8-pixel border to the screen's density, so the spacing keeps its look
        // on high-density screens.
        const int border = root->FromDIP(8);
        column->Add(m_originalView->GetPanel(), 0, wxEXPAND | wxALL, border);
        column->Add(m_sizeView->GetPanel(), 0, wxEXPAND | wxLEFT | wxRIGHT, border);
        // Proportion 1 gives the method panel any height the other two leave over.
        column->Add(m_methodView->GetPanel(), 1, wxEXPAND | wxALL, border);
        root->SetSizer(column);

        // A 1000 x 500 image and an 800 x 600 image are both landscape but have different aspect
        // ratios, so any height derived from a shared width differs between them.
        m_first = &AddGreyImage("first.tga", 1000, 500);
        m_second = &AddColourImage("second.png", 800, 600);
        // The three view types differ, so each is cast to wxView* to give the initializer list one
        // element type, and all three are bound to the same batch document.
        for (wxView* view : {static_cast<wxView*>(m_originalView.get()), static_cast<wxView*>(m_sizeView.get()),
                             static_cast<wxView*>(m_methodView.get())})
            view->SetDocument(&Batch());
        // Selecting and updating come before sizing, so the fitting size covers what the panels
        // show for two documents.
        SelectAndShow({m_first, m_second});
        m_frame->SetClientSize(column->ComputeFittingClientSize(m_frame));
        m_frame->Show();
        SettleWindow(m_frame);
    }

    void TearDown() override {
        // The views are released first, while the panels they hand out still exist as children of
        // the frame.
        m_methodView.reset();
        m_sizeView.reset();
        m_originalView.reset();
        m_frame->Destroy();
        // A top-level window is deleted only when pending deletions are processed, so events are
        // pumped before the base fixture's own tear-down.
        PumpEvents();
        PanelModelTest::TearDown();
    }

    // What the host does when the selection changes: every view is told.
    void SelectAndShow(std::initializer_list<ImageDoc*> docs) {
        Select(docs);
        // With no sending view and no hint, every view attached to the batch refreshes.
        Batch().UpdateAllViews(nullptr, nullptr);
    }

    // Fits the frame to what the panels now show, as a host's layout would.
    void FitFrame() {
        // The frame's first child is the root panel made in SetUp, and its sizer is the column
        // that holds all three panels.
        m_frame->SetClientSize(m_frame->GetChildren()[0]->GetSizer()->ComputeFittingClientSize(m_frame));
        SettleWindow(m_frame);
    }

    void Screenshot(const wxString& name) {
        FitFrame();
        // An empty result from SaveScreenshot fails the test.
        EXPECT_FALSE(SaveScreenshot(m_frame, name).empty());
    }

    // Returns the page for the index that the method model calls current.
    MethodPage& CurrentPage() const { return *m_methodView->GetPage(m_methodView->GetModel().GetCurrentPage()); }

    // A choice picked by the user, as its own event tells it.
    static void PickChoice(wxChoice* choice, int item) {
        // SetSelection alone sends no wxEVT_CHOICE, so the event a user's pick would raise is
        // built here, with the item in its integer field, and sent to the control's handler.
        choice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(item);
        choice->GetEventHandler()->ProcessEvent(event);
    }

    SizePresets m_presets;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<OriginalInfoView> m_originalView;
    std::unique_ptr<OutputSizeView> m_sizeView;
    std::unique_ptr<MethodView> m_methodView;
    ImageDoc* m_first = nullptr;
    ImageDoc* m_second = nullptr;
};

// Only the method list tells what it selects: the page's own controls, the setting widgets' entries,
// buttons and sliders among them, show a tool tip of their own or none.
TEST_F(DocumentPanelsTest, SettingControlsDoNotShowTheMethodListsToolTip) {
    // The method chooser alone carries the translated description of what it selects.
    EXPECT_EQ(ShownToolTip(m_methodView->GetPanel()->GetChooser()->GetChoiceCtrl()).utf8_string(),
              Translate("Selects the resize method that will be used to resize the image").utf8_string());
    const MethodPage& page = CurrentPage();
    std::vector<const wxWindow*> controls{page.GetPresetsChoice(), page.GetDetailsButton(), page.GetSaveButton()};
    for (int k = 0; k < page.GetWidgetCount(); ++k) {
        // Only value rows add controls: their label, slider and maximum text, plus every child of
        // their edit field.
        if (const auto* value = dynamic_cast<const ValueSettingRow*>(page.GetWidget(k))) {
            controls.insert(controls.end(), {value->GetLabelText(), value->GetSlider(), value->GetMaxText()});
            for (const wxWindow* part : value->GetEdit()->GetChildren())
                controls.push_back(part);
        }
    }
    // More than ten controls shows the page had value rows, so the loop below cannot pass on a
    // nearly empty list.
    ASSERT_GT(controls.size(), 10u);
    // Each control must show no tool tip, and a failure names the control and its label.
    for (const wxWindow* control : controls)
        EXPECT_EQ(ShownToolTip(control).utf8_string(), "") << control->GetName() << " " << control->GetLabel();
}

TEST_F(DocumentPanelsTest, AWidthTypedReachesBothDocuments) {
    // The two widths differ, so the width field shows no single value and stays blank.
    m_first->SetWidth(800, kUnitPixels);
    m_second->SetWidth(1024, kUnitPixels);
    Batch().UpdateAllViews(nullptr, nullptr);
    NumberField* width = m_sizeView->GetPanel()->GetSlotField(kSlotWidth);
    EXPECT_TRUE(width->GetTextField()->GetValue().empty());

    ASSERT_TRUE(FocusWindow(width->GetTextField()));
    // The text goes through the field's own input events, and PumpUntil waits until both documents
    // hold 640.
    TypeText("640");
    ASSERT_TRUE(PumpUntil(
        [&] { return m_first->GetSizeValue(kSlotWidth) == 640 && m_second->GetSizeValue(kSlotWidth) == 640; }));
    EXPECT_EQ(m_first->GetSizeUnit(kSlotWidth), kUnitPixels);
    EXPECT_EQ(width->GetTextField()->GetValue(), "640");  // never rewritten while typed into
    // Each height follows its image's ratio, 640 x 500 / 1000 = 320 and 640 x 600 / 800 = 480, so
    // the height field stays blank.
    EXPECT_EQ(m_sizeView->GetPanel()->GetSlotField(kSlotHeight)->GetTextField()->GetValue(), "");  // 320 and 480
    EXPECT_TRUE(Batch().IsModified());
}

// A field that shows no single value still holds the last one it had: leaving it untouched by Tab (or in any
// other way: the field's text loses the focus) writes that value into none of the selected documents.
TEST_F(DocumentPanelsTest, LeavingABlankFieldUntouchedChangesNothing) {
    m_first->SetWidth(800, kUnitPixels);
    m_second->SetWidth(1024, kUnitPixels);
    Batch().UpdateAllViews(nullptr, nullptr);
    // The derived heights are 800 x 500 / 1000 = 400 and 1024 x 600 / 800 = 768, so this field is
    // blank too.
    wxTextCtrl* height = m_sizeView->GetPanel()->GetSlotField(kSlotHeight)->GetTextField();
    ASSERT_TRUE(height->GetValue().empty());  // 400 and 768
    // With the modified flag cleared, the final check shows whether leaving the field wrote
    // anything.
    Batch().Modify(false);

    ASSERT_TRUE(FocusWindow(height));
    TypeKey(WXK_TAB);
    // Waits until the focus has left the field, then pumps once more so any handling of the lost
    // focus has run before the checks.
    ASSERT_TRUE(PumpUntil([height] { return wxWindow::FindFocus() != height; }));
    PumpEvents();
    EXPECT_EQ(height->GetValue(), "");
    for (const ImageDoc* doc : {m_first, m_second}) {
        // Neither document gained a height request, and both still let the width drive the size.
        EXPECT_FALSE(doc->IsSizeSet(kSlotHeight));
        EXPECT_EQ(doc->GetSizeMode(), kSizeModeWidthDrives);
    }
    EXPECT_EQ(m_first->GetSizeValue(kSlotWidth), 800);
    EXPECT_EQ(m_second->GetSizeValue(kSlotWidth), 1024);
    EXPECT_FALSE(Batch().IsModified());
}

TEST_F(DocumentPanelsTest, TypingTheValueAMixedFieldLastHeldReachesBothDocuments) {
    m_first->SetWidth(5, kUnitPixels);
    m_second->SetWidth(1024, kUnitPixels);
    // Shown alone, the first document puts 5 into the width field, and the field keeps that value
    // after the mixed selection blanks its text.
    SelectAndShow({m_first});
    NumberField* width = m_sizeView->GetPanel()->GetSlotField(kSlotWidth);
    ASSERT_EQ(width->GetValue(), 5);
    SelectAndShow({m_first, m_second});
    ASSERT_TRUE(width->GetTextField()->GetValue().empty());

    // One key makes the text the value the field still holds.
    ASSERT_TRUE(FocusWindow(width->GetTextField()));
    TypeText("5");
    // Only the second document can show the write, because the first already held 5.
    ASSERT_TRUE(PumpUntil([&] { return m_second->GetSizeValue(kSlotWidth) == 5; }));
    EXPECT_EQ(m_first->GetSizeValue(kSlotWidth), 5);
}

TEST_F(DocumentPanelsTest, TheAspectCheckBoxClickedReachesBothDocuments) {
    wxCheckBox* aspect = m_sizeView->GetPanel()->GetAspectCheck();
    ASSERT_EQ(aspect->Get3StateValue(), wxCHK_CHECKED);
    // The click lands near the left edge at mid-height.
    ClickAt(aspect, aspect->FromDIP(8), aspect->GetSize().y / 2);
    // Unchecking the box moves both documents to the mode in which width and height are both
    // requested.
    ASSERT_TRUE(
        PumpUntil([&] { return m_first->GetSizeMode() == kSizeModeBoth && m_second->GetSizeMode() == kSizeModeBoth; }));
    EXPECT_EQ(aspect->Get3StateValue(), wxCHK_UNCHECKED);
    EXPECT_EQ(m_first->GetSizeValue(kSlotHeight), 100);  // the height shown, 100 percent, became the request
}

TEST_F(DocumentPanelsTest, ASwitchClickedOnTheMethodPageReachesBothDocuments) {
    wxButton* details = CurrentPage().GetDetailsButton();
    // Clicks the middle of the button through the input simulator, as a user would.
    ClickAt(details, details->GetSize().x / 2, details->GetSize().y / 2);
    ASSERT_TRUE(PumpUntil([&] { return CurrentPage().AreDetailsShown(); }));
    EXPECT_EQ(details->GetLabel(), "<<");
    // Refits the frame so the rows revealed by the details are on screen and can be clicked.
    FitFrame();

    // The first row is expected to be a switch, and unchecking it leaves value 0 undefined in both
    // documents' methods.
    auto* usm = dynamic_cast<SwitchRow*>(CurrentPage().GetWidget(0));
    ASSERT_NE(usm, nullptr);
    wxCheckBox* box = usm->GetCheckBox();
    ClickAt(box, box->FromDIP(8), box->GetSize().y / 2);
    ASSERT_TRUE(PumpUntil(
        [&] { return !m_first->GetMethod()->IsValueDefined(0) && !m_second->GetMethod()->IsValueDefined(0); }));
    auto* intensity = dynamic_cast<ValueSettingRow*>(CurrentPage().GetWidget(1));
    ASSERT_NE(intensity, nullptr);
    // With the switch off, the second row's edit is disabled and the presets choice moves to its
    // last entry.
    EXPECT_FALSE(intensity->GetEdit()->IsEnabled());
    EXPECT_EQ(CurrentPage().GetPresetsChoice()->GetSelection(), CurrentPage().GetPresetsChoice()->GetCount() - 1);
}

TEST_F(DocumentPanelsTest, TypingTheValueAMixedSettingLastHeldReachesBothDocuments) {
    // Index 2 serves both as the method value's index and as the row's index on the page.
    constexpr int kRadius = 2;
    m_first->GetMethod()->GetValueAt(kRadius)->SetValue(3.0f);
    m_second->GetMethod()->GetValueAt(kRadius)->SetValue(7.0f);
    // The model's details flag is set before the views are next updated, so the page is shown with
    // its details.
    m_methodView->GetModel().ToggleDetails();
    SelectAndShow({m_first});
    auto* radius = dynamic_cast<ValueSettingRow*>(CurrentPage().GetWidget(kRadius));
    ASSERT_NE(radius, nullptr);
    ASSERT_EQ(radius->GetEdit()->GetValue(), 3.0);
    // Radii 3 and 7 differ, so the row reports a mixed state while its edit still holds the 3 it
    // last showed.
    SelectAndShow({m_first, m_second});
    ASSERT_EQ(radius->GetDefinedState(), SettingValue::kMixed);
    FitFrame();

    ASSERT_TRUE(FocusWindow(radius->GetEdit()->GetTextField()));
    // Typing the held value still writes it: the second document goes from 7 to 3, and the row's
    // state becomes on.
    TypeText("3");
    ASSERT_TRUE(PumpUntil([&] { return m_second->GetMethod()->GetValue(kRadius) == 3.0f; }));
    EXPECT_EQ(m_first->GetMethod()->GetValue(kRadius), 3.0f);
    EXPECT_EQ(radius->GetDefinedState(), SettingValue::kOn);
}

TEST_F(DocumentPanelsTest, APrintPresetFromItsMenuReachesBothDocuments) {
    wxMenu* menu = m_sizeView->GetPanel()->GetPrintPresetMenu();
    int letter = wxNOT_FOUND;
    // The US Letter item is found by the start of its label, since the test has no other way to
    // learn its id.
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (item->GetItemLabelText().StartsWith("US Letter ("))
            letter = item->GetId();
    ASSERT_NE(letter, wxNOT_FOUND);
    // This preset appears only in the print menu, not in the pixel one.
    EXPECT_EQ(m_sizeView->GetPanel()->GetPixelPresetMenu()->FindItem(letter), nullptr);

    // Sends the menu event straight to the panel's handler, as choosing the item would.
    wxCommandEvent chosen(wxEVT_MENU, letter);
    m_sizeView->GetPanel()->GetEventHandler()->ProcessEvent(chosen);
    // Letter's 8.5 x 11 inches is turned to suit these landscape images, which gives the first an
    // 11-inch width and the second an 8.5-inch height.
    EXPECT_EQ(m_first->GetSizeValue(kSlotPrintWidth), 11);  // landscape, as the image
    EXPECT_EQ(m_second->GetSizeValue(kSlotPrintHeight), 8.5);
    EXPECT_EQ(m_sizeView->GetPanel()->GetSlotField(kSlotPrintWidth)->GetTextField()->GetValue(), "11");
    EXPECT_EQ(GetPrintUnitFromChoice(m_sizeView->GetPanel()->GetSlotUnitChoice(kSlotPrintWidth)), kUnitInch);
    // Applying a preset sets both sides, so the aspect box ends up unchecked.
    EXPECT_EQ(m_sizeView->GetPanel()->GetAspectCheck()->Get3StateValue(), wxCHK_UNCHECKED);
}

TEST_F(DocumentPanelsTest, PickedUnitsReachTheApplication) {
    SelectAndShow({m_first});
    // Item 1 of the width units is percent, and picking it sets both the application's pixel unit
    // and the first document's width unit.
    PickChoice(m_sizeView->GetPanel()->GetSlotUnitChoice(kSlotWidth), 1);
    EXPECT_EQ(wxGetApp().GetPixelUnit(), kUnitPercent);
    EXPECT_EQ(m_first->GetSizeUnit(kSlotWidth), kUnitPercent);
    PickChoice(m_originalView->GetPanel()->GetResolutionUnitChoice(), 1);
    EXPECT_EQ(wxGetApp().GetOriginalDensityUnit(), kUnitDpcm);
    // 96 dpi in dots per centimetre is 96 / 2.54, which is 37.795 to three places.
    EXPECT_EQ(m_originalView->GetPanel()->GetResolutionText()->GetLabel(), "37.795");  // 96 dpi
    // Item 0 is put back in both choices so that the application-wide units do not carry into
    // later tests.
    PickChoice(m_sizeView->GetPanel()->GetSlotUnitChoice(kSlotWidth), 0);
    PickChoice(m_originalView->GetPanel()->GetResolutionUnitChoice(), 0);
    EXPECT_EQ(wxGetApp().GetPixelUnit(), kUnitPixels);
}

TEST_F(DocumentPanelsTest, TheOriginalPanelShowsASingleSelectionAndItsTurns) {
    // With two documents selected, the original panel is hidden.
    EXPECT_FALSE(m_originalView->GetPanel()->IsShown());
    SelectAndShow({m_second});
    EXPECT_TRUE(m_originalView->GetPanel()->IsShown());
    EXPECT_EQ(m_originalView->GetPanel()->GetDimensionsText()->GetLabel(), "800 x 600 pixels, 24 bit RGB");
    m_second->SetWidth(400, kUnitPixels);
    m_second->SetHeight(100, kUnitPixels);
    m_second->SetSizeMode(kSizeModeBoth);
    // With both sides requested, rotating right turns the original 800 x 600 into 600 x 800 and
    // turns the 400 x 100 request into 100 x 400.
    m_second->SubmitRotateRight(nullptr);
    EXPECT_EQ(m_originalView->GetPanel()->GetDimensionsText()->GetLabel(), "600 x 800 pixels, 24 bit RGB");
    NumberField* width = m_sizeView->GetPanel()->GetSlotField(kSlotWidth);
    NumberField* height = m_sizeView->GetPanel()->GetSlotField(kSlotHeight);
    EXPECT_EQ(width->GetTextField()->GetValue(), "100");
    EXPECT_EQ(height->GetTextField()->GetValue(), "400");
    // Undoing through the document's command processor puts the request back to 400 x 100.
    m_second->GetCommandProcessor()->Undo();
    EXPECT_EQ(width->GetTextField()->GetValue(), "400");
    EXPECT_EQ(height->GetTextField()->GetValue(), "100");
}

TEST_F(DocumentPanelsTest, ScreenshotsWithOneAndTwoSelected) {
    Screenshot("document_panels_two_selected");
    SelectAndShow({m_second});
    // ShowModel follows the toggle, so the page matches the changed model before the screenshot is
    // taken.
    m_methodView->GetModel().ToggleDetails();
    m_methodView->ShowModel();
    Screenshot("document_panels_one_selected");
    EXPECT_TRUE(m_methodView->GetPanel()->IsEnabled());
}

// The panels in German, Russian and Japanese, set before the methods are registered so that their settings
// are labelled in the language too.
class DocumentPanelsTranslatedTest : public DocumentPanelsTest, public testing::WithParamInterface<const char*> {
protected:
    // The language is switched before the base SetUp and restored only after the base TearDown, so
    // every window and method in the test sees the same language.
    void SetUp() override {
        m_previous = GetCurrentLanguage();
        SetCurrentLanguage(FindLanguageIndex(GetParam(), false));
        DocumentPanelsTest::SetUp();
    }
    void TearDown() override {
        DocumentPanelsTest::TearDown();
        SetCurrentLanguage(m_previous);
    }

    // The language index that was active before the test, put back in TearDown.
    int m_previous = 0;
};

TEST_P(DocumentPanelsTranslatedTest, ScreenshotsWithOneAndTwoSelected) {
    // The first two letters of the locale name, de, ru or ja, tell the screenshots apart.
    const wxString language = wxString(GetParam()).Left(2);
    Screenshot("document_panels_two_selected_" + language);
    SelectAndShow({m_first});
    m_methodView->GetModel().ToggleDetails();
    m_methodView->ShowModel();
    Screenshot("document_panels_one_selected_" + language);
    EXPECT_EQ(m_sizeView->GetPanel()->GetAspectCheck()->GetLabel(), Translate("Maintain aspect ratio"));
    // No control may lie over the frame of the original panel's group box in any of the languages.
    EXPECT_EQ(ControlsOverTheFrame(m_originalView->GetPanel()->GetGroupBox()), std::vector<wxString>{});
}

// Runs the translated test once for each locale name.
INSTANTIATE_TEST_SUITE_P(Languages, DocumentPanelsTranslatedTest, testing::Values("de_DE", "ru_RU", "ja_JP"));

}  // namespace
