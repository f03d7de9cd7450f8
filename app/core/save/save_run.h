// The run behind the save dialog: one save job after the other, each started when the previous one has
// been destroyed on the main thread, with the progress of the entry and of the whole run, pause, abort and
// the log of a batch. The dialog shows what the run tells its display and passes on the user's buttons
// and the job-finished event; the run itself opens no window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <wx/string.h>

#include "documents/job_clock.h"
#include "documents/save_job.h"
#include "foundation/units/measure_unit.h"

class BatchDoc;
class ImageDoc;
class SaveRun;
class WriteFailureQuestion;
class wxWindow;

// What the dialog shows. The run calls each setter only when the value changes.
class SaveRunDisplay {
public:
    virtual ~SaveRunDisplay() = default;
    virtual void RepaintNow() = 0;
    virtual void SetElapsedText(const wxString& text) = 0;
    virtual void SetEstimateText(const wxString& text) = 0;
    virtual void SetGauge(int value) = 0;  // 0 to kGaugeRange
    // Batch mode only.
    virtual void SetTotalLabel(const wxString& text) = 0;
    virtual void SetTotalElapsedText(const wxString& text) = 0;
    virtual void SetTotalGauge(int value) = 0;  // 0 to kGaugeRange
    // The Pause button reads "Continue" while paused.
    virtual void ShowPaused(bool paused) = 0;
    // The last entry has ended: "Done" as the default button, Pause hidden.
    virtual void ShowFinished() = 0;
    // Single mode: the job has ended (progress group disabled, gauge hidden).
    virtual void ShowSingleJobEnd() = 0;
    // A save for print closes its dialog when its job ends.
    virtual void CloseForPrint() = 0;
};

// The job of one entry: it reports its ticks and its end to the run, and its completion from the worker
// (unless it was stopped) through postFinished, which hands the event to the main thread.
class SaveRunJob final : public SaveJob {
public:
    SaveRunJob(SaveRun& run, std::shared_ptr<JobClock> clock, bool tickTimer, std::function<void()> postFinished);
    bool UsePreviewCache() override { return false; }

protected:
    bool IsCancelled() override { return false; }
    void OnStarted() override {}
    bool OnProgress(double progress, double passProgress) override;
    // The run shows a job's end itself, before it lets the job go.
    void OnFinished() override {}
    void OnCompleted() override;

private:
    SaveRun& m_run;
    std::function<void()> m_postFinished;
};

struct SaveRunOptions {
    bool singleMode = false;
    bool forPrint = false;  // single mode: the picture itself is saved, uncropped at its own size
    std::shared_ptr<JobClock> clock;  // null: the steady clock
    bool tickTimer = true;  // false: the owner calls TickJob
    // Worker side of a job's end: must only post the job-finished event (any thread).
    std::function<void()> postFinished;
    // The question a job asks when a row cannot be written; may give null.
    std::function<std::shared_ptr<WriteFailureQuestion>()> makeWriteQuestion;
    // The run is over: the navigator may compute again.
    std::function<void()> liftPreviewSuspension;
    MeasureUnit printUnit = kUnitInch;
    MeasureUnit densityUnit = kUnitDpi;
};

class SaveRun {
public:
    // "%H:%M:%S": hours not wrapped at 24, each part at least two digits; negative times read 0.
    static wxString FormatDuration(std::int64_t milliseconds);

    SaveRun(BatchDoc& documents, SaveRunDisplay& display, SaveRunOptions options);
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;

    // Starts the next entry, or shows the end of the run.
    void StartNextJob();
    // The job-finished event. Ignored without a job; during the abort question it waits for the answer.
    void OnJobFinished();
    // The Pause button.
    void TogglePause();
    // Abort, Escape or the close box: whether the dialog may close. A running job is paused and the user
    // asked; Yes ends the job and the run, any other answer lets the run go on.
    bool ConfirmClose(wxWindow* parent);
    // Ends the running job and the run without asking, as Yes to the abort question does: the job's part file
    // is removed before this returns.
    void Abort();

    // From the job (main thread).
    void UpdateProgress(double progress);
    // One progress tick of the job, for owners without a tick timer.
    void TickJob();

    bool Result() const { return m_result; }
    bool HasJob() const { return m_job != nullptr; }
    bool IsOver() const { return m_over; }
    std::uint32_t EntryNumber() const { return m_entry; }
    std::uint32_t EntryCount() const;

private:
    void StartEntry();
    // The job has ended: its last progress, and in single mode the end of the progress group.
    void ShowJobEnd();
    void FinishRun();
    void LogEntryHeader();
    // A unique name taken after the information block named it: the log names the file written instead.
    void LogNameTakenMeanwhile(const wxString& writtenPath);
    void SetTotalProgress(double fraction);
    void SetTotalElapsed();
    void SetText(wxString& shown, const wxString& text, void (SaveRunDisplay::*setter)(const wxString&));
    void SetValue(int& shown, int value, void (SaveRunDisplay::*setter)(int));

    BatchDoc& m_documents;
    SaveRunDisplay& m_display;
    SaveRunOptions m_options;
    JobStopwatch m_runClock;
    ImageDoc* m_current = nullptr;
    // The file the last entry wrote: the entries read from it read it again.
    wxString m_writtenPath;
    // The output the running entry's information block named; empty when none was logged.
    wxString m_loggedOutputPath;
    // A job still held when the run goes (the dialog went without its question) ends without being shown.
    ResizeJobPtr<SaveRunJob> m_job;
    std::uint32_t m_entry = 0;
    bool m_result = true;
    bool m_repaintPending = true;
    bool m_over = false;
    bool m_aborted = false;
    bool m_asking = false;
    bool m_finishedWhileAsking = false;
    // What the display shows now.
    wxString m_elapsedText = FormatDuration(0);
    wxString m_estimateText;
    wxString m_totalElapsedText;
    int m_gauge = 0;
    int m_totalGauge = 0;
};
