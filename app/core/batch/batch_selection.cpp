/*
 * Gathers list item events into a dirty mark and applies the list's selection to the batch once,
 * at idle time or on demand. Selecting a row first asks the batch to confirm a pending image. A
 * single selected entry then becomes the current image, and the previous one drops its loaded
 * pixels.
 */
#include "app/core/batch/batch_selection.h"

#include "documents/batch_doc.h"
#include "documents/busy_cursor.h"
#include "foundation/base/pixel_format.h"

namespace {

bool IsEntry(const BatchDoc& batch, const ImageDoc* doc) {
    for (const ImageDoc* entry : batch.GetEntries()) {
        if (entry == doc)
            return true;
    }
    return false;
}

}  // namespace

void BatchSelection::ItemSelected() {
    m_dirty = true;
    m_rowSelected = true;
}

void BatchSelection::ItemDeselected() {
    m_dirty = true;
    m_rowSelected = false;
}

bool BatchSelection::ApplyIfDirty(BatchDoc* batch) {
    if (!m_dirty)
        return false;
    Apply(batch);
    // Both flags are cleared after Apply even when it returned early for a null batch or a hidden
    // list, so a stale mark is not applied again.
    m_dirty = false;
    m_rowSelected = false;
    return true;
}

void BatchSelection::Apply(BatchDoc* batch) {
    if (!batch || !m_host.isShown())
        return;
    if (m_rowSelected) {
        m_rowSelected = false;
        if (!batch->ConfirmPendingImage()) {
            // A refused pending image undoes the click by clearing the list's selection, and the
            // batch keeps its old selection.
            m_host.deselectAll();
            return;
        }
    }
    batch->SetSelection(m_host.selectedDocuments());
    if (ImageDoc* single = batch->GetSingleSelection(); single && !batch->GetPendingImage())
        MakeCurrent(*batch, *single);
    m_host.selectionChanged();
}

void BatchSelection::MakeCurrent(BatchDoc& batch, ImageDoc& doc) {
    const ScopedBusyCursor busy;
    m_host.stopPreview();
    // The previous entry is released only while it is still an entry, since it may have left the
    // batch.
    if (m_lastCurrent && m_lastCurrent != &doc && IsEntry(batch, m_lastCurrent))
        m_lastCurrent->InvalidateLoadedImage();
    doc.SetLoadPixelType(kPixelFormatRGB32);
    m_lastCurrent = &doc;
}
