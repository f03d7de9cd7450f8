#include "documents/output_size.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Slot {
    int slot;
    double value;
    MeasureUnit unit;
};

// 1000 x 500 pixels at 100 dpi: 10 x 5 inches.
constexpr InputSize kInput{1000, 500, 100};

OutputSize Request(const std::vector<Slot>& slots, SizeMode mode) {
    OutputSize size;
    for (const Slot& s : slots)
        size.SetSize(s.slot, s.value, s.unit);
    size.SetSizeMode(mode);
    return size;
}

}  // namespace

TEST(OutputSize, ANewRequestHasNothingSet) {
    const OutputSize size;
    EXPECT_EQ(size.GetSizeMode(), SizeModeFree);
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
    size.SetSize(SlotWidth, 50, UnitPercent);
    size.SetSize(SlotWidth, 70, UnitNotSet);
    EXPECT_EQ(size.GetSizeUnit(SlotWidth), UnitPercent);
    EXPECT_EQ(size.GetSizeValue(SlotWidth), 70);
    // Zero is a request, not an unset slot.
    size.SetSize(SlotHeight, 0, UnitPixels);
    EXPECT_TRUE(size.IsSizeSet(SlotHeight));
}

struct ComputeCase {
    const char* name;
    std::vector<Slot> slots;
    SizeMode mode;
    double width, height, resolution;
};

TEST(OutputSize, ComputesThePixelSizeAndResolutionInEveryMode) {
    const ComputeCase cases[] = {
        {"50 percent, width drives", {{SlotWidth, 50, UnitPercent}}, SizeModeWidthDrives, 500, 250, 100},
        {"2 inches wide, width drives", {{SlotPrintWidth, 2, UnitInch}}, SizeModeWidthDrives, 200, 100, 100},
        {"200 dpi alone", {{SlotXResolution, 200, UnitDpi}}, SizeModeBoth, 2000, 1000, 200},
        {"300 pixels in 1 inch",
         {{SlotWidth, 300, UnitPixels}, {SlotPrintWidth, 1, UnitInch}},
         SizeModeBoth,
         300,
         500 * 3.0,
         300},
        {"height drives", {{SlotHeight, 100, UnitPixels}}, SizeModeHeightDrives, 200, 100, 100},
        {"both as asked", {{SlotWidth, 30, UnitPixels}, {SlotHeight, 40, UnitPixels}}, SizeModeBoth, 30, 40, 100},
        {"free: a missing height keeps the input's", {{SlotWidth, 30, UnitPixels}}, SizeModeFree, 30, 500, 100},
        {"5 cm at 2.54 dpcm",
         {{SlotPrintWidth, 5, UnitCm}, {SlotXResolution, 100, UnitDpcm}},
         SizeModeWidthDrives,
         500,
         250,
         254},
        {"print percent", {{SlotPrintHeight, 50, UnitPrintPercent}}, SizeModeHeightDrives, 500, 250, 100},
        {"resolution percent", {{SlotXResolution, 50, UnitResolutionPercent}}, SizeModeBoth, 500, 250, 50},
        {"0 pixels clamp to 1", {{SlotWidth, 0, UnitPixels}}, SizeModeFree, 1, 500, 100},
        {"2000000 pixels clamp to 1000000", {{SlotWidth, 2e6, UnitPixels}}, SizeModeFree, 1e6, 500, 100},
        {"a print width in pixels gives 1", {{SlotPrintWidth, 3, UnitPixels}}, SizeModeFree, 1, 500, 100},
    };
    for (const ComputeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ComputedSize computed = Request(c.slots, c.mode).Compute(kInput);
        EXPECT_DOUBLE_EQ(computed.width, c.width);
        EXPECT_DOUBLE_EQ(computed.height, c.height);
        EXPECT_DOUBLE_EQ(computed.resolution, c.resolution);
    }
}

TEST(OutputSize, AnEmptyInputGivesOnePixelInsteadOfNotANumber) {
    const ComputedSize computed = Request({{SlotWidth, 100, UnitPixels}}, SizeModeWidthDrives).Compute({0, 0, 96});
    EXPECT_EQ(computed.width, 100);
    EXPECT_EQ(computed.height, 1);
}

TEST(OutputSize, ExpressesTheOutputInTheAskedUnits) {
    const OutputSize size = Request({{SlotWidth, 50, UnitPercent}}, SizeModeWidthDrives);
    const ComputedSize computed = size.Compute(kInput);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotPrintWidth, UnitInch), 5);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotPrintWidth, UnitNotSet), 5);  // the kind's default
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotPrintWidth, UnitMm), 127);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotPrintHeight, UnitPoint), 180);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotPrintHeight, UnitPrintPercent), 50);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotHeight, UnitPercent), 50);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotHeight, UnitPixels), 250);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotWidth, UnitMm), 0);  // another kind
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, UnitDpi), 100);
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, UnitDpcm), 100 / 2.54);
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, UnitResolutionPercent), 100);
    EXPECT_DOUBLE_EQ(OutputSize::ExpressResolution(kInput, computed, UnitMm), 100);
}

TEST(OutputSize, AStoredRequestInTheAskedUnitIsReturnedAsStored) {
    // Mode 2 computes the width from the height, but the width asked in its own unit is the request.
    const OutputSize size = Request({{SlotWidth, 50, UnitPercent}, {SlotHeight, 10, UnitPixels}}, SizeModeHeightDrives);
    const ComputedSize computed = size.Compute(kInput);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotWidth, UnitPercent), 50);
    EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotWidth, UnitPixels), 20);
}

// A pixel request outside 1..1000000 leaves the model clamped, also where the stored value is returned as it
// is (a pixel count must fit the integer it becomes), and is found for the save to refuse. A percentage is
// not a pixel request: its clamp is silent.
TEST(OutputSize, PixelRequestsOutsideTheLimitsAreClampedAndFound) {
    struct Case {
        std::vector<Slot> slots;
        double width;  // the width in pixels, computed and expressed
        int outOfRange;
    };
    const Case cases[] = {
        {{{SlotWidth, 4294967300.0, UnitPixels}, {SlotHeight, 5, UnitPixels}}, 1e6, SlotWidth},
        {{{SlotWidth, 2e6, UnitPixels}}, 1e6, SlotWidth},
        {{{SlotWidth, 1e300, UnitPixels}}, 1e6, SlotWidth},
        {{{SlotWidth, 0.4, UnitPixels}}, 1, SlotWidth},
        {{{SlotWidth, 1e6, UnitPixels}, {SlotHeight, 0, UnitPixels}}, 1e6, SlotHeight},
        {{{SlotWidth, 1, UnitPixels}, {SlotHeight, 1e6, UnitPixels}}, 1, -1},
        {{{SlotWidth, 1e9, UnitPercent}}, 1e6, -1},
        {{{SlotWidth, 1e300, UnitNotSet}}, 1e6, SlotWidth},  // a value without a unit counts as pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots[0].value);
        const OutputSize size = Request(c.slots, c.slots.size() == 2 ? SizeModeBoth : SizeModeWidthDrives);
        const ComputedSize computed = size.Compute(kInput);
        EXPECT_DOUBLE_EQ(computed.width, c.width);
        EXPECT_DOUBLE_EQ(size.Express(kInput, computed, SlotWidth, UnitPixels), c.width);
        EXPECT_EQ(size.FindPixelRequestOutOfRange(), c.outOfRange);
    }
}

struct CompleteCase {
    const char* name;
    std::vector<Slot> slots;
    SizeMode mode;
    bool complete;
};

TEST(OutputSize, TellsCompleteRequestsFromIncompleteOnes) {
    const Slot w{SlotWidth, 10, UnitPixels};
    const Slot h{SlotHeight, 10, UnitPixels};
    const Slot pw{SlotPrintWidth, 1, UnitInch};
    const Slot ph{SlotPrintHeight, 1, UnitInch};
    const Slot rx{SlotXResolution, 72, UnitDpi};
    const Slot ry{SlotYResolution, 72, UnitDpi};
    const CompleteCase cases[] = {
        {"nothing", {}, SizeModeFree, false},
        {"everything of both dimensions", {w, h, pw, ph}, SizeModeFree, false},
        {"width over-determined", {w, pw, rx}, SizeModeFree, false},
        {"height over-determined", {h, ph, ry}, SizeModeFree, false},
        {"print sizes without resolution, mode 0", {pw, ph}, SizeModeBoth, true},
        {"one direction, mode 0", {w}, SizeModeBoth, false},
        {"one direction with resolution, mode 0", {w, ry}, SizeModeBoth, true},
        {"resolution alone, mode 0", {rx}, SizeModeBoth, true},
        {"width, mode 1", {w}, SizeModeWidthDrives, true},
        {"print width, mode 1", {pw}, SizeModeWidthDrives, true},
        {"width and height, mode 1", {w, ph}, SizeModeWidthDrives, false},
        {"resolution alone, mode 1", {rx}, SizeModeWidthDrives, false},
        {"height, mode 2", {h}, SizeModeHeightDrives, true},
        {"height and width, mode 2", {h, pw}, SizeModeHeightDrives, false},
        {"resolution alone, mode 3", {ry}, SizeModeFree, true},
    };
    for (const CompleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Request(c.slots, c.mode).IsRequestComplete(), c.complete);
    }
}

TEST(OutputSize, SwappingPairsMovesRequestsAndKeepsUnitBytes) {
    OutputSize size = Request({{SlotWidth, 800, UnitPixels},
                               {SlotPrintWidth, 3, UnitCm},
                               {SlotPrintHeight, 4, UnitMm},
                               {SlotXResolution, 300, UnitDpi}},
                              SizeModeWidthDrives);
    size.SwapSizePairs();
    EXPECT_FALSE(size.IsSizeSet(SlotWidth));
    EXPECT_EQ(size.GetSizeUnit(SlotWidth), UnitPixels);
    EXPECT_EQ(size.GetSizeValue(SlotHeight), 800);
    EXPECT_EQ(size.GetSizeUnit(SlotHeight), UnitPixels);
    EXPECT_EQ(size.GetSizeValue(SlotPrintWidth), 4);
    EXPECT_EQ(size.GetSizeUnit(SlotPrintWidth), UnitMm);
    EXPECT_EQ(size.GetSizeValue(SlotPrintHeight), 3);
    EXPECT_EQ(size.GetSizeUnit(SlotPrintHeight), UnitCm);
    EXPECT_EQ(size.GetSizeValue(SlotYResolution), 300);
    EXPECT_EQ(size.GetSizeMode(), SizeModeHeightDrives);
    size.SwapSizePairs();
    EXPECT_EQ(size.GetSizeValue(SlotWidth), 800);
    EXPECT_EQ(size.GetSizeMode(), SizeModeWidthDrives);

    OutputSize both = Request({}, SizeModeBoth);
    both.SwapSizePairs();
    EXPECT_EQ(both.GetSizeMode(), SizeModeBoth);
}

TEST(OutputSize, KeepingTheAspectFollowsTheLastEditedSlot) {
    const OutputSize all = Request({{SlotWidth, 1, UnitPixels},
                                    {SlotHeight, 2, UnitPixels},
                                    {SlotPrintWidth, 3, UnitInch},
                                    {SlotPrintHeight, 4, UnitInch}},
                                   SizeModeFree);
    OutputSize horizontal = all;
    horizontal.SetKeepAspectRatio(true, SlotXResolution);
    EXPECT_EQ(horizontal.GetSizeMode(), SizeModeWidthDrives);
    EXPECT_TRUE(horizontal.IsSizeSet(SlotPrintWidth));
    EXPECT_FALSE(horizontal.IsSizeSet(SlotHeight));
    EXPECT_FALSE(horizontal.IsSizeSet(SlotPrintHeight));

    OutputSize vertical = all;
    vertical.SetKeepAspectRatio(true, SlotPrintHeight);
    EXPECT_EQ(vertical.GetSizeMode(), SizeModeHeightDrives);
    EXPECT_FALSE(vertical.IsSizeSet(SlotWidth));
    EXPECT_TRUE(vertical.IsSizeSet(SlotHeight));

    vertical.SetKeepAspectRatio(false, SlotWidth);
    EXPECT_EQ(vertical.GetSizeMode(), SizeModeBoth);
}

TEST(OutputSize, CopyingReplacesEverySlot) {
    const OutputSize source = Request({{SlotHeight, 7, UnitCm}}, SizeModeFree);
    OutputSize target = Request({{SlotWidth, 3, UnitPixels}}, SizeModeFree);
    source.CopySizesTo(target);
    EXPECT_FALSE(target.IsSizeSet(SlotWidth));
    EXPECT_FALSE(target.IsSlotSet(SlotWidth));
    EXPECT_EQ(target.GetSizeValue(SlotHeight), 7);
    EXPECT_EQ(target.GetSizeUnit(SlotHeight), UnitCm);
}

TEST(OutputSize, ConvertsPixelValuesBetweenPixelsAndPercent) {
    EXPECT_DOUBLE_EQ(ConvertPercent(50, 800, UnitPercent, UnitPixels), 400);
    EXPECT_DOUBLE_EQ(ConvertPercent(200, 800, UnitPixels, UnitPercent), 25);
    EXPECT_DOUBLE_EQ(ConvertPercent(200, 800, UnitPixels, UnitPixels), 200);
    EXPECT_DOUBLE_EQ(ConvertPercent(200, 800, UnitPixels, UnitMm), -1);
}
