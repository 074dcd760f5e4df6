/*
 * Checks what a projection does to the player when it reaches him: damage, resistances, messages,
 * thefts, drains, falls and nexus effects. Most tests call apply_projection_to_player directly on
 * a five by five map with the player at (2, 2) and water at (2, 3), and measure the result through
 * taken(). The caster argument decides who is to blame: -1 is the player's own casting, 0 the
 * terrain, and -2 harms him as his own doing. The last test goes through cast_projection instead,
 * so that distance and flags are worked out by the engine.
 */
#include "effects/projection_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/effect_types.h"
#include "effects/projection.h"
#include "effects/stat_changes.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_fixture.h"
#include "objects/item_world.h"
#include "player/bonus_calculation.h"
#include "support/random.h"
#include "tests/effects/projection_fixture.h"

namespace {

constexpr int TV_POTION = 75;

// The members are built in the order they are declared, and SetUp then raises the limits and lends
// its own dungeon table to the global dungeon_defs. Hit points start at 5000 so that even the
// largest hit here, 1600, leaves the player alive unless a test lowers them first.
class PlayerProjection : public ::testing::Test {
protected:
    fixture::world terrain;  // before the item world, which publishes its limits
    item_world world;
    dungeon_def dungeons[1]{};

    void SetUp() override
    {
        world.set_up();
        world.limits.terrain_count = fixture::TERRAIN_COUNT;
        world.limits.dungeon_count = 1;
        // The test player starts at depth 5, inside the zone that begins at 1, so there is room to
        // fall. Depth 20 is where falling further must fail.
        dungeons[0].zones[0].first_depth = 0;
        dungeons[0].zones[1].first_depth = 1;
        dungeons[0].zones[2].first_depth = 20;  // the bottom
        dungeon_defs = dungeons;
        fixture::load_map({"#####", "#...#", "#.@~#", "#...#", "#####"});
        player.max_hit_points = 5000;
        player.hit_points = 5000;
        player.level = 20;
        player.depth = 5;
        player_options.low_hp_warning = 0;
    }
    void TearDown() override
    {
        // The global points into this fixture object, so it is cleared before the array goes away
        // with the test.
        dungeon_defs = nullptr;
        world.tear_down();
    }

    // Aims at the grid where the player stands now, so it also works after move_player_to. The
    // loss is read before hit points go back to 5000, which keeps calls independent of each other.
    // Only hit points are restored: timers, gold, experience, depth and position keep whatever the
    // effect did to them.
    int taken(int caster, int damage, int effect, int distance = 0)
    {
        const int before = player.hit_points;
        apply_projection_to_player(caster, distance, player.grid_y, player.grid_x, damage, effect);
        const int lost = before - player.hit_points;
        player.hit_points = 5000;
        return lost;
    }
    // The old grid is cleared before the new one is marked. With the order reversed, a move onto
    // the grid he already holds, as in rows that stay at (2, 2), would wipe out his own -1 mark.
    void move_player_to(int y, int x)
    {
        grid_monster[player.grid_y][player.grid_x] = 0;
        player.grid_y = static_cast<std::int16_t>(y);
        player.grid_x = static_cast<std::int16_t>(x);
        grid_monster[y][x] = -1;
    }
};

TEST_F(PlayerProjection, OnlyThePlayersGridAndNeverHisOwnCasting)
{
    // The player's own projection reports nothing and does no harm, even on his own grid. The next
    // call fails for the other reason: (1, 1) is not where he stands.
    EXPECT_FALSE(apply_projection_to_player(-1, 0, 2, 2, 100, EFFECT_MISSILE));
    EXPECT_EQ(player.hit_points, 5000);
    EXPECT_FALSE(apply_projection_to_player(0, 0, 1, 1, 100, EFFECT_MISSILE));
    EXPECT_EQ(player.hit_points, 5000);
    EXPECT_TRUE(apply_projection_to_player(0, 0, 2, 2, 100, EFFECT_MISSILE));
    EXPECT_EQ(player.hit_points, 4900);
}

TEST_F(PlayerProjection, TheCapComesBeforeTheDistance)
{
    // The order shows at distance 1: capping first gives 1600 and then 800, while dividing first
    // would give 2500, which the cap would still leave at 1600.
    EXPECT_EQ(taken(0, 5000, EFFECT_MISSILE), 1600);
    EXPECT_EQ(taken(0, 5000, EFFECT_MISSILE, 1), 800);  // (1600 + 1) / 2
    EXPECT_EQ(taken(0, 100, EFFECT_MISSILE, 2), 34);    // (100 + 2) / 3
}

TEST_F(PlayerProjection, TheKillerIsTheTerrainOrHimself)
{
    player.hit_points = 10;
    // Caster 0 has no monster to blame, so the cause of death is the name of the terrain under the
    // player.
    apply_projection_to_player(0, 0, 2, 2, 50, EFFECT_MISSILE);
    EXPECT_TRUE(player.is_dead);
    EXPECT_STREQ(player.death_cause, "floor");

    player.is_dead = 0;
    player.hit_points = 10;
    apply_projection_to_player(-2, 0, 2, 2, 50, EFFECT_FIRE);
    EXPECT_TRUE(player.is_dead);
    EXPECT_STREQ(player.death_cause, "自分自身");
}

// Damage taken from 120 by element, resistance, timer, immunity and water
// under the player (fixed seed).
TEST_F(PlayerProjection, ResistancesTimersImmunitiesAndWater)
{
    // Equal bounds demand an exact loss; a range allows for a random divisor. A resistance and a
    // timer each take the damage to a third, rounded up: 120 becomes 40, then (40 + 2) / 3 = 14.
    // Water doubles lightning before resistance cuts it, so 240 becomes 80.
    struct row {
        int effect;
        int ability;  // -1 none
        bool timer;
        bool water;
        int low, high;
    } rows[] = {
        {EFFECT_FIRE, -1, false, false, 120, 120},
        {EFFECT_FIRE, -1, false, true, 60, 60},
        {EFFECT_FIRE, ABILITY_RES_FIRE, false, false, 40, 40},
        {EFFECT_FIRE, ABILITY_RES_FIRE, true, false, 14, 14},
        {EFFECT_FIRE, ABILITY_IM_FIRE, false, false, 0, 0},
        {EFFECT_ELEC, -1, false, true, 240, 240},
        {EFFECT_ELEC, ABILITY_RES_ELEC, false, true, 80, 80},
        {EFFECT_COLD, -1, false, true, 240, 240},
        {EFFECT_ACID, -1, false, true, 60, 60},
        {EFFECT_POISON, -1, false, false, 120, 120},
        {EFFECT_POISON, ABILITY_RES_POIS, true, false, 14, 14},
        {EFFECT_SOUND, ABILITY_RES_SOUND, false, false, 50, 85},  // 120 * 5 / 7..12
        {EFFECT_SHARD, ABILITY_RES_SHARD, false, false, 60, 102},
        {EFFECT_NEXUS, ABILITY_RES_NEXUS, false, false, 60, 102},
        {EFFECT_HOLY_ORB, -1, false, false, 60, 60},
        {EFFECT_STEAM, -1, false, false, 120, 120},  // 80 of water, 40 of fire
        {EFFECT_SMOKE, ABILITY_IM_FIRE, false, false, 0, 0},
        {EFFECT_XXX1, -1, false, false, 0, 0},
    };
    seed_random(12345);
    int n = 0;
    for (const row& r : rows) {
        // The -1 of rows without an ability must not be used as an index. The ability is switched
        // off again after the checks, so the next row starts without it.
        if (r.ability >= 0) player.abilities[r.ability] = 1;
        player.resist_fire_timer = r.timer ? 10 : 0;
        player.resist_poison_timer = r.timer ? 10 : 0;
        move_player_to(2, r.water ? 3 : 2);
        const int lost = taken(0, 120, r.effect);
        EXPECT_GE(lost, r.low) << "row " << n;
        EXPECT_LE(lost, r.high) << "row " << n;
        if (r.ability >= 0) player.abilities[r.ability] = 0;
        // Timed states set by one row must not carry into the next.
        player.blind_timer = player.confusion_timer = player.stun_level = 0;
        player.poison_timer = player.cut_level = 0;
        ++n;
    }
}

TEST_F(PlayerProjection, ArmourCutsHurtAndBlindnessShowsVagueTexts)
{
    // Both results fit a cut of armour / 250: 150 takes 60 off 100, and 25 takes 10. Without the
    // limit, 200 would have taken 80.
    player.base_armour = 200;  // held to 150
    EXPECT_EQ(taken(0, 100, EFFECT_HURT), 40);
    player.base_armour = 25;
    EXPECT_EQ(taken(0, 100, EFFECT_BATTER), 90);

    player.blind_timer = 5;
    taken(0, 10, EFFECT_SHARD);
    EXPECT_NE(world.messages().find("何か鋭いもので攻撃された！"), std::string::npos);
}

TEST_F(PlayerProjection, AStolenStackLosesOneUnit)
{
    const int potion = world.add_kind(TV_POTION, 1);
    item& stack = world.carry(0, potion);
    stack.number = 3;
    player.pack_count = 1;
    player.stat_table_row[STAT_DEX] = 0;
    player.level = 0;  // no chance to hold on
    // A single attempt may steal nothing, so it is repeated, but the loop ends at the first loss.
    // That makes exactly 2 the right count afterwards, and the bound of 50 keeps a broken theft
    // from hanging the test.
    for (int attempt = 0; attempt < 50 && carried_items[0].number == 3; ++attempt)
        taken(0, 0, EFFECT_EAT_ITEM);
    EXPECT_EQ(carried_items[0].number, 2);
    EXPECT_NE(world.messages().find("を一つ盗まれた！"), std::string::npos);
    // With no monster thief the unit falls by the player.
    int on_floor = 0;
    for (int i = 1; i < item_list_top; ++i)
        if (item_list[i].kind == potion) on_floor += item_list[i].number;
    EXPECT_EQ(on_floor, 1);
}

TEST_F(PlayerProjection, GoldTheftTakesATenthAndHighDexterityHoldsOn)
{
    player.gold = 1000;
    player.stat_table_row[STAT_DEX] = 0;
    player.level = 0;
    taken(0, 0, EFFECT_EAT_GOLD);
    // The loss is a tenth of 1000 plus 1 to 25 more, so 101 to 125.
    EXPECT_GE(player.gold, 1000 - 125);
    EXPECT_LE(player.gold, 1000 - 101);
    EXPECT_NE(world.messages().find("のお金が盗まれた！"), std::string::npos);

    player.gold = 1;
    taken(0, 0, EFFECT_EAT_GOLD);
    EXPECT_EQ(player.gold, 0);
    EXPECT_NE(world.messages().find("お金が全部盗まれた！"), std::string::npos);

    player.gold = 1000;
    player.stat_table_row[STAT_DEX] = 37;  // 100
    taken(0, 0, EFFECT_EAT_GOLD);
    EXPECT_EQ(player.gold, 1000);
    // Dexterity is unchanged from the check before, so the paralysis alone makes the theft
    // succeed.
    player.paralysis_timer = 3;  // a paralysed player cannot
    taken(0, 0, EFFECT_EAT_GOLD);
    EXPECT_LT(player.gold, 1000);
}

TEST_F(PlayerProjection, FallingGoesDownUnlessAtTheBottom)
{
    taken(0, 10, EFFECT_FALL_MORE);
    EXPECT_EQ(player.depth, 6);
    EXPECT_TRUE(player.leaving);

    player.leaving = 0;
    player.depth = 20;
    // At the bottom the fall hurts but neither changes the depth nor asks to leave the level, and
    // with no chasm beside him the player stays put.
    EXPECT_EQ(taken(0, 10, EFFECT_FALL_MORE), 10);
    EXPECT_EQ(player.depth, 20);
    EXPECT_FALSE(player.leaving);
    EXPECT_EQ(player.grid_y, 2);
    EXPECT_EQ(player.grid_x, 2);

    // A chasm next to him at the bottom: he lands in it.
    grid_terrain[1][1] = fixture::DEEP_CHASM;
    // Feather fall removes the damage of the landing but not the move. Both ends of the move are
    // checked, since a stale -1 would put the player on two grids.
    player.abilities[ABILITY_FEATHER] = 1;
    EXPECT_EQ(taken(0, 10, EFFECT_FALL_MORE), 0);
    EXPECT_EQ(player.grid_y, 1);
    EXPECT_EQ(player.grid_x, 1);
    EXPECT_EQ(grid_monster[1][1], -1);
    EXPECT_EQ(grid_monster[2][2], 0);
}

TEST_F(PlayerProjection, ExperienceDrainsAndHoldLife)
{
    player.experience = 10000;
    player.max_experience = 10000;
    taken(0, 0, EFFECT_EXP_10);
    const int lost = 10000 - player.experience;
    // The drain is a random 10 to 60 plus a fixed 200 at 10000 experience.
    EXPECT_GE(lost, 10 + 200);
    EXPECT_LE(lost, 60 + 200);

    player.abilities[ABILITY_HOLD_LIFE] = 1;
    int kept = 0;
    for (int i = 0; i < 100; ++i) {
        // Drains add up over the loop, so each try is compared with the value just before it. Hold
        // life should keep about half of the 100 tries whole.
        const int before = player.experience;
        taken(0, 0, EFFECT_EXP_80);
        if (player.experience == before) kept++;
    }
    EXPECT_GT(kept, 30);
    EXPECT_LT(kept, 70);
}

TEST_F(PlayerProjection, ManaDrainAndHunger)
{
    player.max_mana = 100;
    player.mana = 50;
    taken(0, 0, EFFECT_LOSE_MANA);
    EXPECT_GE(player.mana, 50 - 11);
    EXPECT_LE(player.mana, 50 - 2);
    player.mana = 3;
    taken(0, 0, EFFECT_LOSE_MANA);
    EXPECT_EQ(player.mana, 0);

    player.satiation = 10000;
    player.saving_throw = 0;
    taken(0, 0, EFFECT_HUNGER);
    // Half of 10000 would cost 5000, and a fifth plus 500 costs 2500; the smaller loss leaves
    // 7500.
    EXPECT_EQ(player.satiation, 7500);  // less of half and a fifth + 500
}

TEST_F(PlayerProjection, NexusScramblesStatsOrPlaceWithoutLosingAny)
{
    // Six different values from 10 to 15 make any exchange visible. Their sum of 75 shows that
    // nothing was lost, and equal current and maximum values show that both were exchanged
    // together.
    for (int stat = 0; stat < STAT_COUNT; ++stat)
        player.stat_current[stat] = player.stat_max[stat] = static_cast<std::int16_t>(10 + stat);
    player.saving_throw = 0;
    int swaps = 0, shifts = 0;
    for (int i = 0; i < 200; ++i) {
        player.leaving = 0;
        const int depth = player.depth;
        nexus_scramble_player(0);
        int sum = 0, moved = 0;
        for (int stat = 0; stat < STAT_COUNT; ++stat) {
            sum += player.stat_current[stat];
            EXPECT_EQ(player.stat_current[stat], player.stat_max[stat]);
            if (player.stat_current[stat] != 10 + stat) moved++;
        }
        EXPECT_EQ(sum, 10 + 11 + 12 + 13 + 14 + 15);
        if (moved > 0) swaps++;
        if (player.depth != depth) shifts++;
        for (int stat = 0; stat < STAT_COUNT; ++stat)
            player.stat_current[stat] = player.stat_max[stat] = static_cast<std::int16_t>(10 + stat);
        // Depth goes back to 5 so that shifts do not pile up over 200 rounds and run into the top
        // or bottom.
        player.depth = 5;
    }
    EXPECT_GT(swaps, 10);
    EXPECT_GT(shifts, 10);
}

// Through the engine: the player takes the damage of his ring, and his own
// ball at his feet leaves him whole.
TEST(PlayerInProjection, TakesTheDamageOfHisRing)
{
    projection_fixture::world world;
    world.load({"#######", "#.....#", "#..@..#", "#.....#", "#######"});
    player.max_hit_points = 500;
    player.hit_points = 500;
    EXPECT_TRUE(cast_projection(0, 2, 2, 4, 31, EFFECT_MISSILE, PROJ_CREATURES | PROJ_UNSEEN));
    EXPECT_EQ(player.hit_points, 500 - 16);  // ring 1: (31 + 1) / 2

    // This ball is centred on the player's own grid, yet as his own casting it neither hurts him
    // nor counts as noticed.
    EXPECT_FALSE(cast_projection(-1, 2, 2, 3, 100, EFFECT_FIRE, PROJ_CREATURES | PROJ_UNSEEN));
    EXPECT_EQ(player.hit_points, 500 - 16);
    cast_projection(0, 2, 2, 4, 31, EFFECT_MISSILE, PROJ_UNSEEN);  // no creatures asked
    EXPECT_EQ(player.hit_points, 500 - 16);
}

}  // namespace
