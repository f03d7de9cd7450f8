// The interface's pictures, built into the program as picture blocks: a 32-bit little-endian length
// followed by that many bytes of a PNG file. Drawn as sources in data/pictures and compiled in at build
// time.
#pragma once

#include <cstddef>
#include <cstdint>

struct PictureBlock {
    const std::uint8_t* bytes;  // the length field and the PNG file
    std::size_t size;  // of the whole block, length field included
};

// Tool bar pictures: 24 x 24 with alpha.
extern const PictureBlock kToolOpenPicture;
extern const PictureBlock kToolResizePicture;
extern const PictureBlock kToolNewBatchPicture;
extern const PictureBlock kToolPreviewPicture;
extern const PictureBlock kToolHelpPicture;
extern const PictureBlock kToolAboutPicture;

// Tool palette pictures: 16 x 16, transparent where magenta (255, 0, 255).
extern const PictureBlock kPaletteNavigationPicture;
extern const PictureBlock kPaletteSelectionPicture;
extern const PictureBlock kPaletteCropPicture;
extern const PictureBlock kPaletteFlipHorizontalPicture;
extern const PictureBlock kPaletteFlipVerticalPicture;
extern const PictureBlock kPaletteTurnLeftPicture;
extern const PictureBlock kPaletteTurnRightPicture;

// Cursors of the navigation tool: 16 x 16, transparent where magenta.
extern const PictureBlock kHandCursorPicture;
extern const PictureBlock kClosedHandCursorPicture;

// The about box's emblem.
extern const PictureBlock kAboutLogoPicture;
