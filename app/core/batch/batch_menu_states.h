// Which Batch menu items and batch panel buttons are enabled, from the state of the current batch.
#pragma once

#include <array>
#include <cstdint>

// The Batch menu's items, in menu order; each id is the menu's base id plus the item.
enum BatchMenuItem : int {
    kBatchMenuNew = 0,
    kBatchMenuOpen,
    kBatchMenuSave,
    kBatchMenuSaveAs,
    kBatchMenuClose,
    kBatchMenuAddImages,
    kBatchMenuAddFolder,
    kBatchMenuAddPendingImage,
    kBatchMenuSelectAll,
    kBatchMenuSelectNone,
    kBatchMenuRemoveSelected,
    kBatchMenuRun,
    kBatchMenuItemCount,
};

struct BatchState {
    bool explicitBatch = false;  // a batch shown in the batch panel (batch mode)
    bool hasPendingImage = false;
    int rowCount = 0;
    std::uint32_t selectionCount = 0;  // 1 while an image is pending
};

// Indexed by BatchMenuItem.
std::array<bool, kBatchMenuItemCount> BatchMenuEnabledStates(const BatchState& state);

// The panel's buttons that change with the batch; the adding buttons stay enabled.
struct BatchButtonStates {
    bool selectAll = false;
    bool selectNone = false;
    bool removeSelected = false;
    bool run = false;
};
BatchButtonStates BatchPanelButtonStates(const BatchState& state);
