#include "app/core/navigator/preview_suspension.h"

namespace {

SuspendablePreview* g_preview = nullptr;
bool g_suspended = false;

}  // namespace

void SetSuspendablePreview(SuspendablePreview* preview) { g_preview = preview; }

SuspendablePreview* GetSuspendablePreview() { return g_preview; }

bool IsPreviewSuspended() { return g_suspended; }

PreviewSuspendGuard::PreviewSuspendGuard() {
    if (g_suspended)
        return;
    if (g_preview)
        g_preview->StopPreview();
    g_suspended = true;
}

PreviewSuspendGuard::~PreviewSuspendGuard() {
    if (!g_suspended)
        return;
    g_suspended = false;
    if (g_preview)
        g_preview->RefreshPreview();
}
