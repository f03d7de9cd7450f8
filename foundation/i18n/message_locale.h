// The C library's message language, in which the toolkit's own dialogs (the file chooser's buttons, places and
// columns) read their texts from the system's catalogues. Only the messages change: numbers keep the C locale's
// decimal point, so that settings, batch files and job command lines read the same in every language.
//
// At start-up, before any thread starts: setlocale and setenv race every other thread's use of the locale and
// of the environment (the toolkit starts its threads as it comes up).
#pragma once

#include <wx/string.h>

// Sets the message language to a locale of the language of code ("de_DE"): the user's own locale when it is of
// that language, else the first of code's names (UTF-8 ones first) that the system has installed. A language
// without an installed locale leaves the messages in the C locale, which the toolkit shows in English. A LANGUAGE
// list in the environment, which would outrank the locale, gives way to code.
void FollowLanguageInMessages(const wxString& code);

// Makes the C library's characters UTF-8 (those of C.UTF-8, else the session's own when they are). The C library
// writes a translated text of its own (strerror) and GLib its warnings in the characters of LC_CTYPE, which the
// toolkit leaves at "C", ASCII: "Die Datei ist zu gross", "Ger?t". Only the characters change, as above.
void UseUtf8Characters();
