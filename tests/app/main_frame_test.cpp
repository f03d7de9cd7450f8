/*
 * Checks that a new main frame carries the product's name as its title.
 */
#include "app/main_frame.h"

#include <gtest/gtest.h>

TEST(MainFrame, IsTitledWithTheProductName) {
    auto* frame = new MainFrame();
    EXPECT_EQ(frame->GetTitle(), "Orvale Professional");
    frame->Destroy();
}
