// The main window's commands as data: where they sit, their labels, shortcuts and help texts,
// and the rules that enable them. The window builds its menus and tool bar from these rows.
#pragma once

#include <cstdint>
#include <vector>

#include "app/core/widgets/picture_blocks.h"

class wxObject;

enum class MenuItemKind { kNormal, kCheck, kSeparator };

// One row of a menu: the label is an English key translated when the menu is built; the accelerator is
// appended to the translated label.
struct MenuRow {
    int id;
    const char* label;
    const char* accelerator;
    const char* help;
    MenuItemKind kind = MenuItemKind::kNormal;
};

inline constexpr MenuRow kSeparator{0, nullptr, nullptr, nullptr, MenuItemKind::kSeparator};

// The File menu without its two recent-file submenus, which follow the second separator.
const std::vector<MenuRow>& FileMenuRows();
const std::vector<MenuRow>& EditMenuRows();
// Preview and Auto Preview; the Toolbar item is appended by the framework.
const std::vector<MenuRow>& ViewMenuRows();
// The Help menu after its help item (which has a label of its own).
const std::vector<MenuRow>& HelpMenuRows();

// One tool of the tool bar: id 0 is a separator.
struct ToolRow {
    int id;
    const char* label;
    const char* help;
    const PictureBlock* picture;
};
const std::vector<ToolRow>& ToolBarRows();

// Whether each Edit menu item is enabled for the selection.
struct EditMenuState {
    bool undo;
    bool redo;
    bool select;
    bool crop;
    bool transform;  // the flips, the turns and Reset Image
};
EditMenuState ComputeEditMenuState(std::uint32_t selectionCount, bool canUndo, bool canRedo, bool hasSelection);

// Whether Resize and Preview are enabled for a number of selected documents and the automatic preview.
struct FrameCommandStates {
    bool resize;
    bool preview;
};
FrameCommandStates ComputeFrameCommandStates(std::uint32_t selectionCount, bool autoPreview);

// Whether a view update hint (null: everything changed) asks for the states of Resize and Preview.
bool HintUpdatesFrameCommands(const wxObject* hint);

// The sash between the main panel and the batch panel: the splitter's client height less the batch panel's
// minimum height, never above the client height nor below 0.
int BatchSashPosition(int splitterClientHeight, int batchPanelMinHeight);

// The gauge's value for a fraction of the preview's progress, of kGaugeRange.
int GaugeValue(double fraction);
