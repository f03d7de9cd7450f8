// Creating a folder together with its missing parents.
#pragma once

#include <wx/filename.h>

// Creates every missing level of the folder (a name part counts as its last level), made absolute against
// the current folder. True only when the whole folder exists afterwards; levels made before a failure
// stay.
bool CreateFolderPath(const wxFileName& folder);
