/*
 * Checks the pure helpers behind the main window. ComputeEditMenuState turns the selected count
 * and the document's undo, redo and selection flags into enabled states for the Edit items. Every
 * menu and tool label and help text must be a translation key. BatchSashPosition and GaugeValue
 * compute layout and progress values.
 */
#include "app/core/main_commands.h"

#include <gtest/gtest.h>

#include "foundation/i18n/translate.h"
#include "foundation/i18n/translation_table.h"

namespace {

TEST(MainCommandsTest, EditItemsFollowTheSelection) {
    const struct {
        std::uint32_t selected;
        bool canUndo, canRedo, hasSelection;
        EditMenuState expected;
    } cases[] = {
        {0, true, true, true, {false, false, false, false, false}},
        {2, true, true, true, {false, false, false, false, false}},
        {1, false, false, false, {false, false, true, false, true}},
        {1, true, false, true, {true, false, true, true, true}},
        {1, false, true, false, {false, true, true, false, true}},
    };
    // With zero or several documents selected, every edit is off. With one selected, Select and
    // Transform stay on, while Undo, Redo and Crop follow canUndo, canRedo and hasSelection.
    for (const auto& c : cases) {
        const EditMenuState state = ComputeEditMenuState(c.selected, c.canUndo, c.canRedo, c.hasSelection);
        EXPECT_EQ(state.undo, c.expected.undo) << c.selected;
        EXPECT_EQ(state.redo, c.expected.redo) << c.selected;
        EXPECT_EQ(state.select, c.expected.select) << c.selected;
        EXPECT_EQ(state.crop, c.expected.crop) << c.selected;
        EXPECT_EQ(state.transform, c.expected.transform) << c.selected;
    }
}

TEST(MainCommandsTest, EveryLabelAndHelpIsATranslationKey) {
    const auto isKey = [](const char* text) {
        return FindTranslationKey(text, kTranslationTable.texts, static_cast<int>(kTranslationTable.keyCount)) >= 0;
    };
    for (const auto* rows : {&FileMenuRows(), &EditMenuRows(), &ViewMenuRows(), &HelpMenuRows()}) {
        for (const MenuRow& row : *rows) {
            if (row.label) {
                EXPECT_TRUE(isKey(row.label)) << row.label;
            }
            if (row.help) {
                EXPECT_TRUE(isKey(row.help)) << row.help;
            }
        }
    }
    for (const ToolRow& tool : ToolBarRows()) {
        if (tool.label) {
            EXPECT_TRUE(isKey(tool.label)) << tool.label;
        }
        if (tool.help) {
            EXPECT_TRUE(isKey(tool.help)) << tool.help;
        }
    }
}

TEST(MainCommandsTest, SashLeavesTheBatchPanelItsMinimum) {
    // The position is the total less the 150 minimum, so 700 gives 550, and a size too small for
    // the minimum puts it at 0.
    EXPECT_EQ(BatchSashPosition(700, 150), 550);
    EXPECT_EQ(BatchSashPosition(100, 150), 0);
    EXPECT_EQ(BatchSashPosition(0, 150), 0);
}

TEST(MainCommandsTest, GaugeTakesTheFractionOfItsRange) {
    EXPECT_EQ(GaugeValue(0.5), 500);
    EXPECT_EQ(GaugeValue(1.0), 1000);
    EXPECT_EQ(GaugeValue(0.0), 0);
    // A fraction of 0.2345 on the 1000 range gives 234 rather than 235, so the value is truncated,
    // not rounded.
    EXPECT_EQ(GaugeValue(0.2345), 234);
}

}  // namespace
