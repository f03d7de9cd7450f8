// The settings page of one resize method inside the method view: a "Presets:" choice with a ">>" button
// that shows or hides the details, the details being one widget per setting and the buttons that save and
// remove the user's presets. The page mirrors the view's MethodViewModel and forwards the user's input.
#pragma once

#include <memory>
#include <vector>
#include <wx/panel.h>

class MethodViewModel;
class SettingRow;
class MethodView;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxStaticText;

class MethodPage : public wxPanel {
public:
    // Page index of the view's model; its widgets are handed to the model.
    MethodPage(MethodView* view, wxWindow* parent, MethodViewModel& model, int index);
    ~MethodPage() override;

    // The model's presets in the choice (after a preset was saved or removed).
    void FillPresets();
    // Shows what the model says about this page: its preset, its buttons, whether it is enabled and
    // whether its details show.
    void ShowModel();

    wxChoice* GetPresetsChoice() const { return m_presetsChoice; }
    wxButton* GetDetailsButton() const { return m_detailsButton; }
    wxButton* GetSaveButton() const { return m_saveButton; }
    wxButton* GetRemoveButton() const { return m_removeButton; }
    SettingRow* GetWidget(int setting) const { return m_widgets[setting].get(); }
    int GetWidgetCount() const { return static_cast<int>(m_widgets.size()); }
    bool AreDetailsShown() const;

private:
    void CreateWidgets();
    // The widget whose check box is the window, or -1.
    int FindCheckBoxWidget(const wxObject* window) const;

    void OnCheckBox(wxCommandEvent& event);
    void OnValueChanged(wxCommandEvent& event);
    void OnValueText(wxCommandEvent& event);
    void OnPresetSelected(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);

    wxBoxSizer* m_mainSizer;
    wxBoxSizer* m_settingsSizer;
    std::vector<std::unique_ptr<SettingRow>> m_widgets;
    // The value each value widget's entry held while the widget showed a mixed value.
    std::vector<double> m_mixedBaseline;
    wxStaticText* m_presetsLabel;
    wxChoice* m_presetsChoice;
    wxButton* m_detailsButton;
    wxButton* m_saveButton;
    wxButton* m_removeButton;
    MethodView* m_view;
    MethodViewModel& m_model;
    int m_index;
};
