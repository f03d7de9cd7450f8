// A path shortened with "..." in place of its leading folders so that it fits a width.
#pragma once

#include <functional>
#include <wx/filename.h>
#include <wx/string.h>

// The width of a text in pixels.
using TextMeasure = std::function<int(const wxString&)>;

// The path's full form when it fits width (less the width of format's text); otherwise "..." replaces
// folders from the front, one at a time, until it fits or one folder is left. The result is put into
// format ("%s") when format is not empty. A path without folders is returned whole.
wxString ShortenPathToWidth(const wxFileName& path, const TextMeasure& measure, const wxString& format, int width);
