// The logic of the "New size" panel: what its fields, unit choices, aspect check box and estimate show for
// the selected documents of a batch, and how an edit in any of them reaches every selected document.
//
// The panel shows computed sizes as well as requested ones, so it must never write back what it shows:
// only the control the user edited is applied, and the hint of the edit names that control so that the
// update that follows leaves it alone while the user types.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/string.h>

#include "foundation/base/pixel_format.h"
#include "foundation/units/unit_choice.h"

class ChosenUnits;
class ImageDoc;
class DocSelection;
class SizePresets;
class wxObject;
class wxView;

// The panel's controls. The five fields come first, in the order of the size slots they show.
enum SizeControl : int {
    kSizeNoControl = -1,
    kSizeWidthField = 0,
    kSizeHeightField = 1,
    kSizePrintWidthField = 2,
    kSizePrintHeightField = 3,
    kSizeResolutionField = 4,
    kSizePixelUnitChoice = 5,
    kSizePrintUnitChoice = 6,
    kSizeResolutionUnitChoice = 7,
    kSizeAspectCheck = 8,
    kSizeControlCount = 9,
};
inline constexpr int kSizeFieldCount = 5;

// The check box's three states, numbered as the toolkit numbers them.
enum AspectState : int { kAspectUnchecked = 0, kAspectChecked = 1, kAspectMixed = 2 };

struct SizeFieldRange {
    double min;
    double max;
};

// What a field shows: one value, or nothing when the selected documents disagree.
struct SizeFieldShown {
    bool mixed = true;
    double value = 0.0;
    int maxFracDigits = 0;
};

class OutputSizeModel {
public:
    // The view's document is the batch whose selection is shown; units (not owned, may be null) hears of
    // the units the user picks.
    OutputSizeModel(wxView& view, ChosenUnits* units);

    // The accepted values of a field. Print sizes and resolutions stay above 0, which would make the other
    // sizes infinite.
    static SizeFieldRange GetFieldRange(SizeControl field);
    // The token that hints carry for a control (a window's address); each control has a distinct one.
    void SetControlToken(SizeControl control, std::uintptr_t token) { m_tokens[control] = token; }

    // An update of the batch's views: a size hint names the control to leave alone; everything else is
    // shown again. Returns the control left alone.
    SizeControl HandleUpdate(const wxObject* hint);
    // Shows the selection; the skip control keeps what it shows.
    void Update(SizeControl skip);

    // The user's edits. Each applies to every selected document, marks the batch modified and tells its
    // views with a size hint naming the control. A value that is no number is refused; others are held
    // within the field's range.
    void EditField(SizeControl field, double value);
    void EditUnit(SizeControl choice, MeasureUnit unit);
    void EditAspect(AspectState state);
    // Sets the size preset at index of the list (a separator does nothing) on every selected document, with
    // the aspect free.
    void ApplyPreset(const SizePresets& presets, std::size_t index);
    // Selects a unit without applying it (the saved units at start-up).
    void SelectUnit(SizeControl choice, MeasureUnit unit);

    // ---- What the panel shows ----------------------------------------------------------------------------
    bool IsShown() const { return m_shown; }
    const SizeFieldShown& GetField(SizeControl field) const { return m_fields[field]; }
    const UnitChoice& GetUnitChoice(SizeControl choice) const { return ChoiceOf(choice); }
    MeasureUnit GetUnit(SizeControl choice) const;
    AspectState GetAspect() const { return m_aspect; }
    const wxString& GetEstimate() const { return m_estimate; }

    // The memory of the output: an image of fewer than 24 bits per pixel counts as 24-bit RGB, as the
    // resized image is.
    static std::uint64_t EstimateBytes(std::uint32_t width, std::uint32_t height, PixelFormat format);

private:
    // What the edit asks: for each slot a value or only a unit.
    struct Request {
        std::array<bool, 6> hasValue{};
        std::array<bool, 6> hasUnit{};
        std::array<double, 6> values{};
        std::array<MeasureUnit, 6> units{};
    };
    // One document's sizes as the panel would show them.
    struct DocumentSizes {
        std::array<double, kSizeFieldCount> values;
        std::array<MeasureUnit, 6> units;
        bool free;
    };

    DocSelection* GetDocument() const;
    UnitChoice& ChoiceOf(SizeControl choice);
    const UnitChoice& ChoiceOf(SizeControl choice) const;
    MeasureUnit ChoiceUnitOfSlot(int slot) const;
    DocumentSizes ReadSizes(const ImageDoc& doc) const;
    void ShowNothing();
    void ShowEstimate(const DocSelection& selection);
    void ApplyRequest(ImageDoc& doc, const Request& request) const;
    void ApplyAspect(ImageDoc& doc, AspectState state) const;
    // The slot's value in the partner's unit from the partner's field, or scaled from the slot's own.
    void FillPartner(ImageDoc& doc, int slot) const;
    void Finish(DocSelection& selection, SizeControl control);

    wxView& m_view;
    ChosenUnits* m_units;
    std::array<std::uintptr_t, kSizeControlCount> m_tokens{};
    bool m_shown = false;
    std::array<SizeFieldShown, kSizeFieldCount> m_fields{};
    UnitChoice m_pixelChoice;
    UnitChoice m_printChoice;
    UnitChoice m_resolutionChoice;
    AspectState m_aspect = kAspectChecked;
    wxString m_estimate = "-";
};

// One entry of a size preset menu: the preset's index in the list and its label, after a separator when
// the preset opens a new group.
struct SizePresetMenuItem {
    std::size_t index;
    wxString label;
    bool separatorBefore;
};
// The menu of the presets of one kind (pixel or print sizes), in list order, grouped as the list is.
std::vector<SizePresetMenuItem> BuildSizePresetMenu(const SizePresets& presets, DimensionKind kind);
