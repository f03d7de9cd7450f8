// The batch window: the list of the current batch's entries with the buttons that add, select, remove and
// run them (BatchPanel with its BatchListCtrl), and the view (BatchView) through which the batch and
// the panel meet. The view is the batch's BatchListener and builds the Batch menu.
#pragma once

#include <vector>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include "app/core/batch/batch_menu_states.h"
#include "app/core/batch/batch_selection.h"
#include "app/core/batch/image_additions.h"
#include "documents/batch_prompt.h"

class BatchDoc;
class BatchHost;
class ImageDoc;
class BatchView;
class ViewUpdateHint;
class wxButton;
class wxCheckBox;
class wxMenu;

class BatchListCtrl : public wxListCtrl {
public:
    explicit BatchListCtrl(wxWindow* parent);

    void AddItem(ImageDoc& doc, bool select);
    void FillRow(long row);
    void FitFileName(long row, int columnWidth);
    void FitFileNames();
    void FitColumns();
    ImageDoc* GetDocument(long row) const;
    long FindRow(const ImageDoc* doc) const;

private:
    void OnColumnResized(wxListEvent& event);
    // A plain click selects the clicked row alone: the toolkit's own list keeps a row the program had
    // selected when another is clicked.
    void OnLeftDown(wxMouseEvent& event);
};

class BatchPanel : public wxPanel, private BatchCommandHandler {
public:
    BatchPanel(wxWindow* parent, BatchView& view, BatchHost& host);

    BatchListCtrl* GetList() const { return m_list; }
    wxMenu* BuildBatchMenu(int baseId);
    wxMenu* GetBatchMenu() const { return m_menu; }
    int GetBaseId() const { return m_baseId; }
    // Applies the list's selection at once.
    void OnSelectionChanged();
    // The batch's selection is new: the other views, the title and the buttons follow it.
    void ShowSelection();
    // Enables the buttons by the rules of their menu items.
    void UpdateButtons();
    bool IsIncludeSubfolders() const;

private:
    // Runs an item of the Batch menu, which its button shares, when its rule allows; then the commands follow.
    void RunCommand(int item);
    void OnButton(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    // BatchCommandHandler
    void NewBatch() override;
    void OpenBatch() override;
    void SaveBatch() override;
    void SaveBatchAs() override;
    void CloseBatch() override;
    void AddImages() override;
    void AddFolder() override;
    void AddPendingImage() override;
    void SelectAll() override;
    void SelectNone() override;
    void RemoveSelected() override;
    void RunBatch() override;

    wxButton* m_addImages;
    wxButton* m_addFolder;
    wxCheckBox* m_subfolders;
    BatchListCtrl* m_list;
    wxButton* m_selectAll;
    wxButton* m_selectNone;
    wxButton* m_removeSelected;
    wxButton* m_run;
    wxMenu* m_menu = nullptr;
    int m_baseId = -1;
    BatchView& m_view;
    BatchHost& m_host;
    BatchSelection m_selection;
};

class BatchView : public wxView, public BatchListener {
public:
    BatchView(wxWindow* parent, BatchHost& host);

    BatchPanel* GetPanel() const { return m_panel; }
    BatchDoc* GetBatch() const;
    wxMenu* CreateBatchMenu(int baseId);

    void AddImages();
    void AddFolder();
    void AddFiles(const std::vector<wxString>& paths);
    void RemoveSelected();
    // Whether the document was an entry.
    bool RemoveDocument(ImageDoc* doc);

    void AddListItem(ImageDoc& doc, bool select);
    void ClearList();
    bool SetAllSelected(bool select);
    bool SelectNone() { return SetAllSelected(false); }
    void SetItemSelected(int row, bool select);
    int GetRowCount() const;
    void FitColumns();
    void UpdateSelection();

    void OnDraw(wxDC*) override {}
    void SetDocument(wxDocument* doc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // BatchListener
    void AddListItem(ImageDoc& doc) override { AddListItem(doc, false); }
    void ModifiedChanged(bool modified) override;
    void PendingImageAdded() override;
    void Saved(const wxString& path) override;

private:
    // The rows whose entries the update changed.
    std::vector<long> RowsChangedBy(const ViewUpdateHint& update) const;
    // notFiles: entries that are no regular file, refused without being opened.
    void AddFilesWithProgress(const std::vector<wxString>& paths, const std::vector<wxString>& notFiles,
                              const AdditionProgress& keepGoing);

    wxWindow* m_parent;
    BatchHost& m_host;
    BatchPanel* m_panel;
};
