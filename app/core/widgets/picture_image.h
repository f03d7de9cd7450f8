// Reading the built-in pictures into images, and the transparency of tool pictures turned into a mask:
// partly transparent pixels are blended over the colour the picture will be shown on, fully transparent
// ones become the mask colour, magenta.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "app/core/widgets/picture_blocks.h"

inline constexpr unsigned char kPictureMaskRed = 255;
inline constexpr unsigned char kPictureMaskGreen = 0;
inline constexpr unsigned char kPictureMaskBlue = 255;

// The image file held by a picture block; an invalid image when the block is shorter than its length
// field says or its bytes do not decode.
wxImage ImageFromMemory(const PictureBlock& block, wxBitmapType type = wxBITMAP_TYPE_PNG);

// A copy without alpha: pixels of alpha 0 and 1 become magenta, those of 2 to 249 are mixed with the
// background, those of 250 and more keep their colour.
wxImage BlendOverBackground(const wxImage& image, const wxColour& background);

// What a picture is shown as on the background: an image with alpha blended over it, with magenta as its
// mask colour; an image without alpha as it is.
wxImage PictureImage(const wxImage& image, const wxColour& background);
