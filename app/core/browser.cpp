#include "app/core/browser.h"

#include <cctype>
#include <wx/utils.h>

namespace {

bool IsKeptInPath(unsigned char c) {
    return std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
}

wxString EncodePath(const wxString& path) {
    const wxScopedCharBuffer utf8 = path.utf8_str();
    wxString encoded;
    for (size_t i = 0; i < utf8.length(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.data()[i]);
        if (IsKeptInPath(c))
            encoded += static_cast<char>(c);
        else
            encoded += wxString::Format("%%%02X", c);
    }
    return encoded;
}

BrowserLauncher& Launcher() {
    static BrowserLauncher launcher;
    return launcher;
}

}  // namespace

wxString BrowserAddress(const wxString& address) {
    if (address.StartsWith("/"))
        return "file://" + EncodePath(address);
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
    BrowserLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}
