#include "app/core/batch/batch_selection.h"

#include <gtest/gtest.h>

#include "tests/app_core/batch/batch_core_test.h"

namespace {

class BatchSelectionTest : public BatchCoreTest {
protected:
    BatchSelection selection{BatchSelectionHost{
        [] { return true; },
        [this] { return selectedRows; },
        [this] {
            ++deselectAllCalls;
            selectedRows.clear();
        },
        [this] { ++previewStops; },
        [this] { ++selectionUpdates; },
    }};
    std::vector<ImageDoc*> selectedRows;
    int deselectAllCalls = 0;
    int previewStops = 0;
    int selectionUpdates = 0;
};

TEST_F(BatchSelectionTest, ManyItemEventsGiveOneUpdateAtIdle) {
    for (int i = 0; i < 10; ++i)
        selectedRows.push_back(&AddEntry("row" + std::to_string(i) + ".tga"));
    for (int i = 0; i < 10; ++i)
        selection.ItemSelected();
    EXPECT_EQ(selectionUpdates, 0);  // nothing before idle time
    EXPECT_TRUE(selection.ApplyIfDirty(batch.get()));
    EXPECT_FALSE(selection.ApplyIfDirty(batch.get()));
    EXPECT_EQ(selectionUpdates, 1);
    EXPECT_EQ(batch->GetSelectionCount(), 10u);
    EXPECT_EQ(batch->GetSelected(3), selectedRows[3]);
    EXPECT_EQ(previewStops, 0);  // not a single row: the navigator keeps its image
}

TEST_F(BatchSelectionTest, CancelOfThePendingImageQuestionDeselectsAllAndKeepsTheImage) {
    ImageDoc& entry = AddEntry("entry.tga");
    ImageDoc* pending = manager->CreateImageDoc(batch.get());
    ASSERT_TRUE(pending->SetInputFile(WriteImage("open.tga", 4, 4), SourceKind::File));
    batch->SetPendingImage(pending, false);
    prompt.AnswerMessage(wxCANCEL, "The current image is not in the batch.");
    selectedRows = {&entry};
    selection.ItemSelected();
    selection.ApplyIfDirty(batch.get());
    EXPECT_EQ(deselectAllCalls, 1);
    EXPECT_EQ(batch->GetPendingImage(), pending);
    EXPECT_EQ(batch->GetEntryCount(), 1u);
    EXPECT_EQ(selectionUpdates, 0);
}

TEST_F(BatchSelectionTest, ASecondSingleRowReleasesTheFirstRowsImage) {
    ImageDoc& first = AddEntry("first.tga");
    ImageDoc& second = AddEntry("second.tga");
    selectedRows = {&first};
    selection.ItemSelected();
    selection.ApplyIfDirty(batch.get());
    EXPECT_EQ(selection.LastCurrentEntry(), &first);
    EXPECT_EQ(first.GetLoadPixelType(), kPixelFormatRGB32);
    const ImageHandle shown = first.GetTransformedImage();
    ASSERT_TRUE(shown.IsOk());
    GetImageCache().Clear();
    const long heldBefore = shown.GetRefCount();

    selectedRows = {&second};
    selection.ItemDeselected();
    selection.ItemSelected();
    selection.ApplyIfDirty(batch.get());
    EXPECT_EQ(selection.LastCurrentEntry(), &second);
    EXPECT_LT(shown.GetRefCount(), heldBefore);
    EXPECT_EQ(previewStops, 2);
    // Released, not lost: the first entry loads again when asked.
    EXPECT_TRUE(first.GetTransformedImage().IsOk());
}

}  // namespace
