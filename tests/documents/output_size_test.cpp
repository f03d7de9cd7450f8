/*
 * Tests OutputSize, the model of a size request. Slots for pixel width and height, print width and
 * height, and two resolutions each hold a value and a unit, and a SizeMode says which side drives
 * the other. Request fills the slots and then sets the mode. Compute turns a request and an
 * InputSize (pixels and dpi) into output pixels and a resolution. Further cases cover Express back
 * into any unit, the 1..1000000 pixel limits, completeness, swapping the pairs, keeping the aspect
 * ratio and copying.
 */
#include "documents/output_size.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// One slot assignment, applied through SetSize.
struct Slot {
    int slot;
    double value;
    MeasureUnit unit;
};

// 1000 x 500 pixels at 100 dpi: 10 x 5 inches.
constexpr InputSize kInput{1000, 500, 100};

// Slots are set in list order before the mode, so a later entry for the same slot overwrites an
// earlier one.
OutputSize Request(const std::vector<Slot>& slots, SizeMode mode) {
    OutputSize size;
    for (const Slot& s : slots)
        size.SetSize(s.slot, s.value, s.unit);
    size.SetSizeMode(mode);
    return size;
}

}  // namespace

// An unset slot reads -1; mode Free is not constrained, and a request with nothing set is not
// complete.
TEST(OutputSize, ANewRequestHasNothingSet) {
    const OutputSize size;
    EXPECT_EQ(size.GetSizeMode(), kSizeModeFree);
    EXPECT_FALSE(size.IsSizeModeConstrained());
    for (int slot = 0; slot < kSizeSlotCount; ++slot) {
        EXPECT_FALSE(size.IsSizeSet(slot));
        EXPECT_FALSE(size.IsSlotSet(slot));
        EXPECT_EQ(size.GetSizeValue(slot), -1.0);
    }
    EXPECT_FALSE(size.IsRequestComplete());
}

TEST(OutputSize, SettingWithoutAUnitKeepsTheSlotsUnit) {
    OutputSize size;
    size.SetSize(kSlotWidth, 50, kUnitPercent);
    // kUnitNotSet changes only the value, so the slot keeps percent.
    size.SetSize(kSlotWidth, 70, kUnitNotSet);
    EXPECT_EQ(size.GetSizeUnit(kSlotWidth), kUnitPercent);
    EXPECT_EQ(size.GetSizeValue(kSlotWidth), 70);
    // Zero is a request, not an unset slot.
    size.SetSize(kSlotHeight, 0, kUnitPixels);
    EXPECT_TRUE(size.IsSizeSet(kSlotHeight));
}

struct ComputeCase {
    const char* name;
    std::vector<Slot> slots;
    SizeMode mode;
    double width, height, resolution;
};

TEST(OutputSize, ComputesThePixelSizeAndResolutionInEveryMode) {
    // The input is 1000x500 at 100 dpi. 50 percent width gives 500, and the aspect keeps the
    // height at 250. 2 inches at 100 dpi gives 200. 200 dpi alone keeps the 10x5 inch print size,
    // so 2000x1000. With both resolutions set, the horizontal one wins. 300 pixels in 1 inch means
    // 300 dpi, and mode Both keeps the 5-inch height, so 1500. 5 cm at 100 dpcm is 500 pixels at
    // 254 dpi.
    const ComputeCase cases[] = {
        {"50 percent, width drives", {{kSlotWidth, 50, kUnitPercent}}, kSizeModeWidthDrives, 500, 250, 100},
        {"2 inches wide, width drives", {{kSlotPrintWidth, 2, kUnitInch}}, kSizeModeWidthDrives, 200, 100, 100},
        {"200 dpi alone", {{kSlotXResolution, 200, kUnitDpi}}, kSizeModeBoth, 2000, 1000, 200},
        // A quarter turn moves a typed resolution into the vertical slot; it still counts.
        {"200 dpi vertical alone", {{kSlotYResolution, 200, kUnitDpi}}, kSizeModeBoth, 2000, 1000, 200},
        {"the horizontal resolution first",
         {{kSlotXResolution, 200, kUnitDpi}, {kSlotYResolution, 50, kUnitDpi}},
         kSizeModeBoth,
         2000,
         1000,
         200},
        {"300 pixels in 1 inch",
         {{kSlotWidth, 300, kUnitPixels}, {kSlotPrintWidth, 1, kUnitInch}},
         kSizeModeBoth,
         300,
         500 * 3.0,
         300},
        {"height drives", {{kSlotHeight, 100, kUnitPixels}}, kSizeModeHeightDrives, 200, 100, 100},
        {"both as asked", {{kSlotWidth, 30, kUnitPixels}, {kSlotHeight, 40, kUnitPixels}}, kSizeModeBoth, 30, 40, 100},
        {"free: a missing height keeps the input's", {{kSlotWidth, 30, kUnitPixels}}, kSizeModeFree, 30, 500, 100},
        {"5 cm at 2.54 dpcm",
         {{kSlotPrintWidth, 5, kUnitCm}, {kSlotXResolution, 100, kUnitDpcm}},
         kSizeModeWidthDrives,
         500,
         250,
         254},
        {"print percent", {{kSlotPrintHeight, 50, kUnitPrintPercent}}, kSizeModeHeightDrives, 500, 250, 100},
        {"resolution percent", {{kSlotXResolution, 50, kUnitResolutionPercent}}, kSizeModeBoth, 500, 250, 50},
        {"0 pixels clamp to 1", {{kSlotWidth, 0, kUnitPixels}}, kSizeModeFree, 1, 500, 100},
        {"2000000 pixels clamp to 1000000", {{kSlotWidth, 2e6, kUnitPixels}}, kSizeModeFree, 1e6, 500, 100},
        {"a print width in pixels gives 1", {{kSlotPrintWidth, 3, kUnitPixels}}, kSizeModeFree, 1, 500, 100},
    };
    // A print percent of 50 on the height halves both sides at the same dpi. A resolution percent
    // of 50 halves the dpi and the pixels together. 0 pixels is clamped to 1 and 2e6 to 1e6, and a
    // print width given in pixels yields 1.
    for (const ComputeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComputedSize computed = Request(c.slots, c.mode).Compute(kInput);
        EXPECT_DOUBLE_EQ(computed.width, c.width);
        EXPECT_DOUBLE_EQ(computed.height, c.height);
        EXPECT_DOUBLE_EQ(computed.resolution, c.resolution);
    }
}

TEST(OutputSize, AnEmptyInputGivesOnePixelInsteadOfNotANumber) {
    // A zero-sized input would make the aspect 0/0; the height comes out as 1 instead.
    const ComputedSize computed = Request({{kSlotWidth, 100, kUnitPixels}}, kSizeModeWidthDrives).Compute({0, 0, 96});
    EXPECT_EQ(computed.width, 100);
    EXPECT_EQ(computed.height, 1);
}

// The output is 500x250 at 100 dpi. So the print width is 5 inches (127 mm), and the 2.5-inch
// print height is 180 points at 72 to the inch. A length asked of the pixel-width slot gives 0,
// and ExpressResolution gives dpi for a unit that is not a resolution unit.
TEST(OutputSize, ExpressesTheOutputInTheAskedUnits) {
    const OutputSize size = Request({{kSlotWidth, 50, kUnitPercent}}, kSizeModeWidthDrives);
    const ComputedSize computed = size.Compute(kInput);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotPrintWidth, kUnitInch), 5);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotPrintWidth, kUnitNotSet), 5);  // the kind's default
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotPrintWidth, kUnitMm), 127);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotPrintHeight, kUnitPoint), 180);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotPrintHeight, kUnitPrintPercent), 50);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotHeight, kUnitPercent), 50);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotHeight, kUnitPixels), 250);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotWidth, kUnitMm), 0);  // another kind
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, kUnitDpi), 100);
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, kUnitDpcm), 100 / 2.54);
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, kUnitResolutionPercent), 100);
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, kUnitMm), 100);
}

TEST(OutputSize, AStoredRequestInTheAskedUnitIsReturnedAsStored) {
    // Mode 2 computes the width from the height, but the width asked in its own unit is the request.
    const OutputSize size =
        Request({{kSlotWidth, 50, kUnitPercent}, {kSlotHeight, 10, kUnitPixels}}, kSizeModeHeightDrives);
    // The height of 10 pixels is 2 percent of 500, so the computed width is 20 pixels, yet the
    // stored 50 percent is what Express returns.
    const ComputedSize computed = size.Compute(kInput);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotWidth, kUnitPercent), 50);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotWidth, kUnitPixels), 20);
}

// A pixel request outside 1..1000000 leaves the model clamped, also where the stored value is returned as it
// is (a pixel count must fit the integer it becomes), and is found for the save to refuse. A percentage is
// not a pixel request: what it comes to is found below.
TEST(OutputSize, PixelRequestsOutsideTheLimitsAreClampedAndFound) {
    struct Case {
        std::vector<Slot> slots;
        double width;  // the width in pixels, computed and expressed
        int outOfRange;
    };
    // 4294967300 is past the 32-bit unsigned range. With width 1e6 and height 0 only the height is
    // out of range. 1e9 percent computes to 1e10 and is clamped to 1e6 but not reported, since it
    // is not a pixel request.
    const Case cases[] = {
        {{{kSlotWidth, 4294967300.0, kUnitPixels}, {kSlotHeight, 5, kUnitPixels}}, 1e6, kSlotWidth},
        {{{kSlotWidth, 2e6, kUnitPixels}}, 1e6, kSlotWidth},
        {{{kSlotWidth, 1e300, kUnitPixels}}, 1e6, kSlotWidth},
        {{{kSlotWidth, 0.4, kUnitPixels}}, 1, kSlotWidth},
        {{{kSlotWidth, 1e6, kUnitPixels}, {kSlotHeight, 0, kUnitPixels}}, 1e6, kSlotHeight},
        {{{kSlotWidth, 1, kUnitPixels}, {kSlotHeight, 1e6, kUnitPixels}}, 1, -1},
        {{{kSlotWidth, 1e9, kUnitPercent}}, 1e6, -1},
        {{{kSlotWidth, 1e300, kUnitNotSet}}, 1e6, kSlotWidth},  // a value without a unit counts as pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots[0].value);
        // Two slots use mode Both; one slot lets the width drive.
        const OutputSize size = Request(c.slots, c.slots.size() == 2 ? kSizeModeBoth : kSizeModeWidthDrives);
        const ComputedSize computed = size.Compute(kInput);
        EXPECT_DOUBLE_EQ(computed.width, c.width);
        EXPECT_DOUBLE_EQ(size.Express(kInput, computed, kSlotWidth, kUnitPixels), c.width);
        // -1 means no pixel request lies outside the limits.
        EXPECT_EQ(size.FindPixelRequestOutOfRange(), c.outOfRange);
    }
}

// Whatever unit asked for it, an output of more than 1000000 pixels a side is found for the save to refuse
// rather than clamped to a size nobody asked for; one below a pixel is one pixel, as an aspect may need.
TEST(OutputSize, ComputedSizesAboveTheLimitAreFound) {
    struct Case {
        std::vector<Slot> slots;
        SizeMode mode;
        double found;  // 0: none
    };
    // 1e300 cm at 100 dpi is 1e300/2.54*100 pixels. 1e6 cm at 1 dpi is about 393701, under the
    // limit; at 3 dpi it is about 1.18e6, over it. Height 250000 percent gives 1.25e6, and the
    // width follows at 2.5e6, which is the value found. 0.01 percent falls under a pixel and is
    // not reported.
    const Case cases[] = {
        {{{kSlotPrintWidth, 1e300, kUnitCm}}, kSizeModeWidthDrives, 1e300 / 2.54 * 100},
        {{{kSlotPrintWidth, 1e6, kUnitCm}, {kSlotXResolution, 1, kUnitDpi}}, kSizeModeWidthDrives, 0},
        {{{kSlotPrintWidth, 1e6, kUnitCm}, {kSlotXResolution, 3, kUnitDpi}}, kSizeModeWidthDrives, 3e6 / 2.54},
        {{{kSlotWidth, 1e9, kUnitPercent}}, kSizeModeWidthDrives, 1e10},
        {{{kSlotHeight, 250000, kUnitPercent}}, kSizeModeHeightDrives, 2500000},  // the width follows: 2.5e6
        {{{kSlotWidth, 100, kUnitPercent}}, kSizeModeWidthDrives, 0},
        {{{kSlotWidth, 0.01, kUnitPercent}}, kSizeModeWidthDrives, 0},
        {{{kSlotXResolution, 1e300, kUnitDpi}}, kSizeModeBoth, 1e301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots[0].value);
        // Holds no value when each side is within the limit.
        const std::optional<double> found = Request(c.slots, c.mode).FindComputedPixelsAboveLimit(kInput);
        EXPECT_EQ(found.has_value(), c.found != 0);
        EXPECT_DOUBLE_EQ(found.value_or(0), c.found);
    }
}

struct CompleteCase {
    const char* name;
    std::vector<Slot> slots;
    SizeMode mode;
    bool complete;
};

TEST(OutputSize, TellsCompleteRequestsFromIncompleteOnes) {
    const Slot w{kSlotWidth, 10, kUnitPixels};
    const Slot h{kSlotHeight, 10, kUnitPixels};
    const Slot pw{kSlotPrintWidth, 1, kUnitInch};
    const Slot ph{kSlotPrintHeight, 1, kUnitInch};
    const Slot rx{kSlotXResolution, 72, kUnitDpi};
    const Slot ry{kSlotYResolution, 72, kUnitDpi};
    // In Free, a fully set request or an overdetermined side is incomplete, but a lone resolution
    // is complete. Both needs both sides; one side with a resolution, or a resolution alone,
    // completes it. A driving mode needs only its own side; a second side, or a resolution alone,
    // makes it incomplete.
    const CompleteCase cases[] = {
        {"nothing", {}, kSizeModeFree, false},
        {"everything of both dimensions", {w, h, pw, ph}, kSizeModeFree, false},
        {"width over-determined", {w, pw, rx}, kSizeModeFree, false},
        {"height over-determined", {h, ph, ry}, kSizeModeFree, false},
        {"print sizes without resolution, mode 0", {pw, ph}, kSizeModeBoth, true},
        {"one direction, mode 0", {w}, kSizeModeBoth, false},
        {"one direction with resolution, mode 0", {w, ry}, kSizeModeBoth, true},
        {"resolution alone, mode 0", {rx}, kSizeModeBoth, true},
        {"width, mode 1", {w}, kSizeModeWidthDrives, true},
        {"print width, mode 1", {pw}, kSizeModeWidthDrives, true},
        {"width and height, mode 1", {w, ph}, kSizeModeWidthDrives, false},
        {"resolution alone, mode 1", {rx}, kSizeModeWidthDrives, false},
        {"height, mode 2", {h}, kSizeModeHeightDrives, true},
        {"height and width, mode 2", {h, pw}, kSizeModeHeightDrives, false},
        {"resolution alone, mode 3", {ry}, kSizeModeFree, true},
    };
    for (const CompleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Request(c.slots, c.mode).IsRequestComplete(), c.complete);
    }
}

TEST(OutputSize, SwappingPairsMovesRequestsAndKeepsUnitBytes) {
    OutputSize size = Request({{kSlotWidth, 800, kUnitPixels},
                               {kSlotPrintWidth, 3, kUnitCm},
                               {kSlotPrintHeight, 4, kUnitMm},
                               {kSlotXResolution, 300, kUnitDpi}},
                              kSizeModeWidthDrives);
    // Swapping exchanges width with height, print width with print height, and the two
    // resolutions, each with its unit. WidthDrives becomes HeightDrives. The width ends up unset,
    // as the height was, yet still reads the pixels unit.
    size.SwapSizePairs();
    EXPECT_FALSE(size.IsSizeSet(kSlotWidth));
    EXPECT_EQ(size.GetSizeUnit(kSlotWidth), kUnitPixels);
    EXPECT_EQ(size.GetSizeValue(kSlotHeight), 800);
    EXPECT_EQ(size.GetSizeUnit(kSlotHeight), kUnitPixels);
    EXPECT_EQ(size.GetSizeValue(kSlotPrintWidth), 4);
    EXPECT_EQ(size.GetSizeUnit(kSlotPrintWidth), kUnitMm);
    EXPECT_EQ(size.GetSizeValue(kSlotPrintHeight), 3);
    EXPECT_EQ(size.GetSizeUnit(kSlotPrintHeight), kUnitCm);
    EXPECT_EQ(size.GetSizeValue(kSlotYResolution), 300);
    EXPECT_EQ(size.GetSizeMode(), kSizeModeHeightDrives);
    // A second swap restores the request and the mode.
    size.SwapSizePairs();
    EXPECT_EQ(size.GetSizeValue(kSlotWidth), 800);
    EXPECT_EQ(size.GetSizeMode(), kSizeModeWidthDrives);

    // Mode Both has no driving side to swap and stays as it is.
    OutputSize both = Request({}, kSizeModeBoth);
    both.SwapSizePairs();
    EXPECT_EQ(both.GetSizeMode(), kSizeModeBoth);
}

TEST(OutputSize, KeepingTheAspectFollowsTheLastEditedSlot) {
    const OutputSize all = Request({{kSlotWidth, 1, kUnitPixels},
                                    {kSlotHeight, 2, kUnitPixels},
                                    {kSlotPrintWidth, 3, kUnitInch},
                                    {kSlotPrintHeight, 4, kUnitInch}},
                                   kSizeModeFree);
    OutputSize horizontal = all;
    // Turning on aspect keeping makes the edited slot's side drive and clears the other side's
    // slots: the horizontal resolution keeps the print width, while the print height clears the
    // width side. Turning it off gives Both.
    horizontal.SetKeepAspectRatio(true, kSlotXResolution);
    EXPECT_EQ(horizontal.GetSizeMode(), kSizeModeWidthDrives);
    EXPECT_TRUE(horizontal.IsSizeSet(kSlotPrintWidth));
    EXPECT_FALSE(horizontal.IsSizeSet(kSlotHeight));
    EXPECT_FALSE(horizontal.IsSizeSet(kSlotPrintHeight));

    OutputSize vertical = all;
    vertical.SetKeepAspectRatio(true, kSlotPrintHeight);
    EXPECT_EQ(vertical.GetSizeMode(), kSizeModeHeightDrives);
    EXPECT_FALSE(vertical.IsSizeSet(kSlotWidth));
    EXPECT_TRUE(vertical.IsSizeSet(kSlotHeight));

    vertical.SetKeepAspectRatio(false, kSlotWidth);
    EXPECT_EQ(vertical.GetSizeMode(), kSizeModeBoth);
}

TEST(OutputSize, CopyingReplacesEverySlot) {
    const OutputSize source = Request({{kSlotHeight, 7, kUnitCm}}, kSizeModeFree);
    OutputSize target = Request({{kSlotWidth, 3, kUnitPixels}}, kSizeModeFree);
    // Every slot of the target is overwritten, so its earlier width becomes unset.
    source.CopySizesTo(target);
    EXPECT_FALSE(target.IsSizeSet(kSlotWidth));
    EXPECT_FALSE(target.IsSlotSet(kSlotWidth));
    EXPECT_EQ(target.GetSizeValue(kSlotHeight), 7);
    EXPECT_EQ(target.GetSizeUnit(kSlotHeight), kUnitCm);
}

TEST(OutputSize, ConvertsPixelValuesBetweenPixelsAndPercent) {
    // 50 percent of 800 is 400 and 200 of 800 is 25 percent; the same unit passes through, and a
    // unit other than pixels or percent gives -1.
    EXPECT_DOUBLE_EQ(ConvertPercent(50, 800, kUnitPercent, kUnitPixels), 400);
    EXPECT_DOUBLE_EQ(ConvertPercent(200, 800, kUnitPixels, kUnitPercent), 25);
    EXPECT_DOUBLE_EQ(ConvertPercent(200, 800, kUnitPixels, kUnitPixels), 200);
    EXPECT_DOUBLE_EQ(ConvertPercent(200, 800, kUnitPixels, kUnitMm), -1);
}
