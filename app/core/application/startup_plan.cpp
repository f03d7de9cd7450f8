#include "app/core/application/startup_plan.h"

#include <algorithm>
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

// Messages of the parser go nowhere while it runs.
class QuietParsing {
public:
    QuietParsing() : m_enabled(wxLog::EnableLogging(false)) {}
    ~QuietParsing() { wxLog::EnableLogging(m_enabled); }
    QuietParsing(const QuietParsing&) = delete;
    QuietParsing& operator=(const QuietParsing&) = delete;

private:
    bool m_enabled;
};

bool SwitchFound(wxCmdLineParser& parser, const wxString& name) { return parser.FoundSwitch(name) == wxCMD_SWITCH_ON; }

// An unknown option stops the toolkit's parser; each argument is therefore read on its own.
bool ArgumentIsSwitch(const wxString& argument, const wxString& name) {
    QuietParsing quiet;
    wxCmdLineParser parser(kStartModeSwitches);
    const wxString program = "orvale";
    wxChar* argv[] = {const_cast<wxChar*>(program.wc_str()), const_cast<wxChar*>(argument.wc_str()), nullptr};
    parser.SetCmdLine(2, argv);
    parser.SetSwitchChars("-");
    return parser.Parse(false) == 0 && SwitchFound(parser, name);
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
    for (int index : {kStartModeNormal, kStartModeBatch}) {
        for (const wxString& argument : arguments) {
            if (argument.StartsWith("-") && ArgumentIsSwitch(argument, GetStartModeName(index)))
                return static_cast<StartMode>(index);
        }
    }
    return kStartModeNormal;
}

void DecodeProgramArguments(const std::vector<std::string>& bytes, StartupArguments& arguments) {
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
    if (!rest.empty() && rest.front().IsSameAs("--noversion", false)) {
        plan.showVersion = false;
        rest.erase(rest.begin());
    }
    if (rest.size() == 1) {
        wxFileName file(rest.front());
        file.MakeAbsolute(arguments.workingFolder);
        const bool undecoded = std::find(arguments.undecoded.begin(), arguments.undecoded.end(), rest.front()) !=
                               arguments.undecoded.end();
        if (!undecoded && arguments.fileExists(file.GetFullPath())) {
            plan.givenFile = file.GetFullPath();
            return plan;
        }
        if (!rest.front().StartsWith("-")) {
            plan.unopenedFile = file.GetFullPath();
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
    if (!plan.unopenedFile.empty())
        return 0;
    if (!batchReopened && examplePresent)
        return kCmdOpenExampleImage;
    return 0;
}

WindowPlacement ComputeWindowPlacement(int displayWidth, int displayHeight) {
    const int width = static_cast<int>(static_cast<float>(displayWidth) * 0.8f);
    const int height = static_cast<int>(static_cast<float>(displayHeight) * 0.8f);
    if (width < 800 || height < 640)
        return {800, 640, true};
    return {width, height, false};
}
