/*
 * A single hook sends every modal dialog to the innermost ScopedDialogHandler, or fails the test
 * and cancels the dialog when no handler lives.
 */
#include "dialog_guard.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

namespace {

// Top of a stack of handlers linked through m_previous.
ScopedDialogHandler* g_currentHandler = nullptr;

}  // namespace

class DialogGuardHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (g_currentHandler) {
            // The count rises before the handler runs, even if it lets the dialog show.
            ++g_currentHandler->m_count;
            return g_currentHandler->m_handler(dialog);
        }
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_str() << "\" ("
                      << dialog->GetClassInfo()->GetClassName() << ")";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void InstallDialogGuard() {
    static DialogGuardHook hook;
    hook.Register();
}

ScopedDialogHandler::ScopedDialogHandler(std::function<int(wxDialog*)> handler)
    : m_handler(std::move(handler)), m_previous(g_currentHandler) {
    g_currentHandler = this;
}

// Restores the enclosing handler, so nested handlers must end in reverse order.
ScopedDialogHandler::~ScopedDialogHandler() { g_currentHandler = m_previous; }
