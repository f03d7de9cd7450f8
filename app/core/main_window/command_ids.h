// The ids of the program's own commands and of the controls its windows route by. Tests and start-up post
// them as menu commands, so each keeps its value; the toolkit's stock ids (wxID_OPEN, wxID_SAVEAS, ...) are
// used by their own names.
#pragma once

enum CommandId : int {
    CmdOpenExampleImage = 6256,
    CmdRecentImagesMenu = 6257,
    CmdRecentBatchesMenu = 6258,
    CmdFirstRecentBatch = 6259,  // followed by the other recent batches, kRecentFileCount in all
    CmdSelect = 6268,
    CmdCrop = 6269,
    CmdFlipHorizontal = 6270,
    CmdFlipVertical = 6271,
    CmdRotateLeft = 6272,
    CmdRotateRight = 6273,
    CmdResetImage = 6274,
    CmdFirstBatch = 6275,  // the Batch menu's base id; its first item is New
    CmdLastBatch = 6294,
    CmdPreview = 6297,
    CmdAutoPreview = 6298,
    CmdCheckForUpdates = 6299,
    CmdSupport = 6301,
    CmdTimer = 6303,
    CmdOpenGivenFile = 6304,
    // The method panel's controls.
    CmdMethodChooser = 14191,
    CmdPresetsChoice = 14192,
    CmdDetailsButton = 14193,
};

// The entries of each recent-file menu.
inline constexpr int kRecentFileCount = 9;
