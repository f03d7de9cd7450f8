/*
 * The edited document's width and height setters each store the value through SetSize and, for a
 * set unit, copy that unit to the paired slot; print width and print height pair the same way. Its
 * destructor removes it from the DocManager that made it.
 */
#include "documents/edited_image_doc.h"

#include "documents/doc_manager.h"

wxIMPLEMENT_DYNAMIC_CLASS(EditedImageDoc, ImageDoc);

namespace {

// UnitNotSet keeps both units as they are.
void SharePairUnit(ImageDoc& document, int slot, double value, MeasureUnit unit, int partner) {
    document.SetSize(slot, value, unit);
    if (unit != kUnitNotSet)
        document.SetSizeUnit(partner, unit);
}

}  // namespace

EditedImageDoc::~EditedImageDoc() {
    // The cast is null when the document's manager is not a DocManager, and then nothing is
    // forgotten.
    if (auto* manager = dynamic_cast<DocManager*>(GetDocumentManager()))
        manager->Forget(this);
}

void EditedImageDoc::SetWidth(double value, MeasureUnit unit) {
    SharePairUnit(*this, kSlotWidth, value, unit, kSlotHeight);
}

void EditedImageDoc::SetHeight(double value, MeasureUnit unit) {
    SharePairUnit(*this, kSlotHeight, value, unit, kSlotWidth);
}

void EditedImageDoc::SetPrintWidth(double value, MeasureUnit unit) {
    SharePairUnit(*this, kSlotPrintWidth, value, unit, kSlotPrintHeight);
}

void EditedImageDoc::SetPrintHeight(double value, MeasureUnit unit) {
    SharePairUnit(*this, kSlotPrintHeight, value, unit, kSlotPrintWidth);
}
