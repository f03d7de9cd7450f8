/*
 * Builds the Batch menu once as a static table of rows, each pairing an item id, label, shortcut,
 * handler method and an enabling predicate over BatchState; New and Open carry no predicate.
 * BatchStateOf turns a batch document into that state, FindBatchCommand looks a row up by id, and
 * BatchMenuEnabledStates evaluates each item's row in item order. The panel's four changing
 * buttons read the same array, so the menu and the buttons follow one rule.
 */
#include "app/core/batch/batch_menu_states.h"

#include "documents/batch_doc.h"

namespace {

using Handler = BatchCommandHandler;

// Every predicate below requires an explicit batch first, so a null batch, whose state is all
// false and zero, turns off each item that has a predicate.
bool IsShown(const BatchState& state) { return state.explicitBatch; }

// The implicit batch of normal mode never has entries: its open image joins only a batch that is shown.
bool HasPendingImageToAdd(const BatchState& state) { return state.explicitBatch && state.hasPendingImage; }

// Select All and Run need at least one row, so a batch that is shown but empty keeps them off.
bool HasEntries(const BatchState& state) { return state.explicitBatch && state.rowCount > 0; }

// Rows are selected: an image open beside the batch is the selection then, but no row of it.
bool HasSelectedRows(const BatchState& state) {
    // While an image is pending, selectionCount is 1 for that image alone, so the pending case is
    // excluded to keep Select None and Remove Selected off when no row is chosen.
    return state.explicitBatch && !state.hasPendingImage && state.selectionCount != 0;
}

}  // namespace

// A null batch gives the default state: nothing shown, nothing pending, zero rows and zero
// selected.
BatchState BatchStateOf(const BatchDoc* batch) {
    if (!batch)
        return {};
    // The values follow BatchState's field order: explicitBatch, hasPendingImage, rowCount,
    // selectionCount; the entry count is narrowed to int.
    return {batch->IsBatchMode(), batch->GetPendingImage() != nullptr, static_cast<int>(batch->GetEntryCount()),
            batch->GetSelectionCount()};
}

const std::vector<BatchCommandRow>& BatchMenuRows() {
    constexpr auto kNormal = MenuItemKind::kNormal;
    // Built on the first call as a function-local static; FindBatchCommand hands out pointers into
    // it, which stay valid from then on.
    static const std::vector<BatchCommandRow> rows = {
        {kBatchMenuNew, "New", nullptr, nullptr, kNormal, &Handler::NewBatch, nullptr},
        {kBatchMenuOpen, "Open...", nullptr, nullptr, kNormal, &Handler::OpenBatch, nullptr},
        {kBatchMenuSave, "Save", nullptr, nullptr, kNormal, &Handler::SaveBatch, IsShown},
        {kBatchMenuSaveAs, "Save As...", nullptr, nullptr, kNormal, &Handler::SaveBatchAs, IsShown},
        {kBatchMenuClose, "Close", nullptr, nullptr, kNormal, &Handler::CloseBatch, IsShown},
        SeparatorRow<Handler, BatchState>(),
        {kBatchMenuAddImages, "Add Images...", nullptr, nullptr, kNormal, &Handler::AddImages, IsShown},
        {kBatchMenuAddFolder, "Add Folder...", nullptr, nullptr, kNormal, &Handler::AddFolder, IsShown},
        {kBatchMenuAddPendingImage, "Add Image to Batch", nullptr, nullptr, kNormal, &Handler::AddPendingImage,
         HasPendingImageToAdd},
        SeparatorRow<Handler, BatchState>(),
        {kBatchMenuSelectAll, "Select All", "\tCtrl+A", nullptr, kNormal, &Handler::SelectAll, HasEntries},
        {kBatchMenuSelectNone, "Select None", nullptr, nullptr, kNormal, &Handler::SelectNone, HasSelectedRows},
        {kBatchMenuRemoveSelected, "Remove Selected", nullptr, nullptr, kNormal, &Handler::RemoveSelected,
         HasSelectedRows},
        SeparatorRow<Handler, BatchState>(),
        {kBatchMenuRun, "Run...", "\tF5", nullptr, kNormal, &Handler::RunBatch, HasEntries},
    };
    return rows;
}

const BatchCommandRow* FindBatchCommand(int item) {
    for (const BatchCommandRow& row : BatchMenuRows()) {
        // Separator rows are passed over, so one is never returned whatever its id holds.
        if (row.kind != MenuItemKind::kSeparator && row.id == item)
            return &row;
    }
    return nullptr;
}

std::array<bool, kBatchMenuItemCount> BatchMenuEnabledStates(const BatchState& state) {
    std::array<bool, kBatchMenuItemCount> enabled{};
    for (int item = 0; item < kBatchMenuItemCount; ++item)
        enabled[static_cast<std::size_t>(item)] = FindBatchCommand(item)->IsEnabled(state);
    return enabled;
}

BatchButtonStates BatchPanelButtonStates(const BatchState& state) {
    const auto menu = BatchMenuEnabledStates(state);
    // Indexed by BatchMenuItem; for example an explicit batch with 3 rows, no pending image and 0
    // selected gives selectAll and run true, selectNone and removeSelected false.
    return {menu[kBatchMenuSelectAll], menu[kBatchMenuSelectNone], menu[kBatchMenuRemoveSelected], menu[kBatchMenuRun]};
}
