// The image edits as undoable commands of a document's command processor: crop, the two flips, the two
// quarter turns, and resetting and reloading the image (which cannot be undone). Applying one changes the
// document and tells the views of its owner through an ViewUpdateHint.
#pragma once

#include <cstdint>
#include <wx/cmdproc.h>

#include "documents/image_rect.h"

class ImageDoc;
class wxView;

enum ImageEditType : std::uint32_t {
    kEditCrop = 1,
    kEditFlipHorizontal = 2,
    kEditFlipVertical = 3,
    kEditRotateLeft = 4,
    kEditRotateRight = 5,
    kEditResetImage = 6,
    kEditReloadImage = 7,
};

class ImageEditCommand : public wxCommand {
public:
    // rect: for a crop, the rectangle on the image as shown. view: the view that issued a flip or turn and
    // alone is told of it; null tells every view of the owner.
    ImageEditCommand(ImageDoc& document, ImageEditType type, wxView* view, const ImageRect& rect);

    bool Do() override { return Apply(false); }
    bool Undo() override { return Apply(true); }

private:
    bool Apply(bool undo);
    // Whether the images the document holds after the edit fit the memory limit; a refusal is logged.
    bool FitsMemoryLimit(bool undo) const;
    // The crop the rectangle chosen on the image as shown sets: within the current crop.
    RelativeRect NestedCrop() const;
    void Crop(bool undo);
    // A quarter turn: turns clockwise (1 or 3) of the image as shown.
    void Rotate(int turns);
    void ResetImage();
    void ReloadImage();
    void NotifyImageChanging() const;
    void NotifyChanged(std::uint32_t type, std::uintptr_t value, bool updateAll) const;

    ImageEditType m_type;
    ImageDoc& m_document;
    ImageRect m_rect;
    RelativeRect m_savedCrop;
    wxView* m_view;
};
