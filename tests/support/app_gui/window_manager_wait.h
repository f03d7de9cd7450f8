// Whether a window manager runs on the display: one that follows the desktop's conventions names a window of
// its own in the root window's _NET_SUPPORTING_WM_CHECK as it starts.
#pragma once

#include <chrono>

// Waits until a window manager has announced itself on the display DISPLAY names, or the deadline has passed,
// on a connection of its own: usable before the toolkit starts, which looks for a window manager only once.
// False when none did, or there is no display.
bool AwaitWindowManager(std::chrono::milliseconds deadline);
