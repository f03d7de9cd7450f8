#include "documents/edited_image_doc.h"

#include "documents/doc_manager.h"

wxIMPLEMENT_DYNAMIC_CLASS(EditedImageDoc, ImageDoc);

namespace {

// UnitNotSet keeps both units as they are.
void SharePairUnit(ImageDoc& document, int slot, double value, MeasureUnit unit, int partner) {
    document.SetSize(slot, value, unit);
    if (unit != UnitNotSet)
        document.SetSizeUnit(partner, unit);
}

}  // namespace

EditedImageDoc::~EditedImageDoc() {
    if (auto* manager = dynamic_cast<DocManager*>(GetDocumentManager()))
        manager->Forget(this);
}

void EditedImageDoc::SetWidth(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotWidth, value, unit, SlotHeight);
}

void EditedImageDoc::SetHeight(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotHeight, value, unit, SlotWidth);
}

void EditedImageDoc::SetPrintWidth(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotPrintWidth, value, unit, SlotPrintHeight);
}

void EditedImageDoc::SetPrintHeight(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotPrintHeight, value, unit, SlotPrintWidth);
}
