// The navigator as a view of the current batch. It holds the display-free navigator (NavigatorPreview) and
// the toolkit windows in which it is seen and handled: the navigation window, the canvas with its scroll
// bars, the zoom choice and the tool palette, which show its pictures and forward sizes, drags, scrolls and
// the zoom to it. It shows the single selected document's transformed image at the document's output size,
// keeps the selection in that document, applies the palette's and the Edit menu's crop, flips and quarter
// turns to it, and previews it. The owner places GetSizer() in its layout, which then owns it; the view owns
// its windows.
#pragma once

#include <cstdint>
#include <memory>
#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/core/navigator/navigator_preview.h"
#include "app/core/navigator/preview_suspension.h"
#include "documents/image_rect.h"

class DocSelection;
class ImageDoc;
class NavigationWindow;
class NavigatorCanvas;
class NavigatorScrollBar;
class NavigatorToolPalette;
class NavigatorZoomChoice;
class PreviewProgressGauge;
class wxStaticText;

class NavigatorView : public wxView, public PreviewSuspension::Preview {
public:
    enum Tool : int { kSelectionTool = 0, kNavigationTool = 1 };

    // The navigation window goes into navigationParent, or into parent when that is null; everything else
    // into parent.
    NavigatorView(wxWindow* parent, int navigationWidth, int navigationHeight, wxWindow* navigationParent);
    // Stops the preview, leaves the document and destroys the windows.
    ~NavigatorView() override;

    // The display-free navigator: its sizes, zoom, centre, pictures and preview.
    NavigatorPreview& GetPreview();
    const NavigatorPreview& GetPreview() const;

    // ---- wxView ----------------------------------------------------------------------------------------
    void OnDraw(wxDC*) override {}
    // The document's change, then the palette's buttons.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // ---- Windows ---------------------------------------------------------------------------------------
    wxSizer* GetSizer() const { return m_outerSizer; }
    wxPanel* GetPanel() const { return m_panel; }
    NavigatorCanvas* GetCanvas() const { return m_canvas; }
    NavigationWindow* GetNavigationWindow() const { return m_navigationWindow; }
    NavigatorZoomChoice* GetZoomChoice() const { return m_zoomChoice; }
    NavigatorToolPalette* GetToolPalette() const { return m_toolPalette; }
    // Makes the palette above the panel.
    void CreateToolPalette();
    // Where the preview's progress shows (not owned); null: nowhere.
    void SetProgressGauge(PreviewProgressGauge* gauge) { m_gauge = gauge; }

    // ---- Tools and selection ---------------------------------------------------------------------------
    void SelectNavigationTool() { SetTool(kNavigationTool); }
    void SelectSelectionTool() { SetTool(kSelectionTool); }
    int GetTool() const { return m_tool; }
    PixelRect GetSelection() const;
    void SetSelection(const PixelRect& selection);
    // A selection of some width and height on a navigator that shows an image.
    bool HasSelection() const;
    // The span ended: the document keeps it and the crop button follows.
    void OnSelectionChanged();

    // ---- Edits of the single selected document ---------------------------------------------------------
    void Crop();
    void FlipHorizontal();
    void FlipVertical();
    void RotateLeft();
    void RotateRight();
    void ResetImage();

    // ---- Preview suspension ----------------------------------------------------------------------------
    void StopPreview() override;
    // An update telling that the preview is out of date.
    void RefreshPreview() override;

private:
    // The navigator whose pictures and preview go to this view's windows.
    class ViewPreview;

    void SetTool(int tool);
    void LayOutPanel(wxStaticText* label);
    void UpdateScrollbars();
    // The palette's crop button follows the selection.
    void UpdateCropButton();

    DocSelection* GetBatch() const;
    // The batch's single selected document, or null.
    ImageDoc* GetSingleDocument() const;
    void UpdateFromDocument(wxObject* hint);
    // Shows the document's image; whether the navigator changed and whether the selection was cleared.
    void ShowDocument(ImageDoc& document, const ImageHandle& image, std::uint32_t hintType, bool& changed,
                      bool& selectionCleared);
    // No image: the selection stops blinking and the navigator is cleared.
    void ClearView();

    std::unique_ptr<ViewPreview> m_preview;
    NavigatorToolPalette* m_toolPalette = nullptr;
    wxBoxSizer* m_outerSizer;
    wxWindow* m_parent;
    NavigationWindow* m_navigationWindow = nullptr;
    wxPanel* m_panel;
    NavigatorCanvas* m_canvas;
    NavigatorScrollBar* m_horizontalBar;
    NavigatorScrollBar* m_verticalBar;
    NavigatorZoomChoice* m_zoomChoice = nullptr;
    int m_tool = kNavigationTool;
    PreviewProgressGauge* m_gauge = nullptr;
};
