/*
 * Turns the program's arguments into a StartupPlan and picks start-up's queued command and window
 * size, using only plain values and a fileExists callback. DecodeProgramArguments converts the raw
 * bytes first. PlanStartup then strips a leading version switch and tries a single remaining
 * argument as a file. Otherwise it reads the start-mode switches one argument at a time through
 * wxCmdLineParser. ShouldReopenBatch and ChooseStartupCommand are then asked with the finished
 * plan and the stored state.
 */
#include "app/core/application/startup_plan.h"

#include <algorithm>
#include <optional>
#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "app/core/main_window/command_ids.h"
#include "foundation/i18n/shown_file_name.h"

namespace {

// The switches of the start modes; only "normal" and "batch" change anything.
const wxCmdLineEntryDesc kStartModeSwitches[] = {
    {wxCMD_LINE_SWITCH, "nor", "normal", "Start in normal mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "wiz", "wizard", "Start in Wizard mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "batch", "batch", "Start in Batch mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "exp", "export", "Start in Export mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "cmd", "cmdline", "Start in command line mode", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

// The parser's log messages go nowhere while it runs. Its report of an unknown option is no log message: it goes
// to the message output (the standard error stream).
class QuietParsing {
public:
    // EnableLogging returns the previous state, and the destructor restores exactly that. An early
    // return from the parsing function therefore still leaves logging as it was.
    QuietParsing() : m_enabled(wxLog::EnableLogging(false)) {}
    ~QuietParsing() { wxLog::EnableLogging(m_enabled); }
    // Copying is deleted so the saved state is restored only once.
    QuietParsing(const QuietParsing&) = delete;
    QuietParsing& operator=(const QuietParsing&) = delete;

private:
    bool m_enabled;
};

// The start mode an argument asks for, if any. An unknown option stops the toolkit's parser, so each argument is
// read on its own; and only once, as each reading of an unknown option reports it.
std::optional<StartMode> ArgumentStartMode(const wxString& argument) {
    QuietParsing quiet;
    wxCmdLineParser parser(kStartModeSwitches);
    const wxString program = "orvale";
    // The parser expects argv[0] to be a program name. The pointers borrow from program and
    // argument, which both outlive the parser inside this function.
    wxChar* argv[] = {const_cast<wxChar*>(program.wc_str()), const_cast<wxChar*>(argument.wc_str()), nullptr};
    parser.SetCmdLine(2, argv);
    parser.SetSwitchChars("-");
    // Parse(false) prints no usage text. Any non-zero result, whether for an unknown option or a
    // parse error, gives no mode.
    if (parser.Parse(false) != 0)
        return std::nullopt;
    // Within one argument, normal is tested before batch.
    for (const StartMode mode : {kStartModeNormal, kStartModeBatch})
        if (parser.FoundSwitch(GetStartModeName(mode)) == wxCMD_SWITCH_ON)
            return mode;
    return std::nullopt;
}

}  // namespace

wxString GetStartModeName(int index) {
    switch (index) {
        case kStartModeNormal: return "normal";
        case kStartModeBatch: return "batch";
        default: return wxString();
    }
}

StartMode ParseStartModeSwitches(const std::vector<wxString>& arguments) {
    bool batch = false;
    // For ["--batch", "--normal"] batch is noted and then normal returns. For ["--normal",
    // "--batch"] normal returns at once. For ["file", "--batch"] the file is skipped unparsed and
    // the result is batch.
    for (const wxString& argument : arguments) {
        if (!argument.StartsWith("-"))
            continue;
        const std::optional<StartMode> mode = ArgumentStartMode(argument);
        if (mode == kStartModeNormal)
            return kStartModeNormal;
        batch = batch || mode == kStartModeBatch;
    }
    return batch ? kStartModeBatch : kStartModeNormal;
}

void DecodeProgramArguments(const std::vector<std::string>& bytes, StartupArguments& arguments) {
    // Both vectors are cleared first, so a second call keeps only its own arguments. An undecoded
    // argument appears in both lists in the same shown form, which is how PlanStartup finds it by
    // comparison.
    arguments.arguments.clear();
    arguments.undecoded.clear();
    for (const std::string& argument : bytes) {
        arguments.arguments.push_back(ShownFileName(argument));
        if (!IsUtf8FileName(argument))
            arguments.undecoded.push_back(arguments.arguments.back());
    }
}

StartupPlan PlanStartup(const StartupArguments& arguments) {
    StartupPlan plan;
    std::vector<wxString> rest = arguments.arguments;
    // Only the first argument is tested. A later "--noversion" stays in the list, reaches the
    // switch parser as an unknown option and is ignored.
    if (!rest.empty() && rest.front().IsSameAs("--noversion", false)) {
        plan.showVersion = false;
        rest.erase(rest.begin());
    }
    // Only exactly one remaining argument is treated as a possible file. Two or more go straight
    // to switch reading, even if they name files.
    if (rest.size() == 1) {
        wxFileName file(rest.front());
        // A relative path is resolved against workingFolder, not against the process's current
        // folder.
        file.MakeAbsolute(arguments.workingFolder);
        const bool undecoded = std::find(arguments.undecoded.begin(), arguments.undecoded.end(), rest.front()) !=
                               arguments.undecoded.end();
        // An undecoded name is never passed to fileExists. An existing file is taken even if its
        // name starts with "-".
        if (!undecoded && arguments.fileExists(file.GetFullPath())) {
            plan.givenFile = file.GetFullPath();
            return plan;
        }
        // A single switch such as "--batch" that names no file falls through to switch parsing
        // below.
        if (!rest.front().StartsWith("-")) {
            plan.unopenedFile = file.GetFullPath();
            plan.unopenedUndecoded = undecoded;
            return plan;
        }
    }
    plan.startMode = ParseStartModeSwitches(rest);
    return plan;
}

bool IsBatchFileName(const wxString& path) {
    const wxString extension = wxFileName(path).GetExt();
    return extension.IsSameAs("ovb", false) || extension.IsSameAs("cvb", false);
}

bool ShouldReopenBatch(const StartupPlan& plan, bool batchWasOpen, bool hasRecentBatch) {
    return plan.givenFile.empty() && plan.unopenedFile.empty() && batchWasOpen && hasRecentBatch;
}

int ChooseStartupCommand(const StartupPlan& plan, bool batchReopened, bool examplePresent) {
    if (!plan.givenFile.empty())
        return kCmdOpenGivenFile;
    // An unopened file also keeps the example image from being queued.
    if (!plan.unopenedFile.empty())
        return 0;
    if (!batchReopened && examplePresent)
        return kCmdOpenExampleImage;
    return 0;
}

WindowPlacement ComputeWindowPlacement(int displayWidth, int displayHeight) {
    // For a 1920 x 1080 display the window is 1536 x 864. For 1280 x 720 the height of 576 is
    // under 640, so the window becomes 800 x 640 and maximized. Either side being short triggers
    // the fallback.
    const int width = static_cast<int>(static_cast<float>(displayWidth) * 0.8f);
    const int height = static_cast<int>(static_cast<float>(displayHeight) * 0.8f);
    if (width < 800 || height < 640)
        return {800, 640, true};
    return {width, height, false};
}
