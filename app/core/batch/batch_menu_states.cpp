#include "app/core/batch/batch_menu_states.h"

std::array<bool, BatchMenuItemCount> BatchMenuEnabledStates(const BatchState& state) {
    const bool runnable = state.explicitBatch && state.rowCount > 0;
    const bool selected = state.selectionCount != 0;
    std::array<bool, BatchMenuItemCount> enabled{};
    enabled[BatchMenuNew] = true;
    enabled[BatchMenuOpen] = true;
    enabled[BatchMenuSave] = state.explicitBatch;
    enabled[BatchMenuSaveAs] = state.explicitBatch;
    enabled[BatchMenuClose] = state.explicitBatch;
    enabled[BatchMenuAddImages] = state.explicitBatch;
    enabled[BatchMenuAddFolder] = state.explicitBatch;
    enabled[BatchMenuAddPendingImage] = state.hasPendingImage;
    enabled[BatchMenuSelectAll] = runnable;
    enabled[BatchMenuSelectNone] = selected;
    enabled[BatchMenuRemoveSelected] = selected;
    enabled[BatchMenuRun] = runnable;
    return enabled;
}

BatchButtonStates BatchPanelButtonStates(const BatchState& state) {
    const auto menu = BatchMenuEnabledStates(state);
    return {menu[BatchMenuSelectAll], menu[BatchMenuSelectNone], menu[BatchMenuRemoveSelected], menu[BatchMenuRun]};
}
