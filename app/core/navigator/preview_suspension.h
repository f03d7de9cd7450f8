// Only one resize job computes at a time: a save or a batch run holds a PreviewSuspension, which stops the
// navigator's preview for as long as it lives and asks for a fresh preview when it ends. Suspensions nest:
// the preview stays stopped until the outermost ends. They reach the navigator through the small interface
// below, which the application points at it, so that the save dialogs can suspend the preview before any
// navigator exists. Main thread only.
#pragma once

class PreviewSuspension {
public:
    // What a suspension stops when it begins and refreshes when it ends.
    class Preview {
    public:
        virtual ~Preview() = default;
        // Stops the running preview and waits for it.
        virtual void StopPreview() = 0;
        // The preview is out of date: a fresh one is wanted.
        virtual void RefreshPreview() = 0;
    };

    // The preview suspensions act on; null: none (they then only keep the state).
    static void SetPreview(Preview* preview);
    static Preview* GetPreview();

    // Stops the preview unless it is suspended already.
    PreviewSuspension();
    // The outermost suspension's end asks for a fresh preview.
    ~PreviewSuspension();
    PreviewSuspension(const PreviewSuspension&) = delete;
    PreviewSuspension& operator=(const PreviewSuspension&) = delete;
};

// While true, no preview starts.
bool IsPreviewSuspended();
