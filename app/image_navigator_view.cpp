/*
 * An image view on a document: a panel with a canvas, two scroll bars and an optional zoom choice,
 * an optional navigation window and, on request, a tool palette. Rendering results reach these
 * windows through ShowBuffer and ShowZoomedBuffer. After every update and every selection change
 * the palette's crop and edit buttons follow HasSelection and IsReady. Destruction stops the
 * preview, leaves the document and then destroys the windows.
 */
#include "app/image_navigator_view.h"

#include <wx/stopwatch.h>

#include "app/navigator_canvas.h"
#include "app/navigator_controls.h"
#include "app/navigator_tool_palette.h"
#include "app/selection_tool.h"
#include "documents/preview_resizer.h"
#include "documents/update_view_hint.h"

namespace {

constexpr long kPanelStyle = wxBORDER_NONE | wxTAB_TRAVERSAL;

}  // namespace

wxImageNavigator::wxImageNavigator(wxWindow* parent, int navigationWidth, int navigationHeight,
                                   wxWindow* navigationParent, long style, const wxString& label)
    : m_outerSizer(new wxBoxSizer(wxVERTICAL)), m_parent(parent) {
    // The navigation window goes to navigationParent when given, else to parent; it is neither in
    // the panel nor in the outer sizer.
    if (style & kWithNavigationWindow) {
        m_navigationWindow = new NavigationWindow(navigationParent ? navigationParent : parent, *this,
                                                  wxSize(navigationWidth, navigationHeight));
    }
    m_panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle);
    m_canvas = new NavigatorCanvas(m_panel, *this);
    // The label exists only together with the zoom choice; LayOutPanel adds both when it sees the
    // label.
    wxStaticText* labelText = nullptr;
    if (style & kWithZoomChoice) {
        labelText = new wxStaticText(m_panel, wxID_ANY, label);
        m_zoomChoice = new NavigatorZoomChoice(m_panel, *this);
    }
    m_horizontalBar = new NavigatorScrollBar(m_panel, *this, wxHORIZONTAL);
    m_verticalBar = new NavigatorScrollBar(m_panel, *this, wxVERTICAL);
    LayOutPanel(labelText);
    // The panel is the outer sizer's only item until CreateToolPalette puts the palette at index
    // 0, above it.
    m_outerSizer->Add(m_panel, 1, wxEXPAND);
    if (m_navigationWindow) {
        const wxSize area = m_navigationWindow->GetClientSize();
        // The navigation area takes the navigation window's client size as created.
        SetNavigationAreaSize(static_cast<std::uint32_t>(area.x), static_cast<std::uint32_t>(area.y));
    }
    // Every view starts with the navigation tool.
    SelectNavigationTool();
}

void wxImageNavigator::LayOutPanel(wxStaticText* label) {
    auto* canvasRow = new wxBoxSizer(wxHORIZONTAL);
    canvasRow->Add(m_canvas, 1, wxEXPAND);
    canvasRow->Add(m_verticalBar, 0, wxEXPAND);
    auto* barRow = new wxBoxSizer(wxHORIZONTAL);
    if (label) {
        barRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, m_panel->FromDIP(4));
        barRow->Add(m_zoomChoice, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, m_panel->FromDIP(4));
    }
    barRow->Add(m_horizontalBar, 1, wxALIGN_CENTER_VERTICAL);
    // A spacer as wide as the vertical bar ends the horizontal bar where the canvas ends, leaving
    // the corner empty.
    barRow->AddSpacer(m_verticalBar->GetBestSize().x);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(canvasRow, 1, wxEXPAND);
    column->Add(barRow, 0, wxEXPAND);
    m_panel->SetSizerAndFit(column);
}

wxImageNavigator::~wxImageNavigator() {
    QorImageNavigator::StopPreview();
    // The pointer is cleared only when it refers to this view, so it is not left pointing at a
    // destroyed view.
    if (GetSuspendablePreview() == this)
        SetSuspendablePreview(nullptr);
    if (wxDocument* document = GetDocument())
        document->RemoveView(this);
    SetDocument(nullptr);
    // The windows refer to the view: they go with it.
    if (m_toolPalette)
        m_toolPalette->Destroy();
    if (m_navigationWindow)
        m_navigationWindow->Destroy();
    // The panel goes in every case; the canvas, bars and zoom choice are its children and go with
    // it.
    m_panel->Destroy();
}

void wxImageNavigator::CreateToolPalette() {
    // A second call does nothing.
    if (m_toolPalette)
        return;
    m_toolPalette = new NavigatorToolPalette(m_parent, *this);
    m_outerSizer->Insert(0, m_toolPalette, 0, wxTOP | wxBOTTOM, m_parent->FromDIP(4));
    // A palette made late still starts with the current tool and the current enabled state.
    m_toolPalette->SetTool(m_tool);
    m_toolPalette->EnableCrop(HasSelection());
    m_toolPalette->EnableEdits(IsReady());
}

void wxImageNavigator::SetNavigationToolTip(const wxString& text) {
    if (m_navigationWindow)
        m_navigationWindow->SetToolTip(text);
}

void wxImageNavigator::SetZoomToolTip(const wxString& text) {
    if (m_zoomChoice)
        m_zoomChoice->SetToolTip(text);
}

void wxImageNavigator::OnUpdate(wxView* sender, wxObject* hint) {
    OnUpdateView(sender, hint);
    if (m_toolPalette) {
        m_toolPalette->EnableCrop(HasSelection());
        m_toolPalette->EnableEdits(IsReady());
    }
}

void wxImageNavigator::SetTool(int tool) {
    m_tool = tool;
    // Selection mode is on only for the selection tool; the navigation tool resets the hand
    // cursor, and every other tool takes its cursor from the selection tool.
    m_canvas->SetSelectionMode(tool == kSelectionTool);
    if (tool == kNavigationTool)
        m_canvas->SetHandCursor(false);
    else
        m_canvas->GetSelectionTool().UpdateCursor();
    // false: the background is not erased before repainting.
    m_canvas->Refresh(false);
    if (m_toolPalette)
        m_toolPalette->SetTool(tool);
}

PixelRect wxImageNavigator::GetSelection() const {
    const SelectionTool* tool = m_canvas->FindSelectionTool();
    // Without a selection tool the result is a default PixelRect.
    return tool ? tool->GetSelection() : PixelRect();
}

void wxImageNavigator::SetSelection(const PixelRect& selection) {
    // A selection that is not valid reaches the canvas only when a selection tool already exists.
    if (m_canvas->FindSelectionTool() || selection.IsValid())
        m_canvas->GetSelectionTool().SetSelection(selection);
}

bool wxImageNavigator::HasSelection() const {
    const SelectionTool* tool = m_canvas->FindSelectionTool();
    if (!tool || !IsReady())
        return false;
    const PixelRect& selection = tool->GetSelection();
    // Both sides must be positive, e.g. a valid selection 0 pixels wide gives false and crop stays
    // disabled.
    return selection.IsValid() && selection.width > 0 && selection.height > 0;
}

void wxImageNavigator::OnSelectionChanged() {
    if (m_toolPalette)
        m_toolPalette->EnableCrop(HasSelection());
}

void wxImageNavigator::ClearView() {
    // The selection tool is deactivated before the view is cleared.
    if (SelectionTool* tool = m_canvas->FindSelectionTool())
        tool->Deactivate();
    Clear();
}

void wxImageNavigator::RefreshPreview() {
    // No sender: the stale-preview hint runs through OnUpdate like a document update, so
    // OnUpdateView and the palette respond as they do to one.
    ovUpdateViewHint hint(kHintPreviewStale, 0);
    OnUpdate(nullptr, &hint);
}

void wxImageNavigator::UpdateScrollbars() {
    m_horizontalBar->Show(HorizontalScrollBar(*this));
    m_verticalBar->Show(VerticalScrollBar(*this));
}

// Only the low 32 bits of the local time in milliseconds are kept, so the value wraps about every
// 49.7 days.
std::uint32_t wxImageNavigator::GetTimeMs() { return static_cast<std::uint32_t>(wxGetLocalTimeMillis().GetLo()); }

void wxImageNavigator::ShowBuffer(const Raster& buffer) {
    // Without a navigation window the buffer is not shown.
    if (m_navigationWindow)
        m_navigationWindow->ShowRaster(&buffer);
}

void wxImageNavigator::ShowZoomedBuffer(const Raster& buffer) { m_canvas->ShowRaster(&buffer); }

PreviewResizer* wxImageNavigator::CreatePreviewJob() { return new PreviewResizer(*this, m_gauge); }

void wxImageNavigator::PostPreviewFinished(std::uint32_t previewNumber) {
    // CallAfter queues the call, so OnPreviewFinished runs from the event loop on the GUI thread
    // rather than inside this call.
    CallAfter([this, previewNumber] { OnPreviewFinished(previewNumber); });
}
