/*
 * Keeps one Page per registered method and drives the view's setting widgets from the selection of
 * the batch document. ShowSelection compares the selected documents' methods and builds a clone
 * whose disagreeing values are marked mixed; ShowMethod then picks that method's page, its
 * matching preset and the widget states. Edits flow the other way: ApplySetting, ChoosePreset and
 * ChooseMethod write into the method of every selected document, mark the document modified and
 * notify the views with a ViewUpdateHint. Pages start with no widgets, so SetPageWidgets has to
 * run for a page before a setting on it is edited.
 */
#include "app/core/method/method_view_model.h"

#include <wx/app.h>
#include <wx/docview.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "documents/batch_doc.h"
#include "documents/view_update_hint.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/config_scope.h"

namespace {

const char kDetailsKey[] = "ViewDetails";

using Value = SettingValue;

// The name the user last gave a preset, offered again; one for every page while the program runs.
wxString& RememberedPresetName() {
    // A function-local static, so the name is shared by every MethodViewModel. It takes the
    // translated default on first use.
    static wxString name;
    if (name.empty())
        name = Translate("My preset");
    return name;
}

// Presets are looked up by method index, so every page or instance with that index sees the same
// list, including presets added or deleted through ResizeMethod.
const ResizeMethod::PresetList& PresetsOf(const ResizeMethod& method) {
    return ResizeMethod::GetPresets(method.GetMethodIndex());
}

// The setting position indexes the method's setting-info table directly, so it must be below that
// table's size.
std::uint8_t SettingTypeOf(const ResizeMethod& method, std::uint32_t setting) {
    return ResizeMethod::GetSettingInfos(method.GetMethodIndex())[setting]->type;
}

// Only value and check-box settings follow a switch; ApplySwitchGroup stops its walk at the first
// setting of any other type.
bool IsGroupMember(std::uint8_t type) { return type == kSettingValue || type == kSettingCheckBox; }

// Shown as mixed, a value is in effect: the documents it stands for hold it in effect or not at all.
std::uint8_t Settled(std::uint8_t state) { return state == Value::kOff ? Value::kOff : Value::kOn; }

// The product's preference file, for the message when it cannot be written.
wxString ProductConfigPath() {
    // Falls back to the application's name when the settings carry no product name. The path only
    // feeds the error message in SavePreset.
    wxString name = GetSettingsNames().product;
    if (const wxAppConsole* app = wxAppConsole::GetInstance(); name.empty() && app)
        name = app->GetAppName();
    return GetSettingsFolder() + "/" + name + ".conf";
}

}  // namespace

// method points at the registered method of this page. presetSelection indexes that method's
// preset list, and enabled turns false when the page has no presets or is left for nothing or for
// mixed methods.
struct MethodViewModel::Page {
    ResizeMethod* method;
    std::vector<Value*> widgets;
    int presetSelection = 0;
    bool enabled = true;
};

// Page i is built from registered method i, and CreateSelectedMethod later passes the page index
// to CreateMethod, so the two numberings must agree.
MethodViewModel::MethodViewModel(wxView& view) : m_view(view) {
    for (std::int32_t i = 0; i < GetMethodCount(); ++i)
        m_pages.push_back({&GetRegisteredMethod(i), {}, 0, true});
    // -1 when no method is registered, so there is no current page.
    m_currentPage = GetMethodCount() > 0 ? GetDefaultMethodIndex() : -1;
    ReadScopeBool(kScopeProduct, kDetailsKey, m_detailsShown);
}

MethodViewModel::~MethodViewModel() = default;

int MethodViewModel::GetPageCount() const { return static_cast<int>(m_pages.size()); }

ResizeMethod& MethodViewModel::GetPageMethod(int page) const { return *m_pages[page].method; }

const std::vector<SettingValue*>& MethodViewModel::GetPageWidgets(int page) const { return m_pages[page].widgets; }

bool MethodViewModel::IsPageEnabled(int page) const { return m_pages[page].enabled; }

int MethodViewModel::GetPresetSelection(int page) const { return m_pages[page].presetSelection; }

std::vector<wxString> MethodViewModel::GetPresetNames(int page) const {
    std::vector<wxString> names;
    for (const auto& preset : PresetsOf(*m_pages[page].method))
        names.push_back(names.empty() ? preset->GetName() + " *" : preset->GetName());
    return names;
}

bool MethodViewModel::IsSaveEnabled(int page) const {
    const int count = static_cast<int>(PresetsOf(*m_pages[page].method).size());
    // Save is offered only on the last entry, "Custom-made". An empty list makes count - 1 equal
    // -1, which the default selection of 0 never matches.
    return m_detailsShown && m_pages[page].presetSelection == count - 1;
}

bool MethodViewModel::IsRemoveEnabled(int page) const {
    const ResizeMethod::PresetList& presets = PresetsOf(*m_pages[page].method);
    const int selection = m_pages[page].presetSelection;
    // selection + 1 < size keeps the last entry, "Custom-made", out. With 4 presets, selection 3
    // is refused even when that entry is custom.
    return m_detailsShown && selection >= 0 && selection + 1 < static_cast<int>(presets.size()) &&
           presets[selection]->IsCustom();
}

void MethodViewModel::SetPageWidgets(int page, std::vector<SettingValue*> widgets) {
    Page& target = m_pages[page];
    target.widgets = std::move(widgets);
    // front() requires the method to have at least one preset.
    const MethodPreset& first = *PresetsOf(*target.method).front();
    for (std::size_t k = 0; k < target.widgets.size(); ++k)
        target.widgets[k]->Set(Value::kOn, first.GetValue(static_cast<std::uint32_t>(k)));
}

// Null when the view's document is not a DocSelection; every caller then does nothing.
DocSelection* MethodViewModel::GetDocument() const { return dynamic_cast<DocSelection*>(m_view.GetDocument()); }

DocSelection* MethodViewModel::GetSelectionToEdit(int page) const {
    DocSelection* selection = GetDocument();
    if (!selection || selection->GetSelectionCount() == 0)
        return nullptr;
    // The page edits documents of its own method only, which is what it shows.
    const std::int32_t method = m_pages[page].method->GetMethodIndex();
    // A single document with another method, or with none, refuses the whole edit.
    for (std::uint32_t i = 0; i < selection->GetSelectionCount(); ++i) {
        const ResizeMethod* documentMethod = selection->GetSelected(i)->GetMethod();
        if (!documentMethod || documentMethod->GetMethodIndex() != method)
            return nullptr;
    }
    return selection;
}

void MethodViewModel::HandleUpdate(const wxObject* hint) {
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    // A null hint is a full refresh shown with sender 0, so nothing further is broadcast. Hints of
    // another class, or without kHintMethod, are ignored.
    if (!hint)
        ShowSelection(0);
    else if (update && (update->type & kHintMethod) != 0)
        ShowSelection(update->value);
}

void MethodViewModel::ShowSelection(std::uintptr_t sender) {
    DocSelection* selection = GetDocument();
    if (!selection)
        return;
    const std::uint32_t count = selection->GetSelectionCount();
    if (count == 0) {
        ShowMethod(nullptr, Shown::kNothing);
        return;
    }
    const ResizeMethod* first = selection->GetSelected(0)->GetMethod();
    bool sameMethod = first != nullptr;
    // From the second document on, methods are compared by id. A document without a method ends
    // the loop and the selection counts as mixed methods.
    for (std::uint32_t i = 1; sameMethod && i < count; ++i) {
        const ResizeMethod* other = selection->GetSelected(i)->GetMethod();
        sameMethod = other && other->GetMethodId() == first->GetMethodId();
    }
    if (sameMethod) {
        // The clone carries the first document's values. Any other document that differs on value
        // k marks it mixed: sharpness 0.5, 0.5 and 0.8 show 0.5 with the mixed state.
        std::unique_ptr<ResizeMethod> shown = first->CloneWithValues();
        for (std::uint32_t k = 0; k < shown->GetValueCount(); ++k)
            for (std::uint32_t i = 1; i < count; ++i)
                if (selection->GetSelected(i)->GetMethod()->GetValue(k) != shown->GetValue(k))
                    shown->GetValueAt(k)->SetDefined(Value::kMixed);
        ShowMethod(shown.get(), Shown::kOneMethod);
    } else {
        ShowMethod(nullptr, Shown::kMixedMethods);
    }
    if (sender != 0) {
        // UpdateAllViews skips the view passed as its sender, so only the batch's other views
        // receive this hint.
        ViewUpdateHint hint(kHintMethod | kHintPreviewStale, sender);
        selection->UpdateAllViews(&m_view, &hint);
    }
}

void MethodViewModel::ShowMethod(const ResizeMethod* method, Shown shown) {
    // Nothing selected disables the whole panel. Mixed methods leave the panel as it is but
    // disable the page that was current and leave no current page.
    if (shown != Shown::kOneMethod) {
        if (shown == Shown::kNothing)
            m_panelEnabled = false;
        if (m_currentPage >= 0)
            m_pages[m_currentPage].enabled = false;
        m_currentPage = -1;
        return;
    }
    int index = -1;
    // Pages are matched by method id, the last match winning; when no page matches, nothing on the
    // view changes.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[i].method->GetMethodId() == method->GetMethodId())
            index = i;
    if (index < 0 || method->GetMethodId() == MakeMethodId("    "))
        return;
    Page& page = m_pages[index];
    m_panelEnabled = true;
    page.enabled = true;
    m_currentPage = index;
    // A method without presets still becomes current but its page is disabled.
    // SelectMatchingPreset, which treats the last preset as "Custom-made", is not reached.
    if (PresetsOf(*page.method).empty()) {
        page.enabled = false;
        return;
    }
    SelectMatchingPreset(page, *method);
    ShowWidgetStates(page, *method);
}

// The scan starts from "Custom-made" as the fallback. With presets Soft, Sharp, Custom-made and
// values equal to Sharp the result is 1; equal to none it is 2.
int MethodViewModel::SelectMatchingPreset(Page& page, const MethodSettings& values) {
    const ResizeMethod::PresetList& presets = PresetsOf(*page.method);
    const int last = static_cast<int>(presets.size()) - 1;
    page.presetSelection = last;
    for (int p = 0; p < last; ++p) {
        if (presets[p]->HasSameValues(values)) {
            page.presetSelection = p;
            break;
        }
    }
    return page.presetSelection;
}

void MethodViewModel::ShowWidgetStates(Page& page, const MethodSettings& values) {
    // A group whose switch is off or mixed shows its members disabled.
    std::uint8_t group = Value::kOn;
    for (std::uint32_t k = 0; k < page.widgets.size(); ++k) {
        Value& widget = *page.widgets[k];
        switch (SettingTypeOf(*page.method, k)) {
            case kSettingHeading: group = Value::kOn; break;
            case kSettingSwitch:
                // A switch whose value is missing counts as off. The switch widget keeps its
                // current value and takes only the state.
                group = values.GetValueAt(k) ? values.GetValueAt(k)->GetDefinedState() : Value::kOff;
                widget.Set(group, widget.GetValue());
                break;
            default: {
                const Value* value = values.GetValueAt(k);
                const std::uint8_t state = value ? value->GetDefinedState() : Value::kOff;
                // Under an off or mixed switch a member shows off whatever its own state, so a
                // mixed switch disables its members.
                widget.Set(group == Value::kOn ? state : Value::kOff, values.GetValue(k));
                break;
            }
        }
    }
}

void MethodViewModel::ClickCheckBox(int page, int setting, bool checked) {
    Value& widget = *m_pages[page].widgets[setting];
    // The widget's value is set first because ApplySetting copies the widget's value into the
    // documents. The state argument only matters for switches.
    widget.SetValue(checked ? 1.0f : 0.0f);
    ApplySetting(page, setting, checked ? Value::kOn : Value::kOff);
}

// The widget already holds the user's new value; the state is only used for switches.
void MethodViewModel::EditValue(int page, int setting) { ApplySetting(page, setting, Value::kOn); }

void MethodViewModel::ApplySetting(int pageIndex, int setting, std::uint8_t switchState) {
    DocSelection* selection = GetSelectionToEdit(pageIndex);
    if (!selection)
        return;
    Page& page = m_pages[pageIndex];
    Value& widget = *page.widgets[setting];
    const auto k = static_cast<std::uint32_t>(setting);
    const std::uint8_t type = SettingTypeOf(*page.method, k);
    for (std::uint32_t j = 0; j < selection->GetSelectionCount(); ++j) {
        ResizeMethod& method = *selection->GetSelected(j)->GetMethod();
        Value* value = method.GetValueAt(k);
        // A document whose method lacks this value is skipped entirely; for the first document
        // that also skips the preset matching below.
        if (!value)
            continue;
        if (type == kSettingValue)
            value->SetValue(widget.GetValue());
        else if (type == kSettingCheckBox)
            value->SetValue(widget.GetValue() != 0.0f ? 1.0f : 0.0f);
        else if (type == kSettingSwitch)
            ApplySwitchGroup(page, setting, switchState, j == 0, method);
        // The preset shown follows the first document only.
        if (j != 0)
            continue;
        const ResizeMethod::PresetList& presets = PresetsOf(*page.method);
        // SelectMatchingPreset also sets page.presetSelection, so the preset choice on the page
        // follows the edit.
        if (SelectMatchingPreset(page, method) == static_cast<int>(presets.size()) - 1) {
            // "Custom-made" keeps the hand-made values, all of them, for as long as the program runs.
            MethodPreset& customMade = *presets.back();
            for (std::uint32_t v = 0; v < customMade.GetValueCount() && v < method.GetValueCount(); ++v)
                customMade.SetValue(v, *method.GetValueAt(v));
        }
    }
    // Unlike ChoosePreset, this hint carries no kHintPreviewStale, and this view is excluded
    // because it already shows the edit.
    selection->Modify(true);
    ViewUpdateHint hint(kHintMethod, 0);
    selection->UpdateAllViews(&m_view, &hint);
}

void MethodViewModel::ApplySwitchGroup(Page& page, int setting, std::uint8_t state, bool first,
                                       MethodSettings& method) {
    // Both on and mixed give the value 1; only off gives 0.
    const float on = state != Value::kOff ? 1.0f : 0.0f;
    if (first)
        page.widgets[setting]->Set(state, on);
    Value& value = *method.GetValueAt(static_cast<std::uint32_t>(setting));
    value.SetDefined(state);
    value.SetValue(on);
    // The group follows its switch; turning it on makes its values the first document's everywhere.
    for (std::uint32_t k = setting + 1; k < page.widgets.size() && IsGroupMember(SettingTypeOf(*page.method, k)); ++k) {
        Value* member = method.GetValueAt(k);
        // A missing member value ends the walk, and the later members are left as they are.
        if (!member)
            break;
        if (first) {
            page.widgets[k]->Set(state, member->GetValue());
        } else if (state == Value::kOn) {
            member->SetValue(page.widgets[k]->GetValue());
        }
        member->SetDefined(state);
    }
}

void MethodViewModel::ChoosePreset(int pageIndex, int preset, std::uintptr_t sender) {
    DocSelection* selection = GetSelectionToEdit(pageIndex);
    if (!selection)
        return;
    Page& page = m_pages[pageIndex];
    const ResizeMethod::PresetList& presets = PresetsOf(*page.method);
    // A preset index outside the list is ignored and nothing is written.
    if (preset < 0 || preset >= static_cast<int>(presets.size()))
        return;
    page.presetSelection = preset;
    const MethodPreset& values = *presets[preset];
    for (std::uint32_t j = 0; j < selection->GetSelectionCount(); ++j) {
        ResizeMethod& method = *selection->GetSelected(j)->GetMethod();
        // Copies only as many values as both the method and the preset hold.
        for (std::uint32_t k = 0; k < method.GetValueCount() && k < values.GetValueCount(); ++k)
            method.SetValue(k, *values.GetValueAt(k));
    }
    selection->Modify(true);
    ViewUpdateHint hint(kHintMethod | kHintPreviewStale, sender);
    // A null sender view means UpdateAllViews reaches this view as well as the others.
    selection->UpdateAllViews(nullptr, &hint);
}

void MethodViewModel::ChooseMethod(int page, std::uintptr_t sender) {
    DocSelection* selection = GetDocument();
    if (page < 0 || page >= GetPageCount() || !selection || selection->GetSelectionCount() == 0)
        return;
    // CreateSelectedMethod reads m_currentPage, so the chosen page must be current before it is
    // called.
    m_currentPage = page;
    const std::unique_ptr<ResizeMethod> method = CreateSelectedMethod();
    for (std::uint32_t i = 0; i < selection->GetSelectionCount(); ++i)
        selection->GetSelected(i)->SetMethod(*method);
    selection->Modify(true);
    // Shows the selection again from the documents' new methods and, with a sender, tells the
    // other views.
    ShowSelection(sender);
}

std::unique_ptr<ResizeMethod> MethodViewModel::CreateSelectedMethod() const {
    // The page index is used directly as the method number for CreateMethod; outside the
    // registered range the result is null.
    if (m_currentPage < 0 || m_currentPage >= GetMethodCount())
        return nullptr;
    std::unique_ptr<ResizeMethod> method = CreateMethod(m_currentPage);
    const Page& page = m_pages[m_currentPage];
    const ResizeMethod::PresetList& presets = PresetsOf(*page.method);
    // A selection outside the list, such as the -1 left by an empty preset list, leaves no preset,
    // and settings without widgets then keep the new instance's own values.
    const MethodPreset* preset = page.presetSelection >= 0 && page.presetSelection < static_cast<int>(presets.size())
                                     ? presets[page.presetSelection].get()
                                     : nullptr;
    // The state of the group a member belongs to: a switch's, or none (-1) under a heading or no head.
    int group = -1;
    for (std::uint32_t k = 0; k < method->GetValueCount(); ++k) {
        // Settings beyond the page's widgets take the selected preset's value.
        if (k >= page.widgets.size()) {
            if (preset && k < preset->GetValueCount())
                method->SetValue(k, *preset->GetValueAt(k));
            continue;
        }
        const Value& widget = *page.widgets[k];
        const std::uint8_t type = SettingTypeOf(*page.method, k);
        if (type == kSettingHeading) {
            // A heading ends the switch's group, so the settings after it keep their own settled
            // state.
            group = -1;
            continue;
        }
        // A mixed widget becomes on with the value it shows: state 2 with value 0.3 gives on with
        // 0.3.
        std::uint8_t state = Settled(widget.GetDefinedState());
        float value = widget.GetValue();
        if (type == kSettingSwitch) {
            group = state;
            // A switch's value comes from its state, not its widget: a mixed switch settles to on
            // and stores 1.
            value = state == Value::kOn ? 1.0f : 0.0f;
        } else if (group >= 0) {
            // A member takes its switch's settled state, so an off switch turns every member off,
            // whatever its widget shows.
            state = static_cast<std::uint8_t>(group);
        }
        Value* target = method->GetValueAt(k);
        target->SetDefined(state);
        target->SetValue(value);
    }
    return method;
}

std::unique_ptr<ResizeMethod> MethodViewModel::GetSelectedMethod() const {
    // With no current page, because nothing or mixed methods are shown, a new image gets the
    // default method as CreateMethod makes it.
    if (m_currentPage < 0)
        return CreateMethod(GetDefaultMethodIndex());
    return CreateSelectedMethod();
}

void MethodViewModel::ToggleDetails() {
    m_detailsShown = !m_detailsShown;
    // The choice is written on every toggle, not when the view closes.
    WriteScopeBool(kScopeProduct, kDetailsKey, m_detailsShown);
}

std::optional<std::size_t> MethodViewModel::FindPresetNamed(const ResizeMethod& method, const wxString& name) const {
    const ResizeMethod::PresetList& presets = PresetsOf(method);
    for (std::size_t p = 0; p < presets.size(); ++p)
        if (presets[p]->GetName().IsSameAs(name, false))
            return p;
    return std::nullopt;
}

MethodViewModel::PresetNameAnswer MethodViewModel::AskPresetName(const ResizeMethod& method) {
    using Action = PresetNameAnswer::Action;
    const wxString caption = GetApplicationName();
    for (;;) {
        wxString answer;
        TextRequest request{Translate("Specify a preset name:"), caption, RememberedPresetName()};
        // Cancelling or giving an empty name ends the question with kGiveUp.
        if (!GetPrompt().EnterText(request, answer) || answer.empty())
            return {};
        // Stored before any check, so the next question offers the last typed text even after a
        // rejection.
        RememberedPresetName() = answer;
        const bool customMade =
            answer.IsSameAs(kCustomMadePresetName, false) || answer.IsSameAs(Translate(kCustomMadePresetName), false);
        const std::optional<std::size_t> clash = FindPresetNamed(method, answer);
        // "Custom-made" is the program's own entry, however it is spelt.
        if (customMade || (clash && !PresetsOf(method)[*clash]->IsCustom())) {
            const wxString text =
                wxString::Format(Translate("Preset '%s' already exists and can't be overwritten."), answer);
            GetPrompt().ShowMessage({text, caption, wxOK});
            return {};
        }
        if (!ResizeMethod::IsAcceptablePresetName(answer)) {
            GetPrompt().ShowMessage(
                {wxString::Format(Translate("'%s' is not a valid preset name."), answer), caption, wxOK});
            // An unacceptable name is reported and the question is asked again with that name
            // offered.
            continue;
        }
        if (!clash)
            return {Action::kAddNew, answer};
        const wxString text =
            wxString::Format(Translate("Preset '%s' already exists.\rDo you want to overwrite it?"), answer);
        // The name clashes with one of the user's presets: Yes overwrites it, No asks for another
        // name, Cancel gives up.
        switch (GetPrompt().ShowMessage({text, caption, wxYES_NO | wxCANCEL})) {
            case wxYES: return {Action::kOverwrite, answer, *clash};
            case wxNO: continue;
            default: return {};
        }
    }
}

bool MethodViewModel::SavePreset(int pageIndex) {
    DocSelection* selection = GetSelectionToEdit(pageIndex);
    if (!selection)
        return false;
    const ResizeMethod& method = *m_pages[pageIndex].method;
    // GetSelectionToEdit guarantees at least one selected document, all with this page's method,
    // so the first one has a method.
    const ResizeMethod& first = *selection->GetSelected(0)->GetMethod();
    const PresetNameAnswer answer = AskPresetName(method);
    if (answer.action == PresetNameAnswer::Action::kGiveUp)
        return false;
    const ResizeMethod::PresetList& presets = PresetsOf(method);
    MethodPreset* stored = nullptr;
    if (answer.action == PresetNameAnswer::Action::kOverwrite) {
        stored = presets[answer.preset].get();
        // Overwriting copies only as many values as both the preset and the document hold, in
        // place in the existing preset.
        for (std::uint32_t k = 0; k < stored->GetValueCount() && k < first.GetValueCount(); ++k)
            stored->SetValue(k, *first.GetValueAt(k));
    } else {
        // A new preset is marked custom and takes copies of all the first document's values. If
        // AddCustomPreset refuses it, nothing is saved and the result is false.
        auto preset = std::make_unique<MethodPreset>(method.GetMethodIndex(), answer.name, true);
        preset->AppendCopiesOf(first, first.GetValueCount());
        stored = preset.get();
        if (!ResizeMethod::AddCustomPreset(method, std::move(preset)))
            return false;
    }
    // A preset that cannot be stored stays in the list until the program ends.
    if (!ResizeMethod::SaveCustomPreset(method, *stored))
        ShowError(wxString::Format(Translate("Could not create file '%s'."), ProductConfigPath()));
    // Matches the selection against the changed list again, so the preset choice reflects the
    // saved preset.
    ShowSelection(0);
    return true;
}

bool MethodViewModel::RemovePreset(int pageIndex) {
    // IsRemoveEnabled requires the details shown and a custom preset selected that is not the last
    // entry.
    if (!GetSelectionToEdit(pageIndex) || !IsRemoveEnabled(pageIndex))
        return false;
    Page& page = m_pages[pageIndex];
    ResizeMethod::DeleteCustomPreset(*page.method, static_cast<std::uint32_t>(page.presetSelection));
    // Reset before ShowSelection, which then selects the preset that matches the first document.
    page.presetSelection = 0;
    ShowSelection(0);
    return true;
}
