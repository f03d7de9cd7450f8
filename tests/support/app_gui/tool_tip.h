// The tool tip the toolkit shows over a window: its own, or else the nearest enclosing window's, as Gtk
// looks for one from the widget under the pointer outwards.
#pragma once

#include <wx/string.h>

class wxWindow;

wxString ShownToolTip(const wxWindow* window);
