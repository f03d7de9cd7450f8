// Shortcuts that are a key alone, as Edit > Select's M. GTK gives a plain key to the focused control before the
// menus, and a list or the canvas keeps it for itself; so the main window runs these commands before any control
// sees the key, except where the key is typed as text.
#pragma once

#include "app/core/main_window/main_commands.h"

// The main menus' command whose shortcut is this key without modifiers (a letter in either case, as key events
// report it); null when none is, when a modifier is held, or when the focused control types the key as text (an
// editable text field: it keeps its letters).
const MainCommandRow* FindPlainKeyCommand(int keyCode, int modifiers, bool focusTypesKey);
