/*
 * Shared helpers for the acceptance sessions. They reach the app and its main frame, locate the
 * test home and the installed resources, and run named steps in order under the hang guard. They
 * also drive choices, check items and text fields the way a user would, and keep a screenshot
 * gallery. ModalScripts catches each modal dialog through a dialog handler and drives it from a 20
 * ms timer through scripted stages, each waiting for its ready condition before it acts. A dialog
 * that stalls past the stage deadline is recorded as a failure and cancelled. Each screenshot
 * appends a line to a captions file, and the HTML index is rewritten from that file.
 */
#include "session_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "app/ui/application/orvale_app.h"
#include "app/ui/main_window/main_frame.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/toolkit_warnings.h"

namespace acceptance {

OrvaleApp& App() { return wxGetApp(); }

MainFrame& Frame() { return *App().GetMainFrame(); }

fs::path Home() {
    // ORVALE_TEST_HOME, when set, wins over HOME.
    const char* home = std::getenv("ORVALE_TEST_HOME");
    return home ? fs::path(home) : fs::path(std::getenv("HOME"));
}

fs::path Photos() { return Home() / "photos"; }

void RunSessionSteps(const std::vector<SessionStep>& steps) {
    for (const SessionStep& step : steps) {
        SCOPED_TRACE(step.name);
        // Restarting the guard per step gives every step the full per-step time.
        StartHangGuardStep(step.name);
        step.run();
        ExpectNoToolkitWarnings();
        // Later steps build on what earlier ones left, so a fatal failure stops the rest.
        if (testing::Test::HasFatalFailure())
            return;
    }
}

std::string WhySessionIsSkipped(int session) {
    // Static, so a second call for the same session in this process gets a reason to skip instead
    // of an empty string.
    static bool ran = false;
    const char* chosen = std::getenv("ORVALE_SESSION");
    // A non-numeric value parses as 0 and so matches no positive session.
    if (!chosen || std::atoi(chosen) != session)
        return "this process runs the session that ORVALE_SESSION names, not session " + std::to_string(session);
    if (ran)
        return "the session ran once in this process: its steps build on what the steps before left, so they run once";
    ran = true;
    return std::string();
}

fs::path StartPhoto() { return Photos() / "harbour.jpg"; }

// Two parent_path calls climb from the binary's folder to the prefix: /opt/x/bin/orvale gives
// /opt/x/share/orvale.
fs::path Resources() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "share" / "orvale"; }

bool ShowsItsOwnLabel(wxButton* button) {
    using GetUseStock = int (*)(void* button);
    // Looked up at run time among the loaded libraries; if the symbol is not found, the pointer is
    // null and the function returns false.
    static const auto getUseStock = reinterpret_cast<GetUseStock>(dlsym(RTLD_DEFAULT, "gtk_button_get_use_stock"));
    return getUseStock && !getUseStock(button->GetHandle());
}

void PickChoice(wxChoice* choice, int item) {
    ASSERT_NE(choice, nullptr);
    // SetSelection raises no event itself, so one is built and processed at once, as a user's pick
    // would.
    choice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(item);
    choice->GetEventHandler()->ProcessEvent(event);
}

void ChooseCheckItem(wxWindow* frame, wxMenu* menu, int id) {
    // The toolkit flips a check item before it sends the command.
    const bool checked = !menu->IsChecked(id);
    menu->Check(id, checked);
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    event.SetInt(checked ? 1 : 0);
    // The command is queued, so its handler runs at the next event pump, after this returns.
    frame->GetEventHandler()->AddPendingEvent(event);
}

bool TypeIntoField(wxWindow* field, const wxString& text) {
    // Returns false, having typed nothing, when the field cannot take focus.
    if (!FocusWindow(field))
        return false;
    if (auto* entry = dynamic_cast<wxTextCtrl*>(field))
        entry->SelectAll();
    TypeText(text);
    TypeKey(WXK_RETURN);
    // Pumping lets the Return key be handled before the caller checks the result.
    PumpEvents();
    return true;
}

void CountingGauge::ShowProgress() {
    // Counts each call and then forwards it to the wrapped m_shown.
    ++m_shownCount;
    m_shown.ShowProgress();
}

void CountingGauge::HideProgress() {
    ++m_hiddenCount;
    m_shown.HideProgress();
}

// ---- Screenshots ----------------------------------------------------------------------------------------------

namespace {

fs::path ShotFolder() {
    const fs::path folder = fs::path(ScreenshotFolder().utf8_string()) / "acceptance";
    fs::create_directories(folder);
    return folder;
}

void WriteShotIndex() {
    // The index is rebuilt in full from the captions file on every shot, so it can be read at any
    // point in the session.
    std::ifstream captions(ShotFolder() / "captions.tsv");
    // In the order first taken; a step run again replaces its picture.
    std::vector<std::pair<std::string, std::string>> shots;
    for (std::string line; std::getline(captions, line);) {
        const size_t tab = line.find('\t');
        // Lines without a tab are skipped.
        if (tab == std::string::npos)
            continue;
        const std::string name = line.substr(0, tab);
        if (std::none_of(shots.begin(), shots.end(), [&](const auto& shot) { return shot.first == name; }))
            shots.emplace_back(name, line.substr(tab + 1));
    }
    std::ofstream index(ShotFolder() / "index.html");
    index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Acceptance session</title></head>\n"
             "<body><h1>Acceptance session</h1>\n";
    for (const auto& [name, caption] : shots)
        index << "<h2>" << caption << "</h2>\n<p><img src=\"" << name << ".png\" alt=\"" << caption << "\"></p>\n";
    index << "</body></html>\n";
}

}  // namespace

void StartShotIndex() {
    // FilesEndingWith searches recursively, so pictures in subfolders are removed too; with the
    // captions emptied, the index starts blank.
    for (const fs::path& picture : FilesEndingWith(ShotFolder(), ".png"))
        fs::remove(picture);
    std::ofstream(ShotFolder() / "captions.tsv", std::ios::trunc);
    WriteShotIndex();
}

void Shot(wxWindow* window, const std::string& name, const std::string& caption) {
    // Called for its side effect of creating the folder before the picture is written into it.
    ShotFolder();
    EXPECT_FALSE(SaveScreenshot(window, wxString::FromUTF8("acceptance/" + name)).empty()) << name;
    std::ofstream(ShotFolder() / "captions.tsv", std::ios::app) << name << '\t' << caption << '\n';
    WriteShotIndex();
}

// ---- Modal dialogs --------------------------------------------------------------------------------------------

ModalScripts::ModalScripts(std::vector<Script> scripts, std::chrono::milliseconds stageDeadline)
    : m_scripts(std::move(scripts)), m_stageDeadline(stageDeadline) {
    // The handler answers each dialog with whatever Enter returns.
    m_handler = std::make_unique<ScopedDialogHandler>([this](wxDialog* dialog) { return Enter(dialog); });
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    m_timer.Start(20);
}

ModalScripts::~ModalScripts() {
    m_timer.Stop();
    // Every script must have met its dialog by the time the scripts go out of scope.
    EXPECT_EQ(m_next, m_scripts.size()) << "dialogs expected but not shown";
}

int ModalScripts::Enter(wxDialog* dialog) {
    ++m_shown;
    // A dialog is unexpected when no script is left or when a scripted dialog is still open; it is
    // cancelled at once.
    if (m_next >= m_scripts.size() || m_dialog) {
        const auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_str() << "\" "
                      << (box ? box->GetMessage().utf8_str() : wxScopedCharBuffer());
        return wxID_CANCEL;
    }
    std::vector<Stage> stages = m_scripts[m_next++](*dialog);
    // A script returning no stages answers wxID_OK at once and does not track the dialog.
    if (stages.empty())
        return wxID_OK;
    m_dialog = dialog;
    // A dialog on the stack is gone as soon as its loop has ended.
    dialog->Bind(wxEVT_DESTROY, [this, dialog](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events from the dialog's children reach this binding too, and a later dialog may
        // be current, so only this dialog's own destruction counts.
        if (event.GetEventObject() == dialog && m_dialog == dialog)
            Closed();
    });
    m_stages = std::move(stages);
    m_stage = 0;
    m_stageStart = std::chrono::steady_clock::now();
    return wxID_NONE;  // the dialog runs; the timer drives it
}

std::function<bool()> After(std::chrono::milliseconds wait) {
    // Shared, so each copy of the returned function sees the same start; the wait counts from the
    // first check, not from the call to After. With After(500ms), the condition is first true 500
    // ms after it was first tested.
    auto start = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [start, wait] {
        if (!*start)
            *start = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - **start >= wait;
    };
}

void ModalScripts::Closed() {
    // Fails when the dialog went away before every stage had acted.
    EXPECT_EQ(m_stage, m_stages.size()) << "the dialog closed before the stage \""
                                        << (m_stage < m_stages.size() ? m_stages[m_stage].what : "") << "\"";
    m_dialog = nullptr;
}

void ModalScripts::Tick() {
    // A stage that pumps events (a screenshot) lets the timer fire inside it.
    if (m_ticking || !m_dialog)
        return;
    m_ticking = true;
    // No longer modal means the dialog ended without a destroy event reaching the binding.
    if (!m_dialog->IsModal()) {
        Closed();
    } else if (m_stage < m_stages.size() && m_stages[m_stage].ready()) {
        m_stages[m_stage].act();
        ++m_stage;
        // Each stage gets its own full deadline from the moment the previous one acted.
        m_stageStart = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - m_stageStart > m_stageDeadline) {
        // Not ready in time, or still open after its last stage.
        const std::string what = m_stage < m_stages.size() ? m_stages[m_stage].what : "closed";
        // The third dialog shown, stuck at stage 1, is saved as "stuck_3_1".
        const std::string name = "stuck_" + std::to_string(m_shown) + "_" + std::to_string(m_stage);
        SaveScreenshot(m_dialog, wxString::FromUTF8("acceptance/" + name));
        ADD_FAILURE() << "the dialog \"" << m_dialog->GetTitle().utf8_str() << "\" never came to \"" << what
                      << "\" (screenshot " << name << ".png)";
        // Marking all stages done keeps Closed from adding a second failure when EndModal closes
        // the dialog.
        m_stage = m_stages.size();
        m_dialog->EndModal(wxID_CANCEL);
    }
    m_ticking = false;
}

// ---- Files ----------------------------------------------------------------------------------------------------

std::vector<std::string> CommandLines(const fs::path& batchFile) {
    std::ifstream file(batchFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (line.rfind("Cmd=", 0) == 0)
            lines.push_back(line);
    return lines;
}

std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& suffix) {
    std::vector<fs::path> found;
    std::error_code error;
    // With the error_code form, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Names shorter than the suffix are skipped before the tail is compared.
        if (entry.is_regular_file() && name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path());
    }
    // Sorted, so callers get a stable order whatever order the directory lists its entries in.
    std::sort(found.begin(), found.end());
    return found;
}

void ExpectNoToolkitWarnings() {
    // Each warning becomes its own nonfatal failure, so the step goes on.
    for (const std::string& warning : TakeToolkitWarnings())
        ADD_FAILURE() << "toolkit warning: " << warning;
}

}  // namespace acceptance
