// The Help menu's update check and the question about the download page.
#pragma once

#include "app/core/updates/update_check.h"

// Checks with the maker's service behind a busy notice and reports: "There are no updates." (logged as
// information), "Unable to connect to the server." (translated, logged as an error), or the offer of the download
// page. Without a service address, says so and sends nothing.
void CheckForUpdates(const wxString& product, const wxString& version, const wxString& build,
                     const UpdateCheckServices& services = UpdateCheckServices());

// Asks whether to open the download page (with the details pane when the reply had "info") and opens it
// in the browser on Yes.
void OfferUpdate(const UpdateCheckResult& result);
