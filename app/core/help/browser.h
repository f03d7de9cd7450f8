// Opening an address in the user's browser.
#pragma once

#include <functional>
#include <utility>
#include <wx/string.h>

// The address the browser is given: a path (starting with '/') becomes a file:// URL whose characters
// outside the URL's unreserved set are percent-encoded as UTF-8 bytes ('/' stays); any other address is
// kept as it is.
wxString BrowserAddress(const wxString& address);

// Called on the main thread when the browser could not be started.
using BrowserFailure = std::function<void()>;

// Opens BrowserAddress(address) in the default browser. A launch that fails calls failed (when given): at
// once, or once the system's opener has ended without a browser (a desktop without one only says so then).
void OpenInBrowser(const wxString& address, BrowserFailure failed = BrowserFailure());

// What OpenInBrowser hands the address to: the system's default browser unless a stand-in is installed
// (tests record the address instead of starting a browser). It calls failed when the browser cannot start.
using BrowserLauncher = std::function<void(const wxString& url, const BrowserFailure& failed)>;
// Installs a launcher (empty: the default browser) and returns the one it replaces.
BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);

class ScopedBrowserLauncher {
public:
    explicit ScopedBrowserLauncher(BrowserLauncher launcher) : m_previous(SetBrowserLauncher(std::move(launcher))) {}
    ~ScopedBrowserLauncher() { SetBrowserLauncher(std::move(m_previous)); }
    ScopedBrowserLauncher(const ScopedBrowserLauncher&) = delete;
    ScopedBrowserLauncher& operator=(const ScopedBrowserLauncher&) = delete;

private:
    BrowserLauncher m_previous;
};
