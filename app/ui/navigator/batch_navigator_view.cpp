/*
 * Adapts the navigator to a batch of documents: it previews and edits only when the batch has a
 * single selected document. Each update either stops the preview while the image is changing, or
 * clears and disables the panel when there is no single document. Otherwise ShowDocument decides
 * between a new source and a new output size, and a render or preview request follows. Selection
 * changes and the crop, flip, turn and reset commands go to that single document, and do nothing
 * without one.
 */
#include "app/ui/navigator/batch_navigator_view.h"

#include "app/core/navigator/selection_span.h"
#include "documents/batch_doc.h"
#include "documents/view_update_hint.h"
#include "foundation/i18n/translate.h"

namespace {

std::uint32_t HintType(wxObject* hint) {
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    // A missing hint, or one that is not a ViewUpdateHint, gives 0, so no flag is set.
    return update ? update->type : 0;
}

}  // namespace

BatchNavigatorView::BatchNavigatorView(wxWindow* parent, int navigationWidth, int navigationHeight,
                                       wxWindow* navigationParent)
    : NavigatorView(parent, navigationWidth, navigationHeight, navigationParent,
                    kWithNavigationWindow | kWithZoomChoice, Translate("Preview zooming:")) {}

BatchNavigatorView* BatchNavigatorView::Create(wxWindow* parent, int navigationWidth, int navigationHeight,
                                               wxWindow* navigationParent) {
    auto* navigator = new BatchNavigatorView(parent, navigationWidth, navigationHeight, navigationParent);
    navigator->SetNavigationToolTip(Translate("Use the navigation box to preview different parts of the image"));
    navigator->SetZoomToolTip(Translate("Sets preview zooming level"));
    return navigator;
}

DocSelection* BatchNavigatorView::GetBatch() const { return dynamic_cast<DocSelection*>(GetDocument()); }

ImageDoc* BatchNavigatorView::GetSingleDocument() const {
    const DocSelection* batch = GetBatch();
    return batch ? batch->GetSingleSelection() : nullptr;
}

void BatchNavigatorView::OnUpdateView(wxView*, wxObject* hint) {
    const std::uint32_t type = HintType(hint);
    if (type & kHintImageChanging) {
        StopPreview();
        // While the image is changing nothing else is updated; a later update shows the result.
        return;
    }
    ImageDoc* document = GetSingleDocument();
    GetPanel()->Enable(document != nullptr);
    if (!document) {
        // The selection is cleared before the view, so no stale rectangle remains.
        SetSelection(PixelRect());
        ClearView();
        return;
    }
    const ImageHandle image = document->GetTransformedImage();
    // Without a usable image the view is cleared but the panel stays enabled, since a document is
    // selected.
    if (!image.IsOk()) {
        ClearView();
        return;
    }
    bool changed = false, selectionCleared = false;
    ShowDocument(*document, image, type, changed, selectionCleared);
    // When the preview is current and nothing changed, the visible part is drawn again at once
    // without auto preview, and a preview is requested with it. When the preview is stale, it is
    // restarted only under auto preview.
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
    // Calls the base handler, not this class's override, so the selection just read from the
    // document is not written back to it.
    NavigatorView::OnSelectionChanged();
}

void BatchNavigatorView::ShowDocument(ImageDoc& document, const ImageHandle& image, std::uint32_t hintType,
                                      bool& changed, bool& selectionCleared) {
    std::uint32_t width = 0, height = 0;
    document.GetOutputPixelSize(width, height);
    // While the view's source still shares the document's image and no edit state is reported,
    // only an output size change needs handling. It clears the selection and sets the new size.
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
    // Any other image, or an edit, replaces the source with the output size; both sides are
    // converted to signed 32-bit.
    SetSource(image, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), false, true);
    changed = true;
}

void BatchNavigatorView::OnSelectionChanged() {
    if (ImageDoc* document = GetSingleDocument())
        document->SetSelection(GetSelection());
    NavigatorView::OnSelectionChanged();
}

void BatchNavigatorView::Crop() {
    if (ImageDoc* document = GetSingleDocument())
        CropToSelection(*document);
}

void BatchNavigatorView::FlipHorizontal() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitFlipHorizontal(this);
}

void BatchNavigatorView::FlipVertical() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitFlipVertical(this);
}

void BatchNavigatorView::RotateLeft() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitRotateLeft(this);
}

void BatchNavigatorView::RotateRight() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitRotateRight(this);
}

void BatchNavigatorView::ResetImage() {
    if (ImageDoc* document = GetSingleDocument())
        document->SubmitResetImage();
}
