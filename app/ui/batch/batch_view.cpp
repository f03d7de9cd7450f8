/*
 * The batch window's three parts and how they meet: BatchView is the document view of a BatchDoc,
 * BatchPanel lays out the buttons and the list, and BatchListCtrl shows one row per entry, keeping
 * that entry's ImageDoc pointer as the row's data so that rows and documents are matched by
 * pointer. Buttons and menu items both reach BatchPanel::RunCommand, which looks the command up in
 * the shared command table and calls back into the panel, which then calls the view or the host.
 * The list's selection is handed to m_selection, which applies it to the batch. The folder last
 * chosen for Add Folder is read from the settings once and written back after each choice.
 */
#include "app/ui/batch/batch_view.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/batch/batch_row_texts.h"
#include "app/core/batch/folder_scan.h"
#include "app/core/batch/image_additions.h"
#include "app/core/prompt/image_file_dialogs.h"
#include "app/core/prompt/message_boxes.h"
#include "app/core/prompt/prompt.h"
#include "app/ui/application/orvale_app.h"
#include "app/ui/batch/batch_host.h"
#include "app/ui/widgets/dialog_utilities.h"
#include "documents/batch_doc.h"
#include "documents/view_update_hint.h"
#include "engine/resize_method.h"
#include "foundation/i18n/translate.h"
#include "foundation/settings/settings_store.h"

namespace {

// Must match the five labels the list's constructor appends, since FitColumns reads this many
// headers and sets this many widths.
constexpr int kColumnCount = 5;
// Room beside a column header's text: the header button's border and padding on both sides.
constexpr int kHeaderMargins = 20;
constexpr char kAddFolderKey[] = "BatchAddDirLocation";
// Milliseconds between progress updates. The progress window appears only once the first interval
// has passed.
constexpr long kProgressIntervalMs = 40;

// The settings are read on the first call only. Later calls return the same static string, which
// AddFolder updates and writes back. Without a settings store it starts empty.
wxString& LastAddFolder() {
    static wxString folder;
    static bool read = false;
    if (!read) {
        read = true;
        if (const SettingsStore* store = wxGetApp().GetSettingsStore())
            store->ReadStringByKey(kAddFolderKey, folder);
    }
    return folder;
}

// The progress window of a folder's addition with Cancel. It appears only when the work takes longer than
// one interval, and from then on gives the event loop a turn at least once an interval.
class ScanProgressWindow {
public:
    explicit ScanProgressWindow(wxWindow* parent) : m_parent(parent) {}
    // Once cancelled, this keeps returning false. Before an interval has passed it returns at
    // once, without touching the dialog. After that it restarts the clock, creates the dialog on
    // the first such call and pulses it. For example, calls at 10 and 30 ms return true and show
    // nothing; at 45 ms the dialog appears. A Pulse that returns false (Cancel) sets m_cancelled
    // for good.
    bool KeepGoing() {
        if (m_cancelled || m_clock.Time() < kProgressIntervalMs)
            return !m_cancelled;
        m_clock.Start();
        if (!m_dialog) {
            m_dialog = std::make_unique<wxProgressDialog>(GetApplicationName(),
                                                          Translate("Scanning selected folder for images..."), 100,
                                                          m_parent, wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE);
            UseOwnButtonLabels(m_dialog.get());
        }
        m_cancelled = !m_dialog->Pulse();
        return !m_cancelled;
    }

private:
    wxWindow* m_parent;
    std::unique_ptr<wxProgressDialog> m_dialog;
    wxStopWatch m_clock;
    // The busy cursor lasts as long as this object, so it covers both the scan and the addition in
    // AddFolder's inner block.
    const wxBusyCursor m_busy;
    bool m_cancelled = false;
};

}  // namespace

// ---- BatchListCtrl ------------------------------------------------------------------------------------------

BatchListCtrl::BatchListCtrl(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, 80), wxLC_REPORT | wxBORDER_SUNKEN, wxDefaultValidator,
                 "listCtrl") {
    for (const char* label : {"Filename", "Input size", "Resize information", "Resize method", "Output size"})
        AppendColumn(Translate(label));
    Bind(wxEVT_LIST_COL_END_DRAG, &BatchListCtrl::OnColumnResized, this);
    Bind(wxEVT_LEFT_DOWN, &BatchListCtrl::OnLeftDown, this);
}

// A plain click on a row deselects every other selected row. A Ctrl or Shift click keeps an
// extended selection. A click below the last row (HitTest gives -1) changes nothing.
void BatchListCtrl::OnLeftDown(wxMouseEvent& event) {
    // The list selects the clicked row itself, after this.
    event.Skip();
    if (event.ControlDown() || event.ShiftDown())
        return;
    // The list hands on its rows' clicks with the point as its hit test takes it.
    int flags = 0;
    const long clicked = HitTest(event.GetPosition(), flags);
    if (clicked < 0)
        return;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        if (row != clicked)
            SetItemState(row, 0, wxLIST_STATE_SELECTED);
    }
}

// The row goes at the end. A failed insert gives a negative row and nothing more is done. The
// document must outlive its row, because only its address is stored.
void BatchListCtrl::AddItem(ImageDoc& doc, bool select) {
    const long row = InsertItem(GetItemCount(), wxString());
    if (row < 0)
        return;
    SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(&doc));
    if (select)
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    FillRow(row);
}

ImageDoc* BatchListCtrl::GetDocument(long row) const { return reinterpret_cast<ImageDoc*>(GetItemData(row)); }

// This is a linear search by pointer. The -1 for a document with no row is what RemoveSelected and
// OnUpdate test for.
long BatchListCtrl::FindRow(const ImageDoc* doc) const {
    for (long row = 0; row < GetItemCount(); ++row) {
        if (GetDocument(row) == doc)
            return row;
    }
    return -1;
}

// The row must hold a document, because it is dereferenced here without a check.
void BatchListCtrl::FillRow(long row) {
    const ImageDoc& doc = *GetDocument(row);
    FitFileName(row, GetColumnWidth(0));
    SetItem(row, 1, GetInputSizeText(doc));
    SetItem(row, 2, GetResizeInfoText(doc));
    SetItem(row, 3, GetMethodText(doc));
    SetItem(row, 4, GetOutputSizeText(doc));
}

// Column 0 shows the path shortened to the given width, so after a column drag each row is fitted
// again.
void BatchListCtrl::FitFileName(long row, int columnWidth) {
    SetItem(row, 0,
            ShortenPath(wxFileName(GetDocument(row)->GetFilename()), this, wxString(), FileNameFitWidth(columnWidth)));
}

void BatchListCtrl::FitFileNames() {
    const int width = GetColumnWidth(0);
    for (long row = 0; row < GetItemCount(); ++row)
        FitFileName(row, width);
}

// Each header needs its text's width plus the DIP-scaled margin. StartingColumnWidths shares the
// client width out from these minimums. This has to run after the list has been sized, as the
// panel's constructor does after SetSizerAndFit.
void BatchListCtrl::FitColumns() {
    std::vector<int> headerWidths;
    for (int column = 0; column < kColumnCount; ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        GetColumn(column, header);
        headerWidths.push_back(GetTextExtent(header.GetText()).x + FromDIP(kHeaderMargins));
    }
    const std::vector<int> widths = StartingColumnWidths(GetClientSize().x, headerWidths);
    for (int column = 0; column < kColumnCount; ++column)
        SetColumnWidth(column, widths[static_cast<size_t>(column)]);
}

void BatchListCtrl::OnColumnResized(wxListEvent& event) {
    event.Skip();
    // The new width is known once the drag has been applied.
    CallAfter([this] { FitFileNames(); });
}

// ---- BatchPanel -------------------------------------------------------------------------------------------

BatchPanel::BatchPanel(wxWindow* parent, BatchView& view, BatchHost& host)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE),
      m_view(view),
      m_host(host),
      m_selection(BatchSelectionHost{
          [this] { return IsShown(); },
          [this] {
              // The documents of the list's selected rows, in row order, taken from the list's own
              // selection state rather than the batch's.
              std::vector<ImageDoc*> docs;
              for (long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
                   row = m_list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
                  docs.push_back(m_list->GetDocument(row));
              return docs;
          },
          [this] { m_view.SelectNone(); },
          [this] { m_host.StopPreview(); },
          [this] { ShowSelection(); },
      }) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, Translate("Batch"));
    wxWindow* inBox = box->GetStaticBox();

    auto* left = new wxBoxSizer(wxVERTICAL);
    m_addImages = new wxButton(inBox, wxID_ANY, Translate("Add Images..."));
    left->Add(m_addImages, 0, wxEXPAND);
    auto* folderBox = new wxStaticBoxSizer(wxVERTICAL, inBox, " ");
    m_addFolder = new wxButton(folderBox->GetStaticBox(), wxID_ANY, Translate("Add Folder..."));
    m_subfolders = new wxCheckBox(folderBox->GetStaticBox(), wxID_ANY, Translate("Include subfolders"));
    folderBox->Add(m_addFolder, 0, wxEXPAND);
    folderBox->AddSpacer(2);
    folderBox->Add(m_subfolders, 0, wxEXPAND | wxTOP, 5);
    left->Add(folderBox, 0, wxEXPAND);

    m_list = new BatchListCtrl(inBox);

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_selectAll = new wxButton(inBox, wxID_ANY, Translate("Select All"));
    m_selectNone = new wxButton(inBox, wxID_ANY, Translate("Select None"));
    m_removeSelected = new wxButton(inBox, wxID_ANY, Translate("Remove Selected"));
    m_run = new wxButton(inBox, wxID_ANY, Translate("Run..."));
    m_run->SetToolTip(Translate("Start processing the batch"));
    right->Add(m_selectAll, 0, wxEXPAND);
    right->AddSpacer(2);
    right->Add(m_selectNone, 0, wxEXPAND);
    right->AddSpacer(2);
    right->Add(m_removeSelected, 0, wxEXPAND);
    right->AddStretchSpacer(1);
    right->Add(new wxStaticLine(inBox), 0, wxEXPAND | wxBOTTOM, 2);
    right->Add(m_run, 0, wxEXPAND);

    box->Add(left, 0, wxEXPAND | wxTOP | wxBOTTOM, 1);
    box->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 2);
    box->Add(right, 0, wxEXPAND | wxTOP | wxBOTTOM, 1);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 1, wxEXPAND | wxALL, 4);
    SetSizerAndFit(top);
    // The fitted size plus 8 pixels of height becomes the least size the panel may shrink to.
    SetMinSize(GetSize() + wxSize(0, 8));
    m_list->FitColumns();

    // Each selection change is only passed to m_selection here. OnUpdateUI asks it to apply when
    // dirty, and OnSelectionChanged applies it at once.
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        m_selection.ItemSelected();
        event.Skip();
    });
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { m_selection.ItemDeselected(); });
    Bind(wxEVT_UPDATE_UI, &BatchPanel::OnUpdateUI, this);
    Bind(wxEVT_BUTTON, &BatchPanel::OnButton, this);
    Bind(wxEVT_MENU, &BatchPanel::OnMenuCommand, this);
    UpdateButtons();
}

bool BatchPanel::IsIncludeSubfolders() const { return m_subfolders->GetValue(); }

void BatchPanel::OnUpdateUI(wxUpdateUIEvent& event) {
    event.Skip();
    m_selection.ApplyIfDirty(m_view.GetBatch());
}

void BatchPanel::OnSelectionChanged() { m_selection.Apply(m_view.GetBatch()); }

// The hint goes to every view of the batch except this one (the sender), and then the title and
// buttons are brought up to date.
void BatchPanel::ShowSelection() {
    if (BatchDoc* batch = m_view.GetBatch()) {
        ViewUpdateHint hint(kHintEverything, 0);
        batch->UpdateAllViews(&m_view, &hint);
    }
    m_host.UpdateTitle();
    UpdateButtons();
}

void BatchPanel::UpdateButtons() {
    const BatchButtonStates states = BatchPanelButtonStates(BatchStateOf(m_view.GetBatch()));
    m_selectAll->Enable(states.selectAll);
    m_run->Enable(states.run);
    m_selectNone->Enable(states.selectNone);
    m_removeSelected->Enable(states.removeSelected);
}

// The item is a command's offset in the table, the same for a button and for a menu id less its
// base. Without a batch, or for an id the table does not know, nothing runs. After any command the
// host's menus and tools follow the batch.
void BatchPanel::RunCommand(int item) {
    BatchDoc* batch = m_view.GetBatch();
    const BatchCommandRow* row = FindBatchCommand(item);
    if (!batch || !row)
        return;
    row->Run(*this, BatchStateOf(batch));
    m_host.UpdateCommandStates();
}

// Button events from every child bubble up here. The event object is compared with each button, so
// a button not in the table runs nothing.
void BatchPanel::OnButton(wxCommandEvent& event) {
    const wxObject* button = event.GetEventObject();
    const std::pair<const wxButton*, BatchMenuItem> items[] = {
        {m_addImages, kBatchMenuAddImages},           {m_addFolder, kBatchMenuAddFolder},
        {m_selectAll, kBatchMenuSelectAll},           {m_selectNone, kBatchMenuSelectNone},
        {m_removeSelected, kBatchMenuRemoveSelected}, {m_run, kBatchMenuRun},
    };
    for (const auto& [shown, item] : items) {
        if (button == shown)
            RunCommand(item);
    }
}

// Item ids are the base plus each row's id. For example, base 5000 and row 3 give id 5003, and
// OnMenuCommand subtracts 5000 to get back to 3. With wxID_ANY, the New item takes an automatic id
// that then becomes the base for the rows after it. Each call makes a new menu in m_menu.
wxMenu* BatchPanel::BuildBatchMenu(int baseId) {
    m_menu = new wxMenu();
    m_baseId = baseId;
    for (const BatchCommandRow& row : BatchMenuRows()) {
        if (row.kind == MenuItemKind::kSeparator) {
            m_menu->AppendSeparator();
            continue;
        }
        const wxString label = Translate(row.label) + (row.accelerator ? row.accelerator : "");
        // An automatic base id is known once the first item has one.
        const bool automatic = row.id == kBatchMenuNew && baseId == wxID_ANY;
        wxMenuItem* item = m_menu->Append(automatic ? wxID_ANY : m_baseId + row.id, label);
        if (row.id == kBatchMenuNew)
            m_baseId = item->GetId();
    }
    return m_menu;
}

void BatchPanel::OnMenuCommand(wxCommandEvent& event) { RunCommand(event.GetId() - m_baseId); }

void BatchPanel::NewBatch() { m_host.NewBatch(); }

void BatchPanel::OpenBatch() { m_host.OpenBatchDialog(); }

// There is no null check: RunCommand has already returned when there is no batch. The same holds
// for SaveBatchAs and AddPendingImage.
void BatchPanel::SaveBatch() { m_view.GetBatch()->Save(); }

void BatchPanel::SaveBatchAs() { m_view.GetBatch()->SaveAs(); }

void BatchPanel::CloseBatch() { m_host.CloseBatch(); }

void BatchPanel::AddImages() { m_view.AddImages(); }

void BatchPanel::AddFolder() { m_view.AddFolder(); }

void BatchPanel::AddPendingImage() { m_view.GetBatch()->AddPendingImage(); }

void BatchPanel::SelectAll() { m_view.SetAllSelected(true); }

void BatchPanel::SelectNone() { m_view.SelectNone(); }

void BatchPanel::RemoveSelected() { m_view.RemoveSelected(); }

void BatchPanel::RunBatch() { m_host.StartBatch(); }

// ---- BatchView --------------------------------------------------------------------------------------------

BatchView::BatchView(wxWindow* parent, BatchHost& host)
    : m_parent(parent), m_host(host), m_panel(new BatchPanel(parent, *this, host)) {}

// Null when the view has no document, or when its document is not a BatchDoc.
BatchDoc* BatchView::GetBatch() const { return dynamic_cast<BatchDoc*>(GetDocument()); }

// -1 returns the menu already built, without building it again.
wxMenu* BatchView::CreateBatchMenu(int baseId) {
    if (baseId != -1)
        m_panel->BuildBatchMenu(baseId);
    return m_panel->GetBatchMenu();
}

void BatchView::AddImages() {
    wxArrayString chosen;
    if (!ChooseImageFiles(nullptr, chosen))
        return;
    AddFiles(std::vector<wxString>(chosen.begin(), chosen.end()));
}

// A cancelled or empty choice leaves the remembered folder alone. Otherwise the folder is
// remembered even if the scan is then cancelled. One progress window spans both the scan and the
// addition, so a single Cancel stops either one, and a cancelled scan adds nothing. The paths the
// scan skipped go on as notFiles. The inner block closes the window and the busy cursor before the
// settings are written.
void BatchView::AddFolder() {
    wxString& last = LastAddFolder();
    const bool recursive = m_panel->IsIncludeSubfolders();
    wxString folder;
    if (!GetPrompt().ChooseFolder({Translate("Select a folder"), last, nullptr}, folder) || folder.empty())
        return;
    last = folder;
    {
        ScanProgressWindow progress(m_parent);
        const FolderScan scan = ScanFolder(folder, recursive, [&progress] { return progress.KeepGoing(); });
        if (!scan.cancelled)
            AddFilesWithProgress(scan.files, scan.skipped,
                                 [&progress](const wxString&) { return progress.KeepGoing(); });
    }
    if (SettingsStore* store = wxGetApp().GetSettingsStore())
        store->WriteStringByKey(kAddFolderKey, last);
}

// No skipped paths and no progress callback, so the addition cannot be cancelled.
void BatchView::AddFiles(const std::vector<wxString>& paths) { AddFilesWithProgress(paths, {}, {}); }

// Nothing is added without a batch, or when the host gives no method. Every call takes a fresh
// copy of the method panel's method, which is lent to AddFilesToBatch for this addition. The
// callback lets the addition select the rows it adds.
void BatchView::AddFilesWithProgress(const std::vector<wxString>& paths, const std::vector<wxString>& notFiles,
                                     const AdditionProgress& keepGoing) {
    BatchDoc* batch = GetBatch();
    if (!batch)
        return;
    const std::unique_ptr<ResizeMethod> method = m_host.GetCurrentMethod();
    if (!method)
        return;
    AddFilesToBatch(
        *batch, paths, notFiles, *method, m_parent ? wxGetTopLevelParent(m_parent) : nullptr,
        [this](int row, bool selected) { SetItemSelected(row, selected); }, keepGoing);
}

// The preview stops before anything else. Only a selection of more than one entry asks for
// confirmation. Freeze and Thaw hold back repainting while the rows go. Afterwards the batch
// selection is emptied and the panel applies the list's state again.
void BatchView::RemoveSelected() {
    BatchDoc* batch = GetBatch();
    if (!batch)
        return;
    m_host.StopPreview();
    if (batch->GetSelectionCount() > 1 &&
        !AskYesNo(Translate("Are you sure you want to remove the selected items from the batch?")))
        return;
    const std::vector<ImageDoc*> selected = batch->GetSelection();
    BatchListCtrl* list = m_panel->GetList();
    list->Freeze();
    bool removed = false;
    for (ImageDoc* doc : selected) {
        const long row = list->FindRow(doc);
        if (row >= 0)
            list->DeleteItem(row);
        // The removal is evaluated first, so that every selected document is removed even after
        // one has already succeeded.
        removed = RemoveDocument(doc) || removed;
    }
    list->Thaw();
    batch->SetSelection({});
    // An image open beside the batch is selected but no entry: removing it changes nothing.
    if (removed)
        batch->Modify(true);
    UpdateSelection();
}

// Returns false when there is no batch or the document is not one of its entries. Only a removed
// entry loses its loaded image.
bool BatchView::RemoveDocument(ImageDoc* doc) {
    BatchDoc* batch = GetBatch();
    if (!batch || !batch->RemoveEntry(doc))
        return false;
    // It stays with the document manager until the program ends: its pixels need not.
    doc->InvalidateLoadedImage();
    return true;
}

void BatchView::AddListItem(ImageDoc& doc, bool select) { m_panel->GetList()->AddItem(doc, select); }

// The selection is applied again so that it matches the now empty list.
void BatchView::ClearList() {
    m_panel->GetList()->DeleteAllItems();
    m_panel->OnSelectionChanged();
}

// Returns false only when selecting all and the pending image is not confirmed. Having no batch
// counts as done.
bool BatchView::SetAllSelected(bool select) {
    BatchDoc* batch = GetBatch();
    if (!batch)
        return true;
    if (select && !batch->ConfirmPendingImage())
        return false;
    BatchListCtrl* list = m_panel->GetList();
    list->Freeze();
    for (long row = 0; row < list->GetItemCount(); ++row)
        list->SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    list->Thaw();
    return true;
}

void BatchView::SetItemSelected(int row, bool select) {
    m_panel->GetList()->SetItemState(row, select ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

// 0 without a batch, even if the list still holds rows.
int BatchView::GetRowCount() const { return GetBatch() ? m_panel->GetList()->GetItemCount() : 0; }

void BatchView::FitColumns() { m_panel->GetList()->FitColumns(); }

void BatchView::UpdateSelection() { m_panel->OnSelectionChanged(); }

// A new document brings its own selection, so the panel's selection is applied to it at once.
void BatchView::SetDocument(wxDocument* doc) {
    wxView::SetDocument(doc);
    UpdateSelection();
}

// Only a ViewUpdateHint in batch mode is handled. Each changed row updates the columns its flags
// name, and the output size column is updated every time. A -1 from RowsChangedBy (a document with
// no row) is skipped.
void BatchView::OnUpdate(wxView*, wxObject* hint) {
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    const BatchDoc* batch = GetBatch();
    if (!update || !batch || !batch->IsBatchMode())
        return;
    BatchListCtrl* list = m_panel->GetList();
    for (long row : RowsChangedBy(*update)) {
        if (row < 0)
            continue;
        const ImageDoc& doc = *list->GetDocument(row);
        if (update->type & kHintEditState)
            list->SetItem(row, 1, GetInputSizeText(doc));
        if (update->type & kHintOutputSize)
            list->SetItem(row, 2, GetResizeInfoText(doc));
        if (update->type & kHintMethod)
            list->SetItem(row, 3, GetMethodText(doc));
        list->SetItem(row, 4, GetOutputSizeText(doc));
    }
}

// Called only from OnUpdate, which has already checked the batch for null. For kHintInputReloaded
// the hint's value carries the document's address, and that gives at most one row.
std::vector<long> BatchView::RowsChangedBy(const ViewUpdateHint& update) const {
    BatchListCtrl* list = m_panel->GetList();
    // An entry read again after a run follows its file, selected or not.
    if (update.type & kHintInputReloaded)
        return {list->FindRow(reinterpret_cast<const ImageDoc*>(update.value))};
    // Other changes are the selection's edits; an image open beside the batch is the selection then.
    const BatchDoc* batch = GetBatch();
    if (batch->GetSelectionCount() == 0 || batch->GetPendingImage())
        return {};
    std::vector<long> rows;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

// Only the title shows whether the batch is modified.
void BatchView::ModifiedChanged(bool) { m_host.UpdateTitle(); }

void BatchView::PendingImageAdded() { m_panel->ShowSelection(); }

// The saved path joins the host's recent batches, and the title then shows the new name.
void BatchView::Saved(const wxString& path) {
    m_host.AddRecentBatch(path);
    m_host.UpdateTitle();
}
