// The texts that name the program and its windows: the version, the product title and the main window's
// title.
#pragma once

#include <wx/string.h>

// Whether titles carry the version number; on at process start, off with "--noversion".
bool ShowVersionInTitles();
void SetShowVersionInTitles(bool show);

// The version as shown: a trailing ".0" is removed once ("1.3.0" gives "1.3").
wxString FormatVersionText(const wxString& version);

// The product's name followed, while titles carry the version, by a blank and the version text.
wxString FormatProductTitle(const wxString& productName, const wxString& versionText);

// What the main window's title is made of.
struct WindowTitleParts {
    wxString productTitle;
    bool batchMode = false;
    bool hasBatch = false;
    wxString batchName;  // the batch document's printable name
    bool batchModified = false;
    int selectionCount = 0;
    wxString imageFileName;  // the single selected document's file, folder left out
};

// In batch mode "<image> - <batch>" with one image selected, else "<batch>" (a modified batch with "*");
// in normal mode the image's name with one image selected, else the product title.
wxString BuildWindowTitle(const WindowTitleParts& parts);
