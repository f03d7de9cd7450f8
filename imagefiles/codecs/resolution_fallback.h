// How the PNG and JPEG readers finish a resolution read from the file: an axis the file leaves out (below one
// dot per inch, or not a number) takes the other axis's value, and a file that gives neither reads at the
// default.
#pragma once

#include <utility>

// x and y in dots per inch, completed.
std::pair<double, double> CompleteResolution(double x, double y);
