// Writes what a window shows on the screen as a PNG into the build's screenshots folder, for looking at.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

// The window (frame or dialog, with its decorations left out) as build/screenshots/<name>.png; the path
// written, or "" when it could not be written.
wxString SaveScreenshot(wxWindow* window, const wxString& name);
// The folder the screenshots go to (made when missing).
wxString ScreenshotFolder();

// The screen's pixels in the area (screen coordinates), read from the X server each time: the toolkit's
// screen device context keeps what it read first and hands that out again.
wxImage CaptureScreen(const wxRect& area);
