#include "app/core/batch/batch_menu_states.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchMenuStates, FollowModeRowsSelectionAndPendingImage) {
    struct Case {
        const char* name;
        BatchState state;
        const char* expected;  // one letter per item in menu order: E enabled, - disabled
    };
    const Case cases[] = {
        {"normal mode, no image", {false, false, 0, 0}, "EE----------"},
        // The open image of normal mode joins no batch, and nothing of a batch is selected.
        {"normal mode, image open", {false, true, 0, 1}, "EE----------"},
        {"batch, no rows", {true, false, 0, 0}, "EEEEEEE-----"},
        {"batch, rows, nothing selected", {true, false, 3, 0}, "EEEEEEE-E--E"},
        {"batch, rows, two selected", {true, false, 3, 2}, "EEEEEEE-EEEE"},
        // The open image is the selection but no row: Select None and Remove Selected would do nothing.
        {"batch, image pending", {true, true, 3, 1}, "EEEEEEEEE--E"},
        {"batch, no rows, image pending", {true, true, 0, 1}, "EEEEEEEE----"},
    };
    for (const Case& c : cases) {
        const auto enabled = BatchMenuEnabledStates(c.state);
        std::string shown;
        for (bool on : enabled)
            shown += on ? 'E' : '-';
        EXPECT_EQ(shown, c.expected) << c.name;
    }
}

TEST(BatchMenuStates, PanelButtonsFollowTheMenu) {
    const BatchButtonStates empty = BatchPanelButtonStates({true, false, 0, 0});
    EXPECT_FALSE(empty.selectAll || empty.run || empty.selectNone || empty.removeSelected);
    const BatchButtonStates rows = BatchPanelButtonStates({true, false, 2, 0});
    EXPECT_TRUE(rows.selectAll && rows.run);
    EXPECT_FALSE(rows.selectNone || rows.removeSelected);
    const BatchButtonStates selected = BatchPanelButtonStates({true, false, 2, 1});
    EXPECT_TRUE(selected.selectNone && selected.removeSelected);
    const BatchButtonStates pending = BatchPanelButtonStates({true, true, 2, 1});
    EXPECT_TRUE(pending.selectAll && pending.run);
    EXPECT_FALSE(pending.selectNone || pending.removeSelected);
}

}  // namespace
