// The raised or sunken frame of a button drawn by the program itself, in the system's 3D colours.
#pragma once

class wxDC;
class wxWindow;

// Clears the whole context with the window's background colour, then draws a frame two pixels wide inside
// the rectangle from (left, top) to (right, bottom): light above and left, dark below and right when
// released, the other way round when pressed.
void DrawBevelFrame(wxWindow* window, wxDC& dc, int left, int top, int right, int bottom, bool pressed);
