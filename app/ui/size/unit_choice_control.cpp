/*
 * Carries UnitChoice models to and from wxChoice controls. Each call rebuilds a model from the
 * control's item count and selection, lets the model decide, and copies back only the selection.
 */
#include "app/ui/size/unit_choice_control.h"

namespace {

// The model of a control: the same kind, the same items (percent when the control lists it) and the
// same selection.
UnitChoice ModelOf(const wxChoice* choice, DimensionKind kind) {
    UnitChoice model(kind, kUnitChoiceWithPercent);
    // A control with fewer items than the percent model was made without percent. Modelling it the
    // same way keeps the item indices matching.
    if (static_cast<int>(choice->GetCount()) < model.GetCount())
        model = UnitChoice(kind, 0);
    model.SetSelection(choice->GetSelection());
    return model;
}

}  // namespace

wxChoice* CreateUnitChoice(wxWindow* parent, wxWindowID id, unsigned flags, DimensionKind kind) {
    const UnitChoice model(kind, flags);
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                                UnitChoice::GetName());
    for (const wxString& item : model.GetItems())
        choice->Append(item);
    choice->SetSelection(model.GetSelection());
    return choice;
}

void SelectUnitInChoice(wxChoice* choice, MeasureUnit unit, DimensionKind kind) {
    UnitChoice model = ModelOf(choice, kind);
    // The control is touched only when the model reports that the selection was made.
    if (SelectUnitInChoice(model, unit, kind))
        ShowUnitChoice(choice, model);
}

MeasureUnit GetUnitFromChoice(const wxChoice* choice, DimensionKind kind) {
    return GetUnitFromChoice(ModelOf(choice, kind), kind);
}

void ShowUnitChoice(wxChoice* choice, const UnitChoice& model) {
    // Compares first so that an unchanged selection does not reset the control.
    if (choice->GetSelection() != model.GetSelection())
        choice->SetSelection(model.GetSelection());
}
