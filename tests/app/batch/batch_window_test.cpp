// The batch window end to end: a frame hosting the batch view over a batch of its own adds a folder, runs
// the batch through the settings and save dialogs (driven from inside their modal loops), pauses, and
// aborts. Screenshots of the panel and the dialogs go to build/screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "app/core/batch/batch_row_texts.h"
#include "app/core/batch/batch_settings.h"
#include "app/core/navigator/preview_suspension.h"
#include "app/core/prompt/prompt_adapters.h"
#include "app/ui/batch/batch_host.h"
#include "app/ui/batch/batch_run.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/batch/global_batch_settings_dialog.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "app/ui/save/save_dialog.h"
#include "documents/batch_doc.h"
#include "documents/doc_manager.h"
#include "documents/view_update_hint.h"
#include "engine/method_registry.h"
#include "engine/resize_method.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/translate.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/dialog_guard.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/key_input.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/window_search.h"
#include "support/documents/document_test_support.h"
#include "support/foundation/part_files.h"

namespace fs = std::filesystem;

namespace {

// Drives a modal dialog from its own event loop: step runs on every timer tick until it answers true. A
// dialog still open at the deadline fails the test and is closed.
class ModalDriver : public wxTimer {
public:
    ModalDriver(wxDialog* dialog, std::function<bool()> step)
        : m_dialog(dialog),
          m_step(std::move(step)),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(60)) {
        Start(20);
    }
    void Notify() override {
        // A step that pumps events (a screenshot, a key) must not be entered again by this timer.
        if (m_inStep)
            return;
        m_inStep = true;
        const bool done = m_step();
        m_inStep = false;
        if (done) {
            Stop();
        } else if (std::chrono::steady_clock::now() > m_deadline) {
            Stop();
            ADD_FAILURE() << "the dialog was still open at the deadline";
            m_dialog->EndModal(wxID_CANCEL);
        }
    }

private:
    wxDialog* m_dialog;
    std::function<bool()> m_step;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_inStep = false;
};

// A method that runs until its job is stopped, its progress creeping on: an entry that is still running
// whenever the test looks at it, however slow or fast the machine.
class EndlessMethod final : public ResizeMethod {
public:
    void DefineSettings(SettingInfoList&, PresetList& presets) override {
        presets.push_back(std::make_unique<MethodPreset>(GetMethodIndex(), "Only"));
    }
    std::uint32_t GetMethodId() const override { return MakeMethodId("endl"); }
    double GetProgress() const override { return m_progress; }
    std::unique_ptr<ResizeMethod> Create() const override { return std::make_unique<EndlessMethod>(); }
    void Process(MethodRowIO&, const FloatRect&, MethodRowIO&, const IntRect&, MethodJob& job, bool,
                 std::uint32_t) override {
        const auto start = std::chrono::steady_clock::now();
        while (!job.PollAbort()) {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            m_progress = std::min(0.9, elapsed.count() / 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the work it stands for
        }
    }
    wxString GetDisplayName() const override { return "Endless"; }
    wxString GetKey() const override { return "endless"; }

private:
    std::atomic<double> m_progress{0.0};
};

// Stands in for the navigator whose preview a batch run suspends.
class RecordingPreview : public PreviewSuspension::Preview {
public:
    void StopPreview() override { ++suspended; }
    void RefreshPreview() override { ++lifted; }
    int suspended = 0;
    int lifted = 0;
};

// The frame the batch panel lives in, standing in for the main window and the application.
class BatchTestFrame : public wxFrame, public BatchHost {
public:
    explicit BatchTestFrame(BatchDoc*& batch)
        : wxFrame(nullptr, wxID_ANY, "Batch", wxDefaultPosition, wxSize(1000, 420)), m_batch(batch) {
        view = new BatchView(this, *this);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view->GetPanel(), 1, wxEXPAND);
        SetSizer(sizer);
        PreviewSuspension::SetPreview(&preview);
    }
    ~BatchTestFrame() override { PreviewSuspension::SetPreview(nullptr); }
    void NewBatch() override {}
    void OpenBatchDialog() override {}
    bool CloseBatch() override { return true; }
    void StartBatch() override { StartBatchRun(*m_batch, this); }
    void StopPreview() override { ++previewStops; }
    void UpdateTitle() override {}
    std::unique_ptr<ResizeMethod> GetCurrentMethod() override {
        return CreateMethod(ImageDoc::FindMethodIndex("lanczos"));
    }

    BatchView* view;
    RecordingPreview preview;
    int previewStops = 0;

private:
    BatchDoc*& m_batch;
};

class BatchWindowTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        m_manager = std::make_unique<DocManager>();
        m_frame = new BatchTestFrame(m_batch);
        m_batch = new BatchDoc(m_frame->view, m_batchPrompt);
        m_batch->SetBatchMode(true);
        m_frame->view->SetDocument(m_batch);
        m_frame->Show();
        SettleWindow(m_frame);
        m_frame->view->FitColumns();
        m_out = FilePath("out");
    }
    void TearDown() override {
        delete m_frame->view;
        m_frame->Destroy();
        PumpEvents();
        delete m_batch;
        m_manager.reset();
        DocumentTest::TearDown();
    }

    // Five files, two of them no images; the first image large enough to be paused.
    void AddFolderOfFive(int firstSide) {
        fs::create_directories(FilePath("in"));
        WriteGreyTga(FilePath("in/a.tga"), firstSide, firstSide, PositionValue);
        WriteGreyTga(FilePath("in/b.tga"), firstSide, firstSide, PositionValue);
        WriteGreyTga(FilePath("in/c.tga"), 16, 12, PositionValue);
        std::ofstream(FilePath("in/d.txt")) << "no image";
        std::ofstream(FilePath("in/e.txt")) << "no image either";
        m_prompt.AnswerFolder(wxString::FromUTF8(FilePath("in").string()), Translate("Select a folder"));
        m_prompt.ReadLists(Translate("Batch Addition Results"));
        m_frame->view->AddFolder();
        for (ImageDoc* entry : m_batch->GetEntries())
            entry->SetWidth(300, kUnitPercent);
    }

    // The settings dialog: the test's folder, PNG, overwrite; then Start Batch.
    int DriveSettings(wxDialog* dialog) {
        const auto shownAt = std::chrono::steady_clock::now();
        m_settingsDriver = std::make_unique<ModalDriver>(dialog, [this, dialog, shownAt] {
            // The window manager places and paints the dialog after it has been shown.
            if (!dialog->IsShownOnScreen() ||
                std::chrono::steady_clock::now() - shownAt < std::chrono::milliseconds(300))
                return false;
            FindWindow<wxTextCtrl>(dialog)->SetValue(wxString::FromUTF8(m_out.string()));
            wxChoice* format = FindWindow<wxChoice>(dialog);
            for (unsigned n = 0; n < format->GetCount(); ++n) {
                if (format->GetString(n).StartsWith("PNG"))
                    format->SetSelection(static_cast<int>(n));
            }
            FindWindow<wxRadioBox>(dialog)->SetSelection(kFileExistsOverwrite);
            if (!fs::exists(m_out))
                m_prompt.AnswerMessage(wxYES, "doesn't exist");
            Click(FindButton(dialog, "Start Batch"));
            return true;
        });
        return wxID_NONE;
    }

    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_out))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScriptedPrompt m_prompt;
    ScopedPrompt m_scopedPrompt{m_prompt};
    // Keeps what is logged outside the batch log, where the default target would show boxes.
    LogRecorder m_log{wxLOG_Max};
    PromptBatchAdapter m_batchPrompt;
    std::unique_ptr<DocManager> m_manager;
    BatchDoc* m_batch = nullptr;
    BatchTestFrame* m_frame = nullptr;
    fs::path m_out;
    std::unique_ptr<ModalDriver> m_settingsDriver;
    std::unique_ptr<ModalDriver> m_driver;
};

// What the dialog's gauges and labels show.
wxString Shown(wxWindow* root) {
    wxString shown;
    if (auto* gauge = dynamic_cast<wxGauge*>(root))
        shown << gauge->GetValue() << ";";
    else if (dynamic_cast<wxStaticText*>(root))
        shown << root->GetLabel() << ";";
    for (wxWindow* child : root->GetChildren())
        shown << Shown(child);
    return shown;
}

std::vector<wxString> Lines(const wxString& text) {
    std::vector<wxString> lines;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        lines.push_back(line);
    return lines;
}

TEST_F(BatchWindowTest, AddAFolderThenRunPauseAndFinish) {
    AddFolderOfFive(1000);
    const ListsReport& report = m_prompt.Asked().at(1).lists;
    const auto in = [this](const char* name) {
        return wxString::FromUTF8(FilePath(std::string("in/") + name).string());
    };
    EXPECT_EQ(report.first, (std::vector<wxString>{in("c.tga"), in("b.tga"), in("a.tga")}));
    EXPECT_EQ(report.second, (std::vector<wxString>{in("e.txt"), in("d.txt")}));
    ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 3; }));
    SettleWindow(m_frame);
    SaveScreenshot(m_frame, "batch_panel");
    // The input of the second entry goes before the run: its error is logged under its own number.
    fs::remove(FilePath("in/b.tga"));

    wxString logText;
    ScopedDialogHandler dialogs([&](wxDialog* dialog) {
        if (dynamic_cast<GlobalBatchSettingsDialog*>(dialog))
            return DriveSettings(dialog);
        auto* save = dynamic_cast<SaveDialog*>(dialog);
        EXPECT_NE(save, nullptr);
        if (!save)
            return static_cast<int>(wxID_CANCEL);
        // Paused at once, while the first (large) entry runs; several ticks later nothing has moved.
        wxButton* pause = FindButton(save, "Pause");
        Click(pause);
        EXPECT_EQ(pause->GetLabelText(), "Continue");
        const wxString before = Shown(save);
        const auto pausedAt = std::chrono::steady_clock::now();
        m_driver = std::make_unique<ModalDriver>(save, [&, save, pause, before, pausedAt, stage = 0]() mutable {
            SaveRun& run = save->Run();
            if (stage == 0) {
                if (std::chrono::steady_clock::now() - pausedAt < std::chrono::milliseconds(1200))
                    return false;
                EXPECT_EQ(run.EntryNumber(), 1u);
                EXPECT_EQ(Shown(save), before);
                SaveScreenshot(save, "batch_save_dialog_paused");
                Click(pause);
                EXPECT_EQ(pause->GetLabelText(), "Pause");
                stage = 1;
                return false;
            }
            if (!run.IsOver())
                return false;
            EXPECT_NE(Shown(save), before);  // gauges and times moved
            EXPECT_NE(FindWindow<wxGauge>(save, [](wxGauge* gauge) { return gauge->GetValue() == 1000; }), nullptr);
            SaveScreenshot(save, "batch_save_dialog_finished");
            logText = save->GetLogBox()->GetValue();
            Click(FindButton(save, "Done"));
            return true;
        });
        return static_cast<int>(wxID_NONE);
    });
    m_frame->StartBatch();
    EXPECT_EQ(dialogs.Count(), 2);
    EXPECT_EQ(m_frame->preview.suspended, 1);
    EXPECT_EQ(m_frame->preview.lifted, 1);
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(m_batch->GetOutputFolder(), wxString::FromUTF8(m_out.string()));

    const std::vector<wxString> lines = Lines(logText);
    const auto at = [&lines](const wxString& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    ASSERT_LT(at("3/3"), static_cast<long>(lines.size())) << logText;
    EXPECT_EQ(lines.front(), "1/3");
    EXPECT_EQ(lines.at(at("2/3") - 1), "");
    EXPECT_EQ(lines.at(at("3/3") - 1), "");
    const auto error = std::find_if(lines.begin(), lines.end(), [](const wxString& line) {
        return line.StartsWith("Error: ") && line.Contains("b.tga");
    });
    ASSERT_NE(error, lines.end());
    EXPECT_GT(error - lines.begin(), at("2/3"));
    EXPECT_LT(error - lines.begin(), at("3/3")) << logText;
}

TEST_F(BatchWindowTest, EscapeAndTheCloseBoxAskAndGoOnAbortEndsTheRun) {
    AddFolderOfFive(16);
    // The second entry runs until it is stopped.
    m_batch->GetEntries().At(1)->SetMethodByIndex(RegisterMethod(std::make_unique<EndlessMethod>()).GetMethodIndex());
    ScopedDialogHandler dialogs([&](wxDialog* dialog) {
        if (dynamic_cast<GlobalBatchSettingsDialog*>(dialog))
            return DriveSettings(dialog);
        auto* save = dynamic_cast<SaveDialog*>(dialog);
        if (!save)
            return static_cast<int>(wxID_CANCEL);
        m_driver = std::make_unique<ModalDriver>(save, [&, save] {
            SaveRun& run = save->Run();
            // Once the second entry shows an estimate.
            const wxWindow* estimateCaption = FindWindow<wxStaticText>(
                save, [](wxStaticText* label) { return label->GetLabel() == "Estimated Time Left:"; });
            if (run.EntryNumber() < 2 || estimateCaption->GetNextSibling()->GetLabel().empty())
                return false;
            SaveScreenshot(save, "batch_save_dialog_running");
            EXPECT_EQ(PartFilesOf(m_out / "b.png").size(), 1u);
            const auto askedNo = [&](const std::function<void()>& closeAttempt, const char* what) {
                const std::size_t asked = m_prompt.Asked().size();
                m_prompt.AnswerMessage(wxNO, "Are you sure you want to abort?");
                closeAttempt();
                EXPECT_TRUE(PumpUntil([&] { return m_prompt.Asked().size() > asked; })) << what << " asked nothing";
                EXPECT_TRUE(save->IsModal()) << what;
                EXPECT_TRUE(run.HasJob()) << what;
                EXPECT_EQ(run.EntryNumber(), 2u) << what;
            };
            askedNo(
                [&] {
                    // Without a window manager the keyboard goes to the window under the pointer.
                    EXPECT_TRUE(MovePointerTo(save->GetLogBox(), wxPoint(10, 10)));
                    EXPECT_TRUE(FocusWindow(FindButton(save, "Pause")));
                    TypeKey(WXK_ESCAPE);
                },
                "Escape");
            askedNo([&] { save->Close(); }, "the close box");
            m_prompt.AnswerMessage(wxYES, "Are you sure you want to abort?");
            Click(FindButton(save, "Abort"));
            EXPECT_FALSE(save->IsModal());
            return true;
        });
        return static_cast<int>(wxID_NONE);
    });
    m_frame->StartBatch();
    PumpEvents();
    EXPECT_EQ(dialogs.Count(), 2);
    // The first entry's output stays; the aborted one leaves no ".part"; the third is never written.
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"a.png"}));
}

// The results of an addition as the user sees them: the toolkit's dialog with both lists, newest first.
TEST_F(BatchWindowTest, AdditionResultsDialogShowsBothListsNewestFirst) {
    DialogPrompt userPrompt;
    ScopedPrompt shown(userPrompt);
    const auto notAnImage = [this](const char* name) {
        std::ofstream(FilePath(name)) << "no image";
        return wxString::FromUTF8(FilePath(name).string());
    };
    const std::vector<wxString> paths = {WriteImage("a.tga", 8, 8), notAnImage("d.txt"), WriteImage("b.tga", 8, 8),
                                         WriteImage("c.tga", 8, 8), notAnImage("e.txt")};
    std::vector<std::vector<wxString>> lists;
    std::vector<wxString> labels;
    ScopedDialogHandler dialogs([&](wxDialog* dialog) {
        const auto shownAt = std::chrono::steady_clock::now();
        m_driver = std::make_unique<ModalDriver>(dialog, [&, dialog, shownAt] {
            if (!dialog->IsShownOnScreen() ||
                std::chrono::steady_clock::now() - shownAt < std::chrono::milliseconds(300))
                return false;
            EXPECT_EQ(dialog->GetTitle(), "Batch Addition Results");
            for (wxWindow* child : dialog->GetChildren()) {
                if (auto* list = dynamic_cast<wxListBox*>(child)) {
                    const wxArrayString strings = list->GetStrings();
                    lists.emplace_back(strings.begin(), strings.end());
                }
                if (auto* label = dynamic_cast<wxStaticText*>(child)) {
                    labels.push_back(label->GetLabel());
                    EXPECT_GE(label->GetSize().x, label->GetBestSize().x) << label->GetLabel() << " is cut off";
                }
                EXPECT_GE(child->GetSize().y, child->GetBestSize().y / 2) << child->GetClassInfo()->GetClassName();
            }
            SaveScreenshot(dialog, "batch_addition_results");
            Click(FindButton(dialog, "OK"));
            return true;
        });
        return static_cast<int>(wxID_NONE);
    });
    m_frame->view->AddFiles(paths);
    EXPECT_EQ(m_batch->GetEntryCount(), 3u);
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(lists, (std::vector<std::vector<wxString>>{{paths[3], paths[2], paths[0]}, {paths[4], paths[1]}}));
    EXPECT_EQ(labels,
              (std::vector<wxString>{
                  "The following files have been added to the batch:",
                  "The following files have not been added to the batch (Not an image or unsupported format):"}));
}

TEST_F(BatchWindowTest, RemovingAsksOnlyForSeveralAndHintsRefreshTheirRows) {
    m_frame->view->AddFiles({WriteImage("a.tga", 8, 8), WriteImage("b.tga", 8, 8), WriteImage("c.tga", 8, 8)});
    ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 3; }));
    BatchListCtrl* list = m_frame->view->GetPanel()->GetList();

    // A document change hinted for one document refreshes that row only.
    ImageDoc* second = m_batch->GetEntries().At(1);
    m_batch->GetEntries().At(0)->SetWidth(300, kUnitPercent);
    second->SetWidth(200, kUnitPercent);
    ViewUpdateHint hint(kHintInputReloaded | kHintOutputSize, reinterpret_cast<std::uintptr_t>(second));
    m_batch->UpdateAllViews(nullptr, &hint);
    EXPECT_EQ(list->GetItemText(1, 2), "PiW: 200 %, AR: X");
    EXPECT_EQ(list->GetItemText(0, 2), "PiW: 100 %, AR: X");

    m_prompt.AnswerMessage(wxNO, "Are you sure you want to remove the selected items from the batch?");
    m_frame->view->RemoveSelected();
    EXPECT_EQ(m_batch->GetEntryCount(), 3u);

    m_frame->view->SelectNone();
    m_frame->view->SetItemSelected(0, true);
    ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 1; }));
    ImageDoc* first = m_batch->GetEntries().At(0);
    m_frame->view->RemoveSelected();  // one entry: no question
    EXPECT_EQ(m_batch->GetEntryCount(), 2u);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->FindRow(first), -1);
    EXPECT_TRUE(m_manager->Holds(first));
    EXPECT_TRUE(m_batch->IsModified());
}

// Entry 1 writes the file entry 2 reads: after the run entry 2 is read again with its size request cleared,
// and its row shows so although no row is selected.
TEST_F(BatchWindowTest, AnEntryReadAgainAfterARunShowsItInItsRow) {
    fs::create_directories(m_out);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler());
    wxImage written(40, 30);
    ASSERT_TRUE(written.SaveFile(wxString::FromUTF8((m_out / "a.png").string()), wxBITMAP_TYPE_PNG));
    fs::create_directories(FilePath("in"));
    WriteGreyTga(FilePath("in/a.tga"), 16, 12, PositionValue);
    m_frame->view->AddFiles(
        {wxString::FromUTF8(FilePath("in/a.tga").string()), wxString::FromUTF8((m_out / "a.png").string())});
    ASSERT_EQ(m_batch->GetEntryCount(), 2u);
    ImageDoc& reader = *m_batch->GetEntries().At(1);
    reader.SetWidth(50, kUnitPercent);
    BatchListCtrl* list = m_frame->view->GetPanel()->GetList();
    list->FillRow(1);
    EXPECT_EQ(list->GetItemText(1, 2), "PiW: 50 %, AR: X");
    m_frame->view->SelectNone();
    ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 0; }));

    ScopedDialogHandler dialogs([&](wxDialog* dialog) {
        if (dynamic_cast<GlobalBatchSettingsDialog*>(dialog))
            return DriveSettings(dialog);
        auto* save = dynamic_cast<SaveDialog*>(dialog);
        if (!save)
            return static_cast<int>(wxID_CANCEL);
        m_driver = std::make_unique<ModalDriver>(save, [save] {
            if (!save->Run().IsOver())
                return false;
            Click(FindButton(save, "Done"));
            return true;
        });
        return static_cast<int>(wxID_NONE);
    });
    m_frame->StartBatch();
    EXPECT_EQ(dialogs.Count(), 2);
    ASSERT_FALSE(reader.IsSizeSet(kSlotWidth)) << "entry 2 was not read again";
    for (const auto& [column, text] : {std::pair(1, GetInputSizeText(reader)), std::pair(2, GetResizeInfoText(reader)),
                                       std::pair(4, GetOutputSizeText(reader))})
        EXPECT_EQ(list->GetItemText(1, column), text) << column;
}

// An image open beside the batch is the selection but no row: Select None and Remove Selected are off, and
// Remove Selected, should it come all the same, leaves the batch as it was.
TEST_F(BatchWindowTest, SelectNoneAndRemoveSelectedActOnlyOnRows) {
    m_frame->view->AddFiles({WriteImage("a.tga", 8, 8)});
    ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 1; }));
    BatchPanel* panel = m_frame->view->GetPanel();
    wxButton* selectNone = FindButton(panel, "Select None");
    wxButton* removeSelected = FindButton(panel, "Remove Selected");
    ASSERT_TRUE(selectNone && removeSelected);
    EXPECT_TRUE(selectNone->IsEnabled() && removeSelected->IsEnabled());
    m_frame->view->SelectNone();
    ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 0; }));
    m_batch->Modify(false);

    ASSERT_NE(m_batch->OpenPendingImage(WriteImage("open.tga", 8, 6), [](ImageDoc&) {}), nullptr);
    panel->UpdateButtons();
    EXPECT_FALSE(selectNone->IsEnabled());
    EXPECT_FALSE(removeSelected->IsEnabled());
    m_frame->view->RemoveSelected();
    EXPECT_FALSE(m_batch->IsModified());
    EXPECT_EQ(m_batch->GetEntryCount(), 1u);
    EXPECT_NE(m_batch->GetPendingImage(), nullptr);
}

// After two additions the second row alone is selected; a plain click on the first selects it alone, so that
// the panels edit that entry only.
TEST_F(BatchWindowTest, APlainClickSelectsTheClickedRowAlone) {
    m_frame->view->AddFiles({WriteImage("a.tga", 8, 8)});
    m_frame->view->AddFiles({WriteImage("b.tga", 8, 6)});
    ImageDoc* first = m_batch->GetEntries().At(0);
    ImageDoc* second = m_batch->GetEntries().At(1);
    ASSERT_TRUE(PumpUntil([this, second] { return m_batch->GetSingleSelection() == second; }));
    SettleWindow(m_frame);

    BatchListCtrl* list = m_frame->view->GetPanel()->GetList();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row));
    ASSERT_TRUE(ClickAt(list, row.x + row.width / 4, row.y + row.height / 2));
    const auto selected = [this](const ImageDoc* doc) {
        const std::vector<ImageDoc*>& selection = m_batch->GetSelection();
        return std::find(selection.begin(), selection.end(), doc) != selection.end();
    };
    ASSERT_TRUE(PumpUntil([&] { return selected(first) && !wxGetMouseState().LeftIsDown(); }));
    PumpEvents();
    EXPECT_EQ(list->GetSelectedItemCount(), 1);
    EXPECT_EQ(m_batch->GetSingleSelection(), first);
}

// An image open beside the batch is asked about before a run, as selecting rows and closing the batch ask:
// Cancel starts nothing, Yes makes it the last entry before the batch settings are asked.
TEST_F(BatchWindowTest, RunAsksAboutTheImageOpenBesideTheBatchFirst) {
    m_frame->view->AddFiles({WriteImage("a.tga", 8, 8)});
    ASSERT_NE(m_batch->OpenPendingImage(WriteImage("open.tga", 8, 6), [](ImageDoc&) {}), nullptr);
    const wxString question =
        Translate("The current image is not in the batch.\r\rDo you want to add the image to the batch?");
    ScopedDialogHandler dialogs([](wxDialog* dialog) {
        EXPECT_NE(dynamic_cast<GlobalBatchSettingsDialog*>(dialog), nullptr);
        return static_cast<int>(wxID_CANCEL);
    });

    m_prompt.AnswerMessage(wxCANCEL, question);
    m_frame->StartBatch();
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_NE(m_batch->GetPendingImage(), nullptr);
    EXPECT_EQ(m_batch->GetEntryCount(), 1u);

    m_prompt.AnswerMessage(wxYES, question);
    m_frame->StartBatch();
    EXPECT_EQ(dialogs.Count(), 1);
    EXPECT_EQ(m_batch->GetPendingImage(), nullptr);
    EXPECT_EQ(m_batch->GetEntryCount(), 2u);
    EXPECT_EQ(m_prompt.Unanswered(), 0u);
}

// In German and Russian the headers are longer than an equal share of the list: each column still starts wide
// enough for its header, whose text the header draws with a few pixels of margin on each side. Screenshots of
// both go to build/screenshots.
TEST_F(BatchWindowTest, ColumnsStartWideEnoughForTheirTranslatedHeaders) {
    const int previous = GetCurrentLanguage();
    for (const char* locale : {"de_DE", "ru_RU"}) {
        SetCurrentLanguage(FindLanguageIndex(locale, false));
        // The window again, built in the language.
        TearDown();
        SetUp();
        AddFolderOfFive(40);
        ASSERT_TRUE(PumpUntil([this] { return m_batch->GetSelectionCount() == 3; }));
        BatchListCtrl* list = m_frame->view->GetPanel()->GetList();
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem header;
            header.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, header);
            EXPECT_GE(list->GetColumnWidth(column), list->GetTextExtent(header.GetText()).x + list->FromDIP(10))
                << locale << ": " << header.GetText();
        }
        SettleWindow(m_frame);
        SaveScreenshot(m_frame, wxString("batch_panel_") + locale);
    }
    SetCurrentLanguage(previous);
}

// The dialogs as they look after a run and with their values, shown as plain windows for the captures.
TEST_F(BatchWindowTest, SaveDialogScreenshotForReview) {
    AddFolderOfFive(300);
    fs::create_directories(m_out);
    ApplyBatchOutputSettings(*m_batch, {wxString::FromUTF8(m_out.string()), false, "png", kFileExistsOverwrite});
    SaveDialog save(m_frame, *m_batch, false, false);
    wxLogTextCtrl logBox(save.GetLogBox());
    wxLog* previous = wxLog::SetActiveTarget(&logBox);
    const wxString timestamp = wxLog::GetTimestamp();
    wxLog::DisableTimestamp();
    save.Show();
    save.Run().StartNextJob();
    EXPECT_TRUE(PumpUntil([&save] { return save.Run().IsOver(); }, std::chrono::seconds(60)));
    SaveScreenshot(&save, "batch_save_dialog");
    wxLog::SetActiveTarget(previous);
    wxLog::SetTimestamp(timestamp);
    save.Hide();
}

TEST_F(BatchWindowTest, SettingsDialogScreenshotForReview) {
    GlobalBatchSettingsDialog settings(wxString::FromUTF8(m_out.string()), "png", kFileExistsUniqueName, false);
    settings.Show();
    SaveScreenshot(&settings, "batch_settings_dialog");
    settings.Hide();
}

}  // namespace
