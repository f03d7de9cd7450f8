// How the image files' errors and write failures reach the user: errors are logged (shown together by the
// log target), a failed write is asked about.
#pragma once

#include <wx/string.h>

// Logs the text as an error, as it is.
void LogImageError(const char* text);
// The question of a failed write: the text, a line break and the translated "Retry?".
wxString RetryWriteQuestion(const wxString& text);
// Asks RetryWriteQuestion with Yes and No; true for Yes. Off the main thread nothing may be shown: the write
// then fails without asking (save jobs ask through their own question, on the main thread).
bool AskRetryWrite(const char* text);
// Installs both as the image files' handlers.
void InstallImageFileHandlers();
