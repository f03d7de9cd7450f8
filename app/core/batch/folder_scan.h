// The files of a folder that may be images, found without following links into other folders and without
// opening anything: only regular files (and links to them) are taken, so that a link loop ends and a FIFO
// or device is never opened. Other entries, folders that cannot be read and names that are no UTF-8 (which
// the program cannot open; see shown_file_name.h) are reported as skipped.
#pragma once

#include <functional>
#include <vector>
#include <wx/string.h>

struct FolderScan {
    std::vector<wxString> files;  // in name order
    std::vector<wxString> skipped;  // entries that are no regular file, folders that cannot be read
    bool cancelled = false;
};

// Called between entries; false cancels the scan (what was found so far is kept).
using ScanProgress = std::function<bool()>;

// Hidden entries are taken like any other; with recursive, the subfolders' files too.
FolderScan ScanFolder(const wxString& folder, bool recursive, const ScanProgress& keepGoing);
