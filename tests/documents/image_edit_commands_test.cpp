/*
 * Tests that crop, rotate, flip, reset and reload edits submitted to an ImageDoc go through its
 * wxCommandProcessor, act on the image as it is shown, and keep the crop, the selection and the
 * size settings consistent under undo and redo. The fixture opens each document from a freshly
 * written TGA file and gives it an OwnerDocument with two recording views. The updates those views
 * record show which hints each edit sends and to whom. The tests read the history through the
 * document's command processor and the shown image through GetTransformedImage.
 */
#include "documents/image_edit_commands.h"

#include <gtest/gtest.h>

#include <functional>

#include "documents/image_doc.h"
#include "documents/view_update_hint.h"
#include "support/documents/document_test_support.h"

namespace {

// Compares field by field with float tolerance, because crops and selections come out of divisions
// and orientation mappings.
void ExpectRect(const FloatRect& actual, const FloatRect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

class ImageEditCommandTest : public DocumentTest {
protected:
    // A document of an image of width x height owned by a batch with two views.
    void Open(int width, int height) {
        m_doc.SetOwner(&m_owner);
        ASSERT_TRUE(m_doc.SetInputFile(WriteImage("in.tga", width, height), SourceKind::kFile));
        // Fails the test early if the written file could not be opened or transformed, so later
        // checks never run on an empty image.
        ASSERT_TRUE(m_doc.GetTransformedImage().IsOk());
    }
    wxCommandProcessor& History() { return *m_doc.GetCommandProcessor(); }
    ImageHandle Shown() { return m_doc.GetTransformedImage(); }

    OwnerDocument m_owner;
    // Members are built in declaration order, so m_owner must stay declared above these
    // references, which are bound through it.
    RecordingView& m_firstView = m_owner.AddRecordingView();
    RecordingView& m_secondView = m_owner.AddRecordingView();
    ImageDoc m_doc;
};

}  // namespace

// A 400 x 300 input turned 90 degrees is shown as 300 x 400, so the left half of what is shown
// measures 150 x 400.
TEST_F(ImageEditCommandTest, CropOfATurnedImageIsStoredOnTheInput) {
    Open(400, 300);
    m_doc.SetRotation(90);
    m_doc.SubmitCrop(RelativeRect(FloatRect(0, 0, 0.5, 1)));  // the left half of what is shown
    ASSERT_TRUE(m_doc.HasCrop());
    // The crop is kept in the input's own orientation; the left half of the turned view is the
    // lower half of the unturned input.
    ExpectRect(m_doc.GetCrop(), FloatRect(0, 0.5, 1, 0.5));  // the lower half of the input
    EXPECT_EQ(Shown().GetWidth(), 150);
    EXPECT_EQ(Shown().GetHeight(), 400);
    EXPECT_EQ(History().GetCurrentCommand()->GetName(), "Crop");
}

// The crop halves the image, so pixel and physical sizes scale with it. Width 800 becomes 400,
// print width 10 cm becomes 5 cm and resolution 300 becomes 150, while the percentage height stays
// 50.
TEST_F(ImageEditCommandTest, CropsNestAndUndoRestoresTheCropAndTheSizes) {
    Open(400, 300);
    m_doc.SetWidth(800, kUnitPixels);
    m_doc.SetHeight(50, kUnitPercent);
    m_doc.SetPrintWidth(10, kUnitCm);
    m_doc.SetSize(kSlotXResolution, 300, kUnitDpi);
    m_doc.SetSelection(PixelRect(FloatRect(1, 1, 5, 5)));

    m_doc.SubmitCrop(RelativeRect(FloatRect(0, 0, 0.5, 0.5)));
    ExpectRect(m_doc.GetCrop(), FloatRect(0, 0, 0.5, 0.5));
    EXPECT_FALSE(m_doc.GetSelection().IsValid());
    EXPECT_DOUBLE_EQ(m_doc.GetSizeValue(kSlotWidth), 400);
    EXPECT_DOUBLE_EQ(m_doc.GetSizeValue(kSlotHeight), 50);  // a percentage now of the cropped image
    EXPECT_DOUBLE_EQ(m_doc.GetSizeValue(kSlotPrintWidth), 5);
    EXPECT_EQ(m_doc.GetSizeUnit(kSlotPrintWidth), kUnitCm);
    EXPECT_DOUBLE_EQ(m_doc.GetSizeValue(kSlotXResolution), 150);

    // A crop given on an already cropped image nests inside the old one: x = 0 + 0.5 * 0.5 = 0.25
    // and width = 0.5 * 0.5 = 0.25, so the shown width is 400 * 0.25 = 100.
    m_doc.SubmitCrop(RelativeRect(FloatRect(0.5, 0.5, 0.5, 0.5)));
    ExpectRect(m_doc.GetCrop(), FloatRect(0.25, 0.25, 0.25, 0.25));
    EXPECT_EQ(Shown().GetWidth(), 100);

    // One undo takes back only the inner crop, so the shown width returns to 400 * 0.5 = 200.
    ASSERT_TRUE(History().Undo());
    ExpectRect(m_doc.GetCrop(), FloatRect(0, 0, 0.5, 0.5));
    EXPECT_EQ(Shown().GetWidth(), 200);
    ASSERT_TRUE(History().Redo());
    ExpectRect(m_doc.GetCrop(), FloatRect(0.25, 0.25, 0.25, 0.25));
    ASSERT_TRUE(History().Undo());
    // The second undo removes the first crop, bringing back the full rectangle and the sizes set
    // before any crop.
    ASSERT_TRUE(History().Undo());
    ExpectRect(m_doc.GetCrop(), FloatRect(0, 0, 1, 1));
    EXPECT_DOUBLE_EQ(m_doc.GetSizeValue(kSlotWidth), 800);
    EXPECT_DOUBLE_EQ(m_doc.GetSizeValue(kSlotXResolution), 300);
    EXPECT_EQ(Shown().GetWidth(), 400);
}

TEST_F(ImageEditCommandTest, ACropInPixelsOfTheShownImageWorksLikeARelativeOne) {
    Open(400, 300);
    // Pixels of the shown 400 x 300 image become fractions: 100 / 400 = 0.25, 200 / 400 = 0.5 and
    // 150 / 300 = 0.5.
    m_doc.SubmitCrop(PixelRect(FloatRect(100, 0, 200, 150)));
    ExpectRect(m_doc.GetCrop(), FloatRect(0.25, 0, 0.5, 0.5));
}

TEST_F(ImageEditCommandTest, ACropWithoutARectangleDoesNothing) {
    Open(40, 30);
    // A default RelativeRect is invalid, so no crop is stored, no command enters the history and
    // the views hear nothing.
    m_doc.SubmitCrop(RelativeRect());
    EXPECT_FALSE(m_doc.HasCrop());
    EXPECT_FALSE(History().CanUndo());
    EXPECT_TRUE(m_firstView.updates.empty());
}

TEST_F(ImageEditCommandTest, RotateRightTurnsTheSelectionAndTheSizes) {
    Open(400, 300);
    m_doc.SetSelection(PixelRect(FloatRect(0, 0, 10, 20)));
    m_doc.SetWidth(200, kUnitPixels);
    m_doc.SetSizeMode(kSizeModeWidthDrives);
    // Turning right maps the 10 x 20 selection into the 300-wide shown image at x = 300 - 0 - 20 =
    // 280 and swaps its sides. The width setting moves to the height slot, and the driving
    // dimension follows it.
    m_doc.SubmitRotateRight(&m_secondView);
    EXPECT_EQ(m_doc.GetRotation(), 90.0f);
    ExpectRect(m_doc.GetSelection(), FloatRect(280, 0, 20, 10));
    EXPECT_TRUE(m_doc.GetSelection().IsValid());
    EXPECT_FALSE(m_doc.IsSizeSet(kSlotWidth));
    EXPECT_EQ(m_doc.GetSizeValue(kSlotHeight), 200);
    EXPECT_EQ(m_doc.GetSizeMode(), kSizeModeHeightDrives);
    EXPECT_EQ(Shown().GetWidth(), 300);

    // A null view is accepted as the sender, and the left turn undoes each change the right turn
    // made.
    m_doc.SubmitRotateLeft(nullptr);
    EXPECT_EQ(m_doc.GetRotation(), 0.0f);
    ExpectRect(m_doc.GetSelection(), FloatRect(0, 0, 10, 20));
    EXPECT_EQ(m_doc.GetSizeValue(kSlotWidth), 200);
    EXPECT_FALSE(m_doc.IsSizeSet(kSlotHeight));
    EXPECT_EQ(m_doc.GetSizeMode(), kSizeModeWidthDrives);

    // Undo takes back only the left turn, so the state after the right turn returns.
    ASSERT_TRUE(History().Undo());
    EXPECT_EQ(m_doc.GetRotation(), 90.0f);
    ExpectRect(m_doc.GetSelection(), FloatRect(280, 0, 20, 10));
}

TEST_F(ImageEditCommandTest, FlippingTwiceOrUndoingAFlipChangesNothing) {
    Open(40, 30);
    m_doc.SetRotation(90);
    m_doc.SetSelection(PixelRect(FloatRect(1, 2, 3, 4)));
    // Mirroring an image turned 90 degrees records the flag and rewrites the rotation as 270. The
    // selection's x becomes 30 - 1 - 3 = 26 in the 30-wide shown image.
    m_doc.SubmitFlipHorizontal(nullptr);
    EXPECT_TRUE(m_doc.GetFlipHorizontal());
    EXPECT_EQ(m_doc.GetRotation(), 270.0f);
    ExpectRect(m_doc.GetSelection(), FloatRect(26, 2, 3, 4));  // 30 wide as shown
    m_doc.SubmitFlipHorizontal(nullptr);
    EXPECT_FALSE(m_doc.GetFlipHorizontal());
    EXPECT_EQ(m_doc.GetRotation(), 90.0f);
    ExpectRect(m_doc.GetSelection(), FloatRect(1, 2, 3, 4));

    m_doc.SubmitFlipVertical(nullptr);
    // A vertical flip mirrors y within the 40-high shown image: 40 - 2 - 4 = 34.
    ExpectRect(m_doc.GetSelection(), FloatRect(1, 34, 3, 4));  // 40 high as shown
    // Only the vertical flip is undone, so the state after the two horizontal flips remains, which
    // matched the start.
    ASSERT_TRUE(History().Undo());
    EXPECT_FALSE(m_doc.GetFlipHorizontal());
    EXPECT_EQ(m_doc.GetRotation(), 90.0f);
    ExpectRect(m_doc.GetSelection(), FloatRect(1, 2, 3, 4));
}

// Every sequence of edits acts on the image as shown: the document's image equals the shown image edited
// step by step, and the selection stays on the same pixel. Undoing all edits brings the input back; redoing
// them brings the last image back.
TEST_F(ImageEditCommandTest, EditsActOnTheImageAsShownInAllEightOrientations) {
    Open(7, 5);
    struct Edit {
        const char* name;
        std::function<void(ImageDoc&)> submit;
        int turns;  // the same edit on the shown raster
        bool mirror;
    };
    const Edit edits[] = {
        {"right", [](ImageDoc& d) { d.SubmitRotateRight(nullptr); }, 1, false},
        {"left", [](ImageDoc& d) { d.SubmitRotateLeft(nullptr); }, 3, false},
        {"horizontal", [](ImageDoc& d) { d.SubmitFlipHorizontal(nullptr); }, 0, true},
        {"vertical", [](ImageDoc& d) { d.SubmitFlipVertical(nullptr); }, 2, true},
    };
    // Indices into edits. The check after the loop requires this sequence to pass through all
    // eight combinations of quarter turns and mirror.
    const int sequence[] = {0, 0, 0, 0, 2, 0, 0, 0, 3, 1, 2, 3, 1, 1, 2, 0, 3, 0};
    m_doc.SetSelection(PixelRect(FloatRect(2, 1, 1, 1)));
    // The value expected under the selection's top-left corner after every edit, since the
    // selection must follow the pixel at (2, 1).
    const std::uint32_t selected = PositionValue(2, 1);
    // A separate copy of the shown raster, transformed step by step alongside the document to
    // serve as the reference image.
    Raster expected(*Shown().GetRaster(), true);
    std::vector<std::pair<int, bool>> orientations;
    for (int step : sequence) {
        const Edit& edit = edits[step];
        SCOPED_TRACE(edit.name);
        edit.submit(m_doc);
        expected.Transform(edit.turns, edit.mirror);
        const ImageHandle shown = Shown();
        ASSERT_EQ(shown.GetWidth(), expected.Width());
        ASSERT_EQ(shown.GetHeight(), expected.Height());
        for (int y = 0; y < expected.Height(); ++y)
            for (int x = 0; x < expected.Width(); ++x)
                ASSERT_EQ(shown.GetRaster()->GetPixel(x, y), expected.GetPixel(x, y));
        const PixelRect& selection = m_doc.GetSelection();
        // The selection's top-left corner must still land on the originally selected pixel in the
        // newly shown image.
        EXPECT_EQ(shown.GetRaster()->GetPixel(static_cast<int>(selection.x), static_cast<int>(selection.y)), selected);
        orientations.emplace_back(m_doc.GetQuarterTurns(), m_doc.GetFlipHorizontal());
    }
    std::sort(orientations.begin(), orientations.end());
    // Sorting first lets unique drop every repeated orientation, leaving one entry for each
    // distinct pair reached.
    orientations.erase(std::unique(orientations.begin(), orientations.end()), orientations.end());
    EXPECT_EQ(orientations.size(), 8u);

    // Undoing every edit must give back the unturned, unmirrored input and the selection where it
    // was first set.
    while (History().CanUndo())
        History().Undo();
    EXPECT_EQ(m_doc.GetQuarterTurns(), 0);
    EXPECT_FALSE(m_doc.GetFlipHorizontal());
    EXPECT_EQ(Shown().GetRaster()->GetPixel(1, 0), PositionValue(1, 0));
    ExpectRect(m_doc.GetSelection(), FloatRect(2, 1, 1, 1));
    // Redoing them all must reproduce the last reference image, which is checked by sampling one
    // pixel.
    while (History().CanRedo())
        History().Redo();
    EXPECT_EQ(Shown().GetRaster()->GetPixel(1, 0), expected.GetPixel(1, 0));
}

TEST_F(ImageEditCommandTest, ResetEmptiesTheHistoryAndTheSizes) {
    Open(40, 30);
    m_doc.SetWidth(100, kUnitPixels);
    m_doc.SubmitCrop(RelativeRect(FloatRect(0.5, 0, 0.5, 1)));
    m_doc.SubmitRotateRight(nullptr);
    m_doc.SubmitFlipHorizontal(nullptr);
    m_doc.SetSelection(PixelRect(FloatRect(1, 2, 1, 1)));
    // After a crop, a turn and a flip, a reset clears the orientation and the sizes. One command
    // stays in the list, yet nothing can be undone.
    m_doc.SubmitResetImage();
    EXPECT_FALSE(History().CanUndo());
    EXPECT_EQ(History().GetCommands().GetCount(), 1u);
    EXPECT_EQ(m_doc.GetRotation(), 0.0f);
    EXPECT_FALSE(m_doc.GetFlipHorizontal());
    ExpectRect(m_doc.GetCrop(), FloatRect(0, 0, 1, 1));
    // The crop is reset to the whole image rather than removed.
    EXPECT_TRUE(m_doc.HasCrop());  // the values go, the flag stays
    for (int slot = 0; slot < kSizeSlotCount; ++slot)
        EXPECT_FALSE(m_doc.IsSizeSet(slot));
    // The selection is carried back to the input's orientation.
    ExpectRect(m_doc.GetSelection(), FloatRect(2, 1, 1, 1));
    EXPECT_EQ(Shown().GetWidth(), 40);
    EXPECT_FALSE(History().Undo());
}

TEST_F(ImageEditCommandTest, ReloadReadsTheRewrittenInput) {
    Open(7, 5);
    m_doc.SetSelection(PixelRect(FloatRect(1, 1, 2, 2)));
    m_doc.SubmitCrop(RelativeRect(FloatRect(0, 0, 0.5, 0.5)));
    m_doc.SetSelection(PixelRect(FloatRect(1, 1, 2, 2)));
    m_doc.SetWidth(3, kUnitPixels);
    // The input is rewritten with new contents and a new size, 9 x 4 grey pixels each holding 200
    // + x + y, before the reload.
    WriteGreyTga(FilePath("in.tga"), 9, 4, [](int x, int y) { return static_cast<std::uint8_t>(200 + x + y); });
    TouchLater(FilePath("in.tga"), 10);
    // Clearing the recorded updates leaves only the hints that the reload itself sends.
    m_firstView.updates.clear();

    m_doc.SubmitReloadImage();
    EXPECT_FALSE(History().CanUndo());
    EXPECT_FALSE(m_doc.GetSelection().IsValid());
    EXPECT_FLOAT_EQ(m_doc.GetSelection().width, 2);  // the values stay
    ExpectRect(m_doc.GetCrop(), FloatRect(0, 0, 1, 1));
    EXPECT_FALSE(m_doc.IsSizeSet(kSlotWidth));
    EXPECT_EQ(m_doc.GetImageInfo().GetWidth(), 9u);
    ASSERT_EQ(Shown().GetWidth(), 9);
    // Pixel (2, 1) of the reloaded file holds 200 + 2 + 1 = 203.
    EXPECT_EQ(Shown().GetRaster()->GetPixel(2, 1), 203u);

    ASSERT_EQ(m_firstView.updates.size(), 2u);
    EXPECT_EQ(m_firstView.updates[0].type, kHintImageChanging);
    EXPECT_EQ(m_firstView.updates[1].type, kHintPreviewStale | kHintInputReloaded | kHintEditState | kHintOutputSize);
    // The update's value carries the document's address as an integer.
    EXPECT_EQ(m_firstView.updates[1].value, reinterpret_cast<std::uintptr_t>(&m_doc));
}

TEST_F(ImageEditCommandTest, TheViewsHearOfEveryEdit) {
    Open(40, 30);
    // Clearing the owner's modified flag lets the check below show that the flip set it.
    m_owner.Modify(false);

    // A flip tells only the view that asked for it, after the first view has stopped the preview.
    m_doc.SubmitFlipHorizontal(&m_secondView);
    ASSERT_EQ(m_firstView.updates.size(), 1u);
    EXPECT_EQ(m_firstView.updates[0].type, kHintImageChanging);
    EXPECT_EQ(m_firstView.updates[0].sender, nullptr);
    ASSERT_EQ(m_secondView.updates.size(), 1u);
    EXPECT_EQ(m_secondView.updates[0].type, kHintPreviewStale | kHintEditState);
    EXPECT_EQ(m_secondView.updates[0].sender, &m_secondView);
    EXPECT_TRUE(m_owner.IsModified());

    // A turn tells every view, whatever view asked.
    m_firstView.updates.clear();
    m_secondView.updates.clear();
    m_doc.SubmitRotateLeft(&m_secondView);
    // Every hint a turn sends together, including the output size, because a turn swaps the width
    // and the height.
    const std::uint32_t all = kHintPreviewStale | kHintEditState | kHintOutputSize;
    // The first view again stops the preview before it hears the edit itself, so it records two
    // updates.
    ASSERT_EQ(m_firstView.updates.size(), 2u);
    EXPECT_EQ(m_firstView.updates[1].type, all);
    ASSERT_EQ(m_secondView.updates.size(), 1u);
    EXPECT_EQ(m_secondView.updates[0].type, all);
    EXPECT_EQ(History().GetCurrentCommand()->GetName(), "Rotate Left");
}

// Each document has its own command processor, so an edit on one leaves the other's history empty.
TEST_F(ImageEditCommandTest, EachDocumentUndoesOnlyItsOwnEdits) {
    Open(40, 30);
    ImageDoc other;
    ASSERT_TRUE(other.SetInputFile(WriteImage("other.tga", 8, 8), SourceKind::kFile));
    m_doc.SubmitRotateRight(nullptr);
    EXPECT_TRUE(History().CanUndo());
    EXPECT_FALSE(other.GetCommandProcessor()->CanUndo());
}
