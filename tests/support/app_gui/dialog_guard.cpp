#include "dialog_guard.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

namespace {

ScopedDialogHandler* currentHandler = nullptr;

}  // namespace

class DialogGuardHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        if (currentHandler) {
            ++currentHandler->count_;
            return currentHandler->handler_(dialog);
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
    : handler_(std::move(handler)), previous_(currentHandler) {
    currentHandler = this;
}

ScopedDialogHandler::~ScopedDialogHandler() { currentHandler = previous_; }
