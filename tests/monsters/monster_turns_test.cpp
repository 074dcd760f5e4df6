#include "monsters/monster_turns.h"

#include <gtest/gtest.h>

#include "game/pending_change_bits.h"
#include "level/dungeon_zones.h"
#include "player/bonus_calculation.h"
#include "spawn_world.h"

namespace {

using namespace spawn_world;

class MonsterTurns : public ::testing::Test {
protected:
    creation_world w;

    // A monster of the race at (y, x); its index.
    int put(int y, int x, int race = PLAIN)
    {
        const int index = w.place(y, x, race);
        monster_list[index].speed = w.races[race].speed;
        return index;
    }

    // Runs both passes of one game turn with the player holding no energy;
    // counts the turns each watched monster took (a turn clears MARK_PUSHED).
    static void run_turns(int turns, std::initializer_list<int> watched, int* acted)
    {
        for (int t = 0; t < turns; t++) {
            for (int index : watched) monster_list[index].marks |= MARK_PUSHED;
            run_monsters_with_energy(1);
            run_monsters_with_energy(0);
            clear_monster_turn_marks();
            int n = 0;
            for (int index : watched) acted[n++] += !(monster_list[index].marks & MARK_PUSHED);
            game_turn++;
        }
    }
};

TEST_F(MonsterTurns, SpeedBuysItsShareOfTurns)
{
    const int fast = put(20, 20), normal = put(20, 30);
    monster_list[fast].speed = 120;
    int acted[2] = {};
    run_turns(1000, {fast, normal}, acted);
    EXPECT_NEAR(acted[0], 200, 1);
    EXPECT_NEAR(acted[1], 100, 1);
}

TEST_F(MonsterTurns, EnergyGainedOncePerGameTurnWhicheverPassTakesIt)
{
    const int m = put(20, 20);
    monster_list[m].energy = 99;
    game_turn = 1;
    run_monsters_with_energy(150);  // more than it holds: left for the second pass
    EXPECT_EQ(monster_list[m].energy, 99);
    run_monsters_with_energy(0);
    EXPECT_EQ(monster_list[m].energy, 9);  // acted and kept 9
    run_monsters_with_energy(0);           // marked: no second gain this game turn
    EXPECT_EQ(monster_list[m].energy, 9);
    clear_monster_turn_marks();
    EXPECT_FALSE(monster_list[m].marks & MARK_TURN_DONE);

    // The minimum is compared as an unsigned byte.
    monster_list[m].energy = 200;
    run_monsters_with_energy(150);
    EXPECT_TRUE(monster_list[m].marks & MARK_TURN_DONE);
}

TEST_F(MonsterTurns, PassStopsWhenThePlayerLeaves)
{
    const int low = put(20, 20), high = put(20, 30);
    ASSERT_LT(low, high);
    player.leaving = 1;
    run_monsters_with_energy(0);
    EXPECT_FALSE(monster_list[low].marks & MARK_TURN_DONE);
    EXPECT_FALSE(monster_list[high].marks & MARK_TURN_DONE);
    player.leaving = 0;
}

TEST_F(MonsterTurns, SleepBeyondVisionIsNeverBrokenByNoise)
{
    player.stealth_noise = 1u << 30;  // as loud as can be
    const int far = put(60, 150), near = put(12, 12);
    for (int index : {far, near}) monster_list[index].sleep = 5000;
    monster_list[far].distance = 25;  // vision 20
    monster_list[near].distance = 2;
    for (int i = 0; i < 300; i++) tick_monster_timers(far, false), tick_monster_timers(near, false);
    EXPECT_EQ(monster_list[far].sleep, 5000);
    EXPECT_LT(monster_list[near].sleep, 5000);
}

TEST_F(MonsterTurns, AggravationWakesWithItsText)
{
    player.stealth_noise = 0;
    player.abilities[ABILITY_AGGRAVATE] = 1;
    const int m = put(12, 12);
    monster_list[m].sleep = 500;
    monster_list[m].distance = 2;
    monster_list[m].visible = 1;
    tick_monster_timers(m, false);
    EXPECT_EQ(monster_list[m].sleep, 0);
    EXPECT_EQ(w.last_message(), std::string("スライムが目を覚ました。"));
}

TEST_F(MonsterTurns, NoiseWakesAndTheLoreCountsIt)
{
    player.stealth_noise = 1u << 30;
    const int m = put(12, 12);
    monster_list[m].sleep = 60;
    monster_list[m].distance = 2;  // 50 a tick
    monster_list[m].visible = 1;
    player.health_monster = static_cast<std::int16_t>(m);
    tick_monster_timers(m, false);
    EXPECT_EQ(monster_list[m].sleep, 10);
    EXPECT_EQ(lore_of(PLAIN)->ignore_count, 1);
    player.pending_redraw = 0;
    tick_monster_timers(m, false);
    EXPECT_EQ(monster_list[m].sleep, 0);
    EXPECT_EQ(lore_of(PLAIN)->wake_count, 1);
    EXPECT_TRUE(player.pending_redraw & REDRAW_HEALTH_BAR);
    EXPECT_EQ(w.last_message(), std::string("スライムが目を覚ました。"));
}

TEST_F(MonsterTurns, CountersRunDownWithTheirTexts)
{
    seed_random(7);
    const int m = put(12, 12);
    monster& c = monster_list[m];
    c.visible = 1;
    c.distance = 2;
    struct step {
        std::uint8_t monster::*counter;
        const char* text;
    };
    const step steps[] = {{&monster::stun, "スライムは朦朧状態から立ち直った。"},
                          {&monster::confusion, "スライムは混乱から立ち直った。"},
                          {&monster::fear, "スライムは勇気を取り戻した。"}};
    for (const step& s : steps) {
        c.*s.counter = 3;
        int ticks = 0;
        while (c.*s.counter > 0 && ticks < 10) tick_monster_timers(m, false), ticks++;
        EXPECT_EQ(c.*s.counter, 0);
        EXPECT_EQ(w.last_message(), std::string(s.text));
    }

    // A monster that stays fleeing (its ranges are recomputed against a
    // far stronger player) regains its courage without a word.
    player.level = 50;
    c.keep_distance = 25;
    c.fear = 1;
    const int before = count_logged_messages();
    tick_monster_timers(m, false);
    EXPECT_EQ(count_logged_messages(), before);

    // Speed far from the race's returns in time; near it stays.
    c.speed = 100;
    for (int i = 0; i < 2000 && c.speed != 110; i++) tick_monster_timers(m, false);
    EXPECT_EQ(c.speed, 110);
    EXPECT_EQ(w.last_message(), std::string("スライムの動きが遅くなくなった。"));
    c.speed = 114;
    for (int i = 0; i < 500; i++) tick_monster_timers(m, false);
    EXPECT_EQ(c.speed, 114);
}

TEST_F(MonsterTurns, TerrainItCannotLiveOnHurtsItEachTick)
{
    // Out of water a swimmer chokes: stunned first, then it drowns.
    const int fish = put(12, 12, FISH);
    monster_list[fish].sleep = 50;
    tick_monster_timers(fish, false);
    EXPECT_EQ(monster_list[fish].sleep, 0);
    EXPECT_GT(monster_list[fish].stun, 0);
    for (int i = 0; i < 20 && monster_list[fish].race != 0; i++) tick_monster_timers(fish, false);
    EXPECT_EQ(monster_list[fish].race, 0) << "the fish never drowned";

    // Under the open sky by day the light burns a light-hater.
    player.depth = static_cast<std::int16_t>(get_dungeon_top_depth(player.dungeon));
    grid_terrain[14][14] = OPEN_SKY;
    const int moth = put(14, 14, NIGHT_CRAWLER);
    monster_list[moth].hp = monster_list[moth].max_hp = 200;
    tick_monster_timers(moth, false);
    EXPECT_LT(monster_list[moth].hp, 200);
    EXPECT_EQ(monster_list[moth].stun, 0);

    // By night the sky does it no harm.
    game_turn = 60000;
    monster_list[moth].hp = 200;
    tick_monster_timers(moth, false);
    EXPECT_EQ(monster_list[moth].hp, 200);
}

TEST_F(MonsterTurns, RegenerationCapsAndResetsRanges)
{
    const int m = put(12, 12);
    monster& c = monster_list[m];
    c.max_hp = 300;
    c.hp = 296;
    c.keep_distance = 25;
    tick_monster_timers(m, true);
    EXPECT_EQ(c.hp, 299);
    EXPECT_EQ(c.keep_distance, 25);
    tick_monster_timers(m, false);  // no regeneration asked
    EXPECT_EQ(c.hp, 299);
    tick_monster_timers(m, true);
    EXPECT_EQ(c.hp, 300);
    EXPECT_EQ(c.keep_distance, 0);
}

TEST_F(MonsterTurns, ActivityFollowsDistanceGoalsAndWandering)
{
    const int m = put(40, 100);
    monster& c = monster_list[m];
    struct row {
        std::uint8_t distance, goal_y, goal_x;
        std::uint16_t marks;
        bool active_after;
    };
    // clang-format off
    const row rows[] = {
        {30, 0, 0, 0, false},                      // far, no goal: stays inactive
        {20, 0, 0, 0, true},                       // within vision
        {30, 5, 5, 0, true},                       // a goal
        {30, 5, 0, 0, false},                      // half a goal is none
        {30, 0, 0, MARK_TOWN_WANDERER, true},      // wanderers always
        {30, 0, 0, MARK_ACTIVE, false},            // far and aimless: falls idle
        {24, 0, 0, MARK_ACTIVE, true},             // below 25 it keeps going
        {30, 0, 3, MARK_ACTIVE, true},             // idle only when both goal coordinates are 0
    };
    // clang-format on
    for (const row& r : rows) {
        c.distance = r.distance;
        c.goal_y = r.goal_y;
        c.goal_x = r.goal_x;
        c.marks = static_cast<std::uint16_t>(r.marks | MARK_PUSHED);
        run_monster_turn(m);
        EXPECT_EQ((c.marks & MARK_ACTIVE) != 0, r.active_after)
            << int(r.distance) << " goal " << int(r.goal_y) << "," << int(r.goal_x) << " marks "
            << r.marks;
        EXPECT_FALSE(c.marks & MARK_PUSHED);
    }
}

}  // namespace
