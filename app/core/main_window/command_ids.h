// The ids of the program's own commands and of the controls its windows route by. Tests and start-up post
// them as menu commands, so each keeps its value; the toolkit's stock ids (wxID_OPEN, wxID_SAVEAS, ...) are
// used by their own names.
#pragma once

enum CommandId : int {
    kCmdOpenExampleImage = 6256,
    kCmdRecentImagesMenu = 6257,
    kCmdRecentBatchesMenu = 6258,
    kCmdFirstRecentBatch = 6259,  // followed by the other recent batches, kRecentFileCount in all
    kCmdSelect = 6268,
    kCmdCrop = 6269,
    kCmdFlipHorizontal = 6270,
    kCmdFlipVertical = 6271,
    kCmdRotateLeft = 6272,
    kCmdRotateRight = 6273,
    kCmdResetImage = 6274,
    kCmdFirstBatch = 6275,  // the Batch menu's base id; its first item is New
    kCmdLastBatch = 6294,
    kCmdPreview = 6297,
    kCmdAutoPreview = 6298,
    kCmdCheckForUpdates = 6299,
    kCmdSupport = 6301,
    kCmdTimer = 6303,
    kCmdOpenGivenFile = 6304,
    // The method panel's controls.
    kCmdMethodChooser = 14191,
    kCmdPresetsChoice = 14192,
    kCmdDetailsButton = 14193,
};

// The entries of each recent-file menu.
inline constexpr int kRecentFileCount = 9;
