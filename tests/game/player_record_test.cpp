/*
 * Checks that reset_player clears what an earlier character left behind. The fixtures first fill
 * the global records with non-zero junk, so a field the reset misses still shows the junk. One
 * fixture covers the player and option blocks; the other points the global data tables at small
 * arrays of its own, so its tests can follow the reset into items, artifacts, quests, kinds, races
 * and lore.
 */
#include "game/player_record.h"

#include <cstring>

#include <gtest/gtest.h>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"

namespace {

class PlayerRecordReset : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(&player, 0xA5, sizeof player);
        std::memset(&player_options, 0x5A, sizeof player_options);
    }
};

TEST_F(PlayerRecordReset, WipesEveryFieldAndSetsTheBirthValues)
{
    reset_player();

    // memset also zeroes padding, which memcmp compares too. Apart from the two birth values
    // below, the whole record must come out as zero bytes.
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

TEST_F(PlayerRecordReset, KeepsTheOptionBlock)
{
    // The reset must leave both this name and the 0x5A bytes around it as they are.
    std::strcpy(player_options.full_name, "Aldo");
    player_options_record before = player_options;

    reset_player();

    EXPECT_EQ(0, std::memcmp(&before, &player_options, sizeof player_options));
}

TEST_F(PlayerRecordReset, CanRunAgainAfterPlay)
{
    reset_player();
    player.satiation = 120;
    player.spell_order[127] = 5;
    player.level = 30;

    reset_player();

    EXPECT_EQ(9999, player.satiation);
    EXPECT_EQ(0, player.spell_order[127]);
    EXPECT_EQ(0, player.level);
}

// The world a new character starts in: items, artifacts, quests, kinds and
// races left over from an earlier attempt must not carry into the next one.
class PlayerRecordResetWorld : public ::testing::Test {
protected:
    // SetUp points the globals at these members, so the tables live just as long as the fixture
    // object of one test.
    limits_def limits{};
    artifact_def artifacts[3]{};
    object_def kinds[3]{};
    monster_def races[4]{};

    void SetUp() override
    {
        // The counts match the array lengths above; a larger count would let a loop over a table
        // run past its end.
        limits.artifact_count = 3;
        limits.kind_count = 3;
        limits.race_count = 4;
        limits_record = &limits;
        artifact_defs = artifacts;
        object_defs = kinds;
        monster_defs = races;
        for (artifact_def& a : artifacts) a.created = 1;
        for (object_def& k : kinds) k.aware = k.tried = 1;
        for (monster_def& r : races) {
            // Seven differs from the 0, 1 and 100 expected after a reset, so a value that was not
            // rewritten cannot pass.
            r.alive = 7;
            r.max_alive = 7;
        }
        races[2].flags1 = race_flag1_unique;
        for (quest_record& q : quest_table) q.depth = 42;
        for (item& slot : carried_items) std::memset(&slot, 0x11, sizeof slot);
    }
    void TearDown() override
    {
        // The arrays die with the fixture. Clearing the pointers keeps a later test from following
        // them, and a null limits_record makes reset_player leave the kind and race tables alone.
        limits_record = nullptr;
        artifact_defs = nullptr;
        object_defs = nullptr;
        monster_defs = nullptr;
    }
};

TEST_F(PlayerRecordResetWorld, StartsTheWorldAfresh)
{
    reset_player();

    item empty;
    std::memset(&empty, 0, sizeof empty);
    for (int i = 0; i < CARRIED_ITEM_COUNT; ++i)
        EXPECT_EQ(0, std::memcmp(&empty, &carried_items[i], sizeof empty)) << "slot " << i;
    for (const artifact_def& a : artifacts) EXPECT_EQ(0, a.created);
    // SetUp put 42 into every quest, so the zeros after the first two depths must also have been
    // written by the reset.
    EXPECT_EQ(99, quest_table[0].depth);
    EXPECT_EQ(100, quest_table[1].depth);
    EXPECT_EQ(0, quest_table[2].depth);
    EXPECT_EQ(0, quest_table[3].depth);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(0, kinds[i].aware) << i;
        EXPECT_EQ(0, kinds[i].tried) << i;
    }
    for (int i = 1; i < 4; ++i) EXPECT_EQ(0, races[i].alive) << i;
}

TEST_F(PlayerRecordResetWorld, TheLoreForgetsOnlyThisLifesKills)
{
    // The fixture makes no lore table, so this test allocates one entry per race, matching
    // race_count, and frees it at the end.
    allocate_lore_table(4);
    for (int i = 0; i < 4; ++i) {
        lore_table[i].kills_this_life = 5;
        lore_table[i].kills_all_lives = 9;
    }
    reset_player();
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(0, lore_table[i].kills_this_life) << i;
        EXPECT_EQ(9, lore_table[i].kills_all_lives) << i;
    }
    free_lore_table();
}

TEST_F(PlayerRecordResetWorld, AUniqueAppearsOnceAndTheLastRaceNever)
{
    reset_player();

    // Race 1 is an ordinary race, race 2 got the unique flag in SetUp, and race 3 is the last
    // because race_count is 4.
    EXPECT_EQ(100, races[1].max_alive);
    EXPECT_EQ(1, races[2].max_alive);
    EXPECT_EQ(0, races[3].max_alive);
    // Record 0 is no race and is left alone.
    EXPECT_EQ(7, races[0].max_alive);
}

TEST_F(PlayerRecordResetWorld, WithoutLoadedTablesOnlyThePlayerIsWiped)
{
    // Without the limits, kinds and races keep their 1 and 7. The quest depths do not depend on
    // them: 42 still becomes 99.
    limits_record = nullptr;
    reset_player();
    EXPECT_EQ(1, kinds[1].aware);
    EXPECT_EQ(7, races[1].max_alive);
    EXPECT_EQ(99, quest_table[0].depth);
    EXPECT_EQ(9999, player.satiation);
}

}  // namespace
