#include "event_pump.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

void PumpEvents() {
    for (int round = 0; round < 3; ++round) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
    }
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpEvents();
        wxMilliSleep(1);
    }
    return true;
}

void SettleWindow(wxWindow* window) {
    window->Layout();
    window->Refresh();
    window->Update();
    // The window manager maps the window and sends its first expose asynchronously.
    PumpUntil([window] { return window->IsShownOnScreen(); });
    PumpEvents();
    window->Update();
    PumpEvents();
}

void PostMenuCommand(wxWindow* window, int id, const wxString& text) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    event.SetString(text);
    window->GetEventHandler()->AddPendingEvent(event);
}
