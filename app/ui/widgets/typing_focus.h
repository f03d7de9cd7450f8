// Whether a key pressed in a control would be typed into it as text.
#pragma once

class wxWindow;

// True for an editable text field that takes the key (a WXK_ code or a character as key-down events report it);
// false for a number field that refuses it, a read-only field, and every control that types nothing (lists,
// buttons, the canvas) or no window at all.
bool TypesKeyAsText(const wxWindow* window, int keyCode);
