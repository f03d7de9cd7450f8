#include "app/core/main_window/main_commands.h"

#include <algorithm>
#include <wx/defs.h>

#include "app/core/main_window/command_ids.h"
#include "app/core/widgets/gauge_range.h"
#include "documents/view_update_hint.h"

const std::vector<MenuRow>& FileMenuRows() {
    static const std::vector<MenuRow> rows = {
        {wxID_OPEN, "Open...", "\tCtrl+O", nullptr},
        {wxID_SAVEAS, "Resize and Save As...", "\tCtrl+S", nullptr},
        kSeparator,
        {kCmdOpenExampleImage, "Open Example Image", nullptr, nullptr},
        kSeparator,
    };
    return rows;
}

const std::vector<MenuRow>& EditMenuRows() {
    static const std::vector<MenuRow> rows = {
        {wxID_UNDO, "Undo", "\tCtrl+Z", "Undoes the last action"},
        {wxID_REDO, "Redo", "\tCtrl+Y", "Redoes the last action"},
        kSeparator,
        {kCmdSelect, "Select", "\tM", "Creates a selection"},
        {kCmdCrop, "Crop", nullptr, "Crops the image to the current selection"},
        kSeparator,
        {kCmdFlipHorizontal, "Flip Horizontal", nullptr, "Flips the image horizontally"},
        {kCmdFlipVertical, "Flip Vertical", nullptr, "Flips the image vertically"},
        {kCmdRotateLeft, "Rotate Left", nullptr, "Rotates the image 90 degrees counterclockwise"},
        {kCmdRotateRight, "Rotate Right", nullptr, "Rotates the image 90 degrees clockwise"},
        kSeparator,
        {kCmdResetImage, "Reset Image", nullptr, "Resets the image to its original state"},
    };
    return rows;
}

const std::vector<MenuRow>& ViewMenuRows() {
    static const std::vector<MenuRow> rows = {
        {kCmdPreview, "Preview", nullptr, nullptr},
        {kCmdAutoPreview, "Auto Preview", nullptr, nullptr, MenuItemKind::kCheck},
        kSeparator,
    };
    return rows;
}

const std::vector<MenuRow>& HelpMenuRows() {
    static const std::vector<MenuRow> rows = {
        kSeparator,
        {kCmdCheckForUpdates, "Check for Updates", nullptr, nullptr},
        {kCmdSupport, "Support...", nullptr, nullptr},
    };
    return rows;
}

const std::vector<ToolRow>& ToolBarRows() {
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

EditMenuState ComputeEditMenuState(std::uint32_t selectionCount, bool canUndo, bool canRedo, bool hasSelection) {
    const bool one = selectionCount == 1;
    return {one && canUndo, one && canRedo, one, one && hasSelection, one};
}

FrameCommandStates ComputeFrameCommandStates(std::uint32_t selectionCount, bool autoPreview) {
    const bool single = selectionCount == 1;
    return {single, single && !autoPreview};
}

bool HintUpdatesFrameCommands(const wxObject* hint) {
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    return !hint || (update && (update->type & kHintEditState) != 0);
}

int BatchSashPosition(int splitterClientHeight, int batchPanelMinHeight) {
    return std::clamp(splitterClientHeight - batchPanelMinHeight, 0, std::max(splitterClientHeight, 0));
}

int GaugeValue(double fraction) { return static_cast<int>(static_cast<float>(fraction * kGaugeRange)); }
