/*
 * Keeps the New size panel in step with the batch's selected documents, and turns each edit of a
 * field, unit choice, aspect box or preset into size requests on every selected document. Update
 * reads each document's sizes through ReadSizes and compares them with the first document's. From
 * that it fills m_fields, the three unit choices, m_aspect and m_estimate, and a field whose
 * documents disagree is marked mixed. An edit builds a Request, which ApplyRequest writes into
 * each document (ApplyAspect for the aspect box). Finish then marks the batch modified and sends a
 * hint carrying the edited control's token, and HandleUpdate maps that token back to the control
 * that Update skips.
 */
#include "app/core/size/output_size_model.h"

#include <algorithm>
#include <cmath>
#include <wx/docview.h>

#include "app/core/size/chosen_units.h"
#include "documents/batch_doc.h"
#include "documents/size_presets.h"
#include "documents/view_update_hint.h"
#include "foundation/units/number_format.h"

namespace {

// Shown instead of a byte count when no estimate can be made: nothing selected, or more than one
// document selected.
const char kNoEstimate[] = "-";

// The other slot of a slot's pair: width and height, print width and print height, the two resolutions.
int PartnerSlot(int slot) { return slot ^ 1; }

// The slots a control edits: a field its slot (the resolution field both resolutions), a unit choice its
// pair.
std::pair<int, int> SlotsOf(SizeControl control) {
    // Field controls are numbered as the slots they show, so the default returns a field's own
    // slot twice, and the callers' loops over both members then repeat that slot with the same
    // values.
    switch (control) {
        case kSizeResolutionField: return {kSlotXResolution, kSlotYResolution};
        case kSizePixelUnitChoice: return {kSlotWidth, kSlotHeight};
        case kSizePrintUnitChoice: return {kSlotPrintWidth, kSlotPrintHeight};
        case kSizeResolutionUnitChoice: return {kSlotXResolution, kSlotYResolution};
        default: return {control, control};
    }
}

// A resolution in dpi; a percent is one of the input's resolution.
double ToDpi(double value, MeasureUnit unit, double inputDpi) {
    switch (unit) {
        // For example, 100 dots per centimetre give 254 dpi.
        case kUnitDpcm: return value * 2.54;
        case kUnitResolutionPercent: return ValueOfPercent(inputDpi, value);
        default: return value;
    }
}

double InputDpi(const ImageDoc& doc) {
    const double dpi = doc.GetImageInfo().GetXResolution();
    // A zero, negative or non-finite resolution falls back to the header's default, so the
    // resolution ratio in ApplyRequest divides by a positive number when no earlier resolution
    // request exists.
    return dpi > 0.0 && std::isfinite(dpi) ? dpi : ImageHeader::kDefaultResolution;
}

// Sets a size slot through the document's own setters, so that a document whose pairs share a unit keeps
// them shared.
void SetDocumentSize(ImageDoc& doc, int slot, double value, MeasureUnit unit) {
    // Pixel and print slots go through their named setters; the resolution slots have none and
    // take the generic SetSize.
    switch (slot) {
        case kSlotWidth: doc.SetWidth(value, unit); break;
        case kSlotHeight: doc.SetHeight(value, unit); break;
        case kSlotPrintWidth: doc.SetPrintWidth(value, unit); break;
        case kSlotPrintHeight: doc.SetPrintHeight(value, unit); break;
        default: doc.SetSize(slot, value, unit); break;
    }
}

}  // namespace

// Walks the whole list once, keeping only presets whose unit is of the asked kind, with each
// item's index into the full list so that ApplyPreset can find it again.
std::vector<SizePresetMenuItem> BuildSizePresetMenu(const SizePresets& presets, DimensionKind kind) {
    std::vector<SizePresetMenuItem> items;
    bool groupBreak = false;
    for (std::size_t i = 0; i < presets.Count(); ++i) {
        const SizePreset& preset = presets.At(i);
        if (preset.IsSeparator()) {
            // A run of separators becomes one break, and a break still counts when only presets of
            // another kind lie between it and the next item of this kind.
            groupBreak = true;
        } else if (GetUnitDimensionKind(preset.GetUnit()) == kind) {
            // The first item never gets a separator. For example, [A pixel, separator, B print,
            // separator, C pixel] for pixels gives A, then C with separatorBefore set.
            items.push_back({i, preset.FormatLabel(), groupBreak && !items.empty()});
            groupBreak = false;
        }
    }
    return items;
}

OutputSizeModel::OutputSizeModel(wxView& view, ChosenUnits* units)
    : m_view(view),
      m_units(units),
      m_pixelChoice(CreatePixelUnitChoice(kUnitChoiceWithPercent)),
      m_printChoice(CreatePrintUnitChoice(kUnitChoiceWithPercent)),
      m_resolutionChoice(CreateResolutionUnitChoice(kUnitChoiceWithPercent)) {
    // Each control starts with its number plus one, so every default token is distinct and nonzero
    // until SetControlToken replaces it; a hint value of 0 names no control.
    for (int control = 0; control < kSizeControlCount; ++control)
        m_tokens[control] = static_cast<std::uintptr_t>(control) + 1;
}

// Width and height start at 1, so a pixel size of 0 is never requested; their upper bound is the
// output size's own maximum.
SizeFieldRange OutputSizeModel::GetFieldRange(SizeControl field) {
    switch (field) {
        case kSizeWidthField:
        case kSizeHeightField: return {1.0, OutputSize::kMaxSizeValue};
        case kSizePrintWidthField:
        case kSizePrintHeightField: return {0.0001, 999999.0};
        default: return {0.0001, 9999999.0};
    }
}

// Null when the view's document is not a DocSelection; every caller treats that like an empty
// selection.
DocSelection* OutputSizeModel::GetDocument() const { return dynamic_cast<DocSelection*>(m_view.GetDocument()); }

UnitChoice& OutputSizeModel::ChoiceOf(SizeControl choice) {
    // Shares the switch of the const overload; the returned choice is a member of this non-const
    // object.
    return const_cast<UnitChoice&>(std::as_const(*this).ChoiceOf(choice));
}

const UnitChoice& OutputSizeModel::ChoiceOf(SizeControl choice) const {
    switch (choice) {
        case kSizePrintUnitChoice: return m_printChoice;
        case kSizeResolutionUnitChoice: return m_resolutionChoice;
        default: return m_pixelChoice;
    }
}

MeasureUnit OutputSizeModel::GetUnit(SizeControl choice) const {
    const UnitChoice& unitChoice = ChoiceOf(choice);
    // Reads the selected unit using the kind the choice was created with.
    return GetUnitFromChoice(unitChoice, unitChoice.GetKind());
}

MeasureUnit OutputSizeModel::ChoiceUnitOfSlot(int slot) const {
    // A slot takes the unit of the choice for its kind; both resolution slots share the resolution
    // choice.
    switch (GetSlotDimensionKind(slot)) {
        case kKindPrint: return GetUnit(kSizePrintUnitChoice);
        case kKindResolution: return GetUnit(kSizeResolutionUnitChoice);
        default: return GetUnit(kSizePixelUnitChoice);
    }
}

void OutputSizeModel::SelectUnit(SizeControl choice, MeasureUnit unit) {
    UnitChoice& unitChoice = ChoiceOf(choice);
    SelectUnitInChoice(unitChoice, unit, unitChoice.GetKind());
}

SizeControl OutputSizeModel::HandleUpdate(const wxObject* hint) {
    SizeControl skip = kSizeNoControl;
    const auto* update = dynamic_cast<const ViewUpdateHint*>(hint);
    // Only a size hint with a nonzero value can name a control. A null hint, another hint type,
    // value 0 or an unknown token leaves skip at kSizeNoControl, so every control is shown again.
    if (update && (update->type & kHintOutputSize) != 0 && update->value != 0) {
        const auto found = std::find(m_tokens.begin(), m_tokens.end(), update->value);
        if (found != m_tokens.end())
            skip = static_cast<SizeControl>(found - m_tokens.begin());
    }
    Update(skip);
    return skip;
}

OutputSizeModel::DocumentSizes OutputSizeModel::ReadSizes(const ImageDoc& doc) const {
    // Every slot first takes the unit its unit choice shows; the document's own set units then
    // override these.
    DocumentSizes sizes{};
    for (int slot = 0; slot < kSizeSlotCount; ++slot)
        sizes.units[slot] = ChoiceUnitOfSlot(slot);
    // A set slot shows in its own unit, and so does its partner, which the model expresses in that unit.
    for (int slot = 0; slot < kSizeSlotCount; ++slot) {
        const MeasureUnit unit = doc.GetSizeUnit(slot);
        if (!doc.IsSizeSet(slot) || !IsValidUnit(unit))
            continue;
        // An unset partner follows its set slot: a width set in percent with the height unset
        // shows both in percent, while a height set in pixels keeps pixels when its own turn
        // comes.
        sizes.units[slot] = unit;
        if (!doc.IsSizeSet(PartnerSlot(slot)))
            sizes.units[PartnerSlot(slot)] = unit;
    }
    double* v = sizes.values.data();
    const auto& u = sizes.units;
    // Only the X resolution is computed, since the values array holds just the five field slots;
    // the Y resolution's unit is read but gets no value.
    doc.ComputeSizes(&v[kSlotWidth], u[kSlotWidth], &v[kSlotHeight], u[kSlotHeight], &v[kSlotPrintWidth],
                     u[kSlotPrintWidth], &v[kSlotPrintHeight], u[kSlotPrintHeight], &v[kSlotXResolution],
                     u[kSlotXResolution]);
    // A document is free only in the both-sizes mode; the aspect box shows that as unchecked.
    sizes.free = doc.GetSizeMode() == kSizeModeBoth;
    return sizes;
}

void OutputSizeModel::ShowNothing() {
    m_shown = false;
    // Marking every field mixed empties it; the aspect state keeps whatever it last showed.
    for (SizeFieldShown& field : m_fields)
        field.mixed = true;
    m_estimate = kNoEstimate;
}

void OutputSizeModel::Update(SizeControl skip) {
    const DocSelection* selection = GetDocument();
    const std::uint32_t count = selection ? selection->GetSelectionCount() : 0;
    if (count == 0) {
        ShowNothing();
        return;
    }
    m_shown = true;
    // The first selected document is the reference. The others only set flags where their values,
    // units or aspect mode differ from it, and values are compared as exact doubles.
    const DocumentSizes first = ReadSizes(*selection->GetSelected(0));
    std::array<bool, kSizeFieldCount> mixed{};
    std::array<bool, kSizeSlotCount> unitMixed{};
    bool aspectMixed = false;
    for (std::uint32_t i = 1; i < count; ++i) {
        const DocumentSizes other = ReadSizes(*selection->GetSelected(i));
        for (int field = 0; field < kSizeFieldCount; ++field)
            mixed[field] = mixed[field] || other.values[field] != first.values[field];
        for (int slot = 0; slot < kSizeSlotCount; ++slot)
            unitMixed[slot] = unitMixed[slot] || other.units[slot] != first.units[slot];
        aspectMixed = aspectMixed || other.free != first.free;
    }
    std::array<MeasureUnit, kSizeSlotCount> units = first.units;
    // When either slot of a pair differs in unit between documents, both slots fall back to the
    // choice's current unit, and their fields show no value.
    for (int slot = 0; slot < kSizeSlotCount; slot += 2) {
        if (!unitMixed[slot] && !unitMixed[slot + 1])
            continue;
        // Documents in different units show no value, in the unit the choice already has.
        for (const int s : {slot, slot + 1}) {
            units[s] = ChoiceUnitOfSlot(s);
            // The Y resolution has no field, so only its unit is replaced.
            if (s < kSizeFieldCount)
                mixed[s] = true;
        }
    }
    for (int field = 0; field < kSizeFieldCount; ++field) {
        // The skipped field keeps its mixed flag, value and digits, so text the user is typing is
        // not overwritten; skip is a control number, which equals the field's index for the five
        // fields.
        if (field == skip)
            continue;
        SizeFieldShown& shown = m_fields[field];
        shown.mixed = mixed[field];
        // A mixed field still carries the first document's value, hidden behind the flag.
        shown.value = first.values[field];
        if (GetSlotDimensionKind(field) == kKindPixel)
            shown.maxFracDigits = units[field] == kUnitPercent ? 2 : 0;
        else
            shown.maxFracDigits = 4;
    }
    for (const SizeControl choice : {kSizePixelUnitChoice, kSizePrintUnitChoice, kSizeResolutionUnitChoice})
        if (choice != skip)
            SelectUnit(choice, units[SlotsOf(choice).first]);
    // Any disagreement gives the third state; otherwise a free document leaves the box unchecked.
    m_aspect = aspectMixed ? kAspectMixed : (first.free ? kAspectUnchecked : kAspectChecked);
    ShowEstimate(*selection);
}

std::uint64_t OutputSizeModel::EstimateBytes(std::uint32_t width, std::uint32_t height, PixelFormat format) {
    // For example, an 8-bit format is counted as 24-bit RGB, while 24-bit and wider formats count
    // as they are.
    const PixelFormat estimated = PixelFormatBits(format) < 24 ? PixelFormat{kPixelFormatRGB24} : format;
    return EstimateImageBytes(width, height, estimated);
}

void OutputSizeModel::ShowEstimate(const DocSelection& selection) {
    // With several documents selected there is no single output size, so no estimate is shown.
    const ImageDoc* doc = selection.GetSingleSelection();
    if (!doc) {
        m_estimate = kNoEstimate;
        return;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    doc->GetOutputPixelSize(width, height);
    const PixelFormat format = doc->GetCroppedImageInfo().GetPixelType();
    // The estimate is cast to a signed 64-bit count because that is what FormatByteSize takes.
    m_estimate = FormatByteSize(static_cast<std::int64_t>(EstimateBytes(width, height, format)));
}

void OutputSizeModel::EditField(SizeControl field, double value) {
    DocSelection* selection = GetDocument();
    // Nothing is applied without a selection, and a NaN or infinite value is dropped rather than
    // clamped.
    if (!selection || selection->GetSelectionCount() == 0 || !std::isfinite(value))
        return;
    const SizeFieldRange range = GetFieldRange(field);
    // For example, a width of 0 becomes 1.
    value = std::clamp(value, range.min, range.max);
    // The field shows what was applied at once, because the update that Finish triggers skips this
    // field.
    m_fields[field].mixed = false;
    m_fields[field].value = value;
    Request request;
    const auto [first, second] = SlotsOf(field);
    for (const int slot : {first, second}) {
        // The resolution field fills both the X and Y slots; any other field repeats its one slot.
        request.hasValue[slot] = request.hasUnit[slot] = true;
        request.values[slot] = value;
        // The value is taken in the unit the field's choice shows, which is also the unit the user
        // read it in.
        request.units[slot] = ChoiceUnitOfSlot(slot);
    }
    for (std::uint32_t i = 0; i < selection->GetSelectionCount(); ++i)
        ApplyRequest(*selection->GetSelected(i), request);
    Finish(*selection, field);
}

void OutputSizeModel::EditUnit(SizeControl choice, MeasureUnit unit) {
    // The unit is read back after selecting it, so what is stored and applied is what the choice
    // actually shows.
    SelectUnit(choice, unit);
    unit = GetUnit(choice);
    // The picked unit is remembered even with nothing selected.
    if (m_units) {
        switch (choice) {
            case kSizePrintUnitChoice: m_units->SetPrintUnit(unit); break;
            case kSizeResolutionUnitChoice: m_units->SetDensityUnit(unit); break;
            default: m_units->SetPixelUnit(unit); break;
        }
    }
    DocSelection* selection = GetDocument();
    if (!selection || selection->GetSelectionCount() == 0)
        return;
    Request request;
    const auto [first, second] = SlotsOf(choice);
    for (const int slot : {first, second}) {
        // A unit-only request: no slot has a value, so ApplyRequest converts the document's
        // existing requests instead of setting new ones.
        request.hasUnit[slot] = true;
        request.units[slot] = unit;
    }
    for (std::uint32_t i = 0; i < selection->GetSelectionCount(); ++i)
        ApplyRequest(*selection->GetSelected(i), request);
    Finish(*selection, choice);
}

void OutputSizeModel::ApplyRequest(ImageDoc& doc, const Request& request) const {
    // Any mode other than both-sizes counts as constrained.
    const bool constrained = doc.GetSizeMode() != kSizeModeBoth;
    // The lowest slot with a value is the edited one. A unit-only request has none, so slot stays
    // -1 and only the second loop runs.
    const auto edited = std::find(request.hasValue.begin(), request.hasValue.end(), true);
    const int slot = edited == request.hasValue.end() ? -1 : static_cast<int>(edited - request.hasValue.begin());
    if (slot >= 0) {
        const double value = request.values[slot];
        const MeasureUnit unit = request.units[slot];
        doc.SetLastEditedSlot(slot);
        if (slot == kSlotWidth || slot == kSlotHeight) {
            // With the aspect kept, a pixel request clears both print requests. With it free, only
            // the print size on the same axis goes, so the edited axis is not asked for in both
            // pixels and print.
            if (constrained)
                doc.SetKeepAspectRatio(true);
            if (constrained || slot == kSlotWidth)
                doc.ClearPrintWidth();
            if (constrained || slot == kSlotHeight)
                doc.ClearPrintHeight();
        } else if (slot == kSlotPrintWidth || slot == kSlotPrintHeight) {
            // Print requests clear the pixel requests in the same way.
            if (constrained)
                doc.SetKeepAspectRatio(true);
            if (constrained || slot == kSlotPrintWidth)
                doc.ClearWidth();
            if (constrained || slot == kSlotPrintHeight)
                doc.ClearHeight();
        } else if (slot == kSlotXResolution) {
            // The pixel sizes follow the resolution, so that the print size stays. Both resolutions are
            // compared in dpi: a ratio of a dpi value and a percent would mean nothing.
            const double inputDpi = InputDpi(doc);
            const int oldSlot = doc.FindResolutionRequest();
            const double oldDpi =
                oldSlot >= 0 ? ToDpi(doc.GetSizeValue(oldSlot), doc.GetSizeUnit(oldSlot), inputDpi) : inputDpi;
            // For example, an old 300 dpi and a new 150 dpi give a ratio of 0.5, so a width
            // request of 3000 pixels becomes 1500, and the print width stays at 10 inches.
            const double ratio = ToDpi(value, unit, inputDpi) / oldDpi;
            for (const int pixelSlot : {kSlotWidth, kSlotHeight})
                if (doc.IsSizeSet(pixelSlot))
                    doc.SetSize(pixelSlot, doc.GetSizeValue(pixelSlot) * ratio, doc.GetSizeUnit(pixelSlot));
        }
        // The edited slot itself is set last, after the clearing or scaling above.
        SetDocumentSize(doc, slot, value, unit);
    }
    // Every other slot named in the request keeps its meaning and changes only its unit; for a
    // field edit that is the second resolution slot.
    for (int other = 0; other < kSizeSlotCount; ++other) {
        if (other == slot || !request.hasUnit[other])
            continue;
        const MeasureUnit unit = request.units[other];
        // An unset slot only records the unit, so a later request on it starts in that unit.
        if (!doc.IsSizeSet(other)) {
            doc.SetSizeUnit(other, unit);
            continue;
        }
        double value = 0.0;
        if (GetSlotDimensionKind(other) == kKindResolution) {
            // A set resolution is replaced by the document's output resolution in the new unit.
            value = doc.GetOutputResolution(unit);
        } else {
            // Every other output stays null with no unit, so ComputeSizes fills in just this
            // slot's current size in the new unit.
            std::array<double*, 4> outs{};
            std::array<MeasureUnit, 4> units{kUnitNotSet, kUnitNotSet, kUnitNotSet, kUnitNotSet};
            outs[other] = &value;
            units[other] = unit;
            doc.ComputeSizes(outs[0], units[0], outs[1], units[1], outs[2], units[2], outs[3], units[3], nullptr,
                             kUnitNotSet);
        }
        // Storing that value together with the new unit keeps the request's meaning while its unit
        // changes.
        SetDocumentSize(doc, other, value, unit);
    }
}

void OutputSizeModel::EditAspect(AspectState state) {
    DocSelection* selection = GetDocument();
    if (!selection || selection->GetSelectionCount() == 0)
        return;
    m_aspect = state;
    for (std::uint32_t i = 0; i < selection->GetSelectionCount(); ++i)
        ApplyAspect(*selection->GetSelected(i), state);
    Finish(*selection, kSizeAspectCheck);
}

void OutputSizeModel::ApplyAspect(ImageDoc& doc, AspectState state) const {
    // Checking the box only keeps the aspect; the existing requests are left as they are.
    if (state == kAspectChecked) {
        doc.SetKeepAspectRatio(true);
        return;
    }
    // Any state other than checked, including the mixed one, frees the aspect.
    doc.SetSizeMode(kSizeModeBoth);
    // The shown size becomes the request: each set dimension gets its partner as the panel shows it.
    std::array<bool, 4> set{};
    // The set flags are taken before filling. If they were read live, a partner filled earlier
    // would count as set, and its own partner would then be overwritten in turn.
    for (int slot = 0; slot < 4; ++slot)
        set[slot] = doc.IsSizeSet(slot);
    for (int slot = 0; slot < 4; ++slot)
        if (set[slot])
            FillPartner(doc, slot);
}

void OutputSizeModel::FillPartner(ImageDoc& doc, int slot) const {
    const int partner = PartnerSlot(slot);
    const SizeFieldShown& field = m_fields[partner];
    // A partner field that shows one value takes that value in its choice's unit, which is exactly
    // what the panel showed.
    if (!field.mixed) {
        SetDocumentSize(doc, partner, field.value, ChoiceUnitOfSlot(partner));
        return;
    }
    double value = doc.GetSizeValue(slot);
    const MeasureUnit unit = doc.GetSizeUnit(slot);
    if (IsAbsoluteUnit(unit)) {
        const ImageHeader cropped = doc.GetCroppedImageInfo();
        const double width = cropped.GetWidth();
        const double height = cropped.GetHeight();
        // For example, a width of 10 cm on a 3000 x 2000 cropped image gives a height of 10 * 2000
        // / 3000 = 6.67 cm.
        value *= IsHorizontalSlot(slot) ? height / width : width / height;
    }
    // Units that IsAbsoluteUnit rejects pass the value to the partner unchanged.
    SetDocumentSize(doc, partner, value, unit);
}

void OutputSizeModel::ApplyPreset(const SizePresets& presets, std::size_t index) {
    DocSelection* selection = GetDocument();
    // An index past the list or one pointing at a separator is ignored, as is an empty selection.
    if (!selection || selection->GetSelectionCount() == 0 || index >= presets.Count() ||
        presets.At(index).IsSeparator())
        return;
    const SizePreset& preset = presets.At(index);
    for (std::uint32_t i = 0; i < selection->GetSelectionCount(); ++i) {
        ImageDoc& doc = *selection->GetSelected(i);
        // Each preset frees the aspect, so that both of its dimensions apply.
        doc.SetKeepAspectRatio(false);
        if (GetUnitDimensionKind(preset.GetUnit()) == kKindPrint) {
            // A sheet lies the way the image does.
            const ImageHeader cropped = doc.GetCroppedImageInfo();
            // A square image counts as lying flat.
            const bool imageUpright = static_cast<double>(cropped.GetWidth()) < cropped.GetHeight();
            const bool presetUpright = preset.GetWidth() < preset.GetHeight();
            // For example, a 21 x 29.7 cm upright sheet on a 3000 x 2000 image is turned, giving a
            // print width of 29.7 and a print height of 21.
            const bool turn = imageUpright != presetUpright;
            // Pixel requests are cleared so that the print request alone decides the size.
            doc.ClearWidth();
            doc.ClearHeight();
            doc.SetPrintWidth(turn ? preset.GetHeight() : preset.GetWidth(), preset.GetUnit());
            doc.SetPrintHeight(turn ? preset.GetWidth() : preset.GetHeight(), preset.GetUnit());
        } else {
            doc.ClearPrintWidth();
            doc.ClearPrintHeight();
            doc.SetWidth(preset.GetWidth(), preset.GetUnit());
            doc.SetHeight(preset.GetHeight(), preset.GetUnit());
        }
    }
    selection->Modify(true);
    // Value 0 matches no control's token, so every control is shown again, including the one that
    // chose the preset.
    ViewUpdateHint hint(kHintOutputSize, 0);
    selection->UpdateAllViews(nullptr, &hint);
}

void OutputSizeModel::Finish(DocSelection& selection, SizeControl control) {
    selection.Modify(true);
    // The control's token lets HandleUpdate in each view skip this control while the others are
    // refreshed.
    ViewUpdateHint hint(kHintOutputSize, m_tokens[control]);
    selection.UpdateAllViews(nullptr, &hint);
}
