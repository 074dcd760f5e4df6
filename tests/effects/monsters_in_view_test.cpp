/*
 * Casts spells and makes direct calls against monsters on a small map, then reads the result from
 * the global monster records and the message log. Two rules run through the tests: a grid's
 * in-view bit decides who takes a blow or a speed-up, while waking goes by distance. Monsters are
 * placed first, some of their grids are hidden next, and the effect comes last.
 */
#include "effects/monsters_in_view.h"

#include <gtest/gtest.h>

#include "effects/effect_types.h"
#include "effects/spell_interpreter.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_world.h"
#include "tests/effects/spell_world.h"

namespace {

using namespace monster_world;

class MonstersInView : public ::testing::Test {
protected:
    spell_world world;

    void SetUp() override { world.screen.set_out_of_keys_key('\x1b'); }

    // The complement is computed as int, so the cast brings the mask back to the grid's byte. The
    // monster record is left alone: a hidden monster differs from its neighbours by this bit.
    static void hide(int y, int x) { grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_IN_VIEW); }
};

TEST_F(MonstersInView, TheLineOfSightBlowHitsOnlyMonstersInView)
{
    const int near = targeting_world::visible_monster(10, 14, PLAIN);
    const int far = targeting_world::visible_monster(12, 8, PLAIN);
    const int hidden = targeting_world::visible_monster(8, 12, PLAIN);
    hide(8, 12);

    // Count 0, sides 0: the bonus alone at level 0 with no dice.
    const int spell = world.add_spell(spell_world::with_blow(BLOW_LOS, EFFECT_MISSILE, 0, 0, 30));
    // Starts at 1 so that the 0 read afterwards can come from the cast alone.
    std::uint8_t cancellable = 1;
    EXPECT_TRUE(cast_spell_effect(spell, 0, &cancellable));
    EXPECT_EQ(cancellable, 0);
    EXPECT_EQ(monster_list[near].hp, 70);
    EXPECT_EQ(monster_list[far].hp, 70);
    EXPECT_EQ(monster_list[hidden].hp, 100);
    EXPECT_EQ(player.hit_points, player.max_hit_points);

    // A blow that kills: the slot is left alone afterwards.
    EXPECT_TRUE(strike_visible_monsters(EFFECT_MISSILE, 500));
    EXPECT_EQ(monster_list[near].race, 0);
    EXPECT_EQ(monster_list[far].race, 0);
    EXPECT_EQ(monster_list[hidden].race, PLAIN);
    // The one survivor stands out of view, so nothing is struck and the answer is false.
    EXPECT_FALSE(strike_visible_monsters(EFFECT_MISSILE, 500));
}

TEST_F(MonstersInView, ProvokingWakesSleepersNearbyAndSpeedsUpThoseInView)
{
    world.races[PLAIN].speed = 110;
    const int seen = targeting_world::visible_monster(10, 14, PLAIN);
    const int sleeper = targeting_world::visible_monster(10, 50, PLAIN);  // distance 40, out of view
    const int distant = targeting_world::visible_monster(10, 60, PLAIN);
    const int spared = targeting_world::visible_monster(12, 12, PLAIN);
    for (int m : {seen, sleeper, distant, spared}) {
        monster_list[m].speed = 110;
        monster_list[m].sleep = 50;
    }
    hide(10, 50);
    hide(10, 60);

    provoke_monsters(spared);
    EXPECT_EQ(monster_list[seen].sleep, 0);
    EXPECT_EQ(monster_list[seen].speed, 120);
    EXPECT_EQ(monster_list[sleeper].sleep, 0);
    EXPECT_EQ(monster_list[sleeper].speed, 110);
    EXPECT_EQ(monster_list[distant].sleep, 50);
    EXPECT_EQ(monster_list[spared].sleep, 50);
    EXPECT_EQ(monster_list[spared].speed, 110);
    // Waking and speeding both happened, yet one message stands for them: the speed-up is told in
    // place of the waking.
    EXPECT_EQ(item_world::messages(), "付近で何かが突如興奮したような感じを受けた！");

    // A monster already fast enough is not counted: only the waking is heard.
    monster_list[sleeper].sleep = 5;
    provoke_monsters(spared);
    EXPECT_EQ(monster_list[seen].speed, 120);
    EXPECT_NE(item_world::messages().find("何かが突如興奮したような騒々しい音が遠くに聞こえた！"),
              std::string::npos);
}

TEST_F(MonstersInView, AggravationSparesNobody)
{
    world.races[PLAIN].speed = 110;
    const int m = targeting_world::visible_monster(10, 14, PLAIN);
    monster_list[m].speed = 100;
    monster_list[m].sleep = 9;
    const int spell = world.add_spell(spell_world::with_flags({SF_AGGRAVATE}));
    std::uint8_t cancellable = 1;
    EXPECT_TRUE(cast_spell_effect(spell, 0, &cancellable));
    EXPECT_EQ(monster_list[m].sleep, 0);
    // Speed goes to ten above the race's 110, not ten above the monster's own 100, which would
    // give 110.
    EXPECT_EQ(monster_list[m].speed, 120);
}

}  // namespace
