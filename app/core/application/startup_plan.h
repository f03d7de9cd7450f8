// What start-up does with the program's arguments and the stored state, decided without a window: whether
// titles carry the version, which file was given, the start mode, whether the last batch is reopened and
// which command is queued once the window is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>

enum StartMode : unsigned char { kStartModeNormal = 0, kStartModeBatch = 1 };

struct StartupArguments {
    std::vector<wxString> arguments;  // the process's arguments, the program left out
    wxString workingFolder;  // the folder relative paths are read against
    std::function<bool(const wxString&)> fileExists;
    // Arguments that are no UTF-8 bytes, as shown (shown_file_name.h): they name no file the program opens.
    std::vector<wxString> undecoded = {};
};

// Sets the arguments from the process's own bytes, the program left out: UTF-8, as every path is read, or
// shown and listed as undecoded. (The toolkit drops an argument that its locale cannot decode.)
void DecodeProgramArguments(const std::vector<std::string>& bytes, StartupArguments& arguments);

struct StartupPlan {
    bool showVersion = true;
    wxString givenFile;  // absolute; empty when none was given
    // Absolute: the one argument that is no switch and names no regular file (missing, a folder, a FIFO or a
    // device). It is reported as not opened and is never opened for reading.
    wxString unopenedFile;
    // The unopened file's name is no UTF-8 text: it is shown, and could name no file.
    bool unopenedUndecoded = false;
    StartMode startMode = kStartModeNormal;
};

// A leading "--noversion" (any case) clears showVersion and is taken off before the rest is read; one
// remaining argument that names an existing regular file is the given file, one that is no switch but names
// none (or is undecoded) the unopened file; otherwise the start-mode switches are read.
StartupPlan PlanStartup(const StartupArguments& arguments);

// The start mode the switches ask for: "--normal"/"-normal" (or "--nor") wins over "--batch"/"-batch";
// "wizard", "export" and "cmdline" are accepted and ignored; anything else is ignored without a message.
StartMode ParseStartModeSwitches(const std::vector<wxString>& arguments);
// "normal" for 0, "batch" for 1, else "".
wxString GetStartModeName(int index);

// A batch file (".ovb", or the older ".cvb") opens as a batch wherever a file is opened.
bool IsBatchFileName(const wxString& path);

// Whether start-up reopens the most recent batch: only without a given (or unopened) file, with
// "BatchWasOpen" set and a recent batch to reopen.
bool ShouldReopenBatch(const StartupPlan& plan, bool batchWasOpen, bool hasRecentBatch);

// The command queued after the window is shown: the given file, else none when a file could not be opened,
// else the example image when no batch was reopened and the example is there, else none (0).
int ChooseStartupCommand(const StartupPlan& plan, bool batchReopened, bool examplePresent);

// The main window's size from the display's: 80% of each side; below 800 x 640 the window is 800 x 640
// and maximized.
struct WindowPlacement {
    int width;
    int height;
    bool maximized;
};
WindowPlacement ComputeWindowPlacement(int displayWidth, int displayHeight);
