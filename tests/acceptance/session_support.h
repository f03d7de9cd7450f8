// What the acceptance session's steps share: the application and its window, windows found by kind,
// user-like input, modal dialogs driven from inside their own loops, the preview's gauge counted, the
// screenshots with their index, and the session's fixtures.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "documents/preview_display.h"

class OrvaleApp;
class ScopedDialogHandler;
class MainFrame;
class wxButton;
class wxChoice;
class wxDialog;
class wxMenu;

namespace acceptance {

namespace fs = std::filesystem;

OrvaleApp& App();
MainFrame& Frame();

// The home the session's processes share (ORVALE_TEST_HOME) and the photos folder in it.
fs::path Home();
fs::path Photos();
// The photo the first process is started with.
fs::path StartPhoto();
// The program's resources folder (example image, help pages).
fs::path Resources();

// Whether GTK shows the button's own label: a button with a stock id and the stock label of the program's
// language is drawn by GTK in the system's language instead.
bool ShowsItsOwnLabel(wxButton* button);

// Input as the user gives it: a choice picked, a check item of a menu chosen (a button is clicked with
// support/app_gui/window_search.h).
void PickChoice(wxChoice* choice, int item);
void ChooseCheckItem(wxWindow* frame, wxMenu* menu, int id);
// A field typed into (its text replaced), ending with Enter.
bool TypeIntoField(wxWindow* field, const wxString& text);

// The main window's preview progress, counted on its way to the window's own gauge.
class CountingGauge : public PreviewProgressGauge {
public:
    explicit CountingGauge(PreviewProgressGauge& shown) : m_shown(shown) {}
    void ShowProgress() override;
    void SetProgress(double fraction) override { m_shown.SetProgress(fraction); }
    void HideProgress() override;
    int Shown() const { return m_shownCount; }
    int Hidden() const { return m_hiddenCount; }

private:
    PreviewProgressGauge& m_shown;
    int m_shownCount = 0;
    int m_hiddenCount = 0;
};

// A screenshot in build/screenshots/acceptance, listed with its caption in that folder's index.html.
void Shot(wxWindow* window, const std::string& name, const std::string& caption);
// Starts a new index (the first process does).
void StartShotIndex();

// One stage of a dialog's script: when ready() holds, act() runs and the next stage waits.
struct Stage {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Drives the modal dialogs the program opens while it lives, from a timer inside their own loops: each
// dialog takes the next script, whose stages run in order; the last stage ends the dialog. A script with no
// stages answers its dialog with OK without showing it (the toolkit's message boxes run a loop of their
// own that a stage could not end). A stage that is
// not ready by its deadline fails the test with a screenshot and the dialog is cancelled, so that a dialog
// nobody answers never holds the session. A dialog with no script left fails the test too.
class ModalScripts {
public:
    using Script = std::function<std::vector<Stage>(wxDialog& dialog)>;

    explicit ModalScripts(std::vector<Script> scripts,
                          std::chrono::milliseconds stageDeadline = std::chrono::seconds(30));
    ~ModalScripts();
    ModalScripts(const ModalScripts&) = delete;
    ModalScripts& operator=(const ModalScripts&) = delete;

    int DialogsShown() const { return m_shown; }
    bool AllDone() const { return m_next == m_scripts.size() && !m_dialog; }

private:
    int Enter(wxDialog* dialog);
    void Tick();
    void Closed();

    std::vector<Script> m_scripts;
    std::chrono::milliseconds m_stageDeadline;
    size_t m_next = 0;
    int m_shown = 0;
    wxDialog* m_dialog = nullptr;
    std::vector<Stage> m_stages;
    size_t m_stage = 0;
    std::chrono::steady_clock::time_point m_stageStart;
    bool m_ticking = false;
    wxTimer m_timer;
    std::unique_ptr<ScopedDialogHandler> m_handler;
};

// A stage that holds once the time has passed since the stage before it ended.
std::function<bool()> After(std::chrono::milliseconds wait);

// The "Cmd" lines of a batch file, in order.
std::vector<std::string> CommandLines(const fs::path& batchFile);
// The regular files below a folder whose names end with suffix.
std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& suffix);

// Fails the running test with each GLib or Gtk warning written since the last check.
void ExpectNoToolkitWarnings();

// Fails the process with a screenshot of the whole screen when a step runs past its deadline (a step stuck
// on something nobody answers), even when the main thread is blocked.
void InstallHangGuard(std::chrono::seconds perStep);
// Gives the step that starts now a deadline of its own.
void StartHangGuardStep(const std::string& name);

// A session's steps build on each other: they run in order from one test, so that a shuffled test program
// runs them as they must run. Each has its own deadline and is followed by the check for toolkit warnings; a
// step that fails fatally ends the session, whose later steps would only fail for the same reason.
struct SessionStep {
    std::string name;
    std::function<void()> run;
};
void RunSessionSteps(const std::vector<SessionStep>& steps);

// Why the session (1 or 2) does not run now, or empty when it does (and is then marked as run): a process
// runs the session that ORVALE_SESSION names, and only once, as its program quits at the end (a repeated
// test program skips it after the first time).
std::string WhySessionIsSkipped(int session);

}  // namespace acceptance
