// The C library's message language, in which the toolkit's own dialogs (the file chooser's buttons, places and
// columns) read their texts from the system's catalogues. Only the messages change: numbers keep the C locale's
// decimal point, so that settings, batch files and job command lines read the same in every language.
//
// Main thread, at start-up, before the first dialog.
#pragma once

#include <wx/string.h>

// Sets the message language to a locale of the language of code ("de_DE"): the user's own locale when it is of
// that language, else the first of code's names (UTF-8 ones first) that the system has installed. A language
// without an installed locale leaves the messages in the C locale, which the toolkit shows in English. A LANGUAGE
// list in the environment, which would outrank the locale, gives way to code.
void FollowLanguageInMessages(const wxString& code);
