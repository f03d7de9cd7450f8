// Running the toolkit's events from a test: posted events, timers and window messages are processed until
// a condition holds or a deadline passes, so a missing event fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <wx/string.h>

class wxWindow;

inline constexpr std::chrono::milliseconds kEventDeadline{5000};

// Processes everything pending now (posted events, idle handlers, window messages).
void PumpEvents();
// Pumps until condition() is true; false when the deadline passed first.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kEventDeadline);
// Waits until a window shown or resized has its final layout and has been painted: the X server shows its
// top-level window at the size the toolkit laid it out at, and one more layout moves nothing. False when that
// did not happen before the deadline.
bool SettleWindow(wxWindow* window);

// Queues a menu command on the window's event handler, as a menu or a queued start-up command would.
void PostMenuCommand(wxWindow* window, int id, const wxString& text = wxString());
