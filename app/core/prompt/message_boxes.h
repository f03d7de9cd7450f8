// The shared warning box and the plain yes/no question of the windows and documents, asked through the
// prompt.
#pragma once

#include <wx/string.h>

class wxWindow;

// The application's name: the caption of message boxes. The toolkit's application name when there is an
// application object, else the product's name.
wxString GetApplicationName();

// A warning with OK. With an empty caption the caption is the application's name, " - " and the
// translated "Warning", and the box carries the warning icon; a given caption is used as it is, without
// icon.
void ShowWarning(const wxString& message, wxWindow* parent = nullptr, const wxString& caption = wxString());
// The same box as ShowWarning.
void ShowError(const wxString& message, wxWindow* parent = nullptr, const wxString& caption = wxString());
// A question with Yes and No (caption: the application's name when empty); true for Yes.
bool AskYesNo(const wxString& message, wxWindow* parent = nullptr, const wxString& caption = wxString());
