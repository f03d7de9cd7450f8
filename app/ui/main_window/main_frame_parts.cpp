#include "app/ui/main_window/main_frame_parts.h"

#include <algorithm>
#include <wx/gauge.h>

#include "app/core/main_window/toolbar_mode.h"
#include "app/core/widgets/gauge_range.h"
#include "app/ui/main_window/main_frame.h"

MainSplitterWindow::MainSplitterWindow(wxWindow* parent)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3DSASH, "splitter") {
    // The batch panel keeps its height and the panels above take every change of the window's size. A window
    // manager may give the window a tiny size on screen before its own: with the change taken below, the batch
    // panel, held at its minimum height, pushed the sash up to the top and left it there.
    SetSashGravity(1.0);
}

void MainSplitterWindow::OnDoubleClickSash(int, int) {}

AppToolBar::AppToolBar(wxFrame* frame, long styleFlags)
    : wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | (styleFlags > kToolbarPictures ? wxTB_TEXT : 0), "toolbar") {}

void AppToolBar::AddTool(int id, const wxString& label, const wxBitmap& picture, const wxString& help,
                         wxItemKind kind) {
    m_hasTools = true;
    wxToolBar::AddTool(id, label, picture, wxNullBitmap, kind, help);
}

StatusBar::StatusBar(wxFrame* frame) : wxStatusBarGeneric(frame, wxID_ANY) {
    SetFieldsCount(2);
    m_gauge = new wxGauge(this, wxID_ANY, kGaugeRange, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH,
                          wxDefaultValidator, "gauge");
    Bind(wxEVT_SIZE, &StatusBar::OnSize, this);
}

void StatusBar::SetGaugeStart(int x) {
    m_gaugeStart = x;
    PlaceGauge();
}

void StatusBar::OnSize(wxSizeEvent& event) {
    PlaceGauge();
    event.Skip();
}

void StatusBar::PlaceGauge() {
    if (!m_gauge)
        return;
    wxRect field;
    if (m_gaugeStart > 0) {
        int widths[2] = {m_gaugeStart, -1};
        SetStatusWidths(2, widths);
        // The bar sets the second field off by a border of its own: the first gives that much back.
        if (GetFieldRect(1, field) && field.x != m_gaugeStart) {
            widths[0] -= field.x - m_gaugeStart;
            SetStatusWidths(2, widths);
        }
    }
    if (!GetFieldRect(1, field))
        return;
    m_gauge->SetSize(field.x, field.y + 2, std::max(field.width - 20, 1), std::max(field.height - 4, 1));
}

bool FrameDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    if (!m_frame || files.empty())
        return false;
    m_frame->OpenDocumentFile(files[0]);
    return true;
}
