/*
 * Finds buttons by their label text, and clicks a button by sending its event straight to the
 * button.
 */
#include "window_search.h"

#include <gtest/gtest.h>
#include <wx/button.h>

wxButton* FindButton(wxWindow* root, const wxString& label) {
    return FindWindow<wxButton>(root, [&label](wxButton* button) { return button->GetLabelText() == label; });
}

void Click(wxButton* button) {
    // A null button fails the test and returns before any event is built.
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}
