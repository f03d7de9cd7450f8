/*
 * Runs the update check on the calling thread behind a busy notice, then turns the result into a
 * log message or into the offer of the download page.
 */
#include "app/ui/updates/check_for_updates.h"

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/log.h>

#include "app/core/help/browser.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/updates/service_address.h"
#include "app/ui/updates/update_message_dialog.h"
#include "foundation/i18n/translate.h"

void CheckForUpdates(const wxString& product, const wxString& version, const wxString& build,
                     const UpdateCheckServices& services) {
    const wxString serviceAddress = ReadServiceAddress();
    if (serviceAddress.empty()) {
        ShowNoServiceAddress();
        return;
    }
    UpdateCheckResult result;
    {
        wxBusyInfo busy(Translate("Checking for updates..."), wxTheApp->GetTopWindow());
        result = RunUpdateCheck(product, version, build, serviceAddress, services);
    }
    switch (result.status) {
        case kUpdateNone: wxLogMessage("%s", Translate("There are no updates.")); break;
        case kUpdateAvailable: OfferUpdate(result); break;
        // Any status other than none or available is reported as a failure to connect.
        default: wxLogError("%s", Translate("Unable to connect to the server.")); break;
    }
}

void OfferUpdate(const UpdateCheckResult& result) {
    const wxString question = Translate("An update has been found.\r\rDo you want to go to the download page?");
    bool go = false;
    // When the reply has info, a dialog with a details pane is used; otherwise a plain yes/no
    // question.
    if (!result.info.empty()) {
        UpdateMessageDialog dialog(wxTheApp->GetTopWindow(), question, result.info);
        go = dialog.ShowModal() == wxID_YES;
    } else {
        go = AskYesNo(question);
    }
    if (go)
        OpenInBrowser(result.page);
}
