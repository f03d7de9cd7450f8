// The tool tip the toolkit shows over a window: its own, or else the nearest enclosing window's, as Gtk
// looks for one from the widget under the pointer outwards.
#pragma once

#include <wx/string.h>

class wxWindow;

wxString ShownToolTip(const wxWindow* window);

// How many tool tip windows the X server shows at this moment: mapped top-level windows of the tool tip type.
int MappedToolTipWindows();
