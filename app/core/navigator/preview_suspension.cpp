#include "app/core/navigator/preview_suspension.h"

namespace {

PreviewSuspension::Preview* g_preview = nullptr;
// The suspensions alive: nested ones (a save inside a save) keep the preview stopped until the outermost ends.
int g_depth = 0;

}  // namespace

void PreviewSuspension::SetPreview(Preview* preview) { g_preview = preview; }

PreviewSuspension::Preview* PreviewSuspension::GetPreview() { return g_preview; }

PreviewSuspension::PreviewSuspension() {
    if (g_depth++ == 0 && g_preview)
        g_preview->StopPreview();
}

PreviewSuspension::~PreviewSuspension() {
    if (--g_depth == 0 && g_preview)
        g_preview->RefreshPreview();
}

bool IsPreviewSuspended() { return g_depth > 0; }
