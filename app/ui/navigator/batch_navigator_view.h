// The program's navigator: the view bound to the current batch. It shows the single selected document's
// transformed image at the document's output size, keeps the selection in that document, applies the
// palette's and the Edit menu's crop, flips and quarter turns to it, and previews it.
#pragma once

#include "app/ui/navigator/navigator_view.h"

class ImageDoc;
class DocSelection;

class BatchNavigatorView : public NavigatorView {
public:
    // With the navigation window, the zoom choice and their tooltips.
    static BatchNavigatorView* Create(wxWindow* parent, int navigationWidth, int navigationHeight,
                                      wxWindow* navigationParent);

    void OnSelectionChanged() override;
    void Crop() override;
    void FlipHorizontal() override;
    void FlipVertical() override;
    void RotateLeft() override;
    void RotateRight() override;
    void ResetImage() override;

protected:
    void OnUpdateView(wxView* sender, wxObject* hint) override;
    ImageDoc* GetPreviewDocument() override { return GetSingleDocument(); }

private:
    BatchNavigatorView(wxWindow* parent, int navigationWidth, int navigationHeight, wxWindow* navigationParent);

    DocSelection* GetBatch() const;
    // The batch's single selected document, or null.
    ImageDoc* GetSingleDocument() const;
    // Shows the document's image; whether the navigator changed and whether the selection was cleared.
    void ShowDocument(ImageDoc& document, const ImageHandle& image, std::uint32_t hintType, bool& changed,
                      bool& selectionCleared);
};
