// The whole screen as a PNG, read through an X connection of its own, so that it can be written from any
// thread while the main thread is stuck. Kept apart: X11's headers and GoogleTest's do not mix.
#pragma once

#include <string>

namespace acceptance {

void SaveWholeScreen(const std::string& path);

}  // namespace acceptance
