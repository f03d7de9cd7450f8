// The range of every progress gauge of the program: a gauge shows a fraction as this many steps, enough for
// the bar to move smoothly on the widest window.
#pragma once

inline constexpr int kGaugeRange = 1000;
