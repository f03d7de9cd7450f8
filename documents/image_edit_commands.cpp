#include "documents/image_edit_commands.h"

#include <wx/docview.h>

#include "documents/image_doc.h"
#include "documents/view_update_hint.h"

namespace {

struct EditDescription {
    const char* name;  // shown untranslated by the toolkit's Undo and Redo items
    bool canUndo;
};

EditDescription Describe(ImageEditType type) {
    switch (type) {
        case kEditCrop: return {"Crop", true};
        case kEditFlipHorizontal: return {"Flip Horizontal", true};
        case kEditFlipVertical: return {"Flip Vertical", true};
        case kEditRotateLeft: return {"Rotate Left", true};
        case kEditRotateRight: return {"Rotate Right", true};
        case kEditResetImage: return {"Reset Image", false};
        default: return {"Reload Image", false};
    }
}

// A rectangle on an image of the given size as fractions of it.
ImageRect AsRelative(const ImageRect& rect, int width, int height) {
    if (rect.IsRelative())
        return rect;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    return RelativeRect(FloatRect(rect.x / w, rect.y / h, rect.width / w, rect.height / h));
}

// The quarter turns after a flip of the image as shown. The input is mirrored before it is turned: a mirror
// of a quarter-turned image as shown is the other mirror plus a half turn, and top to bottom is a left-to-right
// mirror plus a half turn.
int TurnsAfterFlip(int turns, bool vertical) { return (turns % 2 != 0) != vertical ? (turns + 2) & 3 : turns; }

// The crop's values reset to the whole image, its set flag kept.
RelativeRect WholeCrop(RelativeRect crop) {
    static_cast<FloatRect&>(crop) = FloatRect(0, 0, 1, 1);
    return crop;
}

// new / old in single precision; 1 when there was no old size.
float SizeRatio(std::uint32_t newSize, std::uint32_t oldSize) {
    return oldSize == 0 ? 1.0f : static_cast<float>(newSize) / static_cast<float>(oldSize);
}

}  // namespace

ImageEditCommand::ImageEditCommand(ImageDoc& document, ImageEditType type, wxView* view, const ImageRect& rect)
    : wxCommand(Describe(type).canUndo, Describe(type).name),
      m_type(type),
      m_document(document),
      m_rect(rect),
      m_view(view) {}

bool ImageEditCommand::Apply(bool undo) {
    if (undo && !CanUndo())
        return false;
    // A crop needs a chosen rectangle on a shown image; the interface offers none otherwise.
    if (m_type == kEditCrop && !undo && (!m_rect.IsValid() || !m_document.GetTransformedImage().IsOk()))
        return false;
    // Refused before anything changes: the document keeps its image, edits and history.
    if (!FitsMemoryLimit(undo))
        return false;
    NotifyImageChanging();
    bool updateAll = false;
    std::uint32_t hintType = kHintPreviewStale;
    std::uintptr_t hintValue = 0;
    switch (m_type) {
        case kEditCrop: Crop(undo); break;
        case kEditFlipHorizontal: m_document.ApplyFlipHorizontal(); break;
        case kEditFlipVertical: m_document.ApplyFlipVertical(); break;
        case kEditRotateLeft:
            Rotate(undo ? 1 : 3);
            updateAll = true;
            break;
        case kEditRotateRight:
            Rotate(undo ? 3 : 1);
            updateAll = true;
            break;
        case kEditResetImage:
            ResetImage();
            updateAll = true;
            break;
        case kEditReloadImage:
            ReloadImage();
            updateAll = true;
            hintType |= kHintInputReloaded;
            hintValue = reinterpret_cast<std::uintptr_t>(&m_document);
            break;
    }
    m_document.Modify(true);
    NotifyChanged(hintType, hintValue, updateAll);
    return true;
}

bool ImageEditCommand::FitsMemoryLimit(bool undo) const {
    const RelativeRect& crop = m_document.GetCrop();
    const bool mirrored = m_document.GetFlipHorizontal();
    const int turns = m_document.GetQuarterTurns();
    switch (m_type) {
        case kEditCrop: return m_document.EditFitsMemoryLimit(undo ? m_savedCrop : NestedCrop(), mirrored, turns);
        case kEditFlipHorizontal: return m_document.EditFitsMemoryLimit(crop, !mirrored, TurnsAfterFlip(turns, false));
        case kEditFlipVertical: return m_document.EditFitsMemoryLimit(crop, !mirrored, TurnsAfterFlip(turns, true));
        case kEditRotateLeft: return m_document.EditFitsMemoryLimit(crop, mirrored, (turns + (undo ? 1 : 3)) & 3);
        case kEditRotateRight: return m_document.EditFitsMemoryLimit(crop, mirrored, (turns + (undo ? 3 : 1)) & 3);
        case kEditResetImage: return m_document.EditFitsMemoryLimit(WholeCrop(crop), false, 0);
        default: return true;  // a reload reads the input again, which counts what it holds
    }
}

RelativeRect ImageEditCommand::NestedCrop() const {
    const RelativeRect& current = m_document.GetCrop();
    // The rectangle on the shown image, carried back to the unturned, unmirrored cropped input ...
    const ImageHandle shown = m_document.GetTransformedImage();
    const int turns = m_document.GetQuarterTurns();
    const FloatRect m =
        ImageRect::MapToOrientation(AsRelative(m_rect, shown.GetWidth(), shown.GetHeight()), shown.GetWidth(),
                                    shown.GetHeight(), 4 - turns, m_document.GetFlipHorizontal());
    // ... and nested in the current crop.
    return RelativeRect(FloatRect(m.x * current.width + current.x, m.y * current.height + current.y,
                                  m.width * current.width, m.height * current.height));
}

void ImageEditCommand::Crop(bool undo) {
    if (undo) {
        m_document.ApplyCrop(m_savedCrop);
        return;
    }
    const RelativeRect nested = NestedCrop();
    m_savedCrop = RelativeRect(m_document.GetCrop().Values());
    m_document.ApplyCrop(nested);
}

void ImageEditCommand::Rotate(int turns) {
    m_document.SwapSizePairs();
    // Mapped over the image as shown before the turn, so that it keeps covering the same pixels.
    m_document.TransformSelection(turns, false);
    m_document.AddRotation(90.0 * turns);
}

void ImageEditCommand::ResetImage() {
    // The selection goes back to the input's orientation.
    m_document.TransformSelection(4 - m_document.GetQuarterTurns(), m_document.GetFlipHorizontal());
    m_document.SetRotation(0);
    m_document.SetFlipHorizontal(false);
    m_document.ResetCropValues();
    m_document.ClearSizes();
}

void ImageEditCommand::ReloadImage() {
    PixelRect selection = m_document.GetSelection();
    selection.Invalidate();
    m_document.SetSelection(selection);
    m_document.SetRotation(0);
    m_document.SetFlipHorizontal(false);
    m_document.ResetCropValues();
    m_document.InvalidateLoadedImage();
    m_document.ClearSizes();
    // A failure is logged and leaves the document unreadable.
    m_document.ReadImageInfo();
}

void ImageEditCommand::NotifyImageChanging() const {
    wxDocument* owner = m_document.GetOwner();
    if (wxView* first = owner ? owner->GetFirstView() : nullptr) {
        ViewUpdateHint hint(kHintImageChanging);
        first->OnUpdate(nullptr, &hint);
    }
}

void ImageEditCommand::NotifyChanged(std::uint32_t type, std::uintptr_t value, bool updateAll) const {
    if (updateAll || !m_view) {
        ViewUpdateHint hint(type | kHintEditState | kHintOutputSize, value);
        if (wxDocument* owner = m_document.GetOwner())
            owner->UpdateAllViews(nullptr, &hint);
    } else {
        ViewUpdateHint hint(type | kHintEditState, value);
        m_view->OnUpdate(m_view, &hint);
    }
}

// ---- ImageDoc's edits --------------------------------------------------------------------------------------

void ImageDoc::Submit(ImageEditType type, wxView* view, const ImageRect& rect) {
    GetCommandProcessor()->Submit(new ImageEditCommand(*this, type, view, rect), true);
}

void ImageDoc::SubmitCrop(const ImageRect& rect) { Submit(kEditCrop, nullptr, rect); }

void ImageDoc::SubmitFlipHorizontal(wxView* view) { Submit(kEditFlipHorizontal, view); }

void ImageDoc::SubmitFlipVertical(wxView* view) { Submit(kEditFlipVertical, view); }

void ImageDoc::SubmitRotateLeft(wxView* view) { Submit(kEditRotateLeft, view); }

void ImageDoc::SubmitRotateRight(wxView* view) { Submit(kEditRotateRight, view); }

void ImageDoc::SubmitResetImage() {
    // A reset that would not fit keeps the history too.
    if (!EditFitsMemoryLimit(WholeCrop(m_crop), false, 0))
        return;
    ClearEditHistory();
    Submit(kEditResetImage, nullptr);
}

void ImageDoc::SubmitReloadImage() {
    ClearEditHistory();
    Submit(kEditReloadImage, nullptr);
}

void ImageDoc::ClearEditHistory() {
    wxCommandProcessor* processor = GetCommandProcessor();
    processor->ClearCommands();
    processor->SetMenuStrings();
}

void ImageDoc::TransformSelection(int turns, bool flip) {
    if (!m_selection.IsValid())
        return;
    const ImageHandle shown = GetTransformedImage();
    if (!shown.IsOk())
        return;
    m_selection = PixelRect(ImageRect::MapToOrientation(m_selection, shown.GetWidth(), shown.GetHeight(), turns, flip));
}

void ImageDoc::ApplyCrop(const RelativeRect& crop) {
    const auto [widthBefore, heightBefore] = GetCroppedSize();
    SetCrop(crop);
    const auto [widthAfter, heightAfter] = GetCroppedSize();
    m_selection = PixelRect();
    ScaleAbsoluteSizes(SizeRatio(widthAfter, widthBefore), SizeRatio(heightAfter, heightBefore));
    Modify(true);
    ViewUpdateHint hint(kHintEditState);
    UpdateAllViews(nullptr, &hint);
}

void ImageDoc::ScaleAbsoluteSizes(double horizontal, double vertical) {
    // Percentages stay: they now refer to the cropped image.
    for (int slot = 0; slot < kSizeSlotCount; ++slot)
        if (IsSizeSet(slot) && IsAbsoluteUnit(GetSizeUnit(slot)))
            SetSize(slot, GetSizeValue(slot) * (IsHorizontalSlot(slot) ? horizontal : vertical), kUnitNotSet);
}

void ImageDoc::ApplyFlipHorizontal() {
    SetFlipHorizontal(!m_flipHorizontal);
    SetRotation(90 * TurnsAfterFlip(GetQuarterTurns(), false));
    TransformSelection(0, true);
}

void ImageDoc::ApplyFlipVertical() {
    SetFlipHorizontal(!m_flipHorizontal);
    SetRotation(90 * TurnsAfterFlip(GetQuarterTurns(), true));
    TransformSelection(2, true);
}
