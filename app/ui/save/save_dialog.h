// The modal progress dialog in which every save runs: one document, or a whole batch with its log. The
// run behind it (SaveRun) starts the jobs; the dialog shows what the run tells it and passes on the
// buttons and each job's finished event.
#pragma once

#include <memory>
#include <wx/dialog.h>
#include <wx/event.h>

#include "app/core/save/save_run.h"

class BatchDoc;
class wxButton;
class wxGauge;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// Posted by a finished job's worker to the dialog's queue; no payload: the outcome is read from the job.
wxDECLARE_EVENT(kJobFinishedEvent, wxCommandEvent);

// Single mode: the batch's one selected document (true at once, nothing shown, unless exactly one is
// selected). Returns the last job's success; false after an abort.
bool RunSaveDialog(wxWindow* parent, BatchDoc& documents, bool forPrint, std::function<void()> liftSuspension = {});
// Batch mode: every entry in order; the log goes into the dialog's text box while it runs.
void RunBatchDialog(wxWindow* parent, BatchDoc& batch, std::function<void()> liftSuspension = {});
// Aborts the run of the save dialog that is open, if any, as its Abort button does but without asking, so
// that the program can end with no part file left (main thread).
void AbortOpenSave();

class SaveDialog : public wxDialog, public SaveRunDisplay {
public:
    // liftSuspension: called when the run is over, so that the navigator may compute again.
    SaveDialog(wxWindow* parent, BatchDoc& documents, bool singleMode, bool forPrint,
               std::function<void()> liftSuspension = {});
    ~SaveDialog() override;

    SaveRun& Run() { return *m_run; }
    wxTextCtrl* GetLogBox() const { return m_log; }
    wxGauge* GetTotalGauge() const { return m_totalGauge; }

private:
    void BuildWindow(bool singleMode);
    wxSizer* MakeProgressGroup(bool singleMode);
    wxSizer* MakeTotalGroup();
    wxStaticText* MakeTimeLabel(wxWindow* parent, const wxString& text);
    void OnButton(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Escape and the close box: the abort question while a job runs, then the modal run ends with Cancel.
    void CloseCancelled();
    void OnJobFinished(wxCommandEvent& event);

    // SaveRunDisplay
    void RepaintNow() override;
    void SetElapsedText(const wxString& text) override;
    void SetEstimateText(const wxString& text) override;
    void SetGauge(int value) override;
    void SetTotalLabel(const wxString& text) override;
    void SetTotalElapsedText(const wxString& text) override;
    void SetTotalGauge(int value) override;
    void ShowPaused(bool paused) override;
    void ShowFinished() override;
    void ShowSingleJobEnd() override;
    void CloseForPrint() override;

    wxTextCtrl* m_log = nullptr;
    wxStaticBox* m_progressBox = nullptr;
    wxStaticText* m_elapsed = nullptr;
    wxStaticText* m_estimate = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticBox* m_totalBox = nullptr;
    wxStaticText* m_totalElapsed = nullptr;
    wxGauge* m_totalGauge = nullptr;
    wxButton* m_pause = nullptr;
    wxButton* m_abort = nullptr;
    std::unique_ptr<SaveRun> m_run;
};
