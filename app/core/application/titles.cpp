/*
 * Keeps a process-wide flag that decides whether product titles carry the version, and builds
 * product and window titles from it. The window title depends on the batch mode, whether a batch
 * exists and how many images are selected.
 */
#include "app/core/application/titles.h"

namespace {

// Starts true and changes only through SetShowVersionInTitles; it is a plain bool with no locking.
bool g_showVersion = true;

}  // namespace

bool ShowVersionInTitles() { return g_showVersion; }

void SetShowVersionInTitles(bool show) { g_showVersion = show; }

wxString FormatVersionText(const wxString& version) {
    // Only one trailing ".0" is removed, so "3.0" becomes "3" and "3.0.0" becomes "3.0", while
    // "3.10" stays as it is.
    if (version.EndsWith(".0"))
        return version.BeforeLast('.');
    return version;
}

wxString FormatProductTitle(const wxString& productName, const wxString& versionText) {
    if (!g_showVersion)
        return productName;
    return productName + " " + versionText;
}

wxString BuildWindowTitle(const WindowTitleParts& parts) {
    const bool oneImage = parts.selectionCount == 1;
    // With batch "B" modified and one image "x.jpg" selected, the title is "x.jpg - B*"; with two
    // images it is "B*". Batch mode without a batch falls through to the product title.
    if (parts.batchMode && parts.hasBatch) {
        const wxString batch = parts.batchName + (parts.batchModified ? "*" : "");
        return oneImage ? parts.imageFileName + " - " + batch : batch;
    }
    if (!parts.batchMode && oneImage)
        return parts.imageFileName;
    return parts.productTitle;
}
