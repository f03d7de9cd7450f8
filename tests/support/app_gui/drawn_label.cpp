#include "drawn_label.h"

#include <dlfcn.h>
#include <wx/button.h>

// Looked up at run time from the toolkit's own, already loaded library, so that its headers need not be
// installed.
namespace {

using GetLabel = const char* (*)(void* button);
using GetUseStock = int (*)(void* button);

template <typename Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

DrawnLabel GetDrawnLabel(wxButton* button) {
    static const auto getLabel = Lookup<GetLabel>("gtk_button_get_label");
    static const auto getUseStock = Lookup<GetUseStock>("gtk_button_get_use_stock");
    DrawnLabel drawn;
    if (!getLabel || !getUseStock)
        return drawn;
    void* widget = button->GetHandle();
    drawn.stock = getUseStock(widget) != 0;
    const char* label = getLabel(widget);
    drawn.text = label ? wxString::FromUTF8(label) : wxString();
    return drawn;
}
