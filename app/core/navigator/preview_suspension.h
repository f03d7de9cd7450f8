// Only one resize job computes at a time: a save or a batch run holds a PreviewSuspendGuard, which stops
// the navigator's preview for as long as it lives and asks for a fresh preview when it ends. The guard
// reaches the navigator through the small interface below, which the application points at it, so that
// the save dialogs can hold a guard before any navigator exists. Guards nest: the suspension lasts until the
// outermost ends. Main thread only.
#pragma once

class SuspendablePreview {
public:
    virtual ~SuspendablePreview() = default;
    // Stops the running preview and waits for it.
    virtual void StopPreview() = 0;
    // The preview is out of date: a fresh one is wanted.
    virtual void RefreshPreview() = 0;
};

// The navigator the guards act on; null: none (the guards then only keep the state).
void SetSuspendablePreview(SuspendablePreview* preview);
SuspendablePreview* GetSuspendablePreview();

// While true, no preview starts.
bool IsPreviewSuspended();

class PreviewSuspendGuard {
public:
    // Stops the preview unless it is suspended already.
    PreviewSuspendGuard();
    // The outermost guard's end lifts the suspension and asks for a fresh preview.
    ~PreviewSuspendGuard();
    PreviewSuspendGuard(const PreviewSuspendGuard&) = delete;
    PreviewSuspendGuard& operator=(const PreviewSuspendGuard&) = delete;
};
