/*
 * Raises one stat again and again from chosen values, checking that each random gain stays within
 * its range, that the maximum keeps up and that a bonus update is requested.
 */
#include "effects/stat_changes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/pending_change_bits.h"
#include "game/player_record.h"

namespace {

TEST(RaiseStat, GainsByTheValueAndItsMaximumFollows)
{
    const int values[] = {3, 17, 18, 50, 100, 115, 116, 117};
    for (int value : values) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            player.stat_current[STAT_DEX] = static_cast<std::int16_t>(value);
            player.stat_max[STAT_DEX] = 60;
            player.pending_update = 0;
            ASSERT_TRUE(raise_stat(STAT_DEX));
            int got = player.stat_current[STAT_DEX];
            // From 116 upward the gain is exactly 1, so 117 ends at 118, where a further raise is
            // refused.
            int low = value + 1, high = value + 1;
            if (value < 18)
                high = value + 2;
            else if (value < 116) {
                // From 18, k is (50 + 3) / 2 = 26, so the result lies between 18 + 14 = 32 and 18
                // + 39 = 57.
                int k = ((118 - value) / 2 + 3) / 2;
                low = std::min(117, value + k / 2 + 1);
                high = std::min(117, value + k - 1 + k / 2 + 1);
            }
            EXPECT_GE(got, low) << value;
            EXPECT_LE(got, high) << value;
            EXPECT_EQ(player.stat_max[STAT_DEX], std::max(60, got));
            EXPECT_EQ(player.pending_update, UPDATE_BONUSES);
        }
    }
    player.stat_current[STAT_DEX] = 118;
    EXPECT_FALSE(raise_stat(STAT_DEX));
    EXPECT_FALSE(raise_stat(6));
}

}  // namespace
