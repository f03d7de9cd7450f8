/*
 * Converts the stored "ViewToolbar" number into a tool bar mode from 0 to 3 and a mode into style
 * flags. The number is read and written through the product's configuration, and the menu stores a
 * mode negated.
 */
#include "app/core/main_window/toolbar_mode.h"

#include <wx/fileconf.h>

#include "foundation/settings/config_scope.h"

namespace {

const char kToolbarKey[] = "ViewToolbar";

}  // namespace

int ToolbarModeFromStored(std::optional<long> stored) {
    // A missing value reads as 1, which becomes 2, while a stored -1 stays mode 1. For example, -3
    // gives 3, 0 gives 0 and 7 gives 2.
    long mode = stored.value_or(1);
    if (mode < 0)
        mode = mode < -3 ? 2 : -mode;  // no overflow for the most negative value
    else if (mode == 1)
        mode = 2;
    if (mode < 0 || mode > 3)
        mode = 2;
    return static_cast<int>(mode);
}

long ToolbarStyleFlags(int mode) {
    switch (mode) {
        case 1: return kToolbarPictures;
        case 2: return kToolbarPicturesAndLabels;
        case 3: return kToolbarLabelsBelow;
        default: return 0;
    }
}

std::optional<long> ReadStoredToolbarMode() {
    const auto config = OpenProductConfig();
    long value = 0;
    // Both a missing configuration and a missing entry give nullopt, which ToolbarModeFromStored
    // turns into mode 2.
    if (!config || !config->Read(kToolbarKey, &value))
        return std::nullopt;
    return value;
}

void WriteStoredToolbarMode(int mode) {
    if (const auto config = OpenProductConfig())
        config->Write(kToolbarKey, ToolbarStoredValue(mode));
}
