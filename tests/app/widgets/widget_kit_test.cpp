// The range field and the setting widgets in a window of their own, driven through the toolkit's input
// simulator as a user would drive them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/ui/method/setting_rows.h"
#include "app/ui/method/value_setting_row.h"
#include "app/ui/widgets/number_field.h"
#include "foundation/i18n/translate.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/screenshot.h"

namespace {

// A range field over a switch, a value setting from 0 to 5, a heading and a check box, laid out as the
// method panel lays them out.
class WidgetKitWindow {
public:
    // The rows are made through Own, whose order is the order the column stacks them in and, after
    // the range field, the Tab order the focus test walks.
    WidgetKitWindow() : m_frame(new wxFrame(nullptr, wxID_ANY, wxString())), m_panel(new wxPanel(m_frame)) {
        // Starts at 4.95 between 0 and 5 in steps of 0.1, so one step up passes the maximum and is
        // clamped.
        range = new NumberField(m_panel, wxID_ANY, 4.95, 0.0, 5.0, 0.1, 0, 2, 4);
        unsharpMasking = Own<SwitchRow>(m_panel, Translate("Unsharp masking"), 4, 4);
        intensity = Own<ValueSettingRow>(m_panel, Translate("Intensity"), 0.0, 5.0);
        fineTuning = Own<HeadingRow>(m_panel, Translate("Fine-tuning"));
        antiAliasing = Own<CheckBoxRow>(m_panel, Translate("Use anti-aliasing"));

        auto* column = new wxBoxSizer(wxVERTICAL);
        const int border = m_panel->FromDIP(8);
        column->Add(range, 0, wxLEFT | wxRIGHT | wxTOP, border);
        for (const auto& widget : m_widgets)
            column->Add(widget->GetSizer(), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
        column->AddSpacer(border);
        m_panel->SetSizer(column);
        m_frame->SetClientSize(column->ComputeFittingClientSize(m_frame));

        // Every row starts on with value 1.0; the slider test expects 20 from this and the state
        // test expects the field to keep 1.0.
        unsharpMasking->Set(SettingValue::kOn, 1.0f);
        intensity->Set(SettingValue::kOn, 1.0f);
        antiAliasing->Set(SettingValue::kOn, 1.0f);
        // Counts each changed event that bubbles from a field to the panel, keyed by its sender;
        // Skip lets the event go on to any other handler.
        m_panel->Bind(kNumberFieldChangedEvent, [this](wxCommandEvent& event) {
            ++changes[event.GetEventObject()];
            event.Skip();
        });
        m_frame->Show();
        SettleWindow(m_frame);
    }
    ~WidgetKitWindow() {
        // Destroy only schedules the frame's deletion; pumping lets it happen before the next test
        // builds its own window.
        m_frame->Destroy();
        PumpEvents();
    }

    wxFrame* Frame() const { return m_frame; }
    int ChangesOf(wxObject* field) { return changes[field]; }

    NumberField* range;
    SwitchRow* unsharpMasking;
    ValueSettingRow* intensity;
    HeadingRow* fineTuning;
    CheckBoxRow* antiAliasing;
    // Value-changed events that reached the panel, by field.
    std::map<wxObject*, int> changes;

private:
    // Keeps each row alive in m_widgets for the window's lifetime, hands the test a plain pointer,
    // and fixes the order the constructor adds the rows' sizers in.
    template <class Widget, class... Args>
    Widget* Own(Args&&... args) {
        auto widget = std::make_unique<Widget>(std::forward<Args>(args)...);
        Widget* raw = widget.get();
        m_widgets.push_back(std::move(widget));
        return raw;
    }

    wxFrame* m_frame;
    wxPanel* m_panel;
    std::vector<std::unique_ptr<SettingRow>> m_widgets;
};

// Where to click the spin arrows: GTK sets them side by side (the lower one on the left), other toolkits
// one above the other.
wxPoint ArrowPoint(wxWindow* spin, bool up) {
    const wxSize size = spin->GetClientSize();
    // A 32 x 16 spin is clicked at (24, 8) for up and (8, 8) for down; a 16 x 32 one at (8, 8) and
    // (8, 24).
    if (size.x > size.y)
        return {up ? size.x * 3 / 4 : size.x / 4, size.y / 2};
    return {size.x / 2, up ? size.y / 4 : size.y * 3 / 4};
}

class WidgetKit : public testing::Test {
protected:
    // Focuses a field's text with all of it selected, so that typing replaces it.
    void StartTyping(NumberField* field) {
        ASSERT_TRUE(FocusWindow(field->GetTextField()));
        field->GetTextField()->SelectAll();
    }
    static bool TextIs(NumberField* field, const wxString& text) { return field->GetTextField()->GetValue() == text; }
    // Waits until the field's text shows what was typed, then for the events the typing posted.
    static void WaitForText(NumberField* field, const wxString& text) {
        EXPECT_TRUE(PumpUntil([&] { return TextIs(field, text); })) << "text is " << field->GetTextField()->GetValue();
        PumpEvents();
    }

    // Gtest builds the fixture anew for each test, so each starts from the window as its
    // constructor leaves it.
    WidgetKitWindow m_window;
};

TEST_F(WidgetKit, ArrowsClampWithOneEventPerChange) {
    NumberField* range = m_window.range;
    StartTyping(range);
    // 4.95 + 0.1 = 5.05 is clamped to the maximum 5: one event.
    TypeKey(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return m_window.ChangesOf(range) == 1; }));
    EXPECT_EQ(range->GetValue(), 5.0);
    EXPECT_TRUE(TextIs(range, "5.00"));
    TypeKey(WXK_UP);  // at the maximum already: no change, no event
    TypeKey(WXK_DOWN);
    // Waiting on the later key's text, then draining the queue, makes the count of 2 show that the
    // key at the maximum posted nothing.
    ASSERT_TRUE(PumpUntil([&] { return TextIs(range, "4.90"); }));
    PumpEvents();
    EXPECT_EQ(m_window.ChangesOf(range), 2);
    EXPECT_DOUBLE_EQ(range->GetValue(), 4.9);
}

TEST_F(WidgetKit, ModifiersMultiplyTheSteps) {
    NumberField* range = m_window.range;
    // Widened so 1120 is not clamped; the field's own range stops at 5.
    range->SetRange(0.0, 100000.0);
    range->SetStep(1.0);
    range->SetValueAndShow(100.0, false);
    StartTyping(range);
    // From 100 with step 1, Shift+Ctrl+Up moves 20 steps, Alt+PageUp 1000 and plain PageDown 10,
    // as the awaited texts show.
    TypeKey(WXK_UP, wxMOD_SHIFT | wxMOD_CONTROL);
    WaitForText(range, "120.00");
    TypeKey(WXK_PAGEUP, wxMOD_ALT);
    WaitForText(range, "1120.00");
    TypeKey(WXK_PAGEDOWN);
    WaitForText(range, "1110.00");
    EXPECT_EQ(range->GetValue(), 1110.0);
    // Three keys, three events: setting 100 from code announced nothing.
    EXPECT_EQ(m_window.ChangesOf(range), 3);
}

TEST_F(WidgetKit, TypingSetsTheValueAndLeavingShowsIt) {
    NumberField* range = m_window.range;
    range->SetRange(0.0, 100.0);
    StartTyping(range);
    // A comma is read as the decimal point.
    TypeText("2,5");
    WaitForText(range, "2,5");
    EXPECT_EQ(range->GetValue(), 2.5);
    EXPECT_EQ(m_window.ChangesOf(range), 2) << "\"2\" and \"2,5\"; \"2,\" reads as 2 again";

    // Text that is no number stays in the field as typed while the stored value keeps 2.5.
    TypeText("x");
    WaitForText(range, "2,5x");
    for (const char* notANumber : {"nan", "inf", "-Infinity"}) {
        StartTyping(range);
        TypeText(notANumber);
        WaitForText(range, notANumber);
    }
    StartTyping(range);
    TypeKey(WXK_DELETE);
    WaitForText(range, "");
    EXPECT_EQ(range->GetValue(), 2.5);
    EXPECT_EQ(m_window.ChangesOf(range), 2) << "no text that is not a number changes the value";

    StartTyping(range);
    TypeText("500");
    WaitForText(range, "500");
    EXPECT_EQ(range->GetValue(), 100.0) << "stored clamped while the typed text stays";
    // Leaving the field rewrites its text from the stored value with two decimals.
    TypeKey(WXK_TAB);
    WaitForText(range, "100.00");
}

TEST_F(WidgetKit, SpaceIsNeverInsertedAndEscapeRestores) {
    NumberField* range = m_window.range;
    range->SetRange(0.0, 100.0);
    StartTyping(range);
    TypeText("1 2");
    WaitForText(range, "12");
    EXPECT_EQ(range->GetValue(), 12.0);
    TypeText("x");
    WaitForText(range, "12x");
    TypeKey(WXK_ESCAPE);
    WaitForText(range, "12.00");
    EXPECT_EQ(range->GetValue(), 12.0);
}

TEST_F(WidgetKit, ProgramChangesAnnounceOnlyWhenAsked) {
    NumberField* range = m_window.range;
    range->SetValue(1.0, false);
    EXPECT_TRUE(TextIs(range, "4.95")) << "SetValue leaves the text";
    range->SetValueAndShow(1.0, true);
    EXPECT_TRUE(TextIs(range, "1.00")) << "the same value is shown again";
    range->SetText("");
    EXPECT_TRUE(TextIs(range, ""));
    EXPECT_EQ(range->GetValue(), 1.0);
    range->SetText("3");
    EXPECT_EQ(range->GetValue(), 3.0);
    // -2 is clamped to the minimum 0 set at construction.
    range->SetValueAndShow(-2.0, false);
    EXPECT_TRUE(TextIs(range, "0.00"));
    // 8 is above the maximum 5 and stored as 5, the second announced change after "3".
    range->SetText("8");
    EXPECT_EQ(range->GetValue(), 5.0);
    // The events come through the event loop, so the count is awaited and the queue then drained
    // to show no third one arrives.
    ASSERT_TRUE(PumpUntil([&] { return m_window.ChangesOf(range) == 2; }));
    PumpEvents();
    EXPECT_EQ(m_window.ChangesOf(range), 2) << "only the texts set as if typed announce their changes";
}

TEST_F(WidgetKit, TabMovesOneStopPastTheField) {
    StartTyping(m_window.range);
    TypeKey(WXK_TAB);
    wxWindow* const switchBox = m_window.unsharpMasking->GetCheckBox();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == switchBox; }));
    PumpEvents();
    EXPECT_EQ(wxWindow::FindFocus(), switchBox);

    // Backwards from intensity's edit also lands on the switch, and forwards on the slider, so the
    // edit sits between them in the Tab order.
    StartTyping(m_window.intensity->GetEdit());
    TypeKey(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == switchBox; }));
    PumpEvents();
    EXPECT_EQ(wxWindow::FindFocus(), switchBox);

    StartTyping(m_window.intensity->GetEdit());
    TypeKey(WXK_TAB);
    wxWindow* const slider = m_window.intensity->GetSlider();
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == slider; }));
    PumpEvents();
    EXPECT_EQ(wxWindow::FindFocus(), slider);
}

TEST_F(WidgetKit, SpinArrowsStepTheValue) {
    NumberField* range = m_window.range;
    range->SetValueAndShow(2.0, false);
    NumberFieldSpin* spin = range->GetSpinButton();
    const wxPoint down = ArrowPoint(spin, false);
    ClickAt(spin, down.x, down.y);
    ASSERT_TRUE(PumpUntil([&] { return m_window.ChangesOf(range) == 1; }));
    EXPECT_DOUBLE_EQ(range->GetValue(), 1.9) << "the first click on the lower arrow lowers the value";
    const wxPoint up = ArrowPoint(spin, true);
    ClickAt(spin, up.x, up.y);
    ASSERT_TRUE(PumpUntil([&] { return m_window.ChangesOf(range) == 2; }));
    EXPECT_DOUBLE_EQ(range->GetValue(), 2.0);
    EXPECT_TRUE(TextIs(range, "2.00"));
    // Back in mid-range after each click, so no click at an end of the arrows' range is read backwards.
    EXPECT_EQ(spin->GetValue(), 50);
}

TEST_F(WidgetKit, SliderAndEditFollowEachOther) {
    ValueSettingRow* intensity = m_window.intensity;
    ValueSettingField* edit = intensity->GetEdit();
    ValueSettingSlider* slider = intensity->GetSlider();
    // The slider moves 20 positions per unit of value: 1.0 sits at 20, 2.5 at 50, 1.5 at 30 and 4
    // at 80.
    EXPECT_EQ(slider->GetValue(), 20);
    EXPECT_EQ(intensity->GetMinText()->GetLabel(), "0");
    EXPECT_EQ(intensity->GetMaxText()->GetLabel(), "5");

    // SetValue posts no scroll event, so the thumb-track event a drag sends is processed by hand;
    // it runs at once, so the text is checked without pumping while the change event is still
    // awaited.
    slider->SetValue(50);
    wxScrollEvent track(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), 50, wxHORIZONTAL);
    track.SetEventObject(slider);
    slider->ProcessWindowEvent(track);
    EXPECT_TRUE(TextIs(edit, "2.50"));
    ASSERT_TRUE(PumpUntil([&] { return m_window.ChangesOf(edit) == 1; }));
    EXPECT_EQ(intensity->GetValue(), 2.5f);

    ASSERT_TRUE(FocusWindow(slider));
    // End moves the focused slider to its far end, shown in the edit as 5.00.
    TypeKey(WXK_END);
    WaitForText(edit, "5.00");
    EXPECT_EQ(intensity->GetValue(), 5.0f);

    StartTyping(edit);
    // "1" and "1.5" each post a change; "1." reads as 1 again and posts none.
    TypeText("1.5");
    WaitForText(edit, "1.5");
    EXPECT_EQ(slider->GetValue(), 30);
    EXPECT_EQ(intensity->GetValue(), 1.5f);
    EXPECT_EQ(m_window.ChangesOf(edit), 4) << "2.5, 5, 1 and 1.5";
}

TEST_F(WidgetKit, ValueWidgetShowsEachState) {
    ValueSettingRow* intensity = m_window.intensity;
    ValueSettingField* edit = intensity->GetEdit();
    const auto sliderGroupEnabled = [&](bool enabled) {
        return intensity->GetSlider()->IsEnabled() == enabled && intensity->GetMinText()->IsEnabled() == enabled &&
               intensity->GetMaxText()->IsEnabled() == enabled;
    };

    // Off empties and disables the edit yet still moves the slider to 2.5, at 50, while the slider
    // and its minimum and maximum labels are disabled.
    intensity->Set(SettingValue::kOff, 2.5f);
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_TRUE(TextIs(edit, ""));
    EXPECT_EQ(edit->GetValue(), 1.0) << "the field keeps its value";
    EXPECT_TRUE(sliderGroupEnabled(false));
    EXPECT_EQ(intensity->GetSlider()->GetValue(), 50);

    // Mixed leaves the edit enabled or disabled as it was; below, from on, it also empties the
    // text and disables the slider group.
    intensity->Set(SettingValue::kMixed, 3.0f);
    EXPECT_FALSE(edit->IsEnabled()) << "mixed leaves the field as it was";
    intensity->Set(SettingValue::kOn, 2.5f);
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_TRUE(TextIs(edit, "2.50"));
    EXPECT_TRUE(sliderGroupEnabled(true));
    EXPECT_EQ(intensity->GetSlider()->GetValue(), 50);

    intensity->Set(SettingValue::kMixed, 3.0f);
    EXPECT_TRUE(edit->IsEnabled());
    EXPECT_TRUE(TextIs(edit, ""));
    EXPECT_TRUE(sliderGroupEnabled(false));
    SaveScreenshot(m_window.Frame(), "setting_widgets_mixed");

    // Typing a number into a mixed value makes it one value again.
    StartTyping(edit);
    TypeText("4");
    WaitForText(edit, "4");
    EXPECT_TRUE(PumpUntil([&] { return intensity->GetDefinedState() == SettingValue::kOn; }));
    EXPECT_EQ(intensity->GetValue(), 4.0f);
    EXPECT_TRUE(sliderGroupEnabled(true));
    EXPECT_EQ(intensity->GetSlider()->GetValue(), 80);
    // Only the typed 4 counted: the Set calls before it posted no change events.
    EXPECT_EQ(m_window.ChangesOf(edit), 1);
}

TEST_F(WidgetKit, CheckBoxesShowEachState) {
    wxCheckBox* checkBox = m_window.antiAliasing->GetCheckBox();
    wxCheckBox* switchBox = m_window.unsharpMasking->GetCheckBox();
    // The check box follows state and value: off disables it showing undetermined, on checks it
    // only for 1.0 among the values tried, mixed shows undetermined; the switch stays enabled and
    // follows the state alone.
    const struct {
        std::uint8_t state;
        float value;
        bool checkBoxEnabled;
        wxCheckBoxState checkBoxShows;
        wxCheckBoxState switchShows;
    } cases[] = {
        {SettingValue::kOff, 1.0f, false, wxCHK_UNDETERMINED, wxCHK_UNCHECKED},
        {SettingValue::kOn, 0.7f, true, wxCHK_UNCHECKED, wxCHK_CHECKED},
        {SettingValue::kOn, 1.0f, true, wxCHK_CHECKED, wxCHK_CHECKED},
        {SettingValue::kOn, 0.0f, true, wxCHK_UNCHECKED, wxCHK_CHECKED},
        {SettingValue::kMixed, 1.0f, true, wxCHK_UNDETERMINED, wxCHK_UNDETERMINED},
        {SettingValue::kOff, 0.0f, false, wxCHK_UNDETERMINED, wxCHK_UNCHECKED},
    };
    for (const auto& c : cases) {
        m_window.antiAliasing->Set(c.state, c.value);
        m_window.unsharpMasking->Set(c.state, c.value);
        EXPECT_EQ(checkBox->IsEnabled(), c.checkBoxEnabled) << int{c.state} << " " << c.value;
        EXPECT_EQ(checkBox->Get3StateValue(), c.checkBoxShows) << int{c.state} << " " << c.value;
        EXPECT_TRUE(switchBox->IsEnabled());
        EXPECT_EQ(switchBox->Get3StateValue(), c.switchShows) << int{c.state} << " " << c.value;
    }
}

TEST_F(WidgetKit, HeadingNeverChanges) {
    // Each window in the heading's sizer is written down by label, enabled flag and visibility, so
    // a change to any of them alters the string.
    const auto looks = [&] {
        wxString shown;
        for (const wxSizerItem* item : m_window.fineTuning->GetSizer()->GetChildren())
            if (const wxWindow* control = item->GetWindow())
                shown << control->GetLabel() << control->IsEnabled() << control->IsShown() << ";";
        return shown;
    };
    const wxString before = looks();
    EXPECT_TRUE(before.Contains(Translate("Fine-tuning")));
    // A raw 7 beside the named states must leave the heading as unchanged as they do.
    for (const std::uint8_t state : {SettingValue::kOff, SettingValue::kMixed, SettingValue::kOn, std::uint8_t{7}}) {
        m_window.fineTuning->Set(state, 1.0f);
        EXPECT_EQ(looks(), before) << int{state};
    }
}

TEST_F(WidgetKit, Screenshot) {
    // Mixed on the check box so the screenshot shows its undetermined face.
    m_window.antiAliasing->Set(SettingValue::kMixed, 0.0f);
    EXPECT_FALSE(SaveScreenshot(m_window.Frame(), "setting_widgets").empty());
}

}  // namespace
