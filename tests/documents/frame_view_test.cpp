/*
 * Checks which frame commands a selection enables, and which view-update hints make the frame
 * recompute them, against tables of expected outcomes.
 */
#include "documents/frame_view.h"

#include <gtest/gtest.h>

#include "documents/view_update_hint.h"

TEST(FrameView, ResizeAndPreviewFollowTheSelection) {
    struct Case {
        std::uint32_t count;
        bool autoPreview;
        bool resize;
        bool preview;
    };
    // Resize needs exactly one selected item, and preview also needs auto preview off: count 1
    // without auto preview enables both, while count 2 enables neither.
    const Case cases[] = {
        {0, true, false, false}, {0, false, false, false}, {2, false, false, false},
        {1, true, true, false},  {1, false, true, true},
    };
    for (const Case& c : cases) {
        const FrameCommandStates states = ComputeFrameCommandStates(c.count, c.autoPreview);
        EXPECT_EQ(states.resize, c.resize) << c.count << c.autoPreview;
        EXPECT_EQ(states.preview, c.preview) << c.count << c.autoPreview;
    }
}

TEST(FrameView, OnlyEditStateHintsUpdateTheCommands) {
    // A null hint refreshes the commands, as the everything hint does.
    EXPECT_TRUE(HintUpdatesFrameCommands(nullptr));
    const ViewUpdateHint everything(kHintEverything);
    EXPECT_TRUE(HintUpdatesFrameCommands(&everything));
    const ViewUpdateHint edit(kHintEditState | kHintPreviewStale);
    EXPECT_TRUE(HintUpdatesFrameCommands(&edit));
    const ViewUpdateHint size(kHintOutputSize);
    EXPECT_FALSE(HintUpdatesFrameCommands(&size));
}
