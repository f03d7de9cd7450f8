/*
 * Builds the translated message for a failed part-file commit: the failed step picks the wording,
 * and the system's text for the error number is appended.
 */
#include "foundation/i18n/commit_failure_text.h"

#include <wx/log.h>

#include "foundation/i18n/translate.h"

wxString CommitFailureText(const wxString& shownPath, const wxString& partPath, const wxString& targetPath,
                           const PartCommitFailure& failure) {
    // An error of 0 carries no system reason, so only the rename is named, whatever the step.
    if (failure.error == 0)
        return wxString::Format(Translate("Unable to rename '%s' to '%s'."), partPath, targetPath);
    const wxString reason = wxSysErrorMsgStr(static_cast<unsigned long>(failure.error));
    switch (failure.step) {
        case PartCommitStep::kSync:
            return wxString::Format(Translate("Unable to write '%s' to the disk: %s."), shownPath, reason);
        case PartCommitStep::kClaim:
            return wxString::Format(Translate("Unable to claim the name '%s' with an empty file: %s."), shownPath,
                                    reason);
        case PartCommitStep::kRename: break;
    }
    return wxString::Format(Translate("Unable to rename '%s' to '%s': %s."), partPath, targetPath, reason);
}
