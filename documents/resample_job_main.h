// The document the document template makes for every image the user edits. Its width and height, and its
// print width and print height, share one unit: setting either value with a unit sets the other's unit too,
// so that a pixel size is never pixels one way and percent the other. Jobs copy it as a plain FilterDoc.
#pragma once

#include "documents/filter_doc.h"

class ResampleJobMain : public FilterDoc {
    wxDECLARE_DYNAMIC_CLASS(ResampleJobMain);

public:
    ResampleJobMain() = default;
    // Leaves the document manager that made it.
    ~ResampleJobMain() override;

    void SetWidth(double value, MeasureUnit unit) override;
    void SetHeight(double value, MeasureUnit unit) override;
    void SetPrintWidth(double value, MeasureUnit unit) override;
    void SetPrintHeight(double value, MeasureUnit unit) override;
};
