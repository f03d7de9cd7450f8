// Waiting until a window has painted itself, before what the screen shows of it is read.
#pragma once

class wxWindow;

// Asks the window to repaint and pumps events until its paint handler has run; false when that did not
// happen before the deadline. A window shown for the first time is painted only once it is mapped.
bool AwaitRepaint(wxWindow* window);
