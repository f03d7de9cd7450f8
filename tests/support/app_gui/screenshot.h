// Writes what a window shows on the screen as a PNG into the build's screenshots folder, for looking at.
#pragma once

#include <wx/string.h>

class wxWindow;

// The window (frame or dialog, with its decorations left out) as build/screenshots/<name>.png; the path
// written, or "" when it could not be written.
wxString SaveScreenshot(wxWindow* window, const wxString& name);
// The folder the screenshots go to (made when missing).
wxString ScreenshotFolder();
