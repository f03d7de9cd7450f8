// A mouse wheel turned over a drop-down list or a slider of a scrolled panel, on its way to the panel's
// end, would change every list and slider that passes under the pointer without a sign; a list or slider
// without the keyboard focus passes the wheel to the panel instead, and one with the focus keeps it.
#pragma once

class wxWindow;

// For every list and slider inside the scrolled window, as it holds them now.
void PassWheelToScrolledWindow(wxWindow* scrolled);
