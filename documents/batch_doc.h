// A batch: a list of image documents with the output settings of the whole batch, saved as a batch file
// of one job line per entry. The views of the main window are attached to the current batch, and its
// selection says which documents they edit.
//
// The documents are registered with the document manager, which made them and deletes those it still
// holds when it goes; the batch deletes a document itself only when it drops it (a failed load, a refused
// pending image, a replaced pending image).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <wx/docview.h>
#include <wx/filename.h>

#include "documents/image_doc.h"
#include "foundation/base/dyn_list.h"

class BatchListener;
class BatchPrompt;
class ResizeMethod;
class wxFileConfig;

// Which documents are selected; the list does not own them.
class DocSelection : public wxDocument {
public:
    DocSelection() = default;
    ~DocSelection() override = default;

    std::uint32_t GetSelectionCount() const;
    // The selected documents in the order they were given; empty when nothing is selected.
    virtual const std::vector<ImageDoc*>& GetSelection() const;

    ImageDoc* GetFirstSelected() const;
    ImageDoc* GetSelected(std::uint32_t index) const;
    // The selected document when exactly one is selected, else null.
    ImageDoc* GetSingleSelection() const;
    void SetSelection(std::vector<ImageDoc*> documents) { m_selection = std::move(documents); }

private:
    std::vector<ImageDoc*> m_selection;
};

class BatchDoc : public DocSelection {
public:
    // The listener (may be null) is told of new rows and of changes of the modified flag; the prompt asks
    // the user. Both are not owned and outlive the batch.
    BatchDoc(BatchListener* listener, BatchPrompt& prompt);
    // Lets go of the entries and the pending image without deleting them; documents the manager has
    // already deleted are not touched.
    ~BatchDoc() override;

    // While an image is pending, it alone is the selection.
    const std::vector<ImageDoc*>& GetSelection() const override;

    const DynList<ImageDoc>& GetEntries() const { return m_entries; }
    std::uint32_t GetEntryCount() const { return m_entries.Count(); }

    bool IsBatchMode() const { return m_batchMode; }
    void SetBatchMode(bool batchMode) { m_batchMode = batchMode; }
    const wxString& GetOutputFolder() const { return m_outputFolder; }
    void SetOutputFolder(const wxString& folder) { m_outputFolder = folder; }
    const wxString& GetOutputFormat() const { return m_outputFormat; }
    void SetOutputFormat(const wxString& format) { m_outputFormat = format; }
    bool GetCreateSubfolders() const { return m_createSubfolders; }
    void SetCreateSubfolders(bool create) { m_createSubfolders = create; }
    FileExistsAction GetFileExistsAction() const { return m_fileExistsAction; }
    void SetFileExistsAction(FileExistsAction action) { m_fileExistsAction = action; }

    // Nothing: the application deletes its batch, never the loss of the batch's last view (the toolkit's
    // default would ask about changes in a box of its own and delete the batch under its owner).
    void OnChangedViewList() override {}
    // Tells the listener when the flag changes.
    void Modify(bool modified) override;
    // Asks for a name ("ovb" added when it has none) and saves there.
    bool SaveAs() override;
    // Writes the batch to path, which becomes its name only when the file is written; tells the listener.
    bool OnSaveDocument(const wxString& path) override;
    // Writes the batch file beside the path and puts it in place in one step, so that a failed save
    // leaves the old file as it was.
    bool DoSaveDocument(const wxString& path) override;
    // Reads a batch file into this (new) batch; false, with a warning, when it cannot be read (also when it
    // nests groups deeper than any batch file) or is of a newer format. Entries whose line is bad or beyond
    // the job's bounds, whose input is missing or unreadable, and items the numbering does not reach are left
    // out; the missing inputs are logged, the rest listed in the opening results, and the batch is then
    // marked changed.
    bool LoadBatch(const wxString& path);

    static wxString GetBatchFileWildcard();
    // "mac", "win" or "unix".
    static wxString GetPathFormatName(wxPathFormat format);

    // A new entry for the image at path: 100 percent with the aspect kept, a copy of the method.
    bool AddImage(const wxString& path, const ResizeMethod& method);
    ImageDoc* GetPendingImage() const { return m_pendingImage; }
    // With deleteOld, the current pending image is deleted first.
    void SetPendingImage(ImageDoc* doc, bool deleteOld);
    // Opens the image file the user chose as the pending image in place of the old one, which is deleted;
    // setUp prepares the new document (size request, method) first. Its header and its pixels, decoded in
    // the type the views show, must both read: a file that fails either (or does not fit in memory) is
    // dropped with its reasons logged, and the batch and its pending image stay exactly as they were. Null
    // then.
    ImageDoc* OpenPendingImage(const wxString& path, const std::function<void(ImageDoc&)>& setUp);
    // The pending image becomes an entry; the views then show the batch's own selection.
    void AddPendingImage();
    // An entry is closed and leaves the batch (it stays with the document manager); false for a document
    // that is no entry.
    bool RemoveEntry(ImageDoc* doc);
    // In batch mode with a pending image, asks whether to add it; true when the user cancelled.
    bool AskAddPendingImage();
    bool ConfirmPendingImage() { return !AskAddPendingImage(); }
    // In batch mode with changes, asks whether to save them; whether the caller may go on.
    bool AskSaveChanges();

    // Every entry, then the pending image, whose input is the file at path reads it again.
    void ReloadChangedFile(const wxString& path);

private:
    void AppendEntry(ImageDoc& doc);
    // A document made for an entry and not kept.
    void DropDocument(ImageDoc* doc);
    // The entry of one "Cmd" line, or null (the document is then dropped). missing is set when the line
    // names a file that does not open, or, undecoded, one whose name is no UTF-8 (shown with "\ooo").
    ImageDoc* LoadEntry(const wxString& commandLine, wxPathFormat pathFormat, bool undecoded, bool& missing);
    void ReadSettings(wxFileConfig& config);
    void WriteBatch(wxFileConfig& config) const;
    // Lets go of a document: it no longer reaches this batch.
    void Release(ImageDoc* doc) const;

    bool m_batchMode = false;
    BatchListener* m_listener;
    BatchPrompt& m_prompt;
    ImageDoc* m_pendingImage = nullptr;
    wxString m_outputFolder;
    bool m_createSubfolders = false;
    wxString m_outputFormat;
    FileExistsAction m_fileExistsAction = kFileExistsSkip;
    DynList<ImageDoc> m_entries;
    mutable std::vector<ImageDoc*> m_pendingSelection;
};
