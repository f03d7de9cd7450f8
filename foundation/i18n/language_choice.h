// Choosing the language of the user interface: at start-up from the stored "/Language" setting or
// the system's language, and later by the user, whose choice is stored in the Common preference file
// and takes effect at the next start.
//
// Main thread only.
#pragma once

#include <wx/string.h>

class MessagePrompt;

// The index of the language whose locale code equals code ignoring case; else the first language
// whose code starts with the same two letters ignoring case; else 0 (English) when fallbackToEnglish,
// -1 otherwise.
int FindLanguageIndex(const wxString& code, bool fallbackToEnglish);

// Chooses and sets the language at start-up. An empty code reads "/Language" (default "EN_US"); the
// code "EN_US" (no choice stored) gives way to the system's language (its canonical locale name,
// "de_DE"), or to "ja_JP" when the system's encoding is the Japanese code page 932. A code that
// matches no language leaves English current. Returns the language's index (0 when none matched).
int ChooseStartupLanguage(const wxString& code = wxString());

// The user chose the language of a locale code. Nothing happens (true) when that code is already
// stored. Otherwise the prompt shows, in the chosen language, that the change takes effect at the
// next start (OK), or, when the system cannot display that language, asks whether to choose it all
// the same (Yes/No). A decline re-checks the Languages menu item of the language that was current
// before the first change of this run and returns false; else "/Language" is written into the
// Common file and the result is true. The running program keeps its language.
bool ChangeLanguage(const wxString& code, MessagePrompt& prompt);

// Forgets the language remembered by the first ChangeLanguage of the run (program exit, tests).
void ResetLanguageChoice();
