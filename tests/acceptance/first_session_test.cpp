// The first process of the session: a photo from the command line, its edits and its save, a batch made
// from a folder, saved, reopened and run, then German chosen and the program quit. The steps build on each
// other, so they run in this order from one test.
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicebk.h>
#include <wx/dialog.h>
#include <wx/filehistory.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/main_window/command_ids.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/batch/batch_view.h"
#include "app/ui/main_window/main_frame.h"
#include "app/ui/method/method_page.h"
#include "app/ui/method/method_view.h"
#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_view.h"
#include "app/ui/prompt/dialog_prompt.h"
#include "app/ui/save/save_dialog.h"
#include "app/ui/size/original_info_view.h"
#include "app/ui/size/output_size_view.h"
#include "app/ui/widgets/number_field.h"
#include "documents/batch_doc.h"
#include "documents/image_doc.h"
#include "engine/resize_method.h"
#include "foundation/base/file_stream.h"
#include "foundation/i18n/language_choice.h"
#include "foundation/i18n/languages_menu.h"
#include "imagefiles/image_format_registry.h"
#include "imagefiles/image_loading.h"
#include "session_support.h"
#include "support/app_core/scripted_prompt.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/screenshot.h"
#include "support/app_gui/window_search.h"

namespace acceptance {
namespace {

using namespace std::chrono_literals;

// The preview of a photo of this size ends well within it on a loaded machine.
constexpr auto kPreviewDeadline = 30s;

// The folder that MakeFolderFixtures fills and that the batch addition scans, beside the start
// photo.
fs::path BatchFolder() { return Photos() / "folder"; }

// Saved by step 4, reopened from the recent batches, and saved again on quit in step 6.
fs::path BatchFile() { return Home() / "holiday.ovb"; }

// The path goes through its UTF-8 form, so a home with non-ASCII characters still compares equal
// with the program's paths.
wxString Path(const fs::path& path) { return wxString::FromUTF8(path.string()); }

// A prompt that answers from its script and also shows each list report in the toolkit's own dialog, so
// that the report can be looked at.
class ShowingListsPrompt : public ScriptedPrompt {
public:
    // The base call records the report for prompt.Asked() first. The toolkit dialog is modal, so a
    // ModalScripts script must close it, as step 4 does after its screenshot.
    void ShowLists(const ListsReport& report) override {
        ScriptedPrompt::ShowLists(report);
        DialogPrompt().ShowLists(report);
    }
};

// The steps share one running program and the counting gauge, so each step begins in the state the
// previous one left behind.
class FirstSession : public testing::Test {
protected:
    // The steps, in the order the session takes them.
    void StartsWithThePhotoOfItsCommandLine();
    void MethodSizeAndEditsAreFollowedByThePreview();
    void ResizeAndSaveAsWritesAPngOfTheOutputSize();
    void ABatchFromAFolderIsSavedAndReopenedUnchanged();
    void ABatchRunsPausesAndIsAbortedKeepingWhatItWrote();
    void GermanIsChosenAndTheProgramQuits();

    // Swaps the navigator's progress gauge for a counting one, so that each preview's start and
    // end show up as Shown and Hidden counts. It must run before any event is pumped, or the first
    // preview goes uncounted.
    static void CountPreviews() {
        g_gauge = new CountingGauge(Frame());
        Frame().GetNavigator()->SetProgressGauge(g_gauge);
    }

    // Precondition: an image document is selected, as it is in normal mode; the batch steps use
    // App().GetCurrentBatch() instead.
    static ImageDoc& Document() { return *App().GetSelectedImageDoc(); }

    // A change was made: a new preview starts after it and ends, the gauge shown and hidden again, and the
    // navigator shows the document's output size.
    static void ExpectPreviewFollows(int shownBefore, const char* change) {
        // Waits for three things: a show after the count taken before the change, a hide for every
        // show, and no preview still running. For example, with shownBefore 2 the third show is
        // not enough until the third hide follows.
        SCOPED_TRACE(change);
        NavigatorView& navigator = *Frame().GetNavigator();
        EXPECT_TRUE(PumpUntil(
            [&] {
                return g_gauge->Shown() > shownBefore && g_gauge->Hidden() >= g_gauge->Shown() &&
                       !navigator.GetPreview().IsPreviewRunning();
            },
            kPreviewDeadline))
            << "shown " << g_gauge->Shown() << ", hidden " << g_gauge->Hidden();
        // A frame without a status bar passes this check.
        EXPECT_FALSE(Frame().GetStatusBar() && FindWindow<wxGauge>(Frame().GetStatusBar())->IsShown());
        std::uint32_t width = 0, height = 0;
        Document().GetOutputPixelSize(width, height);
        // The preview must be built for the size the document computes now, not for a size from
        // before the change.
        EXPECT_EQ(navigator.GetPreview().GetOutputSize(), (NavigatorSize{width, height}));
    }

    static OutputSizePanel& SizePanel() { return *FindWindow<OutputSizePanel>(&Frame()); }
    static FullPanel& MethodPanel() { return *FindWindow<FullPanel>(&Frame()); }
    static BatchView& ShownBatchView() { return *Frame().GetBatchView(); }
    // Batch menu ids are kCmdFirstBatch offset by the kBatchMenu item, and they are posted the way
    // a menu choice arrives.
    static void BatchCommand(int item) { PostMenuCommand(&Frame(), kCmdFirstBatch + item); }

    // The index of the first page whose label matches, or -1 when no page does; callers assert
    // that the result is not negative.
    static int PageNamed(const wxString& name) {
        MethodChoicebook* chooser = MethodPanel().GetChooser();
        for (size_t page = 0; page < chooser->GetPageCount(); ++page)
            if (chooser->GetPageText(page) == name)
                return static_cast<int>(page);
        return -1;
    }

    // Null until CountPreviews runs. It is static so that the static helpers can read the counts.
    static CountingGauge* g_gauge;
};

// Defined here, starting null; CountPreviews sets it before any step runs.
CountingGauge* FirstSession::g_gauge = nullptr;

// The entries the folder's addition is expected to take and refuse.
struct FolderFixtures {
    // Both lists are sorted on return, so they compare directly with the sorted lists of the
    // report.
    std::vector<wxString> taken;
    std::vector<wxString> refused;
};

// Small photos in three formats (one in a subfolder), a text file, a photo nobody may read, and a FIFO
// that must never be opened.
FolderFixtures MakeFolderFixtures() {
    // Each handler type is added once. A handler whose type is already registered is deleted
    // rather than added twice.
    for (auto* handler : std::initializer_list<wxImageHandler*>{new wxJPEGHandler, new wxPNGHandler, new wxTIFFHandler})
        if (!wxImage::FindHandler(handler->GetType()))
            wxImage::AddHandler(handler);
        else
            delete handler;
    fs::create_directories(BatchFolder() / "sub");
    // The start photo, scaled down to 320 by 240, so that each batch entry loads and writes
    // quickly.
    wxImage photo(Path(StartPhoto()), wxBITMAP_TYPE_JPEG);
    EXPECT_TRUE(photo.IsOk());
    photo.Rescale(320, 240, wxIMAGE_QUALITY_HIGH);
    FolderFixtures fixtures;
    // Every saved photo is expected among the taken entries under its full path.
    const auto save = [&](const char* name, wxBitmapType type) {
        EXPECT_TRUE(photo.SaveFile(Path(BatchFolder() / name), type)) << name;
        fixtures.taken.push_back(Path(BatchFolder() / name));
    };
    save("boats.png", wxBITMAP_TYPE_PNG);
    save("gulls.jpg", wxBITMAP_TYPE_JPEG);
    save("lighthouse.tif", wxBITMAP_TYPE_TIF);
    // Found only because step 4 ticks the subfolders box before adding the folder.
    save("sub/pier.png", wxBITMAP_TYPE_PNG);
    std::ofstream(BatchFolder() / "notes.txt") << "Not a picture.\n";
    fixtures.refused.push_back(Path(BatchFolder() / "notes.txt"));
    const fs::path locked = BatchFolder() / "locked.jpg";
    fs::copy_file(StartPhoto(), locked);
    // Mode 0 removes every permission, so an ordinary user cannot open the file.
    chmod(locked.c_str(), 0);
    // The superuser reads it all the same.
    (access(locked.c_str(), R_OK) == 0 ? fixtures.taken : fixtures.refused).push_back(Path(locked));
    // Opening a FIFO for reading blocks until a writer appears, so an addition that opened it
    // would hang instead of refusing it.
    EXPECT_EQ(mkfifo((BatchFolder() / "pipe.jpg").c_str(), 0600), 0);
    fixtures.refused.push_back(Path(BatchFolder() / "pipe.jpg"));
    std::sort(fixtures.taken.begin(), fixtures.taken.end());
    std::sort(fixtures.refused.begin(), fixtures.refused.end());
    return fixtures;
}

// Takes a copy, because the report's lists come in the program's own order.
std::vector<wxString> Sorted(std::vector<wxString> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

void FirstSession::StartsWithThePhotoOfItsCommandLine() {
    StartShotIndex();
    // A failure here ends the session, since every later step needs the photo to be open.
    ASSERT_TRUE(PumpUntil([] { return Frame().GetTitle() == "harbour.jpg"; }, 20s)) << Frame().GetTitle();
    EXPECT_FALSE(App().IsBatchMode());
    EXPECT_EQ(Document().GetFilename(), Path(StartPhoto()));
    // The information of the original.
    auto* original = FindWindow<OriginalInfoPanel>(&Frame());
    ASSERT_NE(original, nullptr);
    // The dimensions text must mention both 640 and 480, the size the navigator reports for the
    // same photo.
    EXPECT_NE(original->GetDimensionsText()->GetLabel().Find("640"), wxNOT_FOUND)
        << original->GetDimensionsText()->GetLabel();
    EXPECT_NE(original->GetDimensionsText()->GetLabel().Find("480"), wxNOT_FOUND);
    // The navigator shows the photo, and its first preview runs to its end.
    EXPECT_EQ(Frame().GetNavigator()->GetPreview().GetSourceSize(), (NavigatorSize{640, 480}));
    // Zero, because counting began before any event ran.
    ExpectPreviewFollows(0, "the first preview");
    Shot(&Frame(), "main_window_normal", "Main window, normal mode, the photo of the command line");
}

void FirstSession::MethodSizeAndEditsAreFollowedByThePreview() {
    MethodChoicebook* chooser = MethodPanel().GetChooser();
    // A kernel method.
    int shown = g_gauge->Shown();
    const int lanczos = PageNamed("Lanczos");
    ASSERT_GE(lanczos, 0);
    chooser->SetSelection(lanczos);
    PumpEvents();
    EXPECT_EQ(Document().GetMethod()->GetDisplayName(), "Lanczos");
    ExpectPreviewFollows(shown, "Lanczos");
    Shot(&MethodPanel(), "method_panel_kernel", "Method panel with a kernel method (Lanczos)");

    // Corvane with another preset, its details open.
    shown = g_gauge->Shown();
    const int corvane = PageNamed("Corvane");
    ASSERT_GE(corvane, 0);
    chooser->SetSelection(corvane);
    PumpEvents();
    auto* page = dynamic_cast<MethodPage*>(chooser->GetPage(corvane));
    ASSERT_NE(page, nullptr);
    // Index 1 must exist for the preset to be picked.
    ASSERT_GE(page->GetPresetsChoice()->GetCount(), 2u);
    const wxString preset = page->GetPresetsChoice()->GetString(1);
    PickChoice(page->GetPresetsChoice(), 1);
    // Clicking only when the details are hidden, since a click on shown details would close them.
    if (!page->AreDetailsShown())
        Click(page->GetDetailsButton());
    PumpEvents();
    EXPECT_EQ(Document().GetMethod()->GetDisplayName(), "Corvane");
    EXPECT_EQ(page->GetPresetsChoice()->GetStringSelection(), preset);
    ExpectPreviewFollows(shown, "Corvane");
    Shot(&MethodPanel(), "method_panel_corvane", "Method panel with Corvane, a preset and its details");

    // The size in percent.
    OutputSizePanel& size = SizePanel();
    shown = g_gauge->Shown();
    // Index 1 of the width unit is percent: 150 percent of 640 by 480 gives 960 by 720, with the
    // height following the aspect ratio.
    PickChoice(size.GetSlotUnitChoice(kSlotWidth), 1);
    ASSERT_TRUE(TypeIntoField(size.GetSlotField(kSlotWidth)->GetTextField(), "150"));
    ASSERT_TRUE(PumpUntil([] { return Document().GetSizeValue(kSlotWidth) == 150; }));
    std::uint32_t width = 0, height = 0;
    Document().GetOutputPixelSize(width, height);
    EXPECT_EQ(width, 960u);
    EXPECT_EQ(height, 720u);
    ExpectPreviewFollows(shown, "150 percent");

    // Then in centimetres at a resolution in dots per inch: 10 cm at 150 dpi are 591 pixels.
    shown = g_gauge->Shown();
    // 10 cm is 10 / 2.54 = 3.937 inches, times 150 dpi is 590.55, which rounds to 591 pixels; the
    // height, 591 × 480 / 640 = 443.25, rounds to 443.
    PickChoice(size.GetSlotUnitChoice(kSlotXResolution), 0);
    ASSERT_TRUE(TypeIntoField(size.GetSlotField(kSlotXResolution)->GetTextField(), "150"));
    PickChoice(size.GetSlotUnitChoice(kSlotPrintWidth), 1);
    // Confirms that index 1 of the print-width unit is centimetres before the value is typed.
    ASSERT_EQ(Document().GetSizeUnit(kSlotPrintWidth), kUnitCm);
    ASSERT_TRUE(TypeIntoField(size.GetSlotField(kSlotPrintWidth)->GetTextField(), "10"));
    ASSERT_TRUE(PumpUntil([] { return Document().GetSizeValue(kSlotPrintWidth) == 10; }));
    Document().GetOutputPixelSize(width, height);
    EXPECT_EQ(width, 591u);
    EXPECT_EQ(height, 443u);
    ExpectPreviewFollows(shown, "10 cm at 150 dpi");

    // Crop to a selection, flip, turn; undo and redo the turn.
    NavigatorView& navigator = *Frame().GetNavigator();
    shown = g_gauge->Shown();
    // Puts the navigator into selection mode, so that the drag below selects an area instead of
    // panning.
    PostMenuCommand(&Frame(), kCmdSelect);
    PumpEvents();
    // A drag over the preview, from a quarter to three quarters of its size.
    wxWindow* canvas = navigator.GetCanvas();
    const wxSize area = canvas->GetClientSize();
    const wxPoint from = canvas->ClientToScreen(wxPoint(area.x / 4, area.y / 4));
    const wxPoint to = canvas->ClientToScreen(wxPoint(area.x * 3 / 4, area.y * 3 / 4));
    wxUIActionSimulator mouse;
    // Pumping between the moves lets the canvas handle each move, the press and the release one at
    // a time, with the midpoint as a real drag motion.
    mouse.MouseMove(from);
    PumpEvents();
    mouse.MouseDown();
    PumpEvents();
    mouse.MouseMove(wxPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    PumpEvents();
    mouse.MouseMove(to);
    PumpEvents();
    mouse.MouseUp();
    ASSERT_TRUE(PumpUntil([&] { return navigator.HasSelection() && Document().GetSelection().width > 0; }));
    PostMenuCommand(&Frame(), kCmdCrop);
    // Any crop narrower than the 640-pixel photo shows that the crop was applied.
    ASSERT_TRUE(PumpUntil([] { return Document().GetCropPixels().width < 640; }));
    const IntRect crop = Document().GetCropPixels();
    EXPECT_LT(crop.height, 480);
    // Kept so that the turn can be checked against the swapped width and height.
    const std::pair<std::uint32_t, std::uint32_t> cropped{crop.width, crop.height};
    ExpectPreviewFollows(shown, "crop");

    shown = g_gauge->Shown();
    PostMenuCommand(&Frame(), kCmdFlipHorizontal);
    ASSERT_TRUE(PumpUntil([] { return Document().GetFlipHorizontal(); }));
    ExpectPreviewFollows(shown, "flip");

    shown = g_gauge->Shown();
    PostMenuCommand(&Frame(), kCmdRotateRight);
    ASSERT_TRUE(PumpUntil([] { return Document().GetQuarterTurns() == 1; }));
    // One quarter turn swaps the source's width and height.
    EXPECT_EQ(navigator.GetPreview().GetSourceSize(), (NavigatorSize{cropped.second, cropped.first}));
    ExpectPreviewFollows(shown, "turn");

    // The undo takes back only the turn; its preview is not checked, since the count is taken
    // again only before the redo.
    PostMenuCommand(&Frame(), wxID_UNDO);
    ASSERT_TRUE(PumpUntil([] { return Document().GetQuarterTurns() == 0; }));
    EXPECT_EQ(navigator.GetPreview().GetSourceSize(), (NavigatorSize{cropped.first, cropped.second}));
    shown = g_gauge->Shown();
    PostMenuCommand(&Frame(), wxID_REDO);
    ASSERT_TRUE(PumpUntil([] { return Document().GetQuarterTurns() == 1; }));
    // The redo brings the turn back with the earlier flip still in place.
    EXPECT_TRUE(Document().GetFlipHorizontal());
    ExpectPreviewFollows(shown, "redo");
}

void FirstSession::ResizeAndSaveAsWritesAPngOfTheOutputSize() {
    // Read before saving, so the written file can be checked against the size the document was
    // showing.
    std::uint32_t width = 0, height = 0;
    Document().GetOutputPixelSize(width, height);
    const fs::path output = Photos() / "harbour-small.png";
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    // The name is given without an extension; picking the PNG writer's index gives the file
    // harbour-small.png.
    prompt.AnswerFile(Path(Photos() / "harbour-small"), ImageFormatRegistry::FindWritableIndex("png"), "Save As");
    // The save's progress dialog stays open until its OK button, labelled Done, is clicked.
    ModalScripts dialogs({[](wxDialog& dialog) {
        auto* done = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        return std::vector<Stage>{
            {"Done", [done] { return done && done->GetLabelText() == "Done"; }, [done] { Click(done); }}};
    }});
    PostMenuCommand(&Frame(), wxID_SAVEAS);
    ASSERT_TRUE(PumpUntil([&] { return dialogs.AllDone() && prompt.Unanswered() == 0; }, 60s));
    PumpEvents();
    ASSERT_TRUE(fs::exists(output));
    // Nothing ending in .part may be left beside the outputs.
    EXPECT_TRUE(FilesEndingWith(Photos(), ".part").empty());
    const StreamPtr stream(OpenFileStream(output.c_str(), kOpenRead));
    ASSERT_TRUE(stream);
    const ImageHandle image = LoadImageFile(stream.get(), kPixelFormatNone);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), width);
    EXPECT_EQ(image.GetHeight(), height);
}

void FirstSession::ABatchFromAFolderIsSavedAndReopenedUnchanged() {
    const FolderFixtures fixtures = MakeFolderFixtures();
    BatchCommand(kBatchMenuNew);
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    // The first checkbox in the batch panel is the subfolders option.
    auto* subfolders = FindWindow<wxCheckBox>(ShownBatchView().GetPanel());
    ASSERT_NE(subfolders, nullptr);
    subfolders->SetValue(true);

    ShowingListsPrompt prompt;
    // Two answers are scripted in this order: the folder to add, then the lists report with that
    // title.
    prompt.AnswerFolder(Path(BatchFolder()), "folder").ReadLists("Batch Addition Results");
    {
        // The prompt and the dialog script end with this block, before the save prompt is
        // installed.
        ScopedPrompt scoped(prompt);
        ModalScripts dialogs({[](wxDialog& dialog) {
            return std::vector<Stage>{{"shown", [] { return true; },
                                       [&dialog] {
                                           Shot(&dialog, "batch_addition_results", "Batch addition results");
                                           dialog.EndModal(wxID_OK);
                                       }}};
        }});
        BatchCommand(kBatchMenuAddFolder);
        ASSERT_TRUE(PumpUntil([&] { return dialogs.AllDone() && prompt.Unanswered() == 0; }, 30s));
    }
    // The folder question and the lists report.
    ASSERT_EQ(prompt.Asked().size(), 2u);
    // The first list is the taken entries and the second the refused ones.
    const ListsReport& report = prompt.Asked()[1].lists;
    EXPECT_EQ(Sorted(report.first), fixtures.taken);
    EXPECT_EQ(Sorted(report.second), fixtures.refused);
    BatchDoc& batch = *App().GetCurrentBatch();
    EXPECT_EQ(batch.GetEntryCount(), fixtures.taken.size());
    EXPECT_EQ(ShownBatchView().GetRowCount(), static_cast<int>(fixtures.taken.size()));
    Shot(&Frame(), "main_window_batch", "Main window, batch mode, after a folder was added");

    // Save, close, reopen from the recent batches.
    ScriptedPrompt savePrompt;
    ScopedPrompt scoped(savePrompt);
    // Index 0 picks the first file type offered; the same prompt later answers the Open Batch
    // question.
    savePrompt.AnswerFile(Path(BatchFile()), 0);
    BatchCommand(kBatchMenuSave);
    ASSERT_TRUE(PumpUntil([&] { return savePrompt.Unanswered() == 0 && fs::exists(BatchFile()); }));
    PumpEvents();
    // One command line per entry, kept to compare with the copy saved after reopening.
    const std::vector<std::string> saved = CommandLines(BatchFile());
    EXPECT_EQ(saved.size(), fixtures.taken.size());
    // A saved batch joins the recent batches once it is opened: closed, opened, closed again, and
    // reopened from the recent batches.
    BatchCommand(kBatchMenuClose);
    ASSERT_TRUE(PumpUntil([] { return !App().IsBatchMode(); }));
    savePrompt.AnswerFile(Path(BatchFile()), 0, "Open Batch");
    BatchCommand(kBatchMenuOpen);
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    EXPECT_EQ(App().GetRecentBatches().GetCount(), 1u);
    BatchCommand(kBatchMenuClose);
    ASSERT_TRUE(PumpUntil([] { return !App().IsBatchMode(); }));
    ASSERT_EQ(App().GetRecentBatches().GetCount(), 1u);
    EXPECT_EQ(App().GetRecentBatches().GetHistoryFile(0), Path(BatchFile()));
    // Opens entry 0 of the recent batches, the only entry there.
    PostMenuCommand(&Frame(), kCmdFirstRecentBatch);
    ASSERT_TRUE(PumpUntil([] { return App().IsBatchMode(); }));
    BatchDoc& reopened = *App().GetCurrentBatch();
    EXPECT_EQ(reopened.GetFilename(), Path(BatchFile()));
    EXPECT_EQ(reopened.GetEntryCount(), fixtures.taken.size());
    const fs::path again = Home() / "holiday-again.ovb";
    // Saved directly, without a prompt. Identical command lines show that the round trip through
    // the recent list kept every entry.
    ASSERT_TRUE(reopened.DoSaveDocument(Path(again)));
    EXPECT_EQ(CommandLines(again), saved);
}

// A batch run's dialog: the settings dialog first, then the save dialog driven by the stages given.
std::vector<ModalScripts::Script> BatchRunDialogs(const fs::path& outputFolder,
                                                  std::function<std::vector<Stage>(SaveDialog&)> saveStages,
                                                  bool screenshot) {
    // Scripts are matched to the modal dialogs in order: the settings dialog, whose first text
    // field takes the output folder, then the save dialog.
    return {[outputFolder, screenshot](wxDialog& dialog) {
                return std::vector<Stage>{{"settings shown", [] { return true; },
                                           [&dialog, outputFolder, screenshot] {
                                               auto* folder = FindWindow<wxTextCtrl>(&dialog);
                                               // An ASSERT inside the lambda returns only from the
                                               // lambda, so a missing field leaves the dialog open
                                               // until the outer wait gives up.
                                               ASSERT_NE(folder, nullptr);
                                               folder->SetValue(Path(outputFolder));
                                               if (screenshot)
                                                   Shot(&dialog, "batch_settings", "Batch settings dialog");
                                               // The OK click starts the run, and the save dialog
                                               // follows.
                                               Click(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)));
                                           }}};
            },
            [saveStages](wxDialog& dialog) {
                auto* save = dynamic_cast<SaveDialog*>(&dialog);
                // A dialog of another type is recorded as a failure and gets no stages.
                EXPECT_NE(save, nullptr);
                return save ? saveStages(*save) : std::vector<Stage>{};
            }};
}

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
std::uint32_t CountOf(const wxString& text, const wxString& part) {
    std::uint32_t count = 0;
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The times the dialog shows (elapsed and left, of the entry and of the run), one after the other.
wxString TimeTexts(wxWindow* window) {
    wxString times;
    for (wxWindow* child : window->GetChildren()) {
        // Labels that end in a colon, such as captions, are skipped; values such as "0:01" are
        // kept. The search goes depth-first through every child window.
        if (auto* text = dynamic_cast<wxStaticText*>(child);
            text && text->GetLabel().Contains(":") && !text->GetLabel().EndsWith(":"))
            times += text->GetLabel() + " ";
        times += TimeTexts(child);
    }
    return times;
}

void FirstSession::ABatchRunsPausesAndIsAbortedKeepingWhatItWrote() {
    BatchDoc& batch = *App().GetCurrentBatch();
    // The taken count: 4 fixtures, or 5 when the locked photo was readable.
    const std::uint32_t count = batch.GetEntryCount();
    // Large outputs, so that the run can be watched and paused: every entry at 400 percent.
    BatchCommand(kBatchMenuSelectAll);
    PumpEvents();
    ASSERT_EQ(batch.GetSelectionCount(), count);
    OutputSizePanel& size = SizePanel();
    PickChoice(size.GetSlotUnitChoice(kSlotWidth), 1);
    ASSERT_TRUE(TypeIntoField(size.GetSlotField(kSlotWidth)->GetTextField(), "400"));
    ASSERT_TRUE(PumpUntil([&] {
        for (const ImageDoc* entry : batch.GetEntries())
            if (entry->GetSizeValue(kSlotWidth) != 400)
                return false;
        return true;
    }));
    // One source goes missing after it was added: its entry fails.
    fs::remove(BatchFolder() / "gulls.jpg");

    const fs::path output = Photos() / "output";
    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    // A question whose text holds "doesn't exist" is answered Yes.
    prompt.AnswerMessage(wxYES, "doesn't exist");
    // Paused at the dialog's first tick, since the small photos may all be written within a second: the run
    // must then stand still, and only once resumed rise to its end.
    struct Watched {
        // Stays at -1 unless the paused stage ran; the check after the run relies on that.
        int pausedTotal = -1;
        wxString pausedElapsed;
    } watched;
    auto totalOf = [](SaveDialog& dialog) { return dialog.GetTotalGauge()->GetValue(); };
    {
        ModalScripts dialogs(BatchRunDialogs(
            output,
            [&](SaveDialog& dialog) {
                auto* pause = FindButton(&dialog, "Pause");
                auto* done = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
                SaveDialog* d = &dialog;
                return std::vector<Stage>{
                    {"started", [] { return true; }, [=] { Click(pause); }},
                    {"paused", [=] { return pause->GetLabelText() == "Continue"; },
                     [=, &watched] {
                         watched.pausedTotal = totalOf(*d);
                         watched.pausedElapsed = TimeTexts(d);
                     }},
                    // Long enough for the elapsed time's seconds to move if it ran.
                    {"held", After(1500ms),
                     [=, &watched] {
                         EXPECT_EQ(totalOf(*d), watched.pausedTotal);
                         EXPECT_EQ(TimeTexts(d), watched.pausedElapsed);
                         Shot(d, "save_dialog_paused", "Save dialog, batch paused");
                         Click(pause);
                     }},
                    {"resumed", [=] { return pause->GetLabelText() == "Pause"; },
                     [=] { Shot(d, "save_dialog_running", "Save dialog, batch running again"); }},
                    {"finished", [=] { return done->GetLabelText() == "Done"; },
                     [=] {
                         Shot(d, "save_dialog_finished", "Save dialog, batch finished, with its log");
                         const wxString log = d->GetLogBox()->GetValue();
                         // The log is kept beside the screenshots so that it can be read after the
                         // run.
                         std::ofstream(fs::path(ScreenshotFolder().utf8_string()) / "acceptance" / "batch_log.txt")
                             << log.utf8_string();
                         EXPECT_GT(totalOf(*d), watched.pausedTotal);
                         // The log opens with the first entry's counter, and the last entry's
                         // counter follows a blank line.
                         EXPECT_TRUE(log.StartsWith(wxString::Format("1/%u", count))) << log;
                         EXPECT_TRUE(log.Contains(wxString::Format("\n\n%u/%u", count, count))) << log;
                         // One block per entry, then the error of the entry whose photo went.
                         EXPECT_EQ(CountOf(log, "Input Information\n"), count) << log;
                         EXPECT_EQ(CountOf(log, "Output Information\n"), count) << log;
                         for (const char* name : {"boats.png", "lighthouse.tif", "pier.png"})
                             EXPECT_TRUE(log.Contains(wxString("/") + name + "'")) << name;
                         EXPECT_TRUE(log.Contains(
                             wxString::Format("Error: Could not open file '%s'.", Path(BatchFolder() / "gulls.jpg"))))
                             << log;
                         // Only the removed photo fails to open; a readable locked photo, under
                         // the superuser, is written like the others.
                         EXPECT_EQ(CountOf(log, "open file"), 1u) << log;
                         Click(done);
                     }}};
            },
            true));
        BatchCommand(kBatchMenuRun);
        ASSERT_TRUE(PumpUntil([&] { return dialogs.AllDone(); }, 100s));
    }
    EXPECT_GE(watched.pausedTotal, 0);
    // Every entry but the removed one writes a file; with 4 entries that makes 3 files.
    EXPECT_EQ(FilesEndingWith(output, ".png").size() + FilesEndingWith(output, ".jpg").size() +
                  FilesEndingWith(output, ".tif").size(),
              count - 1);
    EXPECT_TRUE(FilesEndingWith(Photos(), ".part").empty());

    // A second run, aborted in its second entry: the first entry's output stays, nothing half written.
    const fs::path aborted = Photos() / "aborted";
    // The answers go in order: the new folder's "doesn't exist" question, then the abort
    // confirmation.
    prompt.AnswerMessage(wxYES, "doesn't exist").AnswerMessage(wxYES, "abort");
    {
        ModalScripts dialogs(BatchRunDialogs(
            aborted,
            [&](SaveDialog& dialog) {
                auto* abort = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
                SaveDialog* d = &dialog;
                return std::vector<Stage>{
                    {"second entry",
                     [=] { return d->Run().EntryNumber() >= 2 && FindWindow<wxGauge>(d)->GetValue() > 0; },
                     [=] { Click(abort); }}};  // confirmed, the run ends and its dialog closes
            },
            false));
        BatchCommand(kBatchMenuRun);
        ASSERT_TRUE(PumpUntil([&] { return dialogs.AllDone(); }, 100s));
    }
    // An empty suffix matches every file. At least the first entry's output is there, and fewer
    // files than a full run would write.
    const size_t written = FilesEndingWith(aborted, "").size();
    EXPECT_GE(written, 1u);
    EXPECT_LT(written, count - 1);
    EXPECT_TRUE(FilesEndingWith(Photos(), ".part").empty());
}

void FirstSession::GermanIsChosenAndTheProgramQuits() {
    // What the next start must find again: Auto Preview off, the units chosen (percent, cm, dpi), PNG, the
    // tool bar switched off and on again, the recent lists.
    wxMenu* view = Frame().GetMenuBar()->GetMenu(4);
    ChooseCheckItem(&Frame(), view, kCmdAutoPreview);
    PumpEvents();
    EXPECT_FALSE(Frame().IsAutoPreview());
    const int toolbarItem = view->FindItem("Toolbar");
    ASSERT_NE(toolbarItem, wxNOT_FOUND);
    ChooseCheckItem(&Frame(), view, toolbarItem);
    // The toolbar is switched off and waited for until it is gone before being switched on again.
    ASSERT_TRUE(PumpUntil([] { return Frame().GetToolBar() == nullptr; }));
    ChooseCheckItem(&Frame(), view, toolbarItem);
    ASSERT_TRUE(PumpUntil([] { return Frame().GetToolBar() != nullptr; }));

    ScriptedPrompt prompt;
    ScopedPrompt scoped(prompt);
    prompt.AnswerMessage(wxOK);  // the new language shows after a restart
    const LanguagesMenuModel& languages = *GetLanguagesMenu();
    // at() throws when the German index is out of range, which fails the step instead of posting
    // an unknown id.
    PostMenuCommand(&Frame(), languages.items.at(FindLanguageIndex("de_DE", false)).id);
    ASSERT_TRUE(PumpUntil([&prompt] { return prompt.Unanswered() == 0; }));

    // The runs gave the entries their output settings: the batch asks to be saved, and is.
    BatchDoc& batch = *App().GetCurrentBatch();
    ASSERT_TRUE(batch.IsModified());
    // The runs left the entries modified, so quitting asks to save the batch.
    ASSERT_EQ(batch.GetPendingImage(), nullptr);
    // Compared after the quit to show that the Yes answer wrote the file.
    const auto savedBefore = fs::last_write_time(BatchFile());
    prompt.AnswerMessage(wxYES, "Do you want to save the changes?");
    PostMenuCommand(&Frame(), wxID_EXIT);
    // The top window is either gone or hidden once the quit completes.
    ASSERT_TRUE(PumpUntil([] { return wxTheApp->GetTopWindow() == nullptr || !wxTheApp->GetTopWindow()->IsShown(); }));
    EXPECT_EQ(prompt.Unanswered(), 0u);
    EXPECT_NE(fs::last_write_time(BatchFile()), savedBefore);
    // The size given to every entry and the last run's output folder.
    for (const std::string& line : CommandLines(BatchFile()))
        EXPECT_NE(line.find(" -w 400% "), std::string::npos) << line;
    std::ifstream file(BatchFile());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The key is matched as stored, with its space escaped by a backslash. The value is the folder
    // of the aborted second run, the last one.
    EXPECT_NE(text.find("Output\\ Folder=" + (Photos() / "aborted").string() + "\n"), std::string::npos) << text;
}

TEST_F(FirstSession, StepsInOrder) {
    // Runs only as the first session; in any other process the reason is reported as a skip.
    if (const std::string skipped = WhySessionIsSkipped(1); !skipped.empty())
        GTEST_SKIP() << skipped;
    // Counted from the first preview on: no event has run yet.
    CountPreviews();
    RunSessionSteps({
        {"Step1_StartsWithThePhotoOfItsCommandLine", [this] { StartsWithThePhotoOfItsCommandLine(); }},
        {"Step2_MethodSizeAndEditsAreFollowedByThePreview", [this] { MethodSizeAndEditsAreFollowedByThePreview(); }},
        {"Step3_ResizeAndSaveAsWritesAPngOfTheOutputSize", [this] { ResizeAndSaveAsWritesAPngOfTheOutputSize(); }},
        {"Step4_ABatchFromAFolderIsSavedAndReopenedUnchanged",
         [this] { ABatchFromAFolderIsSavedAndReopenedUnchanged(); }},
        {"Step5_ABatchRunsPausesAndIsAbortedKeepingWhatItWrote",
         [this] { ABatchRunsPausesAndIsAbortedKeepingWhatItWrote(); }},
        {"Step6_GermanIsChosenAndTheProgramQuits", [this] { GermanIsChosenAndTheProgramQuits(); }},
    });
}

}  // namespace
}  // namespace acceptance
