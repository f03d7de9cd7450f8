#include "app/core/save/save_run.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <wx/log.h>

#include "app/core/prompt/message_boxes.h"
#include "app/core/widgets/gauge_range.h"
#include "documents/batch_doc.h"
#include "documents/busy_cursor.h"
#include "documents/whole_image_export.h"
#include "foundation/i18n/translate.h"

// ---- SaveRunJob ------------------------------------------------------------------------------------

SaveRunJob::SaveRunJob(SaveRun& run, std::shared_ptr<JobClock> clock, bool tickTimer,
                       std::function<void()> postFinished)
    : SaveJob(std::move(clock), tickTimer), m_run(run), m_postFinished(std::move(postFinished)) {}

bool SaveRunJob::OnProgress(double progress, double) {
    m_run.UpdateProgress(progress);
    return false;
}

void SaveRunJob::OnCompleted() {
    if (!IsDone() && m_postFinished)
        m_postFinished();
}

// ---- SaveRun ------------------------------------------------------------------------------------------------

wxString SaveRun::FormatDuration(std::int64_t milliseconds) {
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    return wxString::Format("%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

SaveRun::SaveRun(BatchDoc& documents, SaveRunDisplay& display, SaveRunOptions options)
    : m_documents(documents),
      m_display(display),
      m_options(std::move(options)),
      m_runClock(m_options.clock ? m_options.clock : NewSteadyJobClock()) {
    if (!m_options.clock)
        m_options.clock = NewSteadyJobClock();
    m_runClock.Restart();
}

std::uint32_t SaveRun::EntryCount() const { return m_options.singleMode ? 1 : m_documents.GetEntryCount(); }

void SaveRun::StartNextJob() {
    if (m_aborted || m_over)
        return;
    // Only a file written over an entry's input changes it: a refused or failed entry keeps what the
    // user set, and so does the input a unique name went beside.
    if (!m_writtenPath.empty())
        m_documents.ReloadChangedFile(std::exchange(m_writtenPath, wxString()));
    const std::uint32_t count = EntryCount();
    if (!m_options.singleMode) {
        SetTotalElapsed();
        SetValue(
            m_totalGauge,
            static_cast<int>(static_cast<float>(kGaugeRange) * static_cast<float>(m_entry) / static_cast<float>(count)),
            &SaveRunDisplay::SetTotalGauge);
    }
    if (m_entry >= count) {
        FinishRun();
        return;
    }
    ++m_entry;
    m_current = m_options.singleMode ? m_documents.GetSingleSelection() : m_documents.GetEntries().At(m_entry - 1);
    if (!m_current) {
        m_result = false;
        FinishRun();
        return;
    }
    StartEntry();
}

void SaveRun::FinishRun() {
    m_over = true;
    // Messages of the last entry's worker come before the end is shown.
    wxLog::FlushActive();
    m_display.ShowFinished();
    if (m_options.liftPreviewSuspension)
        m_options.liftPreviewSuspension();
}

void SaveRun::StartEntry() {
    m_loggedOutputPath.clear();
    if (!m_options.singleMode)
        LogEntryHeader();
    else if (m_current->GetTestMode())
        m_current->LogInfo(m_options.printUnit, m_options.densityUnit,
                           PlannedOutputPath(*m_current));  // all that a test-mode job shows
    m_job = MakeResizeJob<SaveRunJob>(*this, m_options.clock, m_options.tickTimer, m_options.postFinished);
    // A single save of the open image would repeat the warnings of its opening (a truncated file) in a box
    // over the dialog; a batch's log keeps every entry's own.
    m_job->SetInputWarnings(m_current->GetFilename(),
                            m_options.singleMode ? m_current->GetOpeningWarnings() : std::vector<std::string>());
    if (m_options.makeWriteQuestion)
        m_job->SetWriteFailureQuestion(m_options.makeWriteQuestion());
    m_job->BeginProgress();
    if (m_options.forPrint) {
        // An export for print holds the picture itself: uncropped, at its own size.
        const std::unique_ptr<ImageDoc> whole = CopyForWholeImage(*m_current);
        m_job->Start(*whole, true);
    } else {
        m_job->Start(*m_current, true);
    }
}

void SaveRun::LogEntryHeader() {
    const std::uint32_t count = EntryCount();
    m_display.SetTotalLabel(wxString::Format("%s (%u/%u)", Translate("Total Progress"), m_entry, count));
    // The previous entry's worker messages are still queued for the main thread: they belong above.
    wxLog::FlushActive();
    // An empty line parts the entries.
    wxLogMessage("%s%u/%u", m_entry == 1 ? "" : "\n", m_entry, count);
    // The name a unique-name policy gives, decided now, so that the block names the file the job will write.
    m_loggedOutputPath = PlannedOutputPath(*m_current);
    m_current->LogInfo(m_options.printUnit, m_options.densityUnit, m_loggedOutputPath);
}

void SaveRun::LogNameTakenMeanwhile(const wxString& writtenPath) {
    if (m_loggedOutputPath.empty() || writtenPath.empty() || writtenPath == m_loggedOutputPath)
        return;
    // After the worker's own messages of this entry.
    wxLog::FlushActive();
    wxLogMessage(Translate("The name '%s' was taken meanwhile; the file was saved as '%s'."), m_loggedOutputPath,
                 writtenPath);
}

void SaveRun::OnJobFinished() {
    if (!m_job)
        return;
    if (m_asking) {
        m_finishedWhileAsking = true;
        return;
    }
    m_result = m_job->Succeeded();
    m_writtenPath = m_job->WrittenPath();
    LogNameTakenMeanwhile(m_writtenPath);
    ShowJobEnd();
    m_job.reset();
    StartNextJob();
}

void SaveRun::TogglePause() {
    if (!m_job)
        return;
    if (m_job->IsPaused()) {
        m_display.ShowPaused(false);
        m_runClock.Resume();
        m_job->Resume();
    } else {
        m_job->Pause();
        m_runClock.Pause();
        m_display.ShowPaused(true);
    }
}

bool SaveRun::ConfirmClose(wxWindow* parent) {
    if (!m_job)
        return true;
    const bool wasPaused = m_job->IsPaused();
    if (!wasPaused) {
        m_job->Pause();
        m_runClock.Pause();
    }
    m_asking = true;
    const bool abort = AskYesNo(Translate("Are you sure you want to abort?"), parent);
    m_asking = false;
    const bool finished = std::exchange(m_finishedWhileAsking, false);
    if (!abort) {
        // A job the user had paused stays paused; one paused for the question runs on.
        if (!wasPaused) {
            m_runClock.Resume();
            m_job->Resume();
        }
        if (finished)
            OnJobFinished();
        return false;
    }
    const ScopedBusyCursor busy;
    Abort();
    return true;
}

void SaveRun::Abort() {
    if (!m_job)
        return;
    m_result = false;
    m_aborted = true;
    // Stops the job and waits for its worker; an aborted job's end is not shown.
    m_job.reset();
}

void SaveRun::TickJob() {
    if (m_job)
        m_job->Tick();
}

void SaveRun::UpdateProgress(double progress) {
    if (!m_job)
        return;
    if (std::exchange(m_repaintPending, false))
        m_display.RepaintNow();
    SetText(m_elapsedText, FormatDuration(m_job->GetElapsedMs()), &SaveRunDisplay::SetElapsedText);
    const std::int64_t remaining = m_job->EstimateRemainingMs();
    // The last estimate stays while there is none.
    if (remaining != 0)
        SetText(m_estimateText, FormatDuration(remaining), &SaveRunDisplay::SetEstimateText);
    SetValue(m_gauge, static_cast<int>(progress * kGaugeRange), &SaveRunDisplay::SetGauge);
    const float count = static_cast<float>(EntryCount());
    SetTotalProgress(static_cast<float>(m_entry - 1) / count + static_cast<float>(progress) / count);
}

void SaveRun::SetTotalProgress(double fraction) {
    if (m_options.singleMode)
        return;
    SetTotalElapsed();
    SetValue(m_totalGauge, static_cast<int>(static_cast<float>(kGaugeRange) * static_cast<float>(fraction)),
             &SaveRunDisplay::SetTotalGauge);
}

void SaveRun::SetTotalElapsed() {
    // The run's time is shown to the nearest second, the entry's truncated.
    SetText(m_totalElapsedText, FormatDuration(m_runClock.TimeMs() + 500), &SaveRunDisplay::SetTotalElapsedText);
}

void SaveRun::ShowJobEnd() {
    if (!m_job)
        return;
    if (m_job->Succeeded())
        UpdateProgress(1.0);
    if (m_options.singleMode) {
        m_display.ShowSingleJobEnd();
        if (m_options.forPrint)
            m_display.CloseForPrint();
    }
    SetText(m_estimateText, FormatDuration(0), &SaveRunDisplay::SetEstimateText);
}

void SaveRun::SetText(wxString& shown, const wxString& text, void (SaveRunDisplay::*setter)(const wxString&)) {
    if (text == shown)
        return;
    shown = text;
    (m_display.*setter)(text);
}

void SaveRun::SetValue(int& shown, int value, void (SaveRunDisplay::*setter)(int)) {
    if (value == shown)
        return;
    shown = value;
    (m_display.*setter)(value);
}
