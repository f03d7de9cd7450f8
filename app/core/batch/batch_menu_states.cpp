#include "app/core/batch/batch_menu_states.h"

std::array<bool, kBatchMenuItemCount> BatchMenuEnabledStates(const BatchState& state) {
    const bool runnable = state.explicitBatch && state.rowCount > 0;
    const bool selected = state.selectionCount != 0;
    std::array<bool, kBatchMenuItemCount> enabled{};
    enabled[kBatchMenuNew] = true;
    enabled[kBatchMenuOpen] = true;
    enabled[kBatchMenuSave] = state.explicitBatch;
    enabled[kBatchMenuSaveAs] = state.explicitBatch;
    enabled[kBatchMenuClose] = state.explicitBatch;
    enabled[kBatchMenuAddImages] = state.explicitBatch;
    enabled[kBatchMenuAddFolder] = state.explicitBatch;
    enabled[kBatchMenuAddPendingImage] = state.hasPendingImage;
    enabled[kBatchMenuSelectAll] = runnable;
    enabled[kBatchMenuSelectNone] = selected;
    enabled[kBatchMenuRemoveSelected] = selected;
    enabled[kBatchMenuRun] = runnable;
    return enabled;
}

BatchButtonStates BatchPanelButtonStates(const BatchState& state) {
    const auto menu = BatchMenuEnabledStates(state);
    return {menu[kBatchMenuSelectAll], menu[kBatchMenuSelectNone], menu[kBatchMenuRemoveSelected], menu[kBatchMenuRun]};
}
