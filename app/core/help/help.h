// The per-language HTML help, opened in the browser. The pages lie in the resources folder's "Help":
// "index.html" and the English pages beside it, and a translated index per language in
// "Help/content/index_<ll>.html" (or, for add-on modules, "Help/modules/index_<ll>.html").
#pragma once

#include <wx/string.h>

// The two-letter code of the interface language, lower-cased ("de" for de_DE).
wxString HelpLanguageCode();

// The first help file that exists. Folders: the given one alone; without one, the product folder (when
// there is one), the resources folder and the working folder. In each, "Help/modules/index_<ll>.html",
// "Help/content/index_<ll>.html", then "Help/index.html".
bool FindHelpFile(wxString& path, const wxString& folder = wxString());

// Opens the help found (in folder when one is given) in the browser; without help files, the message
// "Could not find help file."; when no browser starts, a message that names the help file.
void ShowHelp(const wxString& folder = wxString());

// The Help menu's item: "<application> Help" translated, with its accelerator.
wxString GetHelpMenuLabel();
