/*
 * Decides whether a key would be typed as text: any editable text entry takes it, except a number
 * field's text whose owner refuses that key.
 */
#include "app/ui/widgets/typing_focus.h"

#include <wx/textctrl.h>
#include <wx/window.h>

#include "app/ui/widgets/number_field.h"

bool TypesKeyAsText(const wxWindow* window, int keyCode) {
    const auto* entry = dynamic_cast<const wxTextEntry*>(window);
    if (!entry || !entry->IsEditable())
        return false;
    const auto* numberText = dynamic_cast<const NumberFieldText*>(window);
    return !numberText || !numberText->GetOwner()->RefusesTyped(keyCode);
}
