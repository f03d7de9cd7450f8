// The windows a GUI test drives, found below a window by kind and label, and buttons clicked as the toolkit
// reports a click: the button's event sent straight to its handler, without the mouse.
#pragma once

#include <functional>
#include <wx/string.h>
#include <wx/window.h>

class wxButton;

// The first window of type T below root (root included, depth first) that accept accepts.
template <typename T>
T* FindWindow(
    wxWindow* root, const std::function<bool(T*)>& accept = [](T*) { return true; }) {
    if (auto* found = dynamic_cast<T*>(root); found && accept(found))
        return found;
    for (wxWindow* child : root->GetChildren()) {
        if (T* found = FindWindow<T>(child, accept))
            return found;
    }
    return nullptr;
}

// The first button below root whose label, mnemonics left out, is label.
wxButton* FindButton(wxWindow* root, const wxString& label);

// The button's click event through the button's handler, from where it reaches its dialog or frame; a
// missing button fails the test.
void Click(wxButton* button);
