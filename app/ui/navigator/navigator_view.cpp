/*
 * Ties the batch document to the navigator's windows as a wxView. ViewPreview adapts
 * NavigatorPreview to those windows: it draws into the navigation window and canvas, updates the
 * scroll bars, supplies the single selected document, and posts preview completion back through
 * the event loop. Document updates arrive through OnUpdate, which uses the hint bits to decide
 * whether to release, reload, resize or re-render the source, and then refreshes the palette's
 * enabled state. The selection lives in the canvas's SelectionTool, made on first use, and is
 * copied into the document whenever it changes; edits go to the single selected document.
 */
#include "app/ui/navigator/navigator_view.h"

#include <wx/stattext.h>
#include <wx/stopwatch.h>

#include "app/core/navigator/navigator_figures.h"
#include "app/core/navigator/selection_span.h"
#include "app/ui/navigator/navigator_canvas.h"
#include "app/ui/navigator/navigator_controls.h"
#include "app/ui/navigator/navigator_tool_palette.h"
#include "app/ui/navigator/selection_tool.h"
#include "documents/batch_doc.h"
#include "documents/preview_resizer.h"
#include "documents/view_update_hint.h"
#include "foundation/i18n/translate.h"

namespace {

constexpr long kPanelStyle = wxBORDER_NONE | wxTAB_TRAVERSAL;

// A null hint or one that is not a ViewUpdateHint gives 0, so it is treated as a plain update with
// no bits set.
std::uint32_t HintType(wxObject* hint) {
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    return update ? update->type : 0;
}

}  // namespace

// ---- The navigator as the view's windows show it -----------------------------------------------------------

class NavigatorView::ViewPreview final : public NavigatorPreview {
public:
    explicit ViewPreview(NavigatorView& view) : m_view(view) {}
    // Any running preview is stopped before the object goes, so it cannot call back into a
    // destroyed object.
    ~ViewPreview() override { StopPreview(); }

    // The view draws the zoomed view without a preview when automatic previews are off.
    using NavigatorPreview::RenderZoomed;

protected:
    void UpdateScrollbars() override { m_view.UpdateScrollbars(); }
    // Only the low 32 bits of the milliseconds are kept; they wrap about every 49.7 days, so the
    // values are useful only as differences.
    std::uint32_t GetTimeMs() override { return static_cast<std::uint32_t>(wxGetLocalTimeMillis().GetLo()); }
    void ShowBuffer(const Raster& buffer) override { m_view.m_navigationWindow->ShowRaster(&buffer); }
    void ShowZoomedBuffer(const Raster& buffer) override { m_view.m_canvas->ShowRaster(&buffer); }
    ImageDoc* GetPreviewDocument() override { return m_view.GetSingleDocument(); }
    // The resize job is given this preview and the view's gauge.
    ResizeJobPtr<PreviewResizer> CreatePreviewJob() override {
        return MakeResizeJob<PreviewResizer>(*this, m_view.m_gauge);
    }
    void PostPreviewFinished(std::uint32_t previewNumber) override {
        // CallAfter defers OnPreviewFinished until the event loop runs again, so it never runs
        // inside the code that posted it.
        m_view.CallAfter([this, previewNumber] { OnPreviewFinished(previewNumber); });
    }

private:
    NavigatorView& m_view;
};

// ---- Windows -------------------------------------------------------------------------------------------------

NavigatorView::NavigatorView(wxWindow* parent, int navigationWidth, int navigationHeight, wxWindow* navigationParent)
    : m_preview(std::make_unique<ViewPreview>(*this)), m_outerSizer(new wxBoxSizer(wxVERTICAL)), m_parent(parent) {
    // The navigation window may live under a separate parent; without one it shares the view's
    // parent. It drives *m_preview, which the initializer list has already made.
    m_navigationWindow = new NavigationWindow(navigationParent ? navigationParent : parent, *m_preview,
                                              wxSize(navigationWidth, navigationHeight));
    m_panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kPanelStyle);
    m_canvas = new NavigatorCanvas(m_panel, *this);
    auto* label = new wxStaticText(m_panel, wxID_ANY, Translate("Preview zooming:"));
    m_zoomChoice = new NavigatorZoomChoice(m_panel, *m_preview);
    m_horizontalBar = new NavigatorScrollBar(m_panel, *m_preview, wxHORIZONTAL);
    m_verticalBar = new NavigatorScrollBar(m_panel, *m_preview, wxVERTICAL);
    LayOutPanel(label);
    m_outerSizer->Add(m_panel, 1, wxEXPAND);
    const wxSize area = m_navigationWindow->GetClientSize();
    // The navigation area uses the window's client size, inside its sunken border, rather than the
    // size requested.
    m_preview->SetNavigationAreaSize(static_cast<std::uint32_t>(area.x), static_cast<std::uint32_t>(area.y));
    SelectNavigationTool();
    m_navigationWindow->SetToolTip(Translate("Use the navigation box to preview different parts of the image"));
    m_zoomChoice->SetToolTip(Translate("Sets preview zooming level"));
}

void NavigatorView::LayOutPanel(wxStaticText* label) {
    auto* canvasRow = new wxBoxSizer(wxHORIZONTAL);
    canvasRow->Add(m_canvas, 1, wxEXPAND);
    canvasRow->Add(m_verticalBar, 0, wxEXPAND);
    auto* barRow = new wxBoxSizer(wxHORIZONTAL);
    barRow->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, m_panel->FromDIP(4));
    barRow->Add(m_zoomChoice, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, m_panel->FromDIP(4));
    barRow->Add(m_horizontalBar, 1, wxALIGN_CENTER_VERTICAL);
    // A spacer as wide as the vertical bar makes the horizontal bar end where the canvas ends,
    // leaving the corner empty.
    barRow->AddSpacer(m_verticalBar->GetBestSize().x);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(canvasRow, 1, wxEXPAND);
    column->Add(barRow, 0, wxEXPAND);
    m_panel->SetSizerAndFit(column);
}

NavigatorView::~NavigatorView() {
    // The order matters: the preview is stopped first so no job calls back, then the view gives up
    // its suspension registration and leaves its document so no further updates arrive, and only
    // then are the windows destroyed.
    m_preview->StopPreview();
    if (PreviewSuspension::GetPreview() == this)
        PreviewSuspension::SetPreview(nullptr);
    if (wxDocument* document = GetDocument())
        document->RemoveView(this);
    SetDocument(nullptr);
    // The windows refer to the view: they go with it.
    if (m_toolPalette)
        m_toolPalette->Destroy();
    m_navigationWindow->Destroy();
    // Destroying the panel also destroys its children: the canvas, the scroll bars, the label and
    // the zoom choice.
    m_panel->Destroy();
}

NavigatorPreview& NavigatorView::GetPreview() { return *m_preview; }

const NavigatorPreview& NavigatorView::GetPreview() const { return *m_preview; }

// The palette is made only on request, and at most once. It goes at the top of the outer sizer and
// is brought in line with the current tool, selection and readiness, since it missed earlier
// updates.
void NavigatorView::CreateToolPalette() {
    if (m_toolPalette)
        return;
    m_toolPalette = new NavigatorToolPalette(m_parent, *this);
    m_outerSizer->Insert(0, m_toolPalette, 0, wxTOP | wxBOTTOM, m_parent->FromDIP(4));
    m_toolPalette->SetTool(m_tool);
    m_toolPalette->EnableCrop(HasSelection());
    m_toolPalette->EnableEdits(m_preview->IsReady());
}

void NavigatorView::UpdateScrollbars() {
    m_horizontalBar->ShowFigures(HorizontalScrollBar(*m_preview));
    m_verticalBar->ShowFigures(VerticalScrollBar(*m_preview));
}

// ---- Updates from the batch ----------------------------------------------------------------------------------

void NavigatorView::OnUpdate(wxView*, wxObject* hint) {
    UpdateFromDocument(hint);
    // The palette is refreshed after every update, including those where UpdateFromDocument
    // returns early.
    if (m_toolPalette) {
        m_toolPalette->EnableCrop(HasSelection());
        m_toolPalette->EnableEdits(m_preview->IsReady());
    }
}

// A document that is not a DocSelection gives null, which the view treats as having no document.
DocSelection* NavigatorView::GetBatch() const { return dynamic_cast<DocSelection*>(GetDocument()); }

ImageDoc* NavigatorView::GetSingleDocument() const {
    const DocSelection* batch = GetBatch();
    return batch ? batch->GetSingleSelection() : nullptr;
}

void NavigatorView::UpdateFromDocument(wxObject* hint) {
    const std::uint32_t type = HintType(hint);
    // While the image is changing, only the source is released; a later update loads the new
    // image.
    if (type & kHintImageChanging) {
        m_preview->ReleaseSource();
        return;
    }
    ImageDoc* document = GetSingleDocument();
    // Without a single selected document the panel is disabled and the selection and view are
    // cleared. An invalid image clears the view but leaves the panel enabled and the selection in
    // place.
    m_panel->Enable(document != nullptr);
    if (!document) {
        SetSelection(PixelRect());
        ClearView();
        return;
    }
    const ImageHandle image = document->GetTransformedImage();
    if (!image.IsOk()) {
        ClearView();
        return;
    }
    bool changed = false, selectionCleared = false;
    ShowDocument(*document, image, type, changed, selectionCleared);
    // If ShowDocument changed nothing, the view is redrawn directly when automatic previews are
    // off and a preview is requested when they are on; if it changed something, nothing more is
    // done here. A stale hint restarts the preview only when automatic previews are on.
    if (!(type & kHintPreviewStale)) {
        if (!changed && !m_preview->GetAutoPreview())
            m_preview->RenderZoomed(m_preview->GetVisibleRect(kSpaceSource),
                                    RoundRect(m_preview->GetVisibleRect(kSpaceWindow)), true);
        else if (!changed)
            m_preview->RequestPreview();
    } else if (m_preview->GetAutoPreview()) {
        m_preview->StopPreview();
        m_preview->RequestPreview();
    }
    // A selection that an edit carried through a turn or flip shows in the new orientation.
    if (selectionCleared)
        SetSelection(document->GetSelection());
    UpdateCropButton();
}

void NavigatorView::ShowDocument(ImageDoc& document, const ImageHandle& image, std::uint32_t hintType, bool& changed,
                                 bool& selectionCleared) {
    std::uint32_t width = 0, height = 0;
    document.GetOutputPixelSize(width, height);
    // For the same source and no edit-state hint, only an output-size hint does anything, clearing
    // the selection and setting the new size. Example: an output-size hint alone gives changed
    // true, so UpdateFromDocument requests no render. Any other image, or an edit-state hint,
    // clears the selection and reloads the source at the output size.
    if (image.SharesWith(m_preview->GetSource()) && !(hintType & kHintEditState)) {
        if (hintType & kHintOutputSize) {
            SetSelection(PixelRect());
            selectionCleared = true;
            m_preview->SetOutputSize(width, height);
            changed = true;
        }
        return;
    }
    SetSelection(PixelRect());
    selectionCleared = true;
    m_preview->SetSource(image, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), false, true);
    changed = true;
}

void NavigatorView::ClearView() {
    // The selection tool is deactivated only if it was ever made; clearing never creates it.
    if (SelectionTool* tool = m_canvas->FindSelectionTool())
        tool->Deactivate();
    m_preview->Clear();
}

// ---- Tools and selection -------------------------------------------------------------------------------------

void NavigatorView::SetTool(int tool) {
    m_tool = tool;
    // Only kSelectionTool turns on selection mode. Any value other than kNavigationTool makes the
    // selection tool, if needed, to set its cursor; the refresh redraws with or without the frame
    // marks.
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
    // An invalid selection is applied only to an existing tool, so clearing never creates the
    // tool; a valid selection creates it.
    if (m_canvas->FindSelectionTool() || selection.IsValid())
        m_canvas->GetSelectionTool().SetSelection(selection);
}

bool NavigatorView::HasSelection() const {
    const SelectionTool* tool = m_canvas->FindSelectionTool();
    // Crop needs a tool, a ready preview and a valid selection of positive size; for example, a
    // valid rectangle of width 0 gives false.
    if (!tool || !m_preview->IsReady())
        return false;
    const PixelRect& selection = tool->GetSelection();
    return selection.IsValid() && selection.width > 0 && selection.height > 0;
}

void NavigatorView::OnSelectionChanged() {
    // The selection is copied into the document first, so the crop button is updated only after
    // the document has it.
    if (ImageDoc* document = GetSingleDocument())
        document->SetSelection(GetSelection());
    UpdateCropButton();
}

void NavigatorView::UpdateCropButton() {
    if (m_toolPalette)
        m_toolPalette->EnableCrop(HasSelection());
}

// ---- Edits ---------------------------------------------------------------------------------------------------

void NavigatorView::Crop() {
    if (ImageDoc* document = GetSingleDocument())
        CropToSelection(*document);
}

void NavigatorView::FlipHorizontal() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitFlipHorizontal(this);
}

void NavigatorView::FlipVertical() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitFlipVertical(this);
}

void NavigatorView::RotateLeft() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitRotateLeft(this);
}

void NavigatorView::RotateRight() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitRotateRight(this);
}

void NavigatorView::ResetImage() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitResetImage();
}

// ---- Preview suspension --------------------------------------------------------------------------------------

void NavigatorView::StopPreview() { m_preview->StopPreview(); }

void NavigatorView::RefreshPreview() {
    // The synthetic stale hint goes through the normal update path, so with automatic previews on,
    // the preview restarts and the palette's buttons are refreshed.
    ViewUpdateHint hint(kHintPreviewStale, 0);
    OnUpdate(nullptr, &hint);
}
