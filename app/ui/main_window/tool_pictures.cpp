/*
 * Turns built-in picture blocks into bitmaps for tools and buttons, rescaling a tool's picture to
 * the tool bar's size and blending it over the button face or a given colour.
 */
#include "app/ui/main_window/tool_pictures.h"

#include <wx/settings.h>
#include <wx/toolbar.h>

#include "app/core/widgets/picture_image.h"

wxBitmap LoadToolPicture(const PictureBlock& block, wxToolBar* toolBar) {
    wxImage image = ImageFromMemory(block);
    if (toolBar != nullptr && image.IsOk()) {
        const int side = toolBar->GetToolBitmapSize().GetHeight();
        // Only the width is compared, and the picture becomes a square of the tool bar's picture
        // height; a height of zero or less keeps the decoded size.
        if (side > 0 && side != image.GetWidth())
            image.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
    }
    return PictureFromImage(image);
}

wxBitmap PictureFromImage(const wxImage& image, const wxColour& background) {
    if (!image.IsOk())
        return wxBitmap();
    const wxColour shownOn = background.IsOk() ? background : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    return wxBitmap(PictureImage(image, shownOn));
}
