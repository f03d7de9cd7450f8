/*
 * Copies the document without loading it, then clears its crop and stored crop values and requests
 * 100 percent of both width and height.
 */
#include "documents/whole_image_export.h"

std::unique_ptr<ImageDoc> CopyForWholeImage(ImageDoc& doc) {
    std::unique_ptr<ImageDoc> copy = ImageDoc::CopyWithoutLoading(doc);
    copy->SetCrop(RelativeRect());
    copy->ResetCropValues();
    OutputSize ownSize;
    ownSize.SetSize(kSlotWidth, 100, kUnitPercent);
    ownSize.SetSize(kSlotHeight, 100, kUnitPercent);
    ownSize.SetSizeMode(kSizeModeBoth);
    copy->SetSizeRequest(ownSize);
    return copy;
}
