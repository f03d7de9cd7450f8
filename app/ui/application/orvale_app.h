#pragma once

#include <memory>
#include <wx/cmdline.h>

#include "app/core/application/startup_plan.h"
#include "app/core/prompt/prompt_adapters.h"
#include "app/ui/application/jn_app.h"
#include "app/ui/batch/batch_host.h"
#include "documents/size_presets.h"
#include "engine/resize_method.h"

class BatchDoc;
class FileSystem;
class ImageDoc;
class MainFrame;
class DocManager;
class wxCommandProcessor;
class wxFileHistory;
class wxFrame;
class wxMenu;

// The application object: owns the current batch, the recent files, the settings and the start-up.
class OrvaleApp : public JarnelImageApp, public BatchHost {
public:
    OrvaleApp();
    ~OrvaleApp() override;

    bool OnAppInit() override;
    int GetProductId() const override { return 2; }
    wxString GetVersion() const override { return "1.2.8"; }
    void SetToolbarMode(long styleFlags) override;

    // ---- Batches -----------------------------------------------------------------------------------
    BatchDoc* GetCurrentBatch() const { return m_currentBatch.get(); }
    // Installs a batch (null: a new implicit one-image batch); unless forced, a close that the user
    // cancels keeps the current one.
    void SetCurrentBatch(std::unique_ptr<BatchDoc> batch, bool force);
    bool IsBatchMode() const { return m_batchMode; }
    bool IsBatchCloseVetoed();
    void NewBatch() override;
    void OpenBatchDialog() override;
    bool OpenBatch(const wxString& path, bool ask);
    bool CloseBatch() override;
    void StartBatch() override;
    void SetStartMode(StartMode mode);
    void BindBatchToViews(BatchDoc* batch);
    std::unique_ptr<BatchDoc> MakeBatch();

    // ---- Documents -----------------------------------------------------------------------------------
    std::uint32_t GetSelectionCount() const;
    ImageDoc* GetSelectedImageDoc() const;
    std::uint8_t GetSourceKind() const { return 0; }
    std::unique_ptr<ResizeMethod> GetCurrentMethod() override;
    ImageDoc* CreateImageDoc();
    // Saves the selected document, as its size request makes it, to a new temporary TIFF file ("ov" and a
    // unique name) through the save dialog's for-print form, the document's output settings kept; gives the
    // file's path and the main window. False without exactly one selected document, or when the save fails:
    // the failure is reported and no file is left.
    virtual bool ExportToTempTiff(wxString& fileName, wxFrame*& frame);
    // Deletes the document manager and every document it still holds (the main window's close).
    void DeleteDocManager();
    const SizePresets& GetSizePresets() const { return m_sizePresets; }

    // ---- Main window -----------------------------------------------------------------------------------
    MainFrame* GetMainFrame() const { return m_mainFrame; }
    void UpdateTitle() override;
    wxString BuildTitle() const;
    void StopPreview() override;
    void ShowCouldNotOpenFile(const wxFileName& file);
    // The system's request to open a document. GTK has none: on Linux it arrives as the program's argument.
    void MacOpenFile(const wxString& path);

    // ---- Settings by key index -------------------------------------------------------------------------
    bool ReadStringSetting(std::uint32_t index, wxString& out, const wxString& def = wxString()) const;
    bool ReadBoolSetting(std::uint32_t index, bool def) const;
    void WriteStringSetting(std::uint32_t index, const wxString& value);
    void WriteBoolSetting(std::uint32_t index, bool value);

    // ---- Recent files ----------------------------------------------------------------------------------
    wxFileHistory& GetRecentImages();
    wxFileHistory& GetRecentBatches();
    void AddRecentImage(const wxString& path);

    // ---- Texts and the rest ----------------------------------------------------------------------------
    wxString GetCachedVersion() const;
    wxString GetLogoText() const;
    wxCommandProcessor* GetCommandProcessor();
    void CheckForUpdates();
    PromptBatchAdapter& GetBatchPrompt() { return m_batchPrompt; }

private:
    void RegisterFormatsAndMethods();
    void EnsureDocManager();
    void AddCommandLineOptions();
    void QueueCommand(int id, const wxString& text = wxString());
    // What start-up could not do (a settings file set aside, a given file that could not be opened) is told
    // once the window is shown, from the event loop.
    void QueueStartupNotices(const StartupPlan& plan);

    std::unique_ptr<DocManager> m_docManager;
    std::unique_ptr<wxCommandProcessor> m_commandProcessor;
    bool m_batchMode = false;
    std::unique_ptr<FileSystem, void (*)(FileSystem*)> m_fileSystem;
    MainFrame* m_mainFrame = nullptr;
    wxCmdLineParser m_commandLine;
    std::unique_ptr<wxFileHistory> m_recentImages;
    std::unique_ptr<wxFileHistory> m_recentBatches;
    std::unique_ptr<BatchDoc> m_currentBatch;
    SizePresets m_sizePresets;
    PromptBatchAdapter m_batchPrompt;
    mutable wxString m_cachedVersion;
};

wxDECLARE_APP(OrvaleApp);
