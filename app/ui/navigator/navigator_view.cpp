#include "app/ui/navigator/navigator_view.h"

#include <wx/stopwatch.h>

#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_controls.h"
#include "app/ui/navigator/navigator_tool_palette.h"
#include "app/ui/navigator/selection_tool.h"
#include "documents/preview_resizer.h"
#include "documents/view_update_hint.h"

namespace {

constexpr long kPanelStyle = wxBORDER_NONE | wxTAB_TRAVERSAL;

}  // namespace

NavigatorView::NavigatorView(wxWindow* parent, int navigationWidth, int navigationHeight, wxWindow* navigationParent,
                             long style, const wxString& label)
    : m_outerSizer(new wxBoxSizer(wxVERTICAL)), m_parent(parent) {
    if (style & kWithNavigationWindow) {
        m_navigationWindow = new NavigationWindow(navigationParent ? navigationParent : parent, *this,
                                                  wxSize(navigationWidth, navigationHeight));
    }
    m_panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle);
    m_canvas = new NavigatorCanvas(m_panel, *this);
    wxStaticText* labelText = nullptr;
    if (style & kWithZoomChoice) {
        labelText = new wxStaticText(m_panel, wxID_ANY, label);
        m_zoomChoice = new NavigatorZoomChoice(m_panel, *this);
    }
    m_horizontalBar = new NavigatorScrollBar(m_panel, *this, wxHORIZONTAL);
    m_verticalBar = new NavigatorScrollBar(m_panel, *this, wxVERTICAL);
    LayOutPanel(labelText);
    m_outerSizer->Add(m_panel, 1, wxEXPAND);
    if (m_navigationWindow) {
        const wxSize area = m_navigationWindow->GetClientSize();
        SetNavigationAreaSize(static_cast<std::uint32_t>(area.x), static_cast<std::uint32_t>(area.y));
    }
    SelectNavigationTool();
}

void NavigatorView::LayOutPanel(wxStaticText* label) {
    auto* canvasRow = new wxBoxSizer(wxHORIZONTAL);
    canvasRow->Add(m_canvas, 1, wxEXPAND);
    canvasRow->Add(m_verticalBar, 0, wxEXPAND);
    auto* barRow = new wxBoxSizer(wxHORIZONTAL);
    if (label) {
        barRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, m_panel->FromDIP(4));
        barRow->Add(m_zoomChoice, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, m_panel->FromDIP(4));
    }
    barRow->Add(m_horizontalBar, 1, wxALIGN_CENTER_VERTICAL);
    barRow->AddSpacer(m_verticalBar->GetBestSize().x);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(canvasRow, 1, wxEXPAND);
    column->Add(barRow, 0, wxEXPAND);
    m_panel->SetSizerAndFit(column);
}

NavigatorView::~NavigatorView() {
    NavigatorPreview::StopPreview();
    if (PreviewSuspension::GetPreview() == this)
        PreviewSuspension::SetPreview(nullptr);
    if (wxDocument* document = GetDocument())
        document->RemoveView(this);
    SetDocument(nullptr);
    // The windows refer to the view: they go with it.
    if (m_toolPalette)
        m_toolPalette->Destroy();
    if (m_navigationWindow)
        m_navigationWindow->Destroy();
    m_panel->Destroy();
}

void NavigatorView::CreateToolPalette() {
    if (m_toolPalette)
        return;
    m_toolPalette = new NavigatorToolPalette(m_parent, *this);
    m_outerSizer->Insert(0, m_toolPalette, 0, wxTOP | wxBOTTOM, m_parent->FromDIP(4));
    m_toolPalette->SetTool(m_tool);
    m_toolPalette->EnableCrop(HasSelection());
    m_toolPalette->EnableEdits(IsReady());
}

void NavigatorView::SetNavigationToolTip(const wxString& text) {
    if (m_navigationWindow)
        m_navigationWindow->SetToolTip(text);
}

void NavigatorView::SetZoomToolTip(const wxString& text) {
    if (m_zoomChoice)
        m_zoomChoice->SetToolTip(text);
}

void NavigatorView::OnUpdate(wxView* sender, wxObject* hint) {
    OnUpdateView(sender, hint);
    if (m_toolPalette) {
        m_toolPalette->EnableCrop(HasSelection());
        m_toolPalette->EnableEdits(IsReady());
    }
}

void NavigatorView::SetTool(int tool) {
    m_tool = tool;
    m_canvas->SetSelectionMode(tool == kSelectionTool);
    if (tool == kNavigationTool)
        m_canvas->SetHandCursor(false);
    else
        m_canvas->GetSelectionTool().UpdateCursor();
    m_canvas->Refresh(false);
    if (m_toolPalette)
        m_toolPalette->SetTool(tool);
}

PixelRect NavigatorView::GetSelection() const {
    const SelectionTool* tool = m_canvas->FindSelectionTool();
    return tool ? tool->GetSelection() : PixelRect();
}

void NavigatorView::SetSelection(const PixelRect& selection) {
    if (m_canvas->FindSelectionTool() || selection.IsValid())
        m_canvas->GetSelectionTool().SetSelection(selection);
}

bool NavigatorView::HasSelection() const {
    const SelectionTool* tool = m_canvas->FindSelectionTool();
    if (!tool || !IsReady())
        return false;
    const PixelRect& selection = tool->GetSelection();
    return selection.IsValid() && selection.width > 0 && selection.height > 0;
}

void NavigatorView::OnSelectionChanged() {
    if (m_toolPalette)
        m_toolPalette->EnableCrop(HasSelection());
}

void NavigatorView::ClearView() {
    if (SelectionTool* tool = m_canvas->FindSelectionTool())
        tool->Deactivate();
    Clear();
}

void NavigatorView::RefreshPreview() {
    ViewUpdateHint hint(kHintPreviewStale, 0);
    OnUpdate(nullptr, &hint);
}

void NavigatorView::UpdateScrollbars() {
    m_horizontalBar->Show(HorizontalScrollBar(*this));
    m_verticalBar->Show(VerticalScrollBar(*this));
}

std::uint32_t NavigatorView::GetTimeMs() { return static_cast<std::uint32_t>(wxGetLocalTimeMillis().GetLo()); }

void NavigatorView::ShowBuffer(const Raster& buffer) {
    if (m_navigationWindow)
        m_navigationWindow->ShowRaster(&buffer);
}

void NavigatorView::ShowZoomedBuffer(const Raster& buffer) { m_canvas->ShowRaster(&buffer); }

PreviewResizer* NavigatorView::CreatePreviewJob() { return new PreviewResizer(*this, m_gauge); }

void NavigatorView::PostPreviewFinished(std::uint32_t previewNumber) {
    CallAfter([this, previewNumber] { OnPreviewFinished(previewNumber); });
}
