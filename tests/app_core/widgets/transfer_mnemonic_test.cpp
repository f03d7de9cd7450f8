/*
 * TransferMnemonic must mark, in the new label, the character marked in the old one, and must
 * leave the new label unmarked when there is no marker, no such character, or a marker with
 * nothing after it.
 */
#include <gtest/gtest.h>

#include "app/core/widgets/transfer_mnemonic.h"

TEST(TransferMnemonic, MovesTheMarkerToTheSameCharacter) {
    const struct {
        const char* oldLabel;
        const char* newLabel;
        const char* result;
    } cases[] = {
        {"&Details >>", "Details <<", "&Details <<"},
        {"Show &more", "Show mine", "Show &mine"},
        {">>", "<<", "<<"},  // no marker
        {">&>", "<<", "<<"},  // its character is not in the new label
        {"Ends with &", "Other", "Other"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TransferMnemonic(c.oldLabel, c.newLabel, '&'), c.result) << c.oldLabel;
}
