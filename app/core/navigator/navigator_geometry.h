// The geometry of the image navigator, without a window: a navigation area with a thumbnail of the source
// and a box over the part shown, and a zoom window that shows a region of the resized output at a zoom
// factor. It keeps the sizes, the zoom and the centre, converts between the five coordinate spaces, drags
// the view and runs the update that redraws what a change touches. The drawing and the preview are the
// subclasses' (NavigatorPreview, and the toolkit side of the one the view holds).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "foundation/base/geometry.h"

// The coordinate spaces of the navigator; every mapping goes through kSpaceFraction.
enum NavigatorSpace : int {
    kSpaceFraction = 0,  // fractions of the image, 0 to 1
    kSpaceSource = 1,  // source pixels
    kSpaceOutput = 2,  // output pixels
    kSpaceArea = 3,  // navigation area pixels
    kSpaceWindow = 4,  // zoom window pixels
};

struct NavigatorSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const NavigatorSize&) const = default;
};

// Each field of the rectangle rounded (value + 0.5, truncated) on its own.
IntRect RoundRect(const FloatRect& rect);

// Where the thumbnail of a source lies in the navigation area: 1:1 when it fits, else fitted by width or by
// height, centred; each side at least one pixel. Empty when a size is 0.
IntRect FitThumbnail(NavigatorSize source, NavigatorSize area);

class NavigatorGeometry {
public:
    static constexpr double kMinZoom = 1e-5;
    static constexpr double kMaxZoom = 100000.0;

    NavigatorGeometry() = default;
    NavigatorGeometry(const NavigatorGeometry&) = delete;
    NavigatorGeometry& operator=(const NavigatorGeometry&) = delete;
    virtual ~NavigatorGeometry() = default;

    // Each stops the preview, stores and updates: the area without rendering the zoomed view, the window
    // only when both sides are set, the output rendering when it changed.
    void SetNavigationAreaSize(std::uint32_t width, std::uint32_t height);
    void SetWindowSize(std::uint32_t width, std::uint32_t height);
    void SetOutputSize(std::uint32_t width, std::uint32_t height);
    NavigatorSize GetWindowSize() const { return m_window; }
    NavigatorSize GetSourceSize() const { return m_source; }
    NavigatorSize GetOutputSize() const { return m_output; }
    NavigatorSize GetAreaSize() const { return m_area; }
    const IntRect& GetThumbnailRect() const { return m_thumbnail; }

    double GetZoom() const { return m_zoom; }
    // Clamped to kMinZoom..kMaxZoom.
    void SetZoom(double zoom);
    FloatPoint GetCentre(int space) const;
    // Fractions; -1 (or a value that is not a finite number) leaves that axis as it is. Kept so that the
    // window stays inside the zoomed image; an image smaller than the window is centred.
    void SetCentre(double x, double y);
    // Zoom 1, centred.
    void ResetView();
    // Centred, the zoom kept.
    void CentreView();

    // Source, output and window all have a size.
    bool IsReady() const;
    // Recomputes the thumbnail when its inputs changed, then redraws the box and the zoomed view (rendering
    // the source region into it only with render) and asks for a preview.
    void Update(bool render);
    // The part of the image the window shows, never beyond the image; empty when not ready.
    FloatRect GetVisibleRect(int space) const;
    // Not ready: (-1, -1) between two different spaces.
    FloatPoint MapPoint(const FloatPoint& point, int from, int to) const;
    // Maps the two corners.
    FloatRect MapRect(const FloatRect& rect, int from, int to) const;

    // Dragging in the navigation area (a click outside the box jumps to it) or in the zoom window (the
    // image follows the pointer). Coordinates in area or window pixels.
    void BeginDrag(std::int32_t x, std::int32_t y, bool inZoomWindow);
    void DragTo(std::int32_t x, std::int32_t y);
    void EndDrag() { m_dragging = false; }

    // Scrolls so that the point is visible; the distance scrolled in window pixels.
    IntPoint ScrollToShow(const FloatPoint& point, int space);

    // Whether stale previews start by themselves.
    bool GetAutoPreview() const { return m_autoPreview; }
    void SetAutoPreview(bool on) { m_autoPreview = on; }
    // A preview of what is visible, now.
    void StartPreviewNow();
    // Stops a running preview and waits for it.
    virtual void StopPreview() {}

protected:
    // ---- What the subclasses draw and run ------------------------------------------------------------------
    virtual void RenderView(const IntRect& /*thumbnail*/) {}
    virtual void DrawNavigationBox(const IntRect& /*box*/) {}
    virtual void RenderZoomed(const FloatRect& /*sourceRegion*/, const IntRect& /*windowRect*/, bool /*render*/) {}
    virtual void UpdateScrollbars() {}
    virtual void StartPreview(const FloatRect& /*source*/, const FloatRect& /*output*/, const IntRect& /*window*/) {}
    virtual void RequestPreview() {}
    // Milliseconds of a clock that may wrap.
    virtual std::uint32_t GetTimeMs() = 0;

    // Keeps the window inside the zoomed image on each axis (-1 stays).
    void ClampCentre(double& x, double& y) const;
    // Stores the sizes without an update.
    void StoreImageSizes(NavigatorSize source, NavigatorSize output) {
        m_source = source;
        m_output = output;
    }
    void MarkLayoutDirty() { m_layoutDirty = true; }

    // The preview's timing (see NavigatorPreview::OnTimer).
    bool m_previewStale = false;
    bool m_timing = false;
    std::uint32_t m_firstTickMs = 0;
    std::uint32_t m_quietPeriodMs = 750;

private:
    FloatPoint ToFraction(const FloatPoint& point, int space) const;
    FloatPoint FromFraction(const FloatPoint& point, int space) const;
    void UpdateThumbnail();
    bool IsInsideBox(std::int32_t x, std::int32_t y) const;

    bool m_autoPreview = true;
    bool m_layoutDirty = true;
    NavigatorSize m_source;
    NavigatorSize m_output;
    NavigatorSize m_area;
    NavigatorSize m_window;
    IntRect m_thumbnail{0, 0, 0, 0};
    NavigatorSize m_thumbnailSource;  // the sizes the thumbnail was computed for
    NavigatorSize m_thumbnailArea;
    double m_centreX = 0.5;
    double m_centreY = 0.5;
    double m_zoom = 1.0;

    bool m_dragging = false;
    bool m_moved = false;
    bool m_relative = false;
    bool m_dragInZoomWindow = false;
    double m_startCentreX = 0.0;
    double m_startCentreY = 0.0;
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
};
