// The main window's commands as data: where they sit, their labels, shortcuts and help texts, what they do
// and the rules that enable them. The window builds its menus and tool bar from these rows, routes every
// command through them and enables every item and tool with CommandStates.
#pragma once

#include <cstdint>
#include <vector>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/main_window/command_row.h"
#include "app/core/widgets/picture_blocks.h"

// What the enabling rules read.
struct CommandContext {
    BatchState batch;
    bool autoPreview = true;
    // The history of the single selected document.
    bool canUndo = false;
    bool canRedo = false;
    // A selection spanned in the navigator.
    bool navigatorSelection = false;
};

// What the main window's commands do; the window implements it.
class MainCommandHandler {
public:
    virtual ~MainCommandHandler() = default;
    virtual void OpenImageFile() = 0;
    virtual void ResizeAndSave() = 0;
    virtual void OpenExample() = 0;
    virtual void Quit() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void ChooseSelectionTool() = 0;
    virtual void Crop() = 0;
    virtual void FlipHorizontal() = 0;
    virtual void FlipVertical() = 0;
    virtual void RotateLeft() = 0;
    virtual void RotateRight() = 0;
    virtual void ResetImage() = 0;
    virtual void Preview() = 0;
    // Follows the Auto Preview item's check mark.
    virtual void SwitchAutoPreview() = 0;
    virtual void ShowHelpPages() = 0;
    virtual void CheckForUpdates() = 0;
    virtual void OpenSupport() = 0;
    virtual void ShowAbout() = 0;
};

using MainCommandRow = CommandRow<MainCommandHandler, CommandContext>;

// The menus in order. The help item and About carry no label: the window names them with the program's
// name. The View menu's Toolbar item and the Options menu's languages are appended by the framework.
const std::vector<MainCommandRow>& FileMenuRows();
const std::vector<MainCommandRow>& EditMenuRows();
const std::vector<MainCommandRow>& ViewMenuRows();
const std::vector<MainCommandRow>& HelpMenuRows();
// The row of a command of the main menus; null for any other id (the Batch menu's among them).
const MainCommandRow* FindMainCommand(int id);

// One tool of the tool bar: id 0 is a separator. A tool runs the command of the menu item with its id.
struct ToolRow {
    int id;
    const char* label;
    const char* help;
    const PictureBlock* picture;
};
const std::vector<ToolRow>& ToolBarRows();

struct CommandState {
    int id;
    bool enabled;
};
// Whether each command of the menus is enabled, the Batch menu's at kCmdFirstBatch on; the tools share the
// states of their commands.
std::vector<CommandState> CommandStates(const CommandContext& context);

// The sash between the main panel and the batch panel: the splitter's client height less the batch panel's
// minimum height, never above the client height nor below 0.
int BatchSashPosition(int splitterClientHeight, int batchPanelMinHeight);

// The gauge's value for a fraction of the preview's progress, of kGaugeRange.
int GaugeValue(double fraction);
