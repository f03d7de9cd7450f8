// The Batch menu as data: each item's label, shortcut, command and the rule that enables it from the state
// of the current batch. The panel's buttons that share a command follow the same rule.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/core/main_window/command_row.h"

class BatchDoc;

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
    int rowCount = 0;  // the batch's entries
    std::uint32_t selectionCount = 0;  // 1 while an image is pending
};

// The state of a batch; null: no batch.
BatchState BatchStateOf(const BatchDoc* batch);

// What the Batch menu's items do; the batch panel implements it.
class BatchCommandHandler {
public:
    virtual ~BatchCommandHandler() = default;
    virtual void NewBatch() = 0;
    virtual void OpenBatch() = 0;
    virtual void SaveBatch() = 0;
    virtual void SaveBatchAs() = 0;
    virtual void CloseBatch() = 0;
    virtual void AddImages() = 0;
    virtual void AddFolder() = 0;
    virtual void AddPendingImage() = 0;
    virtual void SelectAll() = 0;
    virtual void SelectNone() = 0;
    virtual void RemoveSelected() = 0;
    virtual void RunBatch() = 0;
};

// A row's id is its BatchMenuItem.
using BatchCommandRow = CommandRow<BatchCommandHandler, BatchState>;

// The Batch menu in order, separators included.
const std::vector<BatchCommandRow>& BatchMenuRows();
// The row of an item; null for an id that is no item.
const BatchCommandRow* FindBatchCommand(int item);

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
