/*
 * Applies one effect at a time to a monster placed on a known grid and checks its hit points,
 * condition, position and death. Calls go straight to the monster handler except in the beam test,
 * which casts along a path of several grids. The first argument is the caster: -1 is the player, a
 * positive number a monster's slot, and 0 neither of them. The handler also reports through shared
 * globals, projection_hit_count and the last_hit coordinates, so a test that counts direct calls
 * clears the counter first.
 */
#include "effects/projection_monster.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/effect_types.h"
#include "effects/projection.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/race_lore.h"
#include "monsters/race_spell_flags.h"
#include "support/message_log.h"
#include "support/random.h"
#include "tests/monsters/monster_world.h"
#include "tests/monsters/spawn_world.h"

namespace {

using namespace monster_world;

class MonsterProjection : public ::testing::Test {
protected:
    world w;

    void SetUp() override
    {
        player.level = 10;
        // Starts at 1 because race 0 marks an empty monster slot.
        for (int r = 1; r < RACE_COUNT; r++) w.races[r].level = 5;
    }

    // The hit points a fresh monster of the race loses to the effect (caster 0).
    int lost(int race, int effect, int damage, int terrain = FLOOR, int caster = 0)
    {
        grid_terrain[5][5] = static_cast<std::int16_t>(terrain);
        // 30000 fits the 16-bit hit points and is far above the largest loss in the table, 180, so
        // the loss can be read off a living monster.
        const int index = world::place(5, 5, race, 30000);
        apply_projection_to_monster(caster, 0, 5, 5, damage, effect);
        // A monster that died gives -1, below any range in the table, so a death fails the row.
        const int taken = monster_list[index].race ? 30000 - monster_list[index].hp : -1;
        if (monster_list[index].race) remove_monster(index);
        grid_terrain[5][5] = FLOOR;
        return taken;
    }
    std::string messages()
    {
        std::string all;
        for (int age = count_logged_messages() - 1; age >= 0; --age) {
            if (!all.empty()) all += "|";
            all += get_logged_message_text(age);
        }
        return all;
    }
};

TEST_F(MonsterProjection, ResistancesByRaceFlagsBreathsAndWater)
{
    // Each row strikes for 90 and gives the accepted range of loss. Factors combine: deep water
    // doubles lightning to 180, and immunity then leaves a ninth of that, 20. For breathers the
    // damage is multiplied, then divided by a random 7 to 12, so shards take 90 * 3 / 12 = 22 to
    // 90 * 3 / 7 = 38, and light 90 * 2 / 12 = 15 to 90 * 2 / 7 = 25.
    struct row {
        std::uint32_t f3, s1;
        int effect, terrain, low, high;
    } rows[] = {
        {0, 0, EFFECT_FIRE, FLOOR, 90, 90},
        {RF3_IM_FIRE, 0, EFFECT_FIRE, FLOOR, 10, 10},
        {0, 0, EFFECT_FIRE, DEEP_WATER, 45, 45},
        {0, 0, EFFECT_ELEC, DEEP_WATER, 180, 180},
        {RF3_IM_ELEC, 0, EFFECT_ELEC, DEEP_WATER, 20, 20},
        {RF3_UNDEAD, 0, EFFECT_NETHER, FLOOR, 0, 0},
        {RF3_EVIL, 0, EFFECT_NETHER, FLOOR, 45, 45},
        {RF3_EVIL, 0, EFFECT_HOLY_ORB, FLOOR, 180, 180},
        {0, RSF1_BR_SHAR, EFFECT_SHARD, FLOOR, 22, 38},  // 90 * 3 / 7..12
        {0, RSF1_BR_LITE, EFFECT_LITE, FLOOR, 15, 25},
        {RF3_HURT_LITE, 0, EFFECT_LITE, FLOOR, 180, 180},
        {0, 0, EFFECT_LITE_WEAK, FLOOR, 0, 0},
        {RF3_HURT_ROCK, 0, EFFECT_KILL_WALL, FLOOR, 90, 90},
        {RF3_IM_WATER, 0, EFFECT_WATER, FLOOR, 0, 0},
        {RF3_UNDEAD, 0, EFFECT_DRAIN_LIFE, FLOOR, 0, 0},
        {0, 0, EFFECT_DRAIN_LIFE, FLOOR, 90, 90},
        {RF3_RES_LAVA, 0, EFFECT_LAVA, FLOOR, 22, 38},
    };
    seed_random(99);
    int n = 0;
    for (const row& r : rows) {
        // Assigned, not or-ed, so that no row inherits a resistance from the one before.
        w.races[PLAIN].flags3 = r.f3;
        w.races[PLAIN].spells1 = r.s1;
        const int taken = lost(PLAIN, r.effect, 90, r.terrain);
        EXPECT_GE(taken, r.low) << "row " << n;
        EXPECT_LE(taken, r.high) << "row " << n;
        ++n;
    }
}

TEST_F(MonsterProjection, NoEffectTouchesNothingAndCountsNoHit)
{
    const int index = world::place(5, 5, PLAIN, 50);
    projection_hit_count = 0;
    EXPECT_FALSE(apply_projection_to_monster(0, 0, 5, 5, 40, EFFECT_AWAY_UNDEAD));
    EXPECT_FALSE(apply_projection_to_monster(0, 0, 5, 5, 40, EFFECT_DARK_WEAK));
    EXPECT_FALSE(apply_projection_to_monster(index, 0, 5, 5, 40, EFFECT_MISSILE));  // itself
    EXPECT_FALSE(apply_projection_to_monster(0, 0, 6, 6, 40, EFFECT_MISSILE));      // nobody
    EXPECT_EQ(projection_hit_count, 0);
    EXPECT_EQ(monster_list[index].hp, 50);

    // Sent away by 0 grids: only the hit is counted, where it stands.
    apply_projection_to_monster(0, 0, 5, 5, 0, EFFECT_AWAY_ALL);
    EXPECT_EQ(projection_hit_count, 1);
    EXPECT_EQ(last_hit_y, 5);
    EXPECT_EQ(last_hit_x, 5);
    EXPECT_EQ(monster_list[index].hp, 50);
    EXPECT_EQ(grid_monster[5][5], index);
}

TEST_F(MonsterProjection, ATeleportedMonsterIsRecordedAtItsNewGrid)
{
    const int index = world::place(20, 40, PLAIN, 50);
    apply_projection_to_monster(0, 0, 20, 40, 30, EFFECT_AWAY_ALL);
    EXPECT_EQ(grid_monster[20][40], 0);
    const monster& m = monster_list[index];
    // The slot number stays the same; the record's coordinates and the map entry must agree on the
    // new grid.
    EXPECT_EQ(grid_monster[m.y][m.x], index);
    EXPECT_EQ(last_hit_y, m.y);
    EXPECT_EQ(last_hit_x, m.x);
    EXPECT_EQ(m.hp, 50);
}

TEST(MonsterPolymorph, ChaosTurnsAMonsterIntoAnotherOnItsGrid)
{
    spawn_world::creation_world w;
    player.level = 10;
    w.table({{PLAIN, 1, 100}, {SWIMMER, 1, 100}});
    int changed = 0;
    // The outcome of chaos is random, so up to 60 fresh monsters are tried and the first that
    // becomes a SWIMMER ends the loop.
    for (int i = 0; i < 60 && changed == 0; i++) {
        world::place(5, 5, PLAIN, 30000);
        apply_projection_to_monster(0, 0, 5, 5, 1, EFFECT_CHAOS);
        // Read again from the grid, so the test does not depend on the new monster taking over the
        // old slot.
        const int now = grid_monster[5][5];
        ASSERT_GT(now, 0);
        if (monster_list[now].race == SWIMMER) {
            changed++;
            EXPECT_EQ(last_hit_y, 5);
            EXPECT_EQ(last_hit_x, 5);
        }
        remove_monster(now);
    }
    EXPECT_EQ(changed, 1);
}

TEST_F(MonsterProjection, OnlyThePlayerKillsAUnique)
{
    w.races[PLAIN].flags1 |= RF1_UNIQUE;
    const int index = world::place(5, 5, PLAIN, 20);
    apply_projection_to_monster(0, 0, 5, 5, 500, EFFECT_MISSILE);
    EXPECT_EQ(monster_list[index].race, PLAIN);
    // 20 - 500 is held at 0 and the unique lives on at that value; the same holds when another
    // monster is the caster.
    EXPECT_EQ(monster_list[index].hp, 0);
    const int other = world::place(6, 6, SWIMMER, 20);
    apply_projection_to_monster(other, 0, 5, 5, 500, EFFECT_FIRE);
    EXPECT_EQ(monster_list[index].hp, 0);

    projection_hit_count = 0;
    // Cast by the player, so the unique at 0 hit points dies and its slot and grid are emptied.
    apply_projection_to_monster(-1, 0, 5, 5, 500, EFFECT_MISSILE);
    EXPECT_EQ(grid_monster[5][5], 0);
    EXPECT_EQ(monster_list[index].race, 0);
    // The kill is still counted at the grid it happened.
    EXPECT_EQ(projection_hit_count, 1);
    EXPECT_EQ(last_hit_y, 5);
}

TEST_F(MonsterProjection, ATrapKillsAnOrdinaryMonsterWithItsNote)
{
    world::show(5, 5);
    const int index = world::place(5, 5, NIGHT_CRAWLER, 20);
    monster_list[index].visible = 1;
    // Caster 0 again, but this race is not unique, so a caster other than the player can kill it.
    apply_projection_to_monster(0, 0, 5, 5, 30, EFFECT_LITE);
    EXPECT_EQ(monster_list[index].race, 0);
    EXPECT_NE(messages().find("は光を受けてしぼんでしまった！"), std::string::npos);
}

TEST_F(MonsterProjection, RepeatedSleepOnANoSleepRaceTeachesOnceAndIsNeverNoticed)
{
    w.races[PLAIN].flags3 |= RF3_NO_SLEEP;
    const int index = world::place(5, 5, PLAIN, 50);
    monster_list[index].visible = 1;
    for (int i = 0; i < 3; i++) {
        monster_list[index].visible = 1;  // seen each time
        EXPECT_FALSE(apply_projection_to_monster(-1, 0, 5, 5, 100, EFFECT_SLEEP));
    }
    EXPECT_TRUE(lore_of(PLAIN)->known_flags[LORE_FLAGS3] & RF3_NO_SLEEP);
    EXPECT_EQ(monster_list[index].sleep, 0);
    const std::string log = messages();
    int shown = 0;
    for (std::size_t at = log.find("には効果がなかった！"); at != std::string::npos;
         at = log.find("には効果がなかった！", at + 1))
        shown++;
    EXPECT_EQ(shown, 3);
    // Searching backwards from position 0 tests a prefix: the oldest message must begin with this
    // word.
    EXPECT_EQ(log.rfind("しかし", 0), 0u);
}

TEST_F(MonsterProjection, StunAndConfusionRiseByHalfWhenAlreadyPresent)
{
    const int index = world::place(5, 5, PLAIN, 30000);
    apply_projection_to_monster(0, 0, 5, 5, 10, EFFECT_SOUND);
    const int first = monster_list[index].stun;
    EXPECT_GE(first, 11);
    EXPECT_LE(first, 25);
    apply_projection_to_monster(0, 0, 5, 5, 10, EFFECT_SOUND);
    // The second hit rolls 11 to 25 again but adds half of it, rounded down: 11 / 2 = 5 up to 25 /
    // 2 = 12.
    EXPECT_GE(monster_list[index].stun, first + 5);
    EXPECT_LE(monster_list[index].stun, first + 12);

    w.races[PLAIN].flags3 |= RF3_NO_CONF;
    apply_projection_to_monster(0, 0, 5, 5, 10, EFFECT_CONFUSE);
    EXPECT_EQ(monster_list[index].confusion, 0);
}

TEST_F(MonsterProjection, TerrorAddsFearAndHealingRestores)
{
    const int index = world::place(5, 5, PLAIN, 100);
    monster_list[index].hp = 40;
    apply_projection_to_monster(0, 0, 5, 5, 0, EFFECT_TERRIFY);
    EXPECT_GE(monster_list[index].fear, 11);
    apply_projection_to_monster(0, 0, 5, 5, 30, EFFECT_HEAL);
    EXPECT_EQ(monster_list[index].hp, 70);
    apply_projection_to_monster(0, 0, 5, 5, 300, EFFECT_HEAL);
    EXPECT_EQ(monster_list[index].hp, 100);
}

TEST_F(MonsterProjection, NewTerrainPushesOrCrushes)
{
    // A slime inside granite with one open floor beside it.
    for (int y = 4; y <= 6; y++)
        for (int x = 4; x <= 6; x++) grid_terrain[y][x] = GRANITE;
    grid_terrain[5][6] = FLOOR;
    const int index = world::place(5, 5, PLAIN, 100);
    // The damage is 0: the loss of 2 to 16 comes from being pushed out of the rock, not from the
    // effect's amount.
    apply_projection_to_monster(0, 0, 5, 5, 0, EFFECT_FEATURE);
    EXPECT_EQ(grid_monster[5][6], index);
    EXPECT_EQ(grid_monster[5][5], 0);
    EXPECT_GE(monster_list[index].hp, 100 - 16);
    EXPECT_LE(monster_list[index].hp, 100 - 2);
    EXPECT_EQ(last_hit_x, 6);

    // Walled in and weak: crushed.
    grid_terrain[5][6] = GRANITE;
    // Moved back by hand. The old grid, the record's coordinates and the new grid must change
    // together, or the map and the record would disagree about where the monster stands.
    grid_monster[5][6] = 0;
    monster_list[index].y = 5;
    monster_list[index].x = 5;
    grid_monster[5][5] = static_cast<std::int16_t>(index);
    monster_list[index].hp = 5;
    apply_projection_to_monster(0, 0, 5, 5, 0, EFFECT_FEATURE);
    EXPECT_EQ(grid_monster[5][5], 0);
    EXPECT_EQ(monster_list[index].race, 0);

    // On floor it can stand on, nothing happens.
    const int other = world::place(8, 8, PLAIN, 100);
    EXPECT_FALSE(apply_projection_to_monster(0, 0, 8, 8, 0, EFFECT_FEATURE));
    EXPECT_EQ(monster_list[other].hp, 100);
}

TEST_F(MonsterProjection, ABeamHitsEveryMonsterFullyAndABoltStopsAtTheFirst)
{
    const int a = world::place(10, 12, PLAIN, 500);
    const int b = world::place(10, 14, PLAIN, 500);
    const int c = world::place(10, 16, PLAIN, 500);
    // The three stand in one row on the way to (10, 18); the beam passes through and takes 50 from
    // each.
    cast_projection(-1, 0, 10, 18, 50, EFFECT_MISSILE,
                    PROJ_BEAM | PROJ_CREATURES | PROJ_UNSEEN);
    EXPECT_EQ(projection_hit_count, 3);
    for (int index : {a, b, c}) EXPECT_EQ(monster_list[index].hp, 450);
    EXPECT_EQ(player.health_monster, 0);  // three hits track nobody

    cast_projection(-1, 0, 10, 18, 50, EFFECT_MISSILE,
                    PROJ_STOP_AT_MONSTER | PROJ_CREATURES | PROJ_UNSEEN);
    EXPECT_EQ(projection_hit_count, 1);
    // The bolt ends at the nearest monster: 450 - 50 = 400 for it, while the next one keeps the
    // 450 the beam left it.
    EXPECT_EQ(monster_list[a].hp, 400);
    EXPECT_EQ(monster_list[b].hp, 450);
}

}  // namespace

namespace {

TEST_F(MonsterProjection, ProbingAVisibleMonsterShowsItsHitPointsAndRevealsItsFlags)
{
    w.races[ORC_WOMAN].flags2 = RF2_OPEN_DOOR;
    const int index = world::place(5, 5, ORC_WOMAN, 40);
    // An unseen monster teaches nothing, so this probe comes before visible is set; in the other
    // order the flags would be known already.
    apply_projection_to_monster(0, 0, 5, 5, 10, EFFECT_PROBE);
    EXPECT_EQ(lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS2], 0u);  // unseen

    monster_list[index].visible = 1;
    apply_projection_to_monster(0, 0, 5, 5, 10, EFFECT_PROBE);
    EXPECT_EQ(monster_list[index].hp, 40);
    EXPECT_NE(messages().find("HP が 40 ある"), std::string::npos);
    // Plain equality: the revealed word must match the race's flags and hold no others.
    EXPECT_EQ(lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS2], RF2_OPEN_DOOR);
    EXPECT_EQ(lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS3], RF3_ORC);
}

}  // namespace
