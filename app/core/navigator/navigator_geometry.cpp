/*
 * Holds the navigator's sizes, zoom and centre, and maps points between spaces by converting to
 * fractions of the image and then out to the target space. Each setter stops any preview, stores
 * its value and calls Update. Update refits the thumbnail when its inputs changed, clamps the
 * centre, then calls the subclass hooks in order: box, zoomed view, scroll bars, preview request.
 * A drag keeps its start point and start centre and sets the centre from the pointer's total
 * offset. ScrollToShow moves the centre by the least amount that brings a point into view.
 */
#include "app/core/navigator/navigator_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// An axis value that SetCentre leaves as it is.
constexpr double kKeepAxis = -1.0;

// NaN and infinities also count as kept, so they never reach the stored centre.
bool IsKeptAxis(double value) { return value == kKeepAxis || !std::isfinite(value); }

// Keeps one axis of the centre so that a window of n pixels stays inside a zoomed image of s pixels.
double ClampAxis(double centre, double s, std::uint32_t n) {
    if (centre == kKeepAxis)
        return centre;
    // A zoomed image no larger than the window is centred at 0.5.
    if (s <= n)
        return 0.5;
    // The centre stays at least half a window from each edge. With s 1000 and n 201, half is 100,
    // so the centre is held between 0.1 and 1 - 101/1000 = 0.899; the larger half goes to the
    // right, as in the window mapping.
    const std::uint32_t half = n >> 1;
    centre = std::max(centre, half / s);
    return std::min(centre, 1.0 - (n - half) / s);
}

}  // namespace

IntRect RoundRect(const FloatRect& rect) {
    return IntRect(RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.width), RoundToInt(rect.height));
}

IntRect FitThumbnail(NavigatorSize source, NavigatorSize area) {
    // Any zero size gives an empty rectangle, which also keeps the divisions below from dividing
    // by zero.
    if (source.width == 0 || source.height == 0 || area.width == 0 || area.height == 0)
        return IntRect(0, 0, 0, 0);
    // The products are taken in 64 bits so that a side times a side cannot overflow.
    std::uint64_t tw = source.width, th = source.height;
    // The source is fitted by width first, then by height if that is too tall. For example, a
    // 400x300 source in a 200x200 area gives 200x150 at (0, 25).
    if (source.width > area.width || source.height > area.height) {
        tw = area.width;
        th = std::uint64_t{area.width} * source.height / source.width;
        if (th > area.height) {
            tw = std::uint64_t{area.height} * source.width / source.height;
            th = area.height;
        }
    }
    // A very wide or tall source would round a side down to nothing, and every mapping divides by it.
    tw = std::max<std::uint64_t>(tw, 1);
    th = std::max<std::uint64_t>(th, 1);
    // A thumbnail smaller than the area is inset by half the space left over on each axis.
    return IntRect(static_cast<std::int32_t>((area.width - tw) / 2), static_cast<std::int32_t>((area.height - th) / 2),
                   static_cast<std::int32_t>(tw), static_cast<std::int32_t>(th));
}

void NavigatorGeometry::SetNavigationAreaSize(std::uint32_t width, std::uint32_t height) {
    StopPreview();
    m_area = {width, height};
    // Update gets false, so the zoomed view is redrawn without rendering the source region into
    // it.
    Update(false);
}

void NavigatorGeometry::SetWindowSize(std::uint32_t width, std::uint32_t height) {
    StopPreview();
    m_window = {width, height};
    // A window with a zero side is stored but not updated.
    if (width != 0 && height != 0)
        Update(true);
}

void NavigatorGeometry::SetOutputSize(std::uint32_t width, std::uint32_t height) {
    StopPreview();
    // The comparison comes before the store, so that the output is rendered only when its size
    // changed.
    const bool changed = m_output != NavigatorSize{width, height};
    m_output = {width, height};
    Update(changed);
}

void NavigatorGeometry::SetZoom(double zoom) {
    StopPreview();
    // A non-finite zoom keeps the old one; any finite zoom is clamped to 1e-5 to 100000.
    m_zoom = std::isfinite(zoom) ? std::clamp(zoom, kMinZoom, kMaxZoom) : m_zoom;
    Update(true);
}

FloatPoint NavigatorGeometry::GetCentre(int space) const {
    return MapPoint(FloatPoint(m_centreX, m_centreY), kSpaceFraction, space);
}

void NavigatorGeometry::SetCentre(double x, double y) {
    x = IsKeptAxis(x) ? kKeepAxis : x;
    y = IsKeptAxis(y) ? kKeepAxis : y;
    // The centre is clamped before the comparison, so a request that clamps to the current centre
    // returns without stopping the preview or updating.
    ClampCentre(x, y);
    if ((x == kKeepAxis || x == m_centreX) && (y == kKeepAxis || y == m_centreY))
        return;
    StopPreview();
    if (x != kKeepAxis)
        m_centreX = x;
    if (y != kKeepAxis)
        m_centreY = y;
    Update(true);
}

void NavigatorGeometry::ResetView() {
    StopPreview();
    m_zoom = 1.0;
    CentreView();
}

void NavigatorGeometry::CentreView() { SetCentre(0.5, 0.5); }

bool NavigatorGeometry::IsReady() const {
    return m_source.width && m_source.height && m_output.width && m_output.height && m_window.width && m_window.height;
}

void NavigatorGeometry::ClampCentre(double& x, double& y) const {
    x = ClampAxis(x, m_output.width * m_zoom, m_window.width);
    y = ClampAxis(y, m_output.height * m_zoom, m_window.height);
}

void NavigatorGeometry::UpdateThumbnail() {
    // m_layoutDirty starts true and is set by MarkLayoutDirty, so a refit happens even when the
    // source and area sizes are unchanged.
    if (!m_layoutDirty && m_thumbnailSource == m_source && m_thumbnailArea == m_area)
        return;
    m_thumbnailSource = m_source;
    m_thumbnailArea = m_area;
    m_thumbnail = FitThumbnail(m_source, m_area);
    // RenderView is called only on a refit, with the new thumbnail rectangle.
    RenderView(m_thumbnail);
    m_layoutDirty = false;
}

void NavigatorGeometry::Update(bool render) {
    StopPreview();
    UpdateThumbnail();
    // When not ready, the box and zoomed view are drawn empty and no preview is requested.
    if (!IsReady()) {
        DrawNavigationBox(IntRect(0, 0, 0, 0));
        RenderZoomed(FloatRect(0, 0, 0, 0), IntRect(0, 0, 0, 0), render);
        UpdateScrollbars();
        return;
    }
    // The centre is clamped again, since the sizes or zoom may have changed since it was last set.
    ClampCentre(m_centreX, m_centreY);
    DrawNavigationBox(RoundRect(GetVisibleRect(kSpaceArea)));
    RenderZoomed(GetVisibleRect(kSpaceSource), RoundRect(GetVisibleRect(kSpaceWindow)), render);
    UpdateScrollbars();
    RequestPreview();
}

FloatRect NavigatorGeometry::GetVisibleRect(int space) const {
    if (!IsReady())
        return FloatRect(0, 0, 0, 0);
    // The window mapped to fractions reaches below 0 or past 1 when the zoomed image is smaller
    // than the window, so it is cut to the image.
    FloatRect visible = MapRect(FloatRect(0, 0, m_window.width, m_window.height), kSpaceWindow, kSpaceFraction);
    visible.x = std::max(visible.x, 0.0f);
    visible.y = std::max(visible.y, 0.0f);
    if (visible.Right() > 1.0f)
        visible.SetRight(1.0f);
    if (visible.Bottom() > 1.0f)
        visible.SetBottom(1.0f);
    return space == kSpaceFraction ? visible : MapRect(visible, kSpaceFraction, space);
}

FloatPoint NavigatorGeometry::ToFraction(const FloatPoint& p, int space) const {
    const double x = p.x, y = p.y;
    switch (space) {
        // Each space divides out its own size. The window space is measured from the centre, which
        // sits at the window's middle pixel (width >> 1).
        case kSpaceSource: return FloatPoint(x / m_source.width, y / m_source.height);
        case kSpaceOutput: return FloatPoint(x / m_output.width, y / m_output.height);
        case kSpaceArea:
            return FloatPoint((x - m_thumbnail.x) / m_thumbnail.width, (y - m_thumbnail.y) / m_thumbnail.height);
        case kSpaceWindow:
            // For example, with a window 200 wide, zoom 2, output 400 and centre 0.5, x 100 maps
            // to 0.5 and x 0 maps to 0.5 - 100/800 = 0.375.
            return FloatPoint(m_centreX + (x - (m_window.width >> 1)) / (m_zoom * m_output.width),
                              m_centreY + (y - (m_window.height >> 1)) / (m_zoom * m_output.height));
        default: return p;
    }
}

FloatPoint NavigatorGeometry::FromFraction(const FloatPoint& p, int space) const {
    const double x = p.x, y = p.y;
    switch (space) {
        case kSpaceSource: return FloatPoint(x * m_source.width, y * m_source.height);
        case kSpaceOutput: return FloatPoint(x * m_output.width, y * m_output.height);
        case kSpaceArea:
            return FloatPoint(x * m_thumbnail.width + m_thumbnail.x, y * m_thumbnail.height + m_thumbnail.y);
        case kSpaceWindow:
            // This is the inverse of the window case in ToFraction: an offset from the centre,
            // scaled by the zoomed output, plus the middle pixel.
            return FloatPoint(m_output.width * m_zoom * (x - m_centreX) + (m_window.width >> 1),
                              m_output.height * m_zoom * (y - m_centreY) + (m_window.height >> 1));
        default: return p;
    }
}

FloatPoint NavigatorGeometry::MapPoint(const FloatPoint& point, int from, int to) const {
    if (from == to)
        return point;
    // When not ready, (-1, -1) is returned instead of dividing by zero sizes.
    if (!IsReady())
        return FloatPoint(-1, -1);
    return FromFraction(ToFraction(point, from), to);
}

FloatRect NavigatorGeometry::MapRect(const FloatRect& rect, int from, int to) const {
    const FloatPoint topLeft = MapPoint(FloatPoint(rect.x, rect.y), from, to);
    const FloatPoint bottomRight = MapPoint(FloatPoint(rect.Right(), rect.Bottom()), from, to);
    // The width and height are formed in double from the two mapped corners.
    return FloatRect(topLeft.x, topLeft.y, double{bottomRight.x} - topLeft.x, double{bottomRight.y} - topLeft.y);
}

bool NavigatorGeometry::IsInsideBox(std::int32_t x, std::int32_t y) const {
    const IntRect box = RoundRect(GetVisibleRect(kSpaceArea));
    return x >= box.x && x < box.Right() && y >= box.y && y < box.Bottom();
}

void NavigatorGeometry::BeginDrag(std::int32_t x, std::int32_t y, bool inZoomWindow) {
    if (!IsReady())
        return;
    m_dragging = true;
    m_moved = false;
    m_relative = true;
    m_dragInZoomWindow = inZoomWindow;
    m_startX = x;
    m_startY = y;
    m_startCentreX = m_centreX;
    m_startCentreY = m_centreY;
    // A press in the area outside the box jumps the centre to the pointer, and the drag then
    // follows absolute positions. Inside the box, or in the zoom window, the drag is relative to
    // the start.
    if (!inZoomWindow && !IsInsideBox(x, y)) {
        m_relative = false;
        DragTo(x, y);
    }
}

void NavigatorGeometry::DragTo(std::int32_t x, std::int32_t y) {
    // A relative drag ignores events at the start point until the pointer has moved once, so a
    // plain click does not call SetCentre.
    if (!m_dragging || (m_relative && !m_moved && x == m_startX && y == m_startY))
        return;
    m_moved = true;
    if (!m_relative) {
        // In an absolute drag, the pointer's place within the thumbnail becomes the centre as a
        // fraction.
        SetCentre(double(x - m_thumbnail.x) / m_thumbnail.width, double(y - m_thumbnail.y) / m_thumbnail.height);
        return;
    }
    const double dx = static_cast<double>(x) - m_startX, dy = static_cast<double>(y) - m_startY;
    // In the zoom window the image follows the pointer, so the centre moves against it. A dx of 80
    // at zoom 2 on an output of 400 moves the centre by -0.1.
    if (m_dragInZoomWindow)
        SetCentre(m_startCentreX + dx / (-m_zoom * m_output.width), m_startCentreY + dy / (-m_zoom * m_output.height));
    else
        SetCentre(m_startCentreX + dx / m_thumbnail.width, m_startCentreY + dy / m_thumbnail.height);
}

IntPoint NavigatorGeometry::ScrollToShow(const FloatPoint& point, int space) {
    const FloatPoint p = MapPoint(point, space, kSpaceFraction);
    const FloatRect visible = GetVisibleRect(kSpaceFraction);
    double x = kKeepAxis, y = kKeepAxis;
    // The centre shifts only by how far the point lies beyond the visible edge; an axis already in
    // view stays kKeepAxis.
    if (p.x < visible.x)
        x = m_centreX - (visible.x - p.x);
    else if (p.x > visible.Right())
        x = m_centreX + (p.x - visible.Right());
    if (p.y < visible.y)
        y = m_centreY - (visible.y - p.y);
    else if (p.y > visible.Bottom())
        y = m_centreY + (p.y - visible.Bottom());
    if (x == kKeepAxis && y == kKeepAxis)
        return IntPoint(0, 0);
    // The distance is the change of the centre in zoomed output pixels, measured after SetCentre,
    // so any clamping it did is included.
    const FloatPoint before = GetCentre(kSpaceOutput) * m_zoom;
    SetCentre(x, y);
    const FloatPoint after = GetCentre(kSpaceOutput) * m_zoom;
    return IntPoint(after - before);
}

void NavigatorGeometry::StartPreviewNow() {
    // StartPreview gets the visible part in source, output and window space.
    StartPreview(GetVisibleRect(kSpaceSource), GetVisibleRect(kSpaceOutput), RoundRect(GetVisibleRect(kSpaceWindow)));
}
