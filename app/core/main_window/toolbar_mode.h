// The tool bar's mode (none, pictures, pictures with labels), kept under "ViewToolbar" in the product's
// preference file.
#pragma once

#include <optional>

// Tool bar style flags the main window understands.
inline constexpr long kToolbarPictures = 0x10;
inline constexpr long kToolbarPicturesAndLabels = 0x20;
inline constexpr long kToolbarLabelsBelow = 0x40;

inline constexpr int kToolbarModeNone = 0;
inline constexpr int kToolbarModeLabels = 2;
inline constexpr int kToolbarModeOnAgain = 3;

// The mode of a stored value: negative values are negated (the program writes -3 or 0), 1 and missing
// values are mode 2, anything outside 0 to 3 is mode 2.
int ToolbarModeFromStored(std::optional<long> stored);
// The style flags of a mode (0 for mode 0).
long ToolbarStyleFlags(int mode);
// The value stored for a mode the user chose from the menu.
inline long ToolbarStoredValue(int mode) { return -mode; }

// Reads "ViewToolbar" from the product's file.
std::optional<long> ReadStoredToolbarMode();
void WriteStoredToolbarMode(int mode);
