/*
 * The modal save dialog is built here and tied to a SaveRun. The run is given callbacks to post
 * the job-finished event, to make a write-failure question and to lift the preview suspension, and
 * it updates labels, gauges and buttons through the SaveRunDisplay methods. Each job's worker
 * posts kJobFinishedEvent to the dialog's queue, and the handler passes it on to the run on the
 * main thread. RunSaveDialog and RunBatchDialog start the first job and then enter the modal loop;
 * batch mode also sends wxLog output into the dialog's text box. A global pointer to the open
 * dialog lets AbortOpenSave reach its run.
 */
#include "app/ui/save/save_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/core/application/image_file_handlers.h"
#include "app/core/widgets/gauge_range.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "documents/batch_doc.h"
#include "documents/write_failure_question.h"
#include "foundation/i18n/translate.h"

wxDEFINE_EVENT(kJobFinishedEvent, wxCommandEvent);

namespace {

// The save dialog that is open; they are modal, so there is at most one.
SaveDialog* g_openDialog = nullptr;

// Asked on the main thread, from the event loop: the worker goes on waiting for the answer, the main
// thread never waits for the worker.
class MainThreadWriteQuestion : public WriteFailureQuestion {
public:
    // CallAfter queues the question for the main thread's event loop and returns at once. The
    // lambda holds copies of the text and the callback, so both outlive Ask, and it reports
    // AskRetryWrite's answer through the callback.
    void Ask(const wxString& text, std::function<void(bool retry)> answer) override {
        wxTheApp->CallAfter([text, answer] { answer(AskRetryWrite(text.utf8_str())); });
    }
};

// Batch mode gets "Batch", a print save gets its own title, and otherwise the title is "Save - "
// plus the output path. The path is empty when there is no single selection.
wxString DialogTitle(BatchDoc& documents, bool singleMode, bool forPrint) {
    if (!singleMode)
        return Translate("Batch");
    if (forPrint)
        return Translate("Saving for print...");
    const ImageDoc* doc = documents.GetSingleSelection();
    return wxString::Format("%s - %s", Translate("Save"), doc ? doc->GetOutputPath() : wxString());
}

}  // namespace

SaveDialog::SaveDialog(wxWindow* parent, BatchDoc& documents, bool singleMode, bool forPrint,
                       std::function<void()> liftSuspension)
    : wxDialog(parent, wxID_ANY, DialogTitle(documents, singleMode, forPrint), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | (singleMode ? 0 : wxRESIZE_BORDER)) {
    SaveRunOptions options;
    options.singleMode = singleMode;
    options.forPrint = forPrint;
    // The event is queued, not handled, so this may be called from a worker thread; wxQueueEvent
    // takes ownership of the event.
    options.postFinished = [this] { wxQueueEvent(this, new wxCommandEvent(kJobFinishedEvent, 0)); };
    options.makeWriteQuestion = [] { return std::make_shared<MainThreadWriteQuestion>(); };
    options.liftPreviewSuspension = std::move(liftSuspension);
    options.printUnit = wxGetApp().GetOriginalPrintUnit();
    options.densityUnit = wxGetApp().GetOriginalDensityUnit();
    // The run exists before the windows. SetElapsedText, SetEstimateText and SetGauge dereference
    // labels that BuildWindow creates, so they are only usable after it.
    m_run = std::make_unique<SaveRun>(documents, *this, std::move(options));
    BuildWindow(singleMode);
    Bind(wxEVT_BUTTON, &SaveDialog::OnButton, this);
    // Without a Cancel button the toolkit would take Escape and the close box for the Abort button.
    Bind(wxEVT_CHAR_HOOK, &SaveDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CloseCancelled(); });
    Bind(kJobFinishedEvent, &SaveDialog::OnJobFinished, this);
    // The destructor clears the pointer only while it still names this dialog.
    g_openDialog = this;
}

SaveDialog::~SaveDialog() {
    if (g_openDialog == this)
        g_openDialog = nullptr;
    // The run ends in the destructor body, before the member and wxDialog destructors, so it goes
    // while the dialog's windows still exist.
    m_run.reset();
}

wxStaticText* SaveDialog::MakeTimeLabel(wxWindow* parent, const wxString& text) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    // Wide enough for any run, so that the layout never moves.
    label->SetMinSize(wxSize(label->GetTextExtent("5555:55:55").x, -1));
    return label;
}

wxSizer* SaveDialog::MakeProgressGroup(bool singleMode) {
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, Translate(singleMode ? "Progress" : "Current Progress"));
    m_progressBox = group->GetStaticBox();
    // A two-column grid: right-aligned captions on the left, time values on the right.
    auto* grid = new wxFlexGridSizer(2, 0, FromDIP(4));
    grid->Add(new wxStaticText(m_progressBox, wxID_ANY, Translate("Elapsed Time:")), 0, wxALIGN_RIGHT);
    m_elapsed = MakeTimeLabel(m_progressBox, SaveRun::FormatDuration(0));
    grid->Add(m_elapsed);
    grid->Add(new wxStaticText(m_progressBox, wxID_ANY, Translate("Estimated Time Left:")), 0, wxALIGN_RIGHT);
    m_estimate = MakeTimeLabel(m_progressBox, wxString());
    grid->Add(m_estimate);
    group->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    group->AddSpacer(FromDIP(8));
    // The gauge is at least 250 DIPs wide, and its proportion of 1 gives it the rest of the row.
    m_gauge = new wxGauge(m_progressBox, wxID_ANY, kGaugeRange, wxDefaultPosition, FromDIP(wxSize(250, -1)),
                          wxGA_HORIZONTAL | wxGA_SMOOTH);
    group->Add(m_gauge, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    return group;
}

wxSizer* SaveDialog::MakeTotalGroup() {
    // The total box starts without a title; SetTotalLabel fills it in later.
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString());
    m_totalBox = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 0, FromDIP(4));
    grid->Add(new wxStaticText(m_totalBox, wxID_ANY, Translate("Elapsed Time:")), 0, wxALIGN_RIGHT);
    m_totalElapsed = MakeTimeLabel(m_totalBox, wxString());
    grid->Add(m_totalElapsed);
    group->Add(grid, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    group->AddSpacer(FromDIP(8));
    m_totalGauge =
        new wxGauge(m_totalBox, wxID_ANY, kGaugeRange, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    group->Add(m_totalGauge, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    return group;
}

void SaveDialog::BuildWindow(bool singleMode) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    // In batch mode the log takes the spare height; in single mode the progress group takes it.
    if (!singleMode) {
        m_log = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
        column->Add(m_log, 1, wxEXPAND);
    }
    column->Add(MakeProgressGroup(singleMode), singleMode ? 1 : 0, wxEXPAND);
    column->AddSpacer(FromDIP(8));
    if (!singleMode)
        column->Add(MakeTotalGroup(), 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pause = new wxButton(this, wxID_ANY, Translate("Pause"));
    // With the id wxID_OK, a skipped click lets the toolkit end the modal loop with OK once
    // ConfirmClose agrees.
    m_abort = new wxButton(this, wxID_OK, Translate("Abort"));
    buttons->Add(m_pause);
    buttons->AddStretchSpacer();
    buttons->Add(m_abort);
    column->Add(buttons, 0, wxEXPAND | wxTOP, FromDIP(10));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(5));
    UseOwnButtonLabels(this);
    SetSizerAndFit(outer);
    // The fitted size becomes the minimum, so the dialog can never be made smaller than its
    // contents.
    SetMinSize(GetSize());
    AddMnemonics(this);
    if (!singleMode && GetParent()) {
        const wxSize parentSize = GetParent()->GetSize();
        // A batch dialog is at least 60% of its parent's width and half its height; a 1000x800
        // parent gives at least 600x400.
        SetSize(wxSize(std::max(GetSize().x, parentSize.x * 6 / 10), std::max(GetSize().y, parentSize.y / 2)));
    }
    Centre(wxBOTH);
}

void SaveDialog::OnButton(wxCommandEvent& event) {
    if (event.GetEventObject() == m_pause) {
        m_run->TogglePause();
        // The label switches between Pause and Continue, whose widths can differ, so the row is
        // laid out again.
        Layout();
        return;
    }
    // Any other button is ignored.
    if (event.GetId() != wxID_OK && event.GetId() != wxID_CANCEL)
        return;
    // Otherwise the toolkit's own handling ends the modal run with the button's id.
    if (m_run->ConfirmClose(this))
        event.Skip();
}

void SaveDialog::OnCharHook(wxKeyEvent& event) {
    // Escape is taken here, before the toolkit sees it, and goes through the same confirmation as
    // the close box.
    if (event.GetKeyCode() == WXK_ESCAPE)
        CloseCancelled();
    else
        event.Skip();
}

// If the run refuses to close, the dialog stays open.
void SaveDialog::CloseCancelled() {
    if (m_run->ConfirmClose(this))
        EndDialog(wxID_CANCEL);
}

void SaveDialog::OnJobFinished(wxCommandEvent&) { m_run->OnJobFinished(); }

void SaveDialog::RepaintNow() { Update(); }
void SaveDialog::SetElapsedText(const wxString& text) { m_elapsed->SetLabel(text); }
void SaveDialog::SetEstimateText(const wxString& text) { m_estimate->SetLabel(text); }
void SaveDialog::SetGauge(int value) { m_gauge->SetValue(value); }

// The total widgets exist only in batch mode; in single mode these three setters do nothing.
void SaveDialog::SetTotalLabel(const wxString& text) {
    if (m_totalBox)
        m_totalBox->SetLabel(text);
}

void SaveDialog::SetTotalElapsedText(const wxString& text) {
    if (m_totalElapsed)
        m_totalElapsed->SetLabel(text);
}

void SaveDialog::SetTotalGauge(int value) {
    if (m_totalGauge)
        m_totalGauge->SetValue(value);
}

void SaveDialog::ShowPaused(bool paused) { m_pause->SetLabel(Translate(paused ? "Continue" : "Pause")); }

// Abort becomes Done and takes the default and the focus, so Enter closes the dialog; Pause is
// hidden.
void SaveDialog::ShowFinished() {
    m_abort->SetLabel(Translate("Done"));
    m_abort->SetDefault();
    m_abort->SetFocus();
    m_pause->Hide();
    Layout();
}

void SaveDialog::ShowSingleJobEnd() {
    m_progressBox->Disable();
    m_gauge->Hide();
}

// A print save ends the modal loop directly with result 0, without confirmation.
void SaveDialog::CloseForPrint() { EndModal(0); }

bool RunSaveDialog(wxWindow* parent, BatchDoc& documents, bool forPrint, std::function<void()> liftSuspension) {
    // Unless exactly one document is selected, nothing is shown and the call reports success.
    if (documents.GetSelectionCount() != 1)
        return true;
    SaveDialog dialog(parent, documents, true, forPrint, std::move(liftSuspension));
    dialog.Run().StartNextJob();
    dialog.ShowModal();
    // The result is read after the modal loop, while the dialog and its run still exist.
    return dialog.Run().Result();
}

void RunBatchDialog(wxWindow* parent, BatchDoc& batch, std::function<void()> liftSuspension) {
    SaveDialog dialog(parent, batch, false, false, std::move(liftSuspension));
    // The timestamp format is saved and timestamps are turned off for the log box; both are
    // restored at the end.
    const wxString timestamp = wxLog::GetTimestamp();
    wxLog::DisableTimestamp();
    wxLogTextCtrl logBox(dialog.GetLogBox());
    // logBox lives on this stack frame, so the previous target must be active again before the
    // function returns.
    wxLog* previous = wxLog::SetActiveTarget(&logBox);
    dialog.Run().StartNextJob();
    dialog.ShowModal();
    // Messages of the last worker still on their way belong to this log.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);
    wxLog::SetTimestamp(timestamp);
}

// When no save dialog is open, nothing happens.
void AbortOpenSave() {
    if (g_openDialog)
        g_openDialog->Run().Abort();
}
