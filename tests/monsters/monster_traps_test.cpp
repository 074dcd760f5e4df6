/*
 * Checks what a trap does to a monster when it works the items lying on it, and when an empty trap
 * strikes with its own blow. SetUp prepares the trap and the item kinds, and load piles items on
 * its grid. A monster is then either moved on from the side, which springs the trap once, or has
 * spring_trap_on_monster called for it directly. Each springing uses something from the pile, and
 * a trap with nothing left to use turns to floor, so the tests read the pile, the hit points and
 * the terrain afterwards.
 */
#include "monsters/monster_traps.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/spell_defs.h"
#include "effects/effect_types.h"
#include "level/terrain_flags.h"
#include "monsters/loot_world.h"
#include "monsters/monster_steps.h"
#include "objects/floor_piles.h"

namespace {

using namespace monster_world;

constexpr int LOADED_TRAP = 23;  // a trap that works the items lying on it
constexpr int TRAP_Y = 5, TRAP_X = 6;

class MonsterTraps : public ::testing::Test {
protected:
    world w;
    // Built from w, so it has to be declared after it: members are constructed in the order of
    // their declaration.
    loot_world loot{w};
    int sling = 0, pebble = 0, sword = 0, wand = 0, scroll = 0, amulet = 0;

    void SetUp() override
    {
        w.terrain(LOADED_TRAP, {TF_MOVE, TF_HIT_TRAP, TF_LOS, TF_PROJECT});
        terrain_def& trap = w.terrains[LOADED_TRAP];
        // Frees all the change slots first, so that the single entry set next is the only one in
        // force.
        for (terrain_change& change : trap.changes) change.action = terrain_free_change;
        // A used-up trap goes through this entry, so FLOOR on the trap grid is how the tests
        // recognise one.
        trap.changes[0] = {TF_DISARM, 0, FLOOR};
        // The default is the trap itself, so an action without an entry leaves it standing.
        trap.default_change = LOADED_TRAP;
        grid_terrain[TRAP_Y][TRAP_X] = LOADED_TRAP;

        sling = loot.kind(19, 2, "スリング");  // multiplier 2
        pebble = loot.kind(16, 1, "小石");
        // One die with one side rolls 1 each time, which keeps the damage small beside the 1000
        // hit points of the sturdy monsters.
        loot.kinds[pebble].dice_count = loot.kinds[pebble].dice_sides = 1;
        loot.kinds[pebble].to_h = 60;  // hits but for the sure misses
        sword = loot.kind(23, 1, "長剣");
        loot.kinds[sword].dice_count = loot.kinds[sword].dice_sides = 1;
        loot.kinds[sword].to_h = 60;
        wand = loot.kind(65, 1, "魔法棒");
        scroll = loot.kind(70, 1, "巻物");
        amulet = loot.kind(40, 1, "お守り");
        player_options.options[OPT_variant_hit_traps] = 1;
    }

    // The pile is built from the bottom up: each item goes on top.
    static void load(std::initializer_list<item> bottom_up)
    {
        // Tests that shoot list the launcher last, so it lies above its ammunition.
        for (const item& object : bottom_up) add_to_floor_pile(TRAP_Y, TRAP_X, object);
    }

    // Adds up the pieces, so a stack of three counts as 3, while entries_on_trap counts that stack
    // once. The wand test needs both to see a split.
    static int count_on_trap(int kind)
    {
        int count = 0;
        for (int i = grid_item[TRAP_Y][TRAP_X]; i != 0; i = item_list[i].next_in_pile)
            if (item_list[i].kind == kind) count += item_list[i].number;
        return count;
    }

    static int entries_on_trap()
    {
        int count = 0;
        for (int i = grid_item[TRAP_Y][TRAP_X]; i != 0; i = item_list[i].next_in_pile) count++;
        return count;
    }
};

TEST_F(MonsterTraps, NothingWithoutTheOption)
{
    player_options.options[OPT_variant_hit_traps] = 0;
    load({loot_world::make(pebble, 3), loot_world::make(sling)});
    // The last argument gives the hit points, which are compared after the move.
    const int index = world::place(TRAP_Y, TRAP_X - 1, PLAIN, 100);
    perform_monster_move(index, TRAP_Y, TRAP_X, false);
    EXPECT_EQ(grid_monster[TRAP_Y][TRAP_X], index);
    EXPECT_EQ(monster_list[index].hp, 100);
    EXPECT_EQ(count_on_trap(pebble), 3);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], LOADED_TRAP);
}

TEST_F(MonsterTraps, ALauncherTrapShootsThenIsUsedUp)
{
    load({loot_world::make(pebble, 3), loot_world::make(sling)});
    const int index = world::place(TRAP_Y, TRAP_X - 1, PLAIN, 1000);

    // Stepping on it fires once; the monster is on the trap grid.
    perform_monster_move(index, TRAP_Y, TRAP_X, false);
    EXPECT_EQ(grid_monster[TRAP_Y][TRAP_X], index);
    EXPECT_EQ(count_on_trap(pebble), 2);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(count_on_trap(pebble), 0);
    // A shot can miss, so the test asks just for some damage from the three and not for an amount.
    EXPECT_LT(monster_list[index].hp, 1000);
    // Each shot landed near the trap, none on it, unless it broke.
    int landed = 0;
    for (const item* object : loot_world::floor_items()) {
        if (object->kind != pebble) continue;
        landed += object->number;
        EXPECT_LE(grid_distance(TRAP_Y, TRAP_X, object->y, object->x), 3);
    }
    EXPECT_LE(landed, 3);
    // The last pebble is gone but the trap still stands: a launcher trap finds out that it has no
    // ammunition at its next springing.
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], LOADED_TRAP);

    // No ammunition left: the trap is used up.
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);
}

TEST_F(MonsterTraps, AKillingShotEndsTheVolley)
{
    loot.kinds[sling].flags1 |= FLAG1_SHOTS;
    item launcher = loot_world::make(sling);
    // With the SHOTS flag the pval adds to the one shot a launcher has anyway: 1 + 2 = 3.
    launcher.pval = 2;  // three shots
    load({loot_world::make(pebble, 5), launcher});
    const int index = world::place(TRAP_Y, TRAP_X, PLAIN, 1);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    // A race of 0 marks a list entry whose monster is dead.
    EXPECT_EQ(monster_list[index].race, 0);
    // One pebble of five is gone, so the two shots left in the volley were not fired at the dead
    // monster.
    EXPECT_EQ(count_on_trap(pebble), 4);

    // A monster that lives through the shots takes all three.
    const int tough = world::place(TRAP_Y, TRAP_X, PLAIN, 1000);
    spring_trap_on_monster(tough, TRAP_Y, TRAP_X);
    // Three shots from the four pebbles left over: 4 - 3 = 1.
    EXPECT_EQ(count_on_trap(pebble), 1);
}

TEST_F(MonsterTraps, AWeaponTrapSwingsItsPile)
{
    load({loot_world::make(sword, 2)});
    const int index = world::place(TRAP_Y, TRAP_X, PLAIN, 1000);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(count_on_trap(sword), 1);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], LOADED_TRAP);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(entries_on_trap(), 0);
    // Unlike the launcher trap, this one is used up in the very springing that takes its last
    // weapon.
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);
}

TEST_F(MonsterTraps, ItemsThatAreSpent)
{
    // One monster serves all three cases, so it gets enough hit points to outlast them.
    const int index = world::place(TRAP_Y, TRAP_X, PLAIN, 1000);

    // A single wand loses a charge a time; without charges the trap is used up.
    item charged = loot_world::make(wand);
    // The pval of a wand holds its charges: two springings take it from 2 to 0, and the third
    // finds none and ends the trap.
    charged.pval = 2;
    load({charged});
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(item_list[grid_item[TRAP_Y][TRAP_X]].pval, 1);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(item_list[grid_item[TRAP_Y][TRAP_X]].pval, 0);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], LOADED_TRAP);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);

    // A stack of scrolls is read one by one.
    remove_items_at(TRAP_Y, TRAP_X);
    // The grid is floor by now, so the trap has to be set again. The spent wand was cleared away
    // first so that the scrolls lie alone.
    grid_terrain[TRAP_Y][TRAP_X] = LOADED_TRAP;
    load({loot_world::make(scroll, 2)});
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(count_on_trap(scroll), 1);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(entries_on_trap(), 0);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);

    // Anything else cannot be used: the trap is spent at once.
    grid_terrain[TRAP_Y][TRAP_X] = LOADED_TRAP;
    load({loot_world::make(amulet)});
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);
    // The amulet was not used, so it stays behind on the floor.
    EXPECT_EQ(count_on_trap(amulet), 1);
}

TEST_F(MonsterTraps, AUsedWandSplitsFromItsStack)
{
    item stack = loot_world::make(wand, 3);
    stack.pval = 4;
    load({stack});
    const int index = world::place(TRAP_Y, TRAP_X, PLAIN, 1000);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    // The three wands now form two entries, the used one and the two others, and none is lost.
    EXPECT_EQ(entries_on_trap(), 2);
    EXPECT_EQ(count_on_trap(wand), 3);
}

TEST_F(MonsterTraps, AnEmptyTrapStrikesWithItsOwnBlow)
{
    // The dart trap's blow hurts 1d4; afterwards the trap is spent (action
    // HIT_TRAP turns it to floor here).
    terrain_def& dart = w.terrains[DART_TRAP];
    for (terrain_change& change : dart.changes) change.action = terrain_free_change;
    // The change hangs on being hit and not on disarming, since this trap is spent by its own
    // blow.
    dart.changes[0] = {TF_HIT_TRAP, 0, FLOOR};
    dart.default_change = DART_TRAP;
    grid_terrain[TRAP_Y][TRAP_X] = DART_TRAP;
    const int index = world::place(TRAP_Y, TRAP_X - 1, PLAIN, 100);
    perform_monster_move(index, TRAP_Y, TRAP_X, false);
    // A blow of 1d4 leaves between 100 - 4 = 96 and 100 - 1 = 99 hit points.
    EXPECT_GE(monster_list[index].hp, 96);
    EXPECT_LE(monster_list[index].hp, 99);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);
}

TEST_F(MonsterTraps, AScrollTrapReleasesItsPowerOnTheMonster)
{
    std::vector<spell_def> spells(3);
    // The 70 and the first 1 are the numbers SetUp gave the scroll kind, which ties this spell to
    // that scroll.
    spells[1].carriers[0] = {70, 1, 1};
    spells[1].blows[0] = {BLOW_BALL, EFFECT_HURT, 2, 0, 5};  // no sides: 5 + 2 x 25
    w.limits.spell_count = 3;
    spell_defs = spells.data();
    load({loot_world::make(scroll)});
    const int index = world::place(TRAP_Y, TRAP_X, PLAIN, 1000);
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(monster_list[index].hp, 1000 - 55);
    EXPECT_EQ(loot.kinds[scroll].uses, 1);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], FLOOR);
    // The vector is local to this test, so the global pointer must not outlive it.
    spell_defs = nullptr;
}

TEST_F(MonsterTraps, AnUndiscoveredTrapOrAPlaceholderNeverHangs)
{
    const int index = world::place(TRAP_Y, TRAP_X - 1, PLAIN, 100);
    grid_terrain[TRAP_Y][TRAP_X] = 2;  // the undiscovered trap
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    // The monster was not brought onto the grid. With the placeholder below it is, so springing a
    // trap can itself move a monster that still stands beside it.
    EXPECT_EQ(monster_list[index].x, TRAP_X - 1);

    // A placeholder with nothing to become stays as it is.
    constexpr int PLACEHOLDER = 24;
    w.terrain(PLACEHOLDER, {TF_MOVE, TF_TRAP, TF_LOS, TF_PROJECT});
    grid_terrain[TRAP_Y][TRAP_X] = PLACEHOLDER;
    spring_trap_on_monster(index, TRAP_Y, TRAP_X);
    EXPECT_EQ(monster_list[index].x, TRAP_X);
}

}  // namespace
