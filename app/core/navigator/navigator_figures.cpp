/*
 * Derives the scroll bar figures and zoom labels from a navigator geometry without a window. Each
 * bar takes the window's size as both thumb and page, on a range equal to the zoomed output
 * length.
 */
#include "app/core/navigator/navigator_figures.h"

namespace {

ScrollBarFigures Bar(float visibleStart, float zoom, std::uint32_t output, std::uint32_t window) {
    ScrollBarFigures bar;
    // The position is the visible start fraction times the zoomed length: fraction 0.25 at zoom 2
    // on an output of 400 gives 200 on a range of 800.
    bar.position = static_cast<int>(zoom * visibleStart * static_cast<float>(output));
    bar.thumbSize = static_cast<int>(window);
    bar.range = static_cast<int>(static_cast<float>(output) * zoom);
    bar.pageSize = static_cast<int>(window);
    return bar;
}

}  // namespace

ScrollBarFigures HorizontalScrollBar(const NavigatorGeometry& navigator) {
    return Bar(navigator.GetVisibleRect(kSpaceFraction).x, static_cast<float>(navigator.GetZoom()),
               navigator.GetOutputSize().width, navigator.GetWindowSize().width);
}

ScrollBarFigures VerticalScrollBar(const NavigatorGeometry& navigator) {
    return Bar(navigator.GetVisibleRect(kSpaceFraction).y, static_cast<float>(navigator.GetZoom()),
               navigator.GetOutputSize().height, navigator.GetWindowSize().height);
}

double CentreOfScrollPosition(int position, int thumbSize, int range) {
    if (range <= 0)
        return -1.0;
    // The thumb is halved in integers. Position 200, thumb 300 and range 800 give (200 + 150) /
    // 800 = 0.4375.
    return (position + thumbSize / 2) / static_cast<double>(range);
}

wxString ZoomLevelText(double level) { return wxString::Format("%.0f%%", level * 100.0); }
