#include "app/core/browser.h"

#include <wx/utils.h>

#include "app/core/percent_encoding.h"

namespace {

bool IsKeptInPath(unsigned char byte) { return byte == '/' || IsUnreservedInAddress(byte); }

BrowserLauncher& Launcher() {
    static BrowserLauncher launcher;
    return launcher;
}

}  // namespace

wxString BrowserAddress(const wxString& address) {
    if (address.StartsWith("/"))
        return "file://" + PercentEncode(address, &IsKeptInPath);
    return address;
}

void OpenInBrowser(const wxString& address) {
    const wxString url = BrowserAddress(address);
    if (Launcher())
        Launcher()(url);
    else
        wxLaunchDefaultBrowser(url, 0);
}

BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher) {
    // The old launcher is moved out before the new one is moved in, so the caller gets back
    // exactly what was installed and can restore it.
    BrowserLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}
