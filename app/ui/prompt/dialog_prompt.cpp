/*
 * Each Prompt request is carried out with a modal toolkit dialog whose parent comes from
 * ParentInFront of the request's parent. The methods hand back the user's choice: a true result
 * with the out value filled in, or false with the out value untouched when the dialog is
 * dismissed. The message dialog's answer is turned into wxMessageBox's values.
 */
#include "app/ui/prompt/dialog_prompt.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "app/ui/batch/batch_addition_results_dialog.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "foundation/i18n/translate.h"

namespace {

// The answer as wxMessageBox gives it.
int MessageBoxAnswer(int result) {
    // Any other id counts as Cancel; this includes the wxID_CANCEL that closing the box gives.
    switch (result) {
        case wxID_YES: return wxYES;
        case wxID_NO: return wxNO;
        case wxID_OK: return wxOK;
        case wxID_HELP: return wxHELP;
        default: return wxCANCEL;
    }
}

}  // namespace

// As wxMessageBox, but with the program's labels on the buttons: GTK's own are in the system's language.
int DialogPrompt::ShowMessage(const MessageRequest& request) {
    long style = request.style;
    // When the style names no icon, a Yes button brings the question icon, and otherwise the
    // information icon; so wxYES_NO gets a question, and a plain wxOK gets information.
    if (!(style & (wxICON_NONE | wxICON_MASK)))
        style |= (style & wxYES) ? wxICON_QUESTION : wxICON_INFORMATION;
    wxMessageDialog dialog(ParentInFront(request.parent), request.message, request.caption, style);
    // Both label sets are given; the dialog shows only the buttons its style asks for.
    dialog.SetYesNoCancelLabels(Translate("Yes"), Translate("No"), Translate("Cancel"));
    dialog.SetOKCancelLabels(Translate("OK"), Translate("Cancel"));
    return MessageBoxAnswer(dialog.ShowModal());
}

bool DialogPrompt::EnterText(const TextRequest& request, wxString& value) {
    wxTextEntryDialog dialog(ParentInFront(request.parent), request.message, request.caption, request.value);
    UseOwnButtonLabels(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    value = dialog.GetValue();
    return true;
}

bool DialogPrompt::ChooseFiles(const FileRequest& request, FileChoice& choice) {
    wxFileDialog dialog(ParentInFront(request.parent), request.message, request.folder, request.file, request.wildcard,
                        request.style);
    // A negative index leaves the dialog's own default filter.
    if (request.filterIndex >= 0)
        dialog.SetFilterIndex(request.filterIndex);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The old paths are dropped only after OK, so a cancelled dialog leaves the choice as it was.
    choice.paths.clear();
    // Only a multiple-selection dialog reports every chosen path; otherwise there is exactly one.
    if (request.style & wxFD_MULTIPLE)
        dialog.GetPaths(choice.paths);
    else
        choice.paths.push_back(dialog.GetPath());
    choice.filterIndex = dialog.GetFilterIndex();
    return true;
}

bool DialogPrompt::ChooseFolder(const FolderRequest& request, wxString& folder) {
    wxDirDialog dialog(ParentInFront(request.parent), request.message, request.folder);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    folder = dialog.GetPath();
    return true;
}

void DialogPrompt::ShowLists(const ListsReport& report) {
    // What was logged before the report (a batch's opening problems) is read before it, not in a box over it.
    wxLog::FlushActive();
    // The report is copied so that only the parent changes; the caller's report stays as given.
    ListsReport inFront = report;
    inFront.parent = ParentInFront(report.parent);
    BatchAdditionResultsDialog dialog(inFront);
    dialog.ShowModal();
}
