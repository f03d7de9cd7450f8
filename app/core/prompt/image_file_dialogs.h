// The image file choosers of the program (Open, Select Images, Save As), asked through the prompt, with
// the folder of the last chosen file proposed next time.
#pragma once

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

// The folder of the last file chosen in one of these dialogs during this run.
const wxString& GetLastImageFolder();
void SetLastImageFolder(const wxString& folder);

// "Open Image": one existing file. False when cancelled.
bool ChooseImageFile(wxWindow* parent, wxString& path);
// "Select Images": one or more existing files. False when cancelled.
bool ChooseImageFiles(wxWindow* parent, wxArrayString& paths);

// "Save As": file is the proposed name (its name part, with the format's extension), format the
// extension of the proposed format (empty: the first writable format). On true, file is the name to
// write and format the extension of the format to write it in. The format follows the name: a typed
// extension of a writable format chooses that format; any other name gets the chosen filter's extension
// appended, and when that completed name exists the user is asked whether to replace it (No gives false).
bool ChooseSaveImageFile(wxWindow* parent, wxFileName& file, wxString& format);
