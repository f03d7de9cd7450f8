/*
 * Holds the main window's menus and tool bar as static tables of rows, built on first use, and
 * derives from them the command lookup and the enabled state of every command. Enabling rules are
 * plain functions of a CommandContext. CommandStates first runs the rule of each non-separator row
 * of the four main menus. It then runs the Batch menu's rules against the context's batch state,
 * with their ids offset by kCmdFirstBatch. The references and row pointers handed out stay valid
 * for the whole program, since the tables are never rebuilt.
 */
#include "app/core/main_window/main_commands.h"

#include <algorithm>
#include <wx/defs.h>

#include "app/core/main_window/command_ids.h"
#include "app/core/widgets/gauge_range.h"

namespace {

using Handler = MainCommandHandler;
constexpr auto kNormal = MenuItemKind::kNormal;

// A separator has id 0 and no handler or rule, so lookups and state lists must skip it by its
// kind.
MainCommandRow Separator() { return SeparatorRow<Handler, CommandContext>(); }

// Exactly one selected document is needed: with none or several, every command using this rule is
// disabled.
bool OneSelected(const CommandContext& context) { return context.batch.selectionCount == 1; }

bool CanUndo(const CommandContext& context) { return OneSelected(context) && context.canUndo; }

bool CanRedo(const CommandContext& context) { return OneSelected(context) && context.canRedo; }

bool CanCrop(const CommandContext& context) { return OneSelected(context) && context.navigatorSelection; }

// Manual preview is offered only while Auto Preview is off; the Auto Preview item itself has no
// rule and stays enabled.
bool CanPreview(const CommandContext& context) { return OneSelected(context) && !context.autoPreview; }

}  // namespace

const std::vector<MainCommandRow>& FileMenuRows() {
    static const std::vector<MainCommandRow> rows = {
        {wxID_OPEN, "Open...", "\tCtrl+O", nullptr, kNormal, &Handler::OpenImageFile, nullptr},
        {wxID_SAVEAS, "Resize and Save As...", "\tCtrl+S", nullptr, kNormal, &Handler::ResizeAndSave, OneSelected},
        Separator(),
        {kCmdOpenExampleImage, "Open Example Image", nullptr, nullptr, kNormal, &Handler::OpenExample, nullptr},
        Separator(),
        {kCmdRecentImagesMenu, "Recent Images", nullptr, nullptr, MenuItemKind::kSubmenu, nullptr, nullptr},
        {kCmdRecentBatchesMenu, "Recent Batches", nullptr, nullptr, MenuItemKind::kSubmenu, nullptr, nullptr},
        Separator(),
        {wxID_EXIT, "Quit", "\tCtrl+Q", nullptr, kNormal, &Handler::Quit, nullptr},
    };
    return rows;
}

const std::vector<MainCommandRow>& EditMenuRows() {
    static const std::vector<MainCommandRow> rows = {
        {wxID_UNDO, "Undo", "\tCtrl+Z", "Undoes the last action", kNormal, &Handler::Undo, CanUndo},
        {wxID_REDO, "Redo", "\tCtrl+Y", "Redoes the last action", kNormal, &Handler::Redo, CanRedo},
        Separator(),
        {kCmdSelect, "Select", "\tM", "Creates a selection", kNormal, &Handler::ChooseSelectionTool, OneSelected},
        {kCmdCrop, "Crop", nullptr, "Crops the image to the current selection", kNormal, &Handler::Crop, CanCrop},
        Separator(),
        {kCmdFlipHorizontal, "Flip Horizontal", nullptr, "Flips the image horizontally", kNormal,
         &Handler::FlipHorizontal, OneSelected},
        {kCmdFlipVertical, "Flip Vertical", nullptr, "Flips the image vertically", kNormal, &Handler::FlipVertical,
         OneSelected},
        {kCmdRotateLeft, "Rotate Left", nullptr, "Rotates the image 90 degrees counterclockwise", kNormal,
         &Handler::RotateLeft, OneSelected},
        {kCmdRotateRight, "Rotate Right", nullptr, "Rotates the image 90 degrees clockwise", kNormal,
         &Handler::RotateRight, OneSelected},
        Separator(),
        {kCmdResetImage, "Reset Image", nullptr, "Resets the image to its original state", kNormal,
         &Handler::ResetImage, OneSelected},
    };
    return rows;
}

const std::vector<MainCommandRow>& ViewMenuRows() {
    static const std::vector<MainCommandRow> rows = {
        {kCmdPreview, "Preview", nullptr, nullptr, kNormal, &Handler::Preview, CanPreview},
        {kCmdAutoPreview, "Auto Preview", nullptr, nullptr, MenuItemKind::kCheck, &Handler::SwitchAutoPreview, nullptr},
        Separator(),
    };
    return rows;
}

const std::vector<MainCommandRow>& HelpMenuRows() {
    static const std::vector<MainCommandRow> rows = {
        {wxID_HELP, nullptr, nullptr, nullptr, kNormal, &Handler::ShowHelpPages, nullptr},
        Separator(),
        {kCmdCheckForUpdates, "Check for Updates", nullptr, nullptr, kNormal, &Handler::CheckForUpdates, nullptr},
        {kCmdSupport, "Support...", nullptr, nullptr, kNormal, &Handler::OpenSupport, nullptr},
        {wxID_ABOUT, nullptr, nullptr, nullptr, kNormal, &Handler::ShowAbout, nullptr},
    };
    return rows;
}

const MainCommandRow* FindMainCommand(int id) {
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MainCommandRow& row : *rows) {
            // Separators are skipped so that id 0 never matches one; submenu rows are returned
            // like any other command.
            if (row.kind != MenuItemKind::kSeparator && row.id == id)
                return &row;
        }
    }
    return nullptr;
}

const std::vector<ToolRow>& ToolBarRows() {
    // Tool ids repeat menu ids, so a tool is routed and enabled exactly as its menu item is; New
    // Batch uses kCmdFirstBatch, the id of the Batch menu's first item.
    static const std::vector<ToolRow> rows = {
        {wxID_OPEN, "Open", "Opens an image for resizing", &kToolOpenPicture},
        {wxID_SAVEAS, "Resize", "Resizes and saves the image", &kToolResizePicture},
        {0, nullptr, nullptr, nullptr},
        {kCmdFirstBatch, "New Batch", "Creates a new batch", &kToolNewBatchPicture},
        {0, nullptr, nullptr, nullptr},
        {kCmdPreview, "Preview", nullptr, &kToolPreviewPicture},
        {0, nullptr, nullptr, nullptr},
        {wxID_HELP, "Help", "Displays the help file", &kToolHelpPicture},
        {0, nullptr, nullptr, nullptr},
        {wxID_ABOUT, "About", "Displays the program information and copyright", &kToolAboutPicture},
    };
    return rows;
}

std::vector<CommandState> CommandStates(const CommandContext& context) {
    std::vector<CommandState> states;
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MainCommandRow& row : *rows) {
            if (row.kind != MenuItemKind::kSeparator)
                states.push_back({row.id, row.IsEnabled(context)});
        }
    }
    for (const BatchCommandRow& row : BatchMenuRows()) {
        if (row.kind != MenuItemKind::kSeparator)
            states.push_back({kCmdFirstBatch + row.id, row.IsEnabled(context.batch)});
    }
    return states;
}

int BatchSashPosition(int splitterClientHeight, int batchPanelMinHeight) {
    // The upper bound is raised to 0 for a negative height because std::clamp needs low <= high.
    // For example, 500 and 120 give 380, while 100 and 120 give 0.
    return std::clamp(splitterClientHeight - batchPanelMinHeight, 0, std::max(splitterClientHeight, 0));
}

// A fraction of 0.5 gives half of kGaugeRange; any remainder of the product is dropped rather than
// rounded.
int GaugeValue(double fraction) { return static_cast<int>(static_cast<float>(fraction * kGaugeRange)); }
