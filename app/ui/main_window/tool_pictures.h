// Bitmaps of the built-in pictures for tool bars and buttons: transparency becomes a mask over the colour
// the picture is shown on, the button face unless told otherwise.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/image.h>

#include "app/core/widgets/picture_blocks.h"

class wxToolBar;

// A picture for a tool of the tool bar; rescaled to the tool bar's picture size when that differs from the
// picture's. Invalid when the block does not decode.
wxBitmap LoadToolPicture(const PictureBlock& block, wxToolBar* toolBar = nullptr);

// The image as a bitmap shown on the background (the button face for wxNullColour): an image with alpha
// is blended over it and masked where transparent, one without alpha is taken as it is.
wxBitmap PictureFromImage(const wxImage& image, const wxColour& background = wxNullColour);
