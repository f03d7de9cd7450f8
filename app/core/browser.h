// Opening an address in the user's browser.
#pragma once

#include <wx/string.h>

// The address the browser is given: a path (starting with '/') becomes a file:// URL whose characters
// outside the URL's unreserved set are percent-encoded as UTF-8 bytes ('/' stays); any other address is
// kept as it is.
wxString BrowserAddress(const wxString& address);

// Opens BrowserAddress(address) in the default browser; failures are not reported.
void OpenInBrowser(const wxString& address);
