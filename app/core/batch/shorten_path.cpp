/*
 * Fits a path into a pixel width by putting one "..." folder in front of its folders and then
 * removing the folder after it, one per pass, until the measured text fits.
 */
#include "app/core/batch/shorten_path.h"

namespace {

wxString Formatted(const wxString& format, const wxString& text) {
    return format.empty() ? text : wxString::Format(format, text);
}

}  // namespace

wxString ShortenPathToWidth(const wxFileName& path, const TextMeasure& measure, const wxString& format, int width) {
    if (path.GetDirCount() == 0)
        return Formatted(format, path.GetFullPath());
    const int available = width - (format.empty() ? 0 : measure(format));
    wxFileName shortened = path;
    bool elided = false;
    while (measure(shortened.GetFullPath()) > available) {
        if (!elided) {
            shortened.InsertDir(0, "...");
            elided = true;
        }
        // With folders a/b/c that never fit, the passes measure a/b/c, then .../b/c, then .../c
        // and then "...", where the loop stops.
        if (shortened.GetDirCount() < 2)  // "..." alone is left
            break;
        shortened.RemoveDir(1);
    }
    return Formatted(format, shortened.GetFullPath());
}
