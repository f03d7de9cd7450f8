// Tool pictures as bitmaps, and a sheet window with every built-in picture and both faces of the toggle
// button, written as a screenshot for looking at.
#include "app/ui/main_window/tool_pictures.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/toolbar.h>

#include "app/core/widgets/picture_image.h"
#include "app/ui/widgets/bitmap_toggle_button.h"
#include "support/app_gui/event_pump.h"
#include "support/app_gui/repaint.h"
#include "support/app_gui/screenshot.h"

namespace {

// Turns every pixel of the picture mask colour into the bitmap's mask, so those pixels show as
// transparent.
wxBitmap MagentaKeyed(wxImage image) {
    image.SetMaskColour(kPictureMaskRed, kPictureMaskGreen, kPictureMaskBlue);
    return wxBitmap(image);
}

TEST(LoadToolPicture, IsMaskedWhereTransparentAndFollowsTheToolBarsPictureSize) {
    const wxBitmap alone = LoadToolPicture(kToolOpenPicture);
    ASSERT_TRUE(alone.IsOk());
    EXPECT_EQ(alone.GetSize(), wxSize(24, 24));
    EXPECT_NE(alone.GetMask(), nullptr);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Tool bar");
    wxToolBar* toolBar = frame->CreateToolBar();
    // The sizes go up and then down, so a picture that kept the previous size would fail.
    for (const int side : {24, 32, 16}) {
        toolBar->SetToolBitmapSize(wxSize(side, side));
        const wxBitmap picture = LoadToolPicture(kToolHelpPicture, toolBar);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetSize(), wxSize(side, side)) << side;
    }
    // Destroy only schedules the deletion, and pumping the events lets the frame go before the
    // next test.
    frame->Destroy();
    PumpEvents();
}

TEST(LoadToolPicture, ABlockThatDoesNotDecodeGivesAnInvalidBitmap) {
    // Eight bytes that LoadToolPicture cannot decode must give an invalid bitmap rather than a
    // picture.
    const std::uint8_t lengthBeyond[] = {200, 0, 0, 0, 0x89, 'P', 'N', 'G'};
    EXPECT_FALSE(LoadToolPicture(PictureBlock{lengthBeyond, sizeof lengthBeyond}).IsOk());
}

// Lays out three rows: the tool pictures, then the palette and cursor pictures, then the logo with
// a released and a pressed toggle button.
TEST(PictureSheet, ShowsEveryPictureAndBothButtonFaces) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pictures");
    auto* panel = new wxPanel(frame);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    // Puts each bitmap in its own static bitmap with a 6 pixel border. It returns the row so that
    // the buttons can join the last one.
    const auto addRow = [&](std::initializer_list<wxBitmap> pictures) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (const wxBitmap& picture : pictures) {
            EXPECT_TRUE(picture.IsOk());
            row->Add(new wxStaticBitmap(panel, wxID_ANY, picture), 0, wxALL | wxALIGN_CENTRE_VERTICAL, 6);
        }
        rows->Add(row);
        return row;
    };
    addRow({LoadToolPicture(kToolOpenPicture), LoadToolPicture(kToolResizePicture),
            LoadToolPicture(kToolNewBatchPicture), LoadToolPicture(kToolPreviewPicture),
            LoadToolPicture(kToolHelpPicture), LoadToolPicture(kToolAboutPicture)});
    addRow({MagentaKeyed(ImageFromMemory(kPaletteNavigationPicture)),
            MagentaKeyed(ImageFromMemory(kPaletteSelectionPicture)), MagentaKeyed(ImageFromMemory(kPaletteCropPicture)),
            MagentaKeyed(ImageFromMemory(kPaletteFlipHorizontalPicture)),
            MagentaKeyed(ImageFromMemory(kPaletteFlipVerticalPicture)),
            MagentaKeyed(ImageFromMemory(kPaletteTurnLeftPicture)),
            MagentaKeyed(ImageFromMemory(kPaletteTurnRightPicture)), MagentaKeyed(ImageFromMemory(kHandCursorPicture)),
            MagentaKeyed(ImageFromMemory(kClosedHandCursorPicture))});
    wxBoxSizer* last = addRow({PictureFromImage(ImageFromMemory(kAboutLogoPicture))});
    auto* released = new BitmapToggleButton(panel, wxID_ANY, MagentaKeyed(ImageFromMemory(kPaletteNavigationPicture)));
    auto* pressed = new BitmapToggleButton(panel, wxID_ANY, MagentaKeyed(ImageFromMemory(kPaletteSelectionPicture)));
    // Shows the pressed face, so the sheet has both faces side by side.
    pressed->SetValue(true);
    last->Add(released, 0, wxALL | wxALIGN_CENTRE_VERTICAL, 6);
    last->Add(pressed, 0, wxALL | wxALIGN_CENTRE_VERTICAL, 6);
    panel->SetSizer(rows);
    // Sizes the frame to the panel's best size, so every row is visible.
    frame->SetClientSize(panel->GetBestSize());
    frame->Show();
    // Waits until the last control added has painted before the screen is captured.
    EXPECT_TRUE(AwaitRepaint(pressed));

    // An empty result means no screenshot was written.
    EXPECT_FALSE(SaveScreenshot(frame, "picture_sheet").empty());
    frame->Destroy();
    PumpEvents();
}

}  // namespace
