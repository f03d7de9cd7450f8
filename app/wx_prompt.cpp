/*
 * Shows the standard wx dialogs for a message, a line of text, files and a folder, each over the
 * window ParentInFront gives for the request's parent. Every method except ShowMessage returns
 * false when the dialog ends without OK, and then leaves its out-parameter as it was.
 */
#include "app/wx_prompt.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "app/dialog_utilities.h"

int WxPrompt::ShowMessage(const MessageRequest& request) {
    return wxMessageBox(request.message, request.caption, request.style, ParentInFront(request.parent));
}

bool WxPrompt::EnterText(const TextRequest& request, wxString& value) {
    wxTextEntryDialog dialog(ParentInFront(request.parent), request.message, request.caption, request.value);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.GetValue();
    return true;
}

bool WxPrompt::ChooseFiles(const FileRequest& request, FileChoice& choice) {
    wxFileDialog dialog(ParentInFront(request.parent), request.message, request.folder, request.file, request.wildcard,
                        request.style);
    // A negative filterIndex keeps the dialog's own first filter.
    if (request.filterIndex >= 0)
        dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // Cleared only after OK, so a cancelled dialog leaves the caller's earlier paths in place.
    choice.paths.clear();
    if (request.style & wxFD_MULTIPLE)
        dialog.GetPaths(choice.paths);
    else
        choice.paths.push_back(dialog.GetPath());
    choice.filterIndex = dialog.GetFilterIndex();
    return true;
}

bool WxPrompt::ChooseFolder(const FolderRequest& request, wxString& folder) {
    wxDirDialog dialog(ParentInFront(request.parent), request.message, request.folder);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    folder = dialog.GetPath();
    return true;
}
