// What a window manager first tells a new top-level window, without a window manager: a stand-in that says it
// tells windows the extents of their frames, and answers each request for them, and each window shown, as a
// window manager that puts the window into a frame of its own does: it first tells the window the size the
// window has on screen at that moment, then the extents of the frame. It leaves the windows where and as they
// are. The toolkit asks whether there is a window manager once, as it starts, so the stand-in starts before it.
#pragma once

// Starts the stand-in on a connection of its own to the display; false when there is no display.
bool StartStandInWindowManager();
// Stops it and takes its announcement off the screen again.
void StopStandInWindowManager();
// How often it told a window its size and frame since the start.
int FrameExtentsAnswered();
