// The pieces the main window is made of: the splitter that holds the main panel above the batch panel, the
// tool bar, the status bar with the preview's progress gauge, and the drop target that opens a dropped file.
#pragma once

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/generic/statusbr.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

class MainFrame;
class wxGauge;

// A double click on the sash never takes the batch panel away.
class MainSplitterWindow : public wxSplitterWindow {
public:
    explicit MainSplitterWindow(wxWindow* parent);
    void OnDoubleClickSash(int x, int y) override;
};

class AppToolBar : public wxToolBar {
public:
    // Labels under the pictures for the modes that show them (style flags above the pictures-only flag).
    AppToolBar(wxFrame* frame, long styleFlags);
    void AddTool(int id, const wxString& label, const wxBitmap& picture, const wxString& help,
                 wxItemKind kind = wxITEM_NORMAL);
    bool HasTools() const { return m_hasTools; }

private:
    bool m_hasTools = false;
};

// Two fields: the application's name, and the gauge of the navigator's preview, which starts where the
// preview area starts.
class StatusBar : public wxStatusBarGeneric {
public:
    explicit StatusBar(wxFrame* frame);

    wxGauge* GetGauge() const { return m_gauge; }
    // The horizontal position where the second field starts (the preview area's left edge); 0 leaves the
    // fields as they are.
    void SetGaugeStart(int x);

private:
    void OnSize(wxSizeEvent& event);
    void PlaceGauge();

    wxGauge* m_gauge;
    int m_gaugeStart = 0;
};

// Opens the first of the dropped files in the main window.
class FrameDropTarget : public wxFileDropTarget {
public:
    explicit FrameDropTarget(MainFrame* frame) : m_frame(frame) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    MainFrame* m_frame;
};
