/*
 * Casts hand-built spell records and checks the hit points, timers, carried items and terrain they
 * leave behind. Each test fills in a record, adds it to the world's table, scripts the keys that
 * will answer the prompts, and then runs either the whole cast or just its blow, flag or action
 * step. The cancellable byte goes in as 1 and is expected to be 0 once something has acted. The
 * player stands at row 10, column 10, so key 6 aims along row 10 toward higher columns.
 */
#include "effects/spell_interpreter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/effect_types.h"
#include "effects/spell_flags.h"
#include "game/player_record.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "player/bonus_calculation.h"
#include "tests/effects/spell_world.h"

namespace {

using namespace monster_world;

class SpellInterpreter : public ::testing::Test {
protected:
    spell_world world;
    // The calls write through its address, so a test that needs a fresh 1 after an earlier cast
    // has to set it again.
    std::uint8_t cancellable = 1;

    // When the scripted keys run out, further prompts read escape, so a spell that asks more often
    // than expected is refused instead of waiting for input.
    void SetUp() override { world.screen.set_out_of_keys_key('\x1b'); }

    // With no dice the damage is exactly the bonus, which lets tests compare hit points for
    // equality. The duration matters only when a timed flag is passed in: SF_BLESS then runs for
    // 10.
    int bolt_spell(int bonus, std::initializer_list<int> flags = {})
    {
        spell_def s = spell_world::with_blow(BLOW_BOLT, EFFECT_MISSILE, 0, 0, bonus);
        for (int f : flags) spell_world::set_flag(s, f);
        s.duration_bonus = 10;
        return world.add_spell(s, "魔法の矢を放った。");
    }
};

TEST(SpellBlowDamage, DicelessBlowsGrowWithTheLevel)
{
    // Zero sides turn the dice count into a multiplier of the level. The rolled row uses one-sided
    // dice, so 2d1 can only give 2 and the sum stays exact.
    struct row {
        int count, sides, bonus, level, damage;
    } rows[] = {
        {3, 0, 5, 20, 65},  // 5 + 20 x 3
        {3, 0, 5, 0, 80},   // items: 25 a die
        {0, 0, 7, 9, 7},
        {2, 1, 3, 10, 5},   // 2d1 + 3
        {0, 6, 4, 30, 4},   // no dice to roll
    };
    for (const row& r : rows)
        EXPECT_EQ(spell_blow_damage(r.count, r.sides, r.bonus, r.level), r.damage)
            << r.count << "d" << r.sides << "+" << r.bonus << " at " << r.level;
}

TEST_F(SpellInterpreter, ABoltAimedEastHitsTheMonsterInLine)
{
    const int spell = bolt_spell(30);
    // Monsters start with 100 hit points here unless the call says otherwise, so a bolt of 30 has
    // to leave 70.
    const int slime = targeting_world::visible_monster(10, 14, PLAIN);
    world.screen.script_keys("6");
    EXPECT_TRUE(cast_spell_effect(spell, 1, &cancellable));
    EXPECT_EQ(cancellable, 0);
    EXPECT_EQ(monster_list[slime].hp, 70);
    // The whole log is searched, so the check does not depend on which other messages surround the
    // spell's own.
    bool shown = false;
    for (int age = 0; age < count_logged_messages(); ++age)
        shown |= std::string(get_logged_message_text(age)) == "魔法の矢を放った。";
    EXPECT_TRUE(shown);
}

TEST_F(SpellInterpreter, EscapeAtTheFirstPromptCancelsOnlyWhileNothingActed)
{
    const int slime = targeting_world::visible_monster(10, 14, PLAIN);

    const int plain = bolt_spell(30);
    world.screen.script_keys("\x1b");
    EXPECT_FALSE(apply_spell_blows(plain, 1, &cancellable));
    EXPECT_EQ(cancellable, 1);
    EXPECT_EQ(monster_list[slime].hp, 100);

    // The blessing acts first; the refused direction then aims at the
    // player's own grid, which his own bolt never hurts.
    const int blessed = bolt_spell(30, {SF_BLESS});
    // Cleared so that the spell asks again and reads the scripted key, not a direction kept from
    // before.
    player.command_direction = 0;
    world.screen.script_keys("\x1b");
    cast_spell_effect(blessed, 1, &cancellable);
    EXPECT_EQ(cancellable, 0);
    EXPECT_EQ(player.bless_timer, 10);
    EXPECT_EQ(monster_list[slime].hp, 100);
    EXPECT_EQ(player.hit_points, 500);
}

TEST_F(SpellInterpreter, ASelfBlowNamesThePlayerAsHisOwnKiller)
{
    // 900 points against the world's 500 are sure to kill, which is what gets the cause of death
    // written.
    const int spell = world.add_spell(spell_world::with_blow(BLOW_SELF, EFFECT_MISSILE, 0, 0, 900));
    cast_spell_effect(spell, 1, &cancellable);
    EXPECT_LT(player.hit_points, 0);
    EXPECT_NE(std::string(player.death_cause).find("自分自身"), std::string::npos);
}

TEST_F(SpellInterpreter, HasteWhileHastedAddsTheSmallPartAndTheFullDuration)
{
    spell_def s = spell_world::with_flags({SF_HASTE});
    s.duration_dice = 1;
    s.duration_sides = 9;
    s.duration_bonus = 10;
    const int spell = world.add_spell(s);
    apply_spell_flags(spell, 5, &cancellable);
    const int first = player.haste_timer;
    EXPECT_GE(first, 16);  // 1d9 + 10 + 5
    EXPECT_LE(first, 24);
    apply_spell_flags(spell, 5, &cancellable);
    // The first total is itself random, so the second cast is measured as a difference from it.
    const int added = player.haste_timer - first;
    EXPECT_GE(added, 16);      // the duration and the level
    EXPECT_LE(added, 24 + 2);  // plus below 9 / 3
}

TEST_F(SpellInterpreter, HarmfulFlagsAreKeptOffByTheirResistances)
{
    // Member pointers let one loop drive all the pairs. Each flag is tried with its resistance,
    // then with the guarding counter if the row has one, and last with neither.
    struct row {
        int flag, ability;
        std::int16_t player_record::*counter;
        std::int16_t player_record::*guard;  // a counter that also keeps it off
    } rows[] = {
        {SF_POISON, ABILITY_RES_POIS, &player_record::poison_timer, nullptr},
        {SF_FEAR, ABILITY_RES_FEAR, &player_record::fear_timer, &player_record::hero_timer},
        {SF_FEAR, ABILITY_RES_FEAR, &player_record::fear_timer, &player_record::berserk_timer},
        {SF_CONFUSE, ABILITY_RES_CONFU, &player_record::confusion_timer, nullptr},
        {SF_PARALYZE, ABILITY_FREE_ACT, &player_record::paralysis_timer, nullptr},
        {SF_SLOW, ABILITY_FREE_ACT, &player_record::slow_timer, nullptr},
        {SF_CUT, ABILITY_RES_SHARD, &player_record::cut_level, nullptr},
    };
    for (const row& r : rows) {
        spell_def s = spell_world::with_flags({r.flag});
        s.duration_bonus = 12;
        const int spell = world.add_spell(s);

        player.abilities[r.ability] = 1;
        apply_spell_flags(spell, 1, &cancellable);
        EXPECT_EQ(player.*r.counter, 0) << r.flag;
        player.abilities[r.ability] = 0;

        if (r.guard) {
            player.*r.guard = 5;
            apply_spell_flags(spell, 1, &cancellable);
            EXPECT_EQ(player.*r.counter, 0) << r.flag;
            player.*r.guard = 0;
        }
        // Unprotected, the same record has to work; this shows that the zeros above came from the
        // protection and not from a spell that does nothing.
        apply_spell_flags(spell, 1, &cancellable);
        EXPECT_GT(player.*r.counter, 0) << r.flag;
        // Fear fills two rows, so a counter left running would fail the next row's first check for
        // zero.
        player.*r.counter = 0;
    }
}

TEST_F(SpellInterpreter, ActionsNamingNothingDoNothing)
{
    for (int action : {16, 19, 23, 37, -1}) {
        spell_def s{};
        s.action = static_cast<std::int16_t>(action);
        s.action_value = 1;
        const int spell = world.add_spell(s);
        cancellable = 1;
        EXPECT_FALSE(apply_spell_action(spell, 10, &cancellable)) << action;
        EXPECT_EQ(cancellable, 1) << action;
    }
    for (int action : {11, 12}) {
        spell_def s{};
        s.action = static_cast<std::int16_t>(action);
        s.action_value = 999;  // no such race
        EXPECT_FALSE(apply_spell_action(world.add_spell(s), 10, &cancellable));
    }
    // An equipment slot number used as the action puts an item of kind action_value into that
    // slot; with a kind past the table the slot has to stay empty.
    spell_def wield{};
    wield.action = INVEN_WIELD;
    wield.action_value = 999;  // no such kind
    apply_spell_action(world.add_spell(wield), 10, &cancellable);
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, 0);
    EXPECT_FALSE(cast_spell_effect(0, 1, &cancellable));
    EXPECT_FALSE(cast_spell_effect(9999, 1, &cancellable));
}

TEST_F(SpellInterpreter, OneDurationServesTheFlagsAndTheAction)
{
    const int blade = world.add_kind(10, 1);
    spell_def s = spell_world::with_flags({SF_BLESS});
    s.action = INVEN_WIELD;
    s.action_value = static_cast<std::uint16_t>(blade);
    // 5d40 spans 5 to 200, so two separate rolls would seldom agree; equal timers point to one
    // roll shared by both steps.
    s.duration_dice = 5;
    s.duration_sides = 40;
    const int spell = world.add_spell(s);
    cast_spell_effect(spell, 10, &cancellable);
    ASSERT_EQ(carried_items[INVEN_WIELD].kind, blade);
    EXPECT_EQ(carried_items[INVEN_WIELD].timeout, player.bless_timer);
}

TEST_F(SpellInterpreter, AStarBeamsEightWaysWithoutAsking)
{
    // No key is scripted, so if the star asked for a direction it would read escape.
    const int spell = world.add_spell(spell_world::with_blow(BLOW_STAR, EFFECT_MISSILE, 0, 0, 10));
    int around[8];
    int n = 0;
    // Steps of 2 give the eight compass directions with one empty grid between the player and each
    // monster; the pair 0, 0 is the player himself.
    for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
            if (dy || dx) around[n++] = targeting_world::visible_monster(10 + dy, 10 + dx, PLAIN);
    EXPECT_TRUE(cast_spell_effect(spell, 1, &cancellable));
    EXPECT_EQ(cancellable, 0);
    for (int index : around) EXPECT_EQ(monster_list[index].hp, 90);
}

TEST_F(SpellInterpreter, AnOrbAtLevelThirtyIsARadiusThreeBall)
{
    const int spell = world.add_spell(spell_world::with_blow(BLOW_ORB, EFFECT_MISSILE, 0, 0, 10));
    const int near_one = targeting_world::visible_monster(10, 14, PLAIN, 1000, 1000);
    // Three rows from the monster being aimed at, so just inside radius 3: level 29 must leave it
    // unhurt and level 30 must reach it. 1000 hit points keep both monsters alive through the two
    // casts.
    const int beside = targeting_world::visible_monster(13, 14, PLAIN, 1000, 1000);
    for (int level : {29, 30}) {
        player.command_direction = 0;
        world.screen.script_keys("6");
        const int before = monster_list[beside].hp;
        cast_spell_effect(spell, level, &cancellable);
        EXPECT_LT(monster_list[near_one].hp, 1000);
        if (level == 30)
            EXPECT_LT(monster_list[beside].hp, before);
        else
            EXPECT_EQ(monster_list[beside].hp, before);
    }
}

TEST_F(SpellInterpreter, SelfAppliedBlowsLandOnThePlayerUnlessABreathIsAimed)
{
    const int slime = targeting_world::visible_monster(10, 14, PLAIN);
    // This blow gets no scripted key; it lands on the player directly and takes 500 down to 480.
    const int hit = world.add_spell(spell_world::with_blow(BLOW_HIT, EFFECT_MISSILE, 0, 0, 20));
    EXPECT_TRUE(apply_spell_to_self(hit, 1, &cancellable));
    EXPECT_EQ(player.hit_points, 480);
    EXPECT_EQ(cancellable, 0);

    const int breath = world.add_spell(spell_world::with_blow(BLOW_BREATH, EFFECT_MISSILE, 0, 0, 30));
    // A refused direction turns the breath on the player, 480 less 30, and spares the monster.
    world.screen.script_keys("\x1b");
    apply_spell_to_self(breath, 1, &cancellable);
    EXPECT_EQ(player.hit_points, 450);
    EXPECT_EQ(monster_list[slime].hp, 100);

    // Given a direction, the same breath leaves the player at 450 and takes the monster from 100
    // to 70.
    player.command_direction = 0;
    world.screen.script_keys("6");
    apply_spell_to_self(breath, 1, &cancellable);
    EXPECT_EQ(player.hit_points, 450);
    EXPECT_EQ(monster_list[slime].hp, 70);
}

}  // namespace

namespace {

TEST_F(SpellInterpreter, WardsGoUnderfootOrInTheChosenDirection)
{
    spell_def glyph{};
    // Action 8 changes the player's own grid, so it needs no key.
    glyph.action = 8;
    EXPECT_TRUE(apply_spell_action(world.add_spell(glyph), 10, &cancellable));
    EXPECT_EQ(grid_terrain[10][10], 3);
    EXPECT_EQ(cancellable, 0);

    spell_def trap{};
    trap.action = 9;
    trap.action_value = RUBBLE;
    const int spell = world.add_spell(trap);
    // The glyph has already cleared the flag; it must be 1 again to show that refusing the trap's
    // direction leaves it alone.
    cancellable = 1;
    world.screen.script_keys("\x1b");
    EXPECT_FALSE(apply_spell_action(spell, 10, &cancellable));
    EXPECT_EQ(cancellable, 1);
    player.command_direction = 0;
    world.screen.script_keys("6");
    EXPECT_TRUE(apply_spell_action(spell, 10, &cancellable));
    EXPECT_EQ(grid_terrain[10][11], RUBBLE);

    // The table holds a copy of the record, so the changed value takes effect only through a newly
    // added spell. Key 4 points at column 9.
    trap.action_value = 999;  // no such terrain
    player.command_direction = 0;
    world.screen.script_keys("4");
    apply_spell_action(world.add_spell(trap), 10, &cancellable);
    EXPECT_EQ(grid_terrain[10][9], FLOOR);
}

TEST_F(SpellInterpreter, StatFlagsMendAndRaise)
{
    // All maxima are 12, so curing stat 1 can bring it from 8 back to 12 and no further, while
    // raising stat 0 must carry it past 12.
    for (int stat = 0; stat < 6; ++stat) player.stat_max[stat] = player.stat_current[stat] = 12;
    player.stat_current[1] = 8;
    const int spell = world.add_spell(spell_world::with_flags({SF_INC_STR, SF_CURE_STR + 1}));
    EXPECT_TRUE(apply_spell_flags(spell, 1, &cancellable));
    EXPECT_GT(player.stat_current[0], 12);
    EXPECT_EQ(player.stat_current[1], 12);
}

}  // namespace

namespace {

TEST_F(SpellInterpreter, ARefusedFirstPromptEndsTheWholeUse)
{
    const int gold = world.add_kind(100, 10);
    spell_def s = spell_world::with_blow(BLOW_BALL, EFFECT_FIRE, 0, 0, 20);
    s.action = 13;  // gold at the player's grid
    const int spell = world.add_spell(s);
    // With no flags to act first, refusing the ball's direction must also hold back the gold. A
    // list top of 1 means no floor items, since the first one goes into slot 1.
    world.screen.script_keys("\x1b");
    cast_spell_effect(spell, 10, &cancellable);
    EXPECT_EQ(cancellable, 1);
    EXPECT_EQ(item_list_top, 1);

    player.command_direction = 0;
    world.screen.script_keys("6");
    cast_spell_effect(spell, 10, &cancellable);
    EXPECT_EQ(cancellable, 0);
    ASSERT_GT(item_list_top, 1);
    EXPECT_EQ(item_list[1].kind, gold);
}

}  // namespace
