// Modal dialogs in GUI tests: none is shown unless a test says what to do with it. A dialog the test did
// not expect fails the test and is closed at once with Cancel, so it never blocks the run.
#pragma once

#include <functional>

class wxDialog;

// Installs the hook for the whole test program.
void InstallDialogGuard();

// While it lives, modal dialogs go to the handler: it returns the dialog's result (the dialog is then not
// shown), or wxID_NONE to let the dialog run (the test then drives it, for instance from CallAfter).
class ScopedDialogHandler {
public:
    explicit ScopedDialogHandler(std::function<int(wxDialog*)> handler);
    ~ScopedDialogHandler();
    ScopedDialogHandler(const ScopedDialogHandler&) = delete;
    ScopedDialogHandler& operator=(const ScopedDialogHandler&) = delete;

    int Count() const { return m_count; }

private:
    friend class DialogGuardHook;
    std::function<int(wxDialog*)> m_handler;
    ScopedDialogHandler* m_previous;
    int m_count = 0;
};
