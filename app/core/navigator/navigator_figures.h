// The figures of the navigator's scroll bars and zoom choice, computed without a window.
#pragma once

#include <array>
#include <cstdint>
#include <wx/string.h>

#include "app/core/navigator/navigator_geometry.h"

struct ScrollBarFigures {
    int position = 0;
    int thumbSize = 0;
    int range = 0;
    int pageSize = 0;
    bool operator==(const ScrollBarFigures&) const = default;
};

// One bar of the navigator: the window's place and size on the zoomed image, in single precision.
ScrollBarFigures HorizontalScrollBar(const NavigatorGeometry& navigator);
ScrollBarFigures VerticalScrollBar(const NavigatorGeometry& navigator);

// The centre on a bar's axis for a scroll position: the middle of the thumb as a fraction of the range;
// -1 (the axis unchanged) for a bar without a range.
double CentreOfScrollPosition(int position, int thumbSize, int range);

// The zoom levels the zoom choice offers, the level 1 selected at first.
inline constexpr std::array<double, 5> kZoomLevels{0.5, 1.0, 2.0, 3.0, 4.0};
inline constexpr int kInitialZoomChoice = 1;
// "50%", "100%"...
wxString ZoomLevelText(double level);
