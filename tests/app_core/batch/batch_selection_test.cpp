/*
 * Checks how the batch selection helper turns row-selection events into updates of the batch. The
 * host is given as callbacks: one always answering true, the selected rows, deselect-all, stopping
 * the preview, and a selection-updated notice. The fixture counts the calls to each. Events only
 * mark the selection dirty, and ApplyIfDirty later copies the rows into the batch in one go.
 */
#include "app/core/batch/batch_selection.h"

#include <gtest/gtest.h>

#include "tests/app_core/batch/batch_core_test.h"

namespace {

class BatchSelectionTest : public BatchCoreTest {
protected:
    BatchSelection m_selection{BatchSelectionHost{
        [] { return true; },
        [this] { return m_selectedRows; },
        [this] {
            // Deselect-all empties the recorded rows, as the list itself would.
            ++m_deselectAllCalls;
            m_selectedRows.clear();
        },
        [this] { ++m_previewStops; },
        [this] { ++m_selectionUpdates; },
    }};
    std::vector<ImageDoc*> m_selectedRows;
    int m_deselectAllCalls = 0;
    int m_previewStops = 0;
    int m_selectionUpdates = 0;
};

TEST_F(BatchSelectionTest, ManyItemEventsGiveOneUpdateAtIdle) {
    for (int i = 0; i < 10; ++i)
        m_selectedRows.push_back(&AddEntry("row" + std::to_string(i) + ".tga"));
    for (int i = 0; i < 10; ++i)
        m_selection.ItemSelected();
    EXPECT_EQ(m_selectionUpdates, 0);  // nothing before idle time
    EXPECT_TRUE(m_selection.ApplyIfDirty(m_batch.get()));
    // The second call finds nothing dirty, returns false and sends no further update.
    EXPECT_FALSE(m_selection.ApplyIfDirty(m_batch.get()));
    EXPECT_EQ(m_selectionUpdates, 1);
    EXPECT_EQ(m_batch->GetSelectionCount(), 10u);
    EXPECT_EQ(m_batch->GetSelected(3), m_selectedRows[3]);
    EXPECT_EQ(m_previewStops, 0);  // not a single row: the navigator keeps its image
}

TEST_F(BatchSelectionTest, CancelOfThePendingImageQuestionDeselectsAllAndKeepsTheImage) {
    ImageDoc& entry = AddEntry("entry.tga");
    ImageDoc* pending = m_manager->CreateImageDoc(m_batch.get());
    ASSERT_TRUE(pending->SetInputFile(WriteImage("open.tga", 4, 4), SourceKind::kFile));
    // The open image is pending, not an entry of the batch, and the scripted answer to the
    // question about it is Cancel.
    m_batch->SetPendingImage(pending, false);
    m_prompt.AnswerMessage(wxCANCEL, "The current image is not in the batch.");
    m_selectedRows = {&entry};
    m_selection.ItemSelected();
    m_selection.ApplyIfDirty(m_batch.get());
    // Cancel only deselects all: the pending image stays, no entry is added and no selection
    // update is sent.
    EXPECT_EQ(m_deselectAllCalls, 1);
    EXPECT_EQ(m_batch->GetPendingImage(), pending);
    EXPECT_EQ(m_batch->GetEntryCount(), 1u);
    EXPECT_EQ(m_selectionUpdates, 0);
}

TEST_F(BatchSelectionTest, ASecondSingleRowReleasesTheFirstRowsImage) {
    ImageDoc& first = AddEntry("first.tga");
    ImageDoc& second = AddEntry("second.tga");
    m_selectedRows = {&first};
    m_selection.ItemSelected();
    m_selection.ApplyIfDirty(m_batch.get());
    EXPECT_EQ(m_selection.LastCurrentEntry(), &first);
    EXPECT_EQ(first.GetLoadPixelType(), kPixelFormatRGB32);
    const ImageHandle shown = first.GetTransformedImage();
    ASSERT_TRUE(shown.IsOk());
    // Clearing the cache removes its hold, so the count read next is not raised by the cache.
    GetImageCache().Clear();
    const long heldBefore = shown.GetRefCount();

    m_selectedRows = {&second};
    m_selection.ItemDeselected();
    // A deselect followed by a select is the event pair for moving from one row to another.
    m_selection.ItemSelected();
    m_selection.ApplyIfDirty(m_batch.get());
    EXPECT_EQ(m_selection.LastCurrentEntry(), &second);
    EXPECT_LT(shown.GetRefCount(), heldBefore);
    // Each of the two single-row selections stopped the preview once.
    EXPECT_EQ(m_previewStops, 2);
    // Released, not lost: the first entry loads again when asked.
    EXPECT_TRUE(first.GetTransformedImage().IsOk());
}

}  // namespace
