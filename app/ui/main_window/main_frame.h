// The program's one main window: menus, tool bar, status bar with the preview's gauge, and the splitter with
// the main panel (the views of the current document) above the batch panel.
#pragma once

#include <memory>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "documents/preview_display.h"

class AppToolBar;
class BatchDoc;
class ResizeMethod;
class MainPanel;
class MainSplitterWindow;
class OutputSizeView;
class StatusBar;
class BatchView;
class FrameView;
class BatchNavigatorView;
class MethodView;
class OriginalInfoView;
class wxMenu;

class MainFrame : public wxFrame, public PreviewProgressGauge {
public:
    MainFrame();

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
    // Writes the window's settings; true when the user cancelled the close.
    bool SaveSettings(bool mayVeto);

    void ShowBatchPanel(bool show);
    void Relayout();
    void RecreateToolBar(bool show, long styleFlags);
    // The navigator's preview job shows its progress in the status bar.
    void ShowProgress() override;
    void SetProgress(double fraction) override;
    void HideProgress() override;

    // The views, for the application.
    void SetViewsDocument(BatchDoc* batch);
    BatchView* GetBatchView() const { return m_batchView; }
    BatchNavigatorView* GetNavigator() const { return m_navigator; }
    std::unique_ptr<ResizeMethod> GetSelectedMethod() const;
    void StopPreview();

    // Set by the main panel as it makes them.
    void SetPanelViews(BatchNavigatorView* navigator, OriginalInfoView* original, OutputSizeView* outputSize,
                       MethodView* method);

private:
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
    void UpdateEditMenu();

    void OnOpen(wxCommandEvent& event);
    void OnResizeAndSave(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void DestroyViews();

    BatchNavigatorView* m_navigator = nullptr;
    OriginalInfoView* m_originalView = nullptr;
    OutputSizeView* m_outputSizeView = nullptr;
    MethodView* m_methodView = nullptr;
    BatchView* m_batchView = nullptr;
    FrameView* m_frameView = nullptr;
    int m_minWidth = 0;
    int m_minHeight = 0;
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
