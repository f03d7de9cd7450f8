#pragma once

#include <memory>
#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/filename.h>

#include "app/core/application/startup_plan.h"
#include "app/core/prompt/prompt_adapters.h"
#include "app/core/size/chosen_units.h"
#include "app/ui/batch/batch_host.h"
#include "documents/size_presets.h"
#include "engine/resize_method.h"
#include "foundation/settings/settings_store.h"
#include "foundation/units/measure_unit.h"

class BatchDoc;
class FileSystem;
class ImageDoc;
class MainFrame;
class DocManager;
class Prompt;
class wxCommandProcessor;
class wxFileHistory;
class wxFrame;
class wxMenu;

// The application object: owns the current batch, the recent files, the settings, the units the user chose
// and the start-up.
class OrvaleApp : public wxApp, public ChosenUnits, public BatchHost {
public:
    OrvaleApp();
    ~OrvaleApp() override;

    // PrepareStart, then the program's start: its formats and methods, the main window and the commands that
    // follow it. The toolkit's own OnInit is not called: its parser would refuse the program's arguments.
    bool OnInit() override;
    // The process's arguments as bytes, kept by main before the toolkit decodes them: it drops one its locale
    // cannot decode, which start-up then could not name. Without them start-up reads the toolkit's.
    static void KeepProgramArguments(int argc, const char* const* argv);
    // Chooses the program's language (from the settings, else the session's) and sets the C library's locale for
    // it: its messages in that language, its characters UTF-8. Called before the toolkit starts, and so before
    // any thread: setlocale and setenv race every other thread's use of them.
    static void ChooseLanguage();
    // An event handler that ran out of memory (std::bad_alloc) is told as the out-of-memory message for the
    // selected image, and the program goes on; any other exception ends it, as the toolkit's default does.
    bool OnExceptionInMainLoop() override;

    // ---- Product ---------------------------------------------------------------------------------------
    wxString GetProductName() const { return GetAppName(); }
    wxString GetVersion() const;
    // The version without a trailing ".0".
    wxString GetVersionText() const;
    // The product's name and, unless "--noversion" was given, its version.
    wxString GetTitle() const;
    SettingsStore* GetSettingsStore() const { return m_settingsStore.get(); }

    // ---- Units -----------------------------------------------------------------------------------------
    MeasureUnit GetOriginalPrintUnit() const { return m_originalPrintUnit; }
    void SetOriginalPrintUnit(MeasureUnit unit) override { m_originalPrintUnit = unit; }
    MeasureUnit GetOriginalDensityUnit() const { return m_originalDensityUnit; }
    void SetOriginalDensityUnit(MeasureUnit unit) override { m_originalDensityUnit = unit; }
    MeasureUnit GetPixelUnit() const { return m_pixelUnit; }
    void SetPixelUnit(MeasureUnit unit) override { m_pixelUnit = unit; }
    MeasureUnit GetPrintUnit() const { return m_printUnit; }
    void SetPrintUnit(MeasureUnit unit) override { m_printUnit = unit; }
    MeasureUnit GetDensityUnit() const { return m_densityUnit; }
    void SetDensityUnit(MeasureUnit unit) override { m_densityUnit = unit; }

    // ---- Tool bar --------------------------------------------------------------------------------------
    // Appends the check item "Toolbar" to the View menu and returns the style flags of the stored mode; the
    // item's toggle stores the new mode and applies it.
    long BuildToolbarMenu(wxMenu& viewMenu);
    // Remakes the main window's tool bar with the style flags of ToolbarStyleFlags (0: none).
    virtual void SetToolbarMode(long styleFlags);

    // ---- Batches -----------------------------------------------------------------------------------
    BatchDoc* GetCurrentBatch() const { return m_currentBatch.get(); }
    // Installs a batch (null: a new implicit one-image batch); unless forced, a close that the user
    // cancels keeps the current one.
    void SetCurrentBatch(std::unique_ptr<BatchDoc> batch, bool force);
    bool IsBatchMode() const { return m_batchMode; }
    void NewBatch() override;
    void OpenBatchDialog() override;
    bool OpenBatch(const wxString& path, bool ask);
    bool CloseBatch() override;
    void StartBatch() override;
    std::unique_ptr<BatchDoc> MakeBatch();

    // ---- Documents -----------------------------------------------------------------------------------
    std::uint32_t GetSelectionCount() const;
    ImageDoc* GetSelectedImageDoc() const;
    std::unique_ptr<ResizeMethod> GetCurrentMethod() override;
    ImageDoc* CreateImageDoc();
    // Saves the selected document's whole image, mirrored and turned as shown but uncropped and at its own
    // size, to a new temporary TIFF file ("ov" and a unique name) through the save dialog's for-print form,
    // the document itself left as it is; gives the file's path and the main window. False without exactly
    // one selected document, or when the save fails: the failure is reported and no file is left.
    virtual bool ExportToTempTiff(wxString& fileName, wxFrame*& frame);
    // Deletes the document manager and every document it still holds (the main window's close).
    void DeleteDocManager();
    const SizePresets& GetSizePresets() const { return m_sizePresets; }

    // ---- Main window -----------------------------------------------------------------------------------
    MainFrame* GetMainFrame() const { return m_mainFrame; }
    void UpdateTitle() override;
    void UpdateCommandStates() override;
    void StopPreview() override;
    // The image file dialogs, over the main window.
    bool OpenImageFile(wxString& path);
    bool SaveAsDialog(wxFileName& file, wxString& format);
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
    void AddRecentBatch(const wxString& path) override;

    // ---- Texts and the rest ----------------------------------------------------------------------------
    wxCommandProcessor* GetCommandProcessor();
    void CheckForUpdates();
    PromptBatchAdapter& GetBatchPrompt() { return m_batchPrompt; }

protected:
    // What every start does before the window: the log target, the system library check and "--noversion".
    void PrepareStart();

private:
    // Warns (and offers the download page) when the system library is older than minimum.
    void CheckSystemLibraryVersion(unsigned minimum);
    void RegisterFormatsAndMethods();
    void SetStartMode(StartMode mode);
    bool IsBatchCloseVetoed();
    void BindBatchToViews(BatchDoc* batch);
    void EnsureDocManager();
    wxString BuildTitle() const;
    void ShowCouldNotOpenFile(const wxFileName& file);
    // The command line's logo: the name, the version and the build date.
    wxString GetLogoText() const;
    void AddCommandLineOptions();
    void QueueCommand(int id, const wxString& text = wxString());
    // What start-up could not do (a settings file set aside, a given file that could not be opened) is told
    // once the window is shown, from the event loop.
    void QueueStartupNotices(const StartupPlan& plan);

    std::unique_ptr<Prompt> m_prompt;
    std::unique_ptr<SettingsStore> m_settingsStore;
    MeasureUnit m_originalPrintUnit = kUnitInch;
    MeasureUnit m_originalDensityUnit = kUnitDpi;
    MeasureUnit m_pixelUnit = kUnitPixels;
    MeasureUnit m_printUnit = kUnitInch;
    MeasureUnit m_densityUnit = kUnitDpi;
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
};

wxDECLARE_APP(OrvaleApp);
