// Whether the controls of a group box keep inside its frame, as laid out and drawn now.
#pragma once

#include <vector>
#include <wx/string.h>

class wxStaticBox;

// The shown children of the box (by class name, label and place) that reach over or past the frame's left or
// right line.
std::vector<wxString> ControlsOverTheFrame(const wxStaticBox* box);
