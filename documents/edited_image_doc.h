// The document the document template makes for every image the user edits. Its width and height, and its
// print width and print height, share one unit: setting either value with a unit sets the other's unit too,
// so that a pixel size is never pixels one way and percent the other. Jobs copy it as a plain ImageDoc.
#pragma once

#include "documents/image_doc.h"

class EditedImageDoc : public ImageDoc {
    wxDECLARE_DYNAMIC_CLASS(EditedImageDoc);

public:
    EditedImageDoc() = default;
    // Leaves the document manager that made it.
    ~EditedImageDoc() override;

    void SetWidth(double value, MeasureUnit unit) override;
    void SetHeight(double value, MeasureUnit unit) override;
    void SetPrintWidth(double value, MeasureUnit unit) override;
    void SetPrintHeight(double value, MeasureUnit unit) override;
};
