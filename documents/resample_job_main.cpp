/*
 * Keeps each size pair on one unit. Each of the four setters goes through SharePairUnit, which
 * stores the value and copies the unit to the partner slot. On destruction the document leaves its
 * manager, but only when that manager is an ovDocManager.
 */
#include "documents/resample_job_main.h"

#include "documents/doc_manager.h"

wxIMPLEMENT_DYNAMIC_CLASS(ResampleJobMain, FilterDoc);

namespace {

// UnitNotSet keeps both units as they are.
void SharePairUnit(FilterDoc& document, int slot, double value, MeasureUnit unit, int partner) {
    document.SetSize(slot, value, unit);
    if (unit != UnitNotSet)
        document.SetSizeUnit(partner, unit);
}

}  // namespace

ResampleJobMain::~ResampleJobMain() {
    // The cast gives null for any other manager or for none, and then nothing is done.
    if (auto* manager = dynamic_cast<ovDocManager*>(GetDocumentManager()))
        manager->Forget(this);
}

void ResampleJobMain::SetWidth(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotWidth, value, unit, SlotHeight);
}

void ResampleJobMain::SetHeight(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotHeight, value, unit, SlotWidth);
}

void ResampleJobMain::SetPrintWidth(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotPrintWidth, value, unit, SlotPrintHeight);
}

void ResampleJobMain::SetPrintHeight(double value, MeasureUnit unit) {
    SharePairUnit(*this, SlotPrintHeight, value, unit, SlotPrintWidth);
}
