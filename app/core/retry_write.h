// The question asked when an image row cannot be written: write it again?
#pragma once

#include <wx/string.h>

// A Yes/No box with the error icon, captioned with the application's name: the text, a line break and
// "Retry?". True for Yes.
bool AskRetryWrite(const wxString& text);
