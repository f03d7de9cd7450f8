#include "app/core/navigator/preview_suspension.h"

namespace {

SuspendablePreview* g_preview = nullptr;
// The guards alive: nested ones (a save inside a save) keep the suspension until the outermost ends.
int g_depth = 0;

}  // namespace

void SetSuspendablePreview(SuspendablePreview* preview) { g_preview = preview; }

SuspendablePreview* GetSuspendablePreview() { return g_preview; }

bool IsPreviewSuspended() { return g_depth > 0; }

PreviewSuspendGuard::PreviewSuspendGuard() {
    if (g_depth++ == 0 && g_preview)
        g_preview->StopPreview();
}

PreviewSuspendGuard::~PreviewSuspendGuard() {
    if (--g_depth == 0 && g_preview)
        g_preview->RefreshPreview();
}
