// The output-format choice of the batch settings: the writable formats the user may pick, by display name,
// and the extension a picked entry stands for.
#pragma once

#include <vector>
#include <wx/string.h>

// The display names of the registered formats that are not hidden and can be written, in registration
// order: the entries of the choice.
std::vector<wxString> GetFormatChoiceNames();
// The first extension of the first format that is not hidden and whose display name equals the text,
// ignoring case; empty when none.
wxString GetFormatExtensionOfName(const wxString& displayName);
// The entry of the choice whose format has the extension, ignoring case; entry 0 when none has it.
int FindFormatChoiceEntry(const wxString& extension);
