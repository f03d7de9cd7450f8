// What the preview job shows while it runs: progress on the main window's status-bar gauge and the rows
// done in the navigator's zoomed view. The windows implement these; the job calls them on the main thread.
#pragma once

#include <cstdint>

class PreviewProgressGauge {
public:
    virtual ~PreviewProgressGauge() = default;
    virtual void ShowProgress() = 0;
    // progress 0..1.
    virtual void SetProgress(double progress) = 0;
    virtual void HideProgress() = 0;
};

class PreviewRowsView {
public:
    virtual ~PreviewRowsView() = default;
    // The first rows of the display raster hold the preview now.
    virtual void ShowPreviewRows(std::uint32_t rows) = 0;
};
