// The batch list's selection, applied to the batch once the toolkit has delivered all item events of a
// click: a click that changes many rows (select all, shift-click) gives one selection update.
#pragma once

#include <functional>
#include <vector>

class BatchDoc;
class ImageDoc;

// What the selection needs of the list and the windows around it.
struct BatchSelectionHost {
    std::function<bool()> isShown;
    // The documents of the selected rows, in row order.
    std::function<std::vector<ImageDoc*>()> selectedDocuments;
    std::function<void()> deselectAll;
    std::function<void()> stopPreview;
    // The batch's selection changed: the other views, the title and the buttons follow.
    std::function<void()> selectionChanged;
};

class BatchSelection {
public:
    explicit BatchSelection(BatchSelectionHost host) : m_host(std::move(host)) {}

    // Item events: they only mark the selection for the next idle time.
    void ItemSelected();
    void ItemDeselected();
    // Idle time: applies a marked selection; whether it did.
    bool ApplyIfDirty(BatchDoc* batch);
    // Applies the list's selection at once.
    void Apply(BatchDoc* batch);

    // The entry last made the navigator's image; it may have left the batch since.
    ImageDoc* LastCurrentEntry() const { return m_lastCurrent; }

private:
    // One selected entry becomes the navigator's image; the previous one lets go of its pixels.
    void MakeCurrent(BatchDoc& batch, ImageDoc& doc);

    BatchSelectionHost m_host;
    bool m_dirty = false;
    bool m_rowSelected = false;
    ImageDoc* m_lastCurrent = nullptr;
};
