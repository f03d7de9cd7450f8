/*
 * Looks for the help index in a fixed order of folders and file names and opens the first one
 * found in the browser. Both a missing file and a browser that would not start are reported
 * through the prompt.
 */
#include "app/core/help/help.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include "app/core/application/product_table.h"
#include "app/core/help/browser.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "foundation/i18n/translate.h"

namespace {

wxArrayString CandidateFolders(const wxString& folder) {
    wxArrayString folders;
    if (!folder.empty()) {
        folders.Add(folder);
        return folders;
    }
    // Empty folder names are dropped, so no candidate turns into a bare relative "Help" path.
    for (const wxString& candidate :
         {GetProductFolder(kRunningProductId), GetProductResourceFolder(kRunningProductId), wxGetCwd()})
        if (!candidate.empty())
            folders.Add(candidate);
    return folders;
}

wxString HelpFileIn(const wxString& folder, const wxString& subfolder, const wxString& name) {
    // DirName treats folder as a directory even without a trailing separator, so "/opt/app" with
    // "content" and "index_de.html" gives "/opt/app/Help/content/index_de.html".
    wxFileName file(wxFileName::DirName(folder));
    file.AppendDir("Help");
    if (!subfolder.empty())
        file.AppendDir(subfolder);
    file.SetFullName(name);
    return file.GetFullPath();
}

}  // namespace

// Only the first two characters are kept, so "pt_BR" and "pt_PT" both give "pt" and share one
// index.
wxString HelpLanguageCode() { return wxString(GetLanguageLocaleCode()).Left(2).Lower(); }

bool FindHelpFile(wxString& path, const wxString& folder) {
    const wxString languageFile = "index_" + HelpLanguageCode() + ".html";
    for (const wxString& candidate : CandidateFolders(folder)) {
        for (const wxString& file :
             {HelpFileIn(candidate, "modules", languageFile), HelpFileIn(candidate, "content", languageFile),
              HelpFileIn(candidate, wxString(), "index.html")}) {
            if (wxFileName::FileExists(file)) {
                path = file;
                return true;
            }
        }
    }
    return false;
}

void ShowHelp(const wxString& folder) {
    wxString path;
    if (FindHelpFile(path, folder))
        OpenInBrowser(path, [path] {
            const wxString message = wxString::Format(
                Translate("The web browser could not be started. The help is in the file '%s'."), path);
            GetPrompt().ShowMessage({message, "Message", wxOK | wxCENTRE, nullptr});
        });
    else
        GetPrompt().ShowMessage({Translate("Could not find help file."), "Message", wxOK | wxCENTRE, nullptr});
}

wxString GetHelpMenuLabel() { return wxString::Format(Translate("%s Help"), GetApplicationName()) + "\tCtrl+?"; }
