#include "game/player_record.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

class PlayerRecordReset : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&player, 0xA5, sizeof player);
        std::memset(&player_options, 0x5A, sizeof player_options);
    }
};

TEST_F(PlayerRecordReset, WipesEveryFieldAndSetsTheBirthValues) {
    reset_player();

    player_record expected;
    std::memset(&expected, 0, sizeof expected);
    expected.satiation = 9999;
    expected.stamina = 499;
    EXPECT_EQ(0, std::memcmp(&expected, &player, sizeof player));

    // A few fields spelled out, so a failure names what was left behind.
    EXPECT_EQ(0, player.hit_points);
    EXPECT_EQ(0, player.noscore);
    EXPECT_EQ(0u, player.pending_window);
    EXPECT_EQ(0, player.outside);
    for (int i = 0; i < SPELL_ORDER_SIZE; ++i) EXPECT_EQ(0, player.spell_order[i]) << i;
    EXPECT_EQ('\0', player.death_cause[0]);
    EXPECT_EQ('\0', player.history[HISTORY_SIZE - 1]);
}

TEST_F(PlayerRecordReset, KeepsTheOptionBlock) {
    std::strcpy(player_options.full_name, "Aldo");
    player_options_record before = player_options;

    reset_player();

    EXPECT_EQ(0, std::memcmp(&before, &player_options, sizeof player_options));
}

TEST_F(PlayerRecordReset, CanRunAgainAfterPlay) {
    reset_player();
    player.satiation = 120;
    player.spell_order[127] = 5;
    player.level = 30;

    reset_player();

    EXPECT_EQ(9999, player.satiation);
    EXPECT_EQ(0, player.spell_order[127]);
    EXPECT_EQ(0, player.level);
}

}  // namespace
