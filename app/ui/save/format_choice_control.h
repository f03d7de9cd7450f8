// The output-format choice of the batch settings as a toolkit control (see app/core/save/format_choice.h).
#pragma once

#include <wx/choice.h>

// A choice named "choice" listing the writable formats that are not hidden, entry 0 selected.
wxChoice* CreateFormatChoice(wxWindow* parent);
// The first extension of the selected entry's format; empty when none.
wxString GetSelectedFormatExtension(const wxChoice* choice);
// Selects the entry of the format with the extension, ignoring case; entry 0 when none has it.
void SelectFormatByExtension(wxChoice* choice, const wxString& extension);
