// The small windows of the navigator: the navigation window with the thumbnail and its box, the scroll
// bars of the zoom window and the zoom choice. Each forwards what the user does to the navigator.
#pragma once

#include <wx/choice.h>
#include <wx/scrolbar.h>
#include <wx/window.h>

#include "app/core/navigator/navigator_figures.h"
#include "foundation/base/raster.h"

class NavigatorGeometry;

class NavigationWindow : public wxWindow {
public:
    NavigationWindow(wxWindow* parent, NavigatorGeometry& navigator, const wxSize& size);

    // The picture shown (not owned), drawn at once; null: none.
    void ShowRaster(const Raster* raster);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    NavigatorGeometry& m_navigator;
    const Raster* m_raster = nullptr;
};

class NavigatorScrollBar : public wxScrollBar {
public:
    NavigatorScrollBar(wxWindow* parent, NavigatorGeometry& navigator, long orientation);

    void ShowFigures(const ScrollBarFigures& figures);

private:
    void OnScroll(wxScrollEvent& event);

    NavigatorGeometry& m_navigator;
};

class NavigatorZoomChoice : public wxChoice {
public:
    NavigatorZoomChoice(wxWindow* parent, NavigatorGeometry& navigator);

private:
    void OnChoice(wxCommandEvent& event);

    NavigatorGeometry& m_navigator;
};
