// The navigator as a view of the current batch: the toolkit windows in which it is seen and handled (the
// navigation window, the canvas with its scroll bars, the zoom choice and the tool palette) around the
// display-free navigator, whose pictures they show and to which they forward sizes, drags, scrolls and the
// zoom. NavigatorView is the toolkit side; BatchNavigatorView (batch_navigator_view.h) binds it to the
// documents. The owner places GetSizer() in its layout, which then owns it; the view owns its windows.
#pragma once

#include <cstdint>
#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/core/navigator/navigator_preview.h"
#include "app/core/navigator/preview_suspension.h"
#include "documents/image_rect.h"

class NavigationWindow;
class NavigatorCanvas;
class NavigatorScrollBar;
class NavigatorToolPalette;
class NavigatorZoomChoice;
class PreviewProgressGauge;

class NavigatorView : public wxView, public NavigatorPreview, public PreviewSuspension::Preview {
public:
    enum Style : long {
        kWithNavigationWindow = 1,
        kWithZoomChoice = 2,  // and its label
    };
    enum Tool : int { kSelectionTool = 0, kNavigationTool = 1 };

    // The navigation window (style kWithNavigationWindow) goes into navigationParent, or into parent when
    // that is null; everything else into parent.
    NavigatorView(wxWindow* parent, int navigationWidth, int navigationHeight, wxWindow* navigationParent, long style,
                  const wxString& label);
    // Stops the preview, leaves the document and destroys the windows.
    ~NavigatorView() override;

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
    void SetNavigationToolTip(const wxString& text);
    void SetZoomToolTip(const wxString& text);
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
    // The span ended: the crop button follows.
    virtual void OnSelectionChanged();

    // ---- Edits of the document (nothing here) ----------------------------------------------------------
    virtual void Crop() {}
    virtual void FlipHorizontal() {}
    virtual void FlipVertical() {}
    virtual void RotateLeft() {}
    virtual void RotateRight() {}
    virtual void ResetImage() {}
    // No image: the selection stops blinking and the navigator is cleared.
    virtual void ClearView();

    // ---- Preview suspension ----------------------------------------------------------------------------
    void StopPreview() override { NavigatorPreview::StopPreview(); }
    // An update telling that the preview is out of date.
    void RefreshPreview() override;

protected:
    virtual void OnUpdateView(wxView* /*sender*/, wxObject* /*hint*/) {}

    // ---- The toolkit side of the navigator -------------------------------------------------------------
    void UpdateScrollbars() override;
    std::uint32_t GetTimeMs() override;
    void ShowBuffer(const Raster& buffer) override;
    void ShowZoomedBuffer(const Raster& buffer) override;
    PreviewResizer* CreatePreviewJob() override;
    void PostPreviewFinished(std::uint32_t previewNumber) override;

private:
    void SetTool(int tool);
    void LayOutPanel(wxStaticText* label);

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
