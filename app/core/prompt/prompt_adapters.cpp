/*
 * Maps the language-choice and batch questions of lower layers onto the global prompt. Each
 * request looks up GetPrompt at the moment of the call, so whichever prompt is installed then, a
 * test's scripted one included, answers it.
 */
#include "app/core/prompt/prompt_adapters.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "foundation/i18n/translate.h"

int PromptMessageAdapter::ShowMessage(const wxString& message, long style) {
    // The language-choice box has no parent window, and its caption is always the application's
    // name.
    return GetPrompt().ShowMessage({message, GetApplicationName(), style, nullptr});
}

BatchPrompt::Answer PromptBatchAdapter::AskYesNoCancel(const wxString& message, Icon icon) {
    const long style = wxYES_NO | wxCANCEL | wxCENTRE | (icon == kExclamation ? wxICON_EXCLAMATION : wxICON_QUESTION);
    // Any answer other than Yes or No, including the refusing prompt's wxCANCEL, becomes kCancel.
    switch (GetPrompt().ShowMessage({message, GetApplicationName(), style, m_parent})) {
        case wxYES: return kYes;
        case wxNO: return kNo;
        default: return kCancel;
    }
}

wxString PromptBatchAdapter::AskSaveFileName(const wxString& title, const wxString& defaultName,
                                             const wxString& wildcard) {
    // The default name is split for the chooser: a default of dir/out.tif proposes folder dir and
    // file out.tif.
    const wxFileName proposed(defaultName);
    FileRequest request;
    request.message = title;
    request.folder = proposed.GetPath();
    request.file = proposed.GetFullName();
    request.wildcard = wildcard;
    request.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    request.parent = m_parent;
    FileChoice choice;
    // A cancelled chooser and one that returns no path both give the empty string; otherwise only
    // the first path is used.
    if (!GetPrompt().ChooseFiles(request, choice) || choice.paths.empty())
        return wxString();
    return choice.paths[0];
}

void PromptBatchAdapter::ShowWarning(const wxString& message) { ::ShowWarning(message, m_parent); }

void PromptBatchAdapter::ShowOpeningResults(const std::vector<wxString>& opened, const std::vector<wxString>& left) {
    ListsReport report;
    report.caption = Translate("Batch Opening Results");
    report.firstLabel = Translate("The following files have been added to the batch:");
    report.first = opened;
    report.secondLabel = Translate("The following entries of the batch file could not be opened:");
    report.second = left;
    report.parent = m_parent;
    GetPrompt().ShowLists(report);
}
