// The program's one main window: menus, tool bar, status bar with the preview's gauge, and the splitter with
// the main panel (the views of the current document) above the batch panel.
#pragma once

#include <memory>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "app/core/main_window/main_commands.h"
#include "documents/preview_display.h"

// The window is shown at once at its size through wxGTK's own members (m_deferShow, m_decorSize), which are no
// part of the toolkit's interface: only for the 3.2 series, whose members they are. Another series may have
// changed or dropped them, and then shows the window as the toolkit does by itself.
#if defined(__WXGTK__) && wxCHECK_VERSION(3, 2, 0) && !wxCHECK_VERSION(3, 3, 0)
#define ORVALE_GTK32_SHOWN_AT_ONCE 1
#else
#define ORVALE_GTK32_SHOWN_AT_ONCE 0
#endif

class AppToolBar;
class BatchDoc;
class ResizeMethod;
class MainPanel;
class MainSplitterWindow;
class OutputSizeView;
class StatusBar;
class BatchView;
class FrameView;
class NavigatorView;
class MethodView;
class OriginalInfoView;
class wxMenu;

// What became of writing the window's settings as it closes.
enum class SaveSettingsResult {
    kSaved,
    kCancelled,  // the user kept the batch open: nothing was written and the window stays
};

class MainFrame : public wxFrame, public PreviewProgressGauge, private MainCommandHandler {
public:
    MainFrame();
    ~MainFrame() override;

    // Opens an image as the pending image of the current batch, or a batch file as the current batch.
    void OpenDocumentFile(const wxString& path);
    bool OpenImage(const wxFileName& file);
    // False when nothing was saved.
    bool ResizeAndSaveAs();
    bool SaveImageAs(const wxFileName& name, const wxString& format, bool forPrint);
    bool SaveImageAsGuarded(const wxFileName& name, const wxString& format, bool forPrint);
    wxFileName GetExampleImagePath() const;
    void OpenExampleImage();
    void SetFrameTitle(const wxString& title);
    void SetAutoPreview(bool on);
    bool IsAutoPreview() const;
    // Enables every menu item, tool and batch button by its command's rule for the state of the moment.
    void UpdateCommandStates();
    // Writes the window's settings and hides the window; when mayVeto, the open batch is closed first and the
    // user may cancel. A settings file that could not be written is told in a box over the window first.
    SaveSettingsResult SaveSettings(bool mayVeto);

    void ShowBatchPanel(bool show);
    void Relayout();
    void RecreateToolBar(bool show, long styleFlags);
    // The navigator's preview job shows its progress in the status bar.
    void ShowProgress() override;
    void SetProgress(double fraction) override;
    void HideProgress() override;

    // The views, for the application.
    void SetViewsDocument(BatchDoc* batch);
    BatchView* GetBatchView() const { return m_batchView.get(); }
    NavigatorView* GetNavigator() const { return m_navigator.get(); }
    std::unique_ptr<ResizeMethod> GetSelectedMethod() const;
    void StopPreview();

    // Handed over by the main panel as it makes them.
    void SetPanelViews(std::unique_ptr<NavigatorView> navigator, std::unique_ptr<OriginalInfoView> original,
                       std::unique_ptr<OutputSizeView> outputSize, std::unique_ptr<MethodView> method);

private:
    // The recent files, the output format, the units and the automatic preview.
    void WriteWindowSettings();
    void CreateMenus();
    wxMenu* CreateFileMenu();
    wxMenu* CreateEditMenu();
    void CreateViewMenu();
    wxMenu* CreateHelpMenu();
    void AddToolBarTools(long styleFlags);
    void SplitWithBatchPanel(int sashPosition);
    void HideBatchPanel();
    void ReadWindowSettings();
    void SetWindowSize();
#if ORVALE_GTK32_SHOWN_AT_ONCE
    void OnFrameExtentsKnown(wxSizeEvent& event);
#endif
    CommandContext GetCommandContext() const;

    // MainCommandHandler
    void OpenImageFile() override;
    void ResizeAndSave() override { ResizeAndSaveAs(); }
    void OpenExample() override;
    void Quit() override { Close(false); }
    void Undo() override;
    void Redo() override;
    void ChooseSelectionTool() override;
    void Crop() override;
    void FlipHorizontal() override;
    void FlipVertical() override;
    void RotateLeft() override;
    void RotateRight() override;
    void ResetImage() override;
    void Preview() override;
    void SwitchAutoPreview() override;
    void ShowHelpPages() override;
    void CheckForUpdates() override;
    void OpenSupport() override;
    void ShowAbout() override;

    void OnMenuCommand(wxCommandEvent& event);
    void RunWindowCommand(int id, const wxString& text);
    void OnMenuOpen(wxMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void DestroyViews();

    // The views of the current batch; DestroyViews lets them go as the window closes, before the documents.
    std::unique_ptr<NavigatorView> m_navigator;
    std::unique_ptr<OriginalInfoView> m_originalView;
    std::unique_ptr<OutputSizeView> m_outputSizeView;
    std::unique_ptr<MethodView> m_methodView;
    std::unique_ptr<BatchView> m_batchView;
    std::unique_ptr<FrameView> m_frameView;
    int m_minWidth = 0;
    int m_minHeight = 0;
    // The size the screen gave the window as it was made.
    wxSize m_placedSize;
    std::unique_ptr<wxTimer> m_timer;
    AppToolBar* m_toolBar = nullptr;
    MainPanel* m_mainPanel = nullptr;
    wxString m_outputFormat;
    MainSplitterWindow* m_splitter = nullptr;
    StatusBar* m_statusBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_optionsMenu = nullptr;
    wxMenu* m_viewMenu = nullptr;
    wxMenu* m_helpMenu = nullptr;
};
