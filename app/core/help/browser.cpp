#include "app/core/help/browser.h"

#include <memory>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "app/core/updates/percent_encoding.h"

namespace {

bool IsKeptInPath(unsigned char byte) { return byte == '/' || IsUnreservedInAddress(byte); }

// The desktop's opener, xdg-open, answers only when it ends: without a browser it ends with a failure
// ("no method available"), while the toolkit has long reported the launch as done.
class OpenerProcess final : public wxProcess {
public:
    explicit OpenerProcess(BrowserFailure failed) : m_failed(std::move(failed)) {}

    // The toolkit tells of the opener's end from its handling of signals (SIGCHLD). The failure is told later,
    // from the event loop: a message box shown from here would run its loop inside that handling, and the program
    // would hear no SIGTERM until the box was closed.
    void OnTerminate(int, int status) override {
        if (status != 0 && m_failed)
            wxAppConsole::GetInstance()->CallAfter(m_failed);
        delete this;
    }

private:
    BrowserFailure m_failed;
};

void LaunchDefaultBrowser(const wxString& url, const BrowserFailure& failed) {
    wxString path;
    wxString opener;
    if (wxGetEnv("PATH", &path) && wxFindFileInPath(&opener, path, "xdg-open")) {
        auto process = std::make_unique<OpenerProcess>(failed);
        const wxWCharBuffer program(opener.wc_str());
        const wxWCharBuffer address(url.wc_str());
        const wchar_t* const command[] = {program.data(), address.data(), nullptr};
        // A launched opener's process object lives until the opener ends, and then deletes itself.
        if (wxExecute(command, wxEXEC_ASYNC, process.get()) > 0) {
            process.release();
            return;
        }
    } else if (wxLaunchDefaultBrowser(url, 0)) {
        return;
    }
    if (failed)
        failed();
}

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

void OpenInBrowser(const wxString& address, BrowserFailure failed) {
    const wxString url = BrowserAddress(address);
    if (Launcher())
        Launcher()(url, failed);
    else
        LaunchDefaultBrowser(url, failed);
}

BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher) {
    BrowserLauncher previous = std::move(Launcher());
    Launcher() = std::move(launcher);
    return previous;
}
