/*
 * Adapts the image view to a batch document selection. It shows the one selected image, uses the
 * update hint to decide between stopping, re-rendering or requesting a preview, and keeps the
 * document's selection in step with the view's. The crop, flip, turn and reset commands go to the
 * single selected document and do nothing when there is none.
 */
#include "app/ov_image_navigator.h"

#include "app/core/selection_span.h"
#include "documents/batch_doc.h"
#include "documents/update_view_hint.h"
#include "foundation/i18n/translate.h"

namespace {

std::uint32_t HintType(wxObject* hint) {
    const auto* update = dynamic_cast<const ovUpdateViewHint*>(hint);
    // A null hint or one of another class gives 0, read as no flags.
    return update ? update->type : 0;
}

}  // namespace

ovImageNavigator::ovImageNavigator(wxWindow* parent, int navigationWidth, int navigationHeight,
                                   wxWindow* navigationParent)
    : wxImageNavigator(parent, navigationWidth, navigationHeight, navigationParent,
                       kWithNavigationWindow | kWithZoomChoice, Translate("Preview zooming:")) {}

ovImageNavigator* ovImageNavigator::Create(wxWindow* parent, int navigationWidth, int navigationHeight,
                                           wxWindow* navigationParent) {
    // The tooltips are set only here; the constructor alone leaves both windows without them.
    auto* navigator = new ovImageNavigator(parent, navigationWidth, navigationHeight, navigationParent);
    navigator->SetNavigationToolTip(Translate("Use the navigation box to preview different parts of the image"));
    navigator->SetZoomToolTip(Translate("Sets preview zooming level"));
    return navigator;
}

// Null when the document is not a selection, and every command then does nothing.
ovFilterDocSelection* ovImageNavigator::GetBatch() const { return dynamic_cast<ovFilterDocSelection*>(GetDocument()); }

FilterDoc* ovImageNavigator::GetSingleDocument() const {
    const ovFilterDocSelection* batch = GetBatch();
    return batch ? batch->GetSingleSelection() : nullptr;
}

void ovImageNavigator::OnUpdateView(wxView*, wxObject* hint) {
    const std::uint32_t type = HintType(hint);
    // An image about to change only stops the preview; every other flag in the hint is ignored.
    if (type & kHintImageChanging) {
        StopPreview();
        return;
    }
    FilterDoc* document = GetSingleDocument();
    GetPanel()->Enable(document != nullptr);
    // Without a single document the view is emptied and its selection cleared, with the panel
    // disabled.
    if (!document) {
        SetSelection(PixelRect());
        ClearView();
        return;
    }
    const ImageHandle image = document->GetTransformedImage();
    if (!image.IsOk()) {
        ClearView();
        return;
    }
    bool changed = false, selectionCleared = false;
    ShowDocument(*document, image, type, changed, selectionCleared);
    // Without the stale flag: nothing changed and auto preview off renders the visible part at
    // once; nothing changed and auto preview on requests a preview; a change needs nothing here.
    // With the stale flag only auto preview restarts it, e.g. stale and auto on gives StopPreview
    // then RequestPreview.
    if (!(type & kHintPreviewStale)) {
        if (!changed && !GetAutoPreview())
            RenderZoomed(GetVisibleRect(kSpaceSource), RoundRect(GetVisibleRect(kSpaceWindow)), true);
        else if (!changed)
            RequestPreview();
    } else if (GetAutoPreview()) {
        StopPreview();
        RequestPreview();
    }
    // A selection that an edit carried through a turn or flip shows in the new orientation.
    if (selectionCleared)
        SetSelection(document->GetSelection());
    // The base class is called directly so the view's selection is not written back into the
    // document during an update.
    wxImageNavigator::OnSelectionChanged();
}

void ovImageNavigator::ShowDocument(FilterDoc& document, const ImageHandle& image, std::uint32_t hintType,
                                    bool& changed, bool& selectionCleared) {
    std::uint32_t width = 0, height = 0;
    document.GetOutputPixelSize(width, height);
    // The same image without an edit-state hint needs a change only when the output size changed;
    // anything else installs the image as the new source.
    if (image.SharesWith(GetSource()) && !(hintType & kHintEditState)) {
        if (hintType & kHintOutputSize) {
            SetSelection(PixelRect());
            selectionCleared = true;
            SetOutputSize(width, height);
            changed = true;
        }
        return;
    }
    SetSelection(PixelRect());
    selectionCleared = true;
    // The output size arrives unsigned and is passed as signed 32-bit numbers.
    SetSource(image, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), false, true);
    changed = true;
}

void ovImageNavigator::OnSelectionChanged() {
    // The view's selection goes into the document before the palette's crop button is updated.
    if (FilterDoc* document = GetSingleDocument())
        document->SetSelection(GetSelection());
    wxImageNavigator::OnSelectionChanged();
}

void ovImageNavigator::Crop() {
    if (FilterDoc* document = GetSingleDocument())
        CropToSelection(*document);
}

void ovImageNavigator::FlipHorizontal() {
    if (FilterDoc* document = GetSingleDocument())
        document->SubmitFlipHorizontal(this);
}

void ovImageNavigator::FlipVertical() {
    if (FilterDoc* document = GetSingleDocument())
        document->SubmitFlipVertical(this);
}

void ovImageNavigator::RotateLeft() {
    if (FilterDoc* document = GetSingleDocument())
        document->SubmitRotateLeft(this);
}

void ovImageNavigator::RotateRight() {
    if (FilterDoc* document = GetSingleDocument())
        document->SubmitRotateRight(this);
}

void ovImageNavigator::ResetImage() {
    if (FilterDoc* document = GetSingleDocument())
        document->SubmitResetImage();
}
