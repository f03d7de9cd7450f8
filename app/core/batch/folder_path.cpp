/*
 * Creates a folder one level at a time from the root, making each missing level with mode 0777 and
 * stopping at the first that fails.
 */
#include "app/core/batch/folder_path.h"

#include <wx/filefn.h>

bool CreateFolderPath(const wxFileName& folder) {
    wxFileName absolute = folder;
    // A name part such as "b" in "/a/b" becomes the last folder level.
    if (!absolute.GetFullName().empty()) {
        absolute.AppendDir(absolute.GetFullName());
        absolute.SetFullName(wxString());
    }
    absolute.MakeAbsolute();
    wxString path = wxFileName::GetPathSeparator();
    for (const wxString& level : absolute.GetDirs()) {
        path += level + wxFileName::GetPathSeparator();
        if (!wxDirExists(path) && !wxMkdir(path, 0777))
            return false;
    }
    return wxDirExists(path);
}
