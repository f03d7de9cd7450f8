// The logic of the resize-method view: one page per registered method with its presets and one widget per
// setting, following the selected documents of a batch. When the selected documents share a method its
// page shows their values, a setting they disagree on as mixed; every edit on the page is written into the
// methods of all selected documents at once.
//
// The widgets are SettingValue objects (the window's setting widgets, which redraw when their
// state is Set); the model gives them their states and reads them back. Their defined state is what they
// show: 0 off or disabled, 1 one value, 2 mixed. Mixed is a state of the display only and never reaches a
// document or a new method.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <wx/string.h>

class ResizeMethod;
class DocSelection;
class SettingValue;
class MethodSettings;
class wxObject;
class wxView;

class MethodViewModel {
public:
    // One page per registered method; the default method's page is current. The details flag comes from
    // the setting "ViewDetails".
    explicit MethodViewModel(wxView& view);
    ~MethodViewModel();
    MethodViewModel(const MethodViewModel&) = delete;
    MethodViewModel& operator=(const MethodViewModel&) = delete;

    // The page's widgets, one per setting in setting order (not owned); each starts with state 1 and the
    // value of the method's first preset.
    void SetPageWidgets(int page, std::vector<SettingValue*> widgets);

    // ---- From the document --------------------------------------------------------------------------------
    // An update of the batch's views: without a hint or with a method hint the selection is shown again.
    void HandleUpdate(const wxObject* hint);
    // Shows the selected documents. With a sender (not 0), the batch's other views are then told that the
    // method changed and the preview is out of date.
    void ShowSelection(std::uintptr_t sender);

    // ---- From the user ------------------------------------------------------------------------------------
    // A method chosen in the chooser: every selected document gets a new instance with the page's values.
    void ChooseMethod(int page, std::uintptr_t sender);
    // A preset chosen on a page: its values go into every selected document.
    void ChoosePreset(int page, int preset, std::uintptr_t sender);
    // A check box of a switch or check-box setting clicked into checked or unchecked.
    void ClickCheckBox(int page, int setting, bool checked);
    // A value setting's widget took a new value from the user.
    void EditValue(int page, int setting);
    // Saves the first selected document's values as a custom preset under a name the user gives; true when
    // the list of presets changed.
    bool SavePreset(int page);
    // Removes the selected custom preset; true when it was removed.
    bool RemovePreset(int page);
    // Shows or hides the details of every page and stores the choice.
    void ToggleDetails();

    // ---- Method instances -----------------------------------------------------------------------------------
    // A new instance of the chooser's method with the values the page shows (a mixed value as on with its
    // value, a group's members in their switch's state), the values without widgets from the selected
    // preset; null without a selected method.
    std::unique_ptr<ResizeMethod> CreateSelectedMethod() const;
    // The method for a newly opened image: CreateSelectedMethod, or the default method without a selection.
    std::unique_ptr<ResizeMethod> GetSelectedMethod() const;

    // ---- What the windows show -----------------------------------------------------------------------------
    int GetPageCount() const;
    ResizeMethod& GetPageMethod(int page) const;
    const std::vector<SettingValue*>& GetPageWidgets(int page) const;
    // The chooser's page; -1 when no page is shown.
    int GetCurrentPage() const { return m_currentPage; }
    bool IsPanelEnabled() const { return m_panelEnabled; }
    bool IsPageEnabled(int page) const;
    bool AreDetailsShown() const { return m_detailsShown; }
    // The preset names of the page's choice: the method's first preset marked " *".
    std::vector<wxString> GetPresetNames(int page) const;
    int GetPresetSelection(int page) const;
    // "Save Preset..." while "Custom-made" is selected; "Remove Preset" while a preset of the user's is;
    // both only with the details shown.
    bool IsSaveEnabled(int page) const;
    bool IsRemoveEnabled(int page) const;

private:
    struct Page;
    // What ShowMethod shows: a method, nothing selected, or documents of different methods.
    enum class Shown { kOneMethod, kNothing, kMixedMethods };
    // The user's answer to the preset-name question.
    struct PresetNameAnswer {
        enum class Action { kGiveUp, kAddNew, kOverwrite };
        Action action = Action::kGiveUp;
        wxString name;  // the name the user gave
        std::size_t preset = 0;  // Overwrite: the custom preset to overwrite
    };

    DocSelection* GetDocument() const;
    DocSelection* GetSelectionToEdit(int page) const;
    void ShowMethod(const ResizeMethod* method, Shown shown);
    void ShowWidgetStates(Page& page, const MethodSettings& values);
    // Selects the first preset but "Custom-made" with the values, else "Custom-made"; the index selected.
    int SelectMatchingPreset(Page& page, const MethodSettings& values);
    void ApplySetting(int page, int setting, std::uint8_t switchState);
    void ApplySwitchGroup(Page& page, int setting, std::uint8_t state, bool first, MethodSettings& method);
    // Asks for a name until the user gives an acceptable one or gives up.
    PresetNameAnswer AskPresetName(const ResizeMethod& method);
    // The preset of that name, compared without case.
    std::optional<std::size_t> FindPresetNamed(const ResizeMethod& method, const wxString& name) const;

    wxView& m_view;
    std::vector<Page> m_pages;
    int m_currentPage = -1;
    bool m_panelEnabled = true;
    bool m_detailsShown = false;
};
