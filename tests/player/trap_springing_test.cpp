/*
 * Springs traps beside or under the player and checks what they do to him, what they log and which
 * terrain they leave. A table pairs the shipped traps with an effect and a final terrain; one test
 * holds it against the loaded terrain data, and another springs each row. Loaded traps, which act
 * through the items lying on them, have a fixture that puts the player on the grid before the pile
 * is built. The last tests reach a trap by walking, bumping and being held. World and player are
 * globals, so rounds within a test begin with set_up.
 */
#include "player/trap_springing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "player/player_step.h"
#include "player/trap_world.h"

namespace {

// The grid east of the player, so a step in direction 6 leads onto it.
constexpr int TRAP_Y = trap_world::PLAYER_Y;
constexpr int TRAP_X = trap_world::PLAYER_X + 1;

// What a trap is seen to do to the player.
enum class probe {
    hurt,
    poisoned,
    blind,
    confused,
    paralysed,
    afraid,
    weaker,
    clumsier,
    sicklier,
    poorer,      // experience
    drained,     // mana
    hallucinating,
    slowed,
    falls,       // leaves the level
    moved,       // teleported
    summons,     // monsters appear
    nothing,     // only its text
};

// What one trap must do. The last number differs from the first where springing changes the grid:
// 8 stays 8, while 45 turns into 4.
struct trap_row {
    int terrain;
    probe seen;
    int after;  // the terrain the grid holds afterwards
};

// Every shipped terrain that carries a trap blow or a spell.
// clang-format off
const trap_row shipped_traps[] = {
    {8, probe::hurt, 8}, {9, probe::hurt, 9}, {10, probe::hurt, 10}, {11, probe::falls, 11},
    {12, probe::moved, 12}, {13, probe::moved, 13}, {14, probe::hurt, 14}, {15, probe::hurt, 15},
    {16, probe::hurt, 16}, {17, probe::hurt, 17}, {18, probe::poisoned, 18},
    {19, probe::paralysed, 19}, {20, probe::blind, 20}, {21, probe::confused, 21},
    {22, probe::weaker, 22}, {23, probe::clumsier, 23}, {24, probe::nothing, 24},
    {25, probe::summons, 25}, {26, probe::afraid, 26}, {27, probe::hurt, 27},
    {45, probe::hurt, 4}, {46, probe::poisoned, 4}, {47, probe::nothing, 4},
    {52, probe::sicklier, 52}, {53, probe::slowed, 53}, {75, probe::poorer, 75},
    {76, probe::drained, 76}, {77, probe::hallucinating, 77}, {78, probe::hurt, 78},
    {79, probe::hurt, 79},
    {82, probe::poisoned, 81}, {83, probe::blind, 81}, {86, probe::hurt, 85}, {87, probe::summons, 85},
    {90, probe::hurt, 89}, {91, probe::poorer, 89}, {94, probe::poisoned, 93}, {95, probe::nothing, 93},
    {102, probe::hurt, 101}, {103, probe::summons, 101},
    {136, probe::hurt, 136}, {141, probe::falls, 141}, {160, probe::hurt, 160},
    {161, probe::hurt, 161}, {162, probe::hurt, 162}, {165, probe::hurt, 165},
    {205, probe::hurt, 205}, {206, probe::hurt, 206}, {213, probe::poisoned, 213},
    {443, probe::hurt, 443},
};
// clang-format on

bool shows(probe seen, int start_y, int start_x, int monsters_before)
{
    // The limits only tell something if the player starts at or above them: full hit points, stats
    // of 14, 1000 experience, 50 mana and all timers at 0. A change to the starting player in the
    // trap world has to be matched here.
    switch (seen) {
    case probe::hurt: return player.hit_points < player.max_hit_points;
    case probe::poisoned: return player.poison_timer > 0;
    case probe::blind: return player.blind_timer > 0;
    case probe::confused: return player.confusion_timer > 0;
    case probe::paralysed: return player.paralysis_timer > 0;
    case probe::afraid: return player.fear_timer > 0;
    case probe::weaker: return player.stat_current[STAT_STR] < 14;
    case probe::clumsier: return player.stat_current[STAT_DEX] < 14;
    case probe::sicklier: return player.stat_current[STAT_CON] < 14;
    case probe::poorer: return player.experience < 1000;
    case probe::drained: return player.mana < 50;
    case probe::hallucinating: return player.hallucination_timer > 0;
    case probe::slowed: return player.slow_timer > 0;
    case probe::falls: return player.leaving != 0;
    // The start passed in is the trap's own grid, not the one the player stood on, because
    // springing first pulls him onto the trap. Only a further move counts as a teleport.
    case probe::moved: return player.grid_y != start_y || player.grid_x != start_x;
    case probe::summons: return monster_count > monsters_before;
    // There is no state to look at, so such a row rests on the caller's checks of text, position
    // and terrain.
    case probe::nothing: return true;
    }
    return false;
}

class TrapSpringing : public ::testing::Test {
protected:
    trap_world world;
    void SetUp() override { world.set_up(); }
};

TEST_F(TrapSpringing, TheTableCoversEveryShippedTrap)
{
    std::vector<int> listed;
    for (const trap_row& row : shipped_traps) listed.push_back(row.terrain);
    for (int t = 0; t < limits_record->terrain_count; t++) {
        // A terrain with neither a trap method nor a spell needs no row.
        if (terrain_defs[t].trap_method == 0 && terrain_defs[t].spell == 0) continue;
        // An EXPECT, so that one run names all the terrains lacking a row and does not stop at the
        // first.
        EXPECT_NE(std::find(listed.begin(), listed.end(), t), listed.end())
            << "terrain " << t << " (" << terrain_names + terrain_defs[t].name << ") has no row";
    }
}

// Each trap beside the player pulls him on, shows its text, acts, and leaves
// the terrain its HIT_TRAP change gives.
TEST_F(TrapSpringing, EveryShippedTrapActsOnce)
{
    for (const trap_row& row : shipped_traps) {
        SCOPED_TRACE("terrain " + std::to_string(row.terrain));
        // The seed comes from the terrain number, not from the position in the table, so adding or
        // moving rows leaves the rolls of the others alone.
        world.set_up(1000 + static_cast<std::uint32_t>(row.terrain));
        trap_world::put_terrain(TRAP_Y, TRAP_X, row.terrain);
        // Counted after set_up and just before the springing, so a later rise can only come from
        // the trap.
        const int monsters_before = monster_count;

        spring_trap_at(TRAP_Y, TRAP_X);

        const terrain_def& def = terrain_defs[row.terrain];
        // The text is an offset into terrain_texts, and 0 stands for none. Without this check the
        // next line would look for whatever lies at the start of that pool.
        ASSERT_NE(def.text, 0u);
        EXPECT_TRUE(trap_world::logged(terrain_texts + def.text));
        EXPECT_TRUE(shows(row.seen, TRAP_Y, TRAP_X, monsters_before));
        // A teleporting trap takes the player off again; all the others must leave him on the
        // trap's grid, even those that make him leave the level.
        if (row.seen != probe::moved) {
            EXPECT_EQ(player.grid_y, TRAP_Y);
            EXPECT_EQ(player.grid_x, TRAP_X);
        }
        EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], row.after);
    }
}

TEST_F(TrapSpringing, AnUnknownTrapBecomesConcreteAndStaysSo)
{
    trap_world::put_terrain(TRAP_Y, TRAP_X, TERRAIN_TRAP_MARKER);
    spring_trap_at(TRAP_Y, TRAP_X);
    const int concrete = grid_terrain[TRAP_Y][TRAP_X];
    // Springing the marker must first pick a real trap and write it to the grid: still a trap, but
    // no longer one that asks for a pick.
    EXPECT_NE(concrete, TERRAIN_TRAP_MARKER);
    EXPECT_FALSE(terrain_has(concrete, TF_PICK_TRAP));
    EXPECT_TRUE(terrain_has(concrete, TF_TRAP));
    // The player is restored between the two springings, so what the first trap did to him does
    // not weigh on the second.
    trap_world::reset_player_state();
    spring_trap_at(TRAP_Y, TRAP_X);
    // The second springing must not pick again.
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], concrete);
}

TEST_F(TrapSpringing, ATrapWithoutTextShowsNothingBeforeItsBlow)
{
    terrain_def& pit = terrain_defs[8];
    const std::uint32_t text = pit.text;
    // The shared pit record is changed for one call only and put back before the checks, so a
    // failed check cannot leave it without its text.
    pit.text = 0;
    trap_world::put_terrain(TRAP_Y, TRAP_X, 8);
    spring_trap_at(TRAP_Y, TRAP_X);
    pit.text = text;
    // The saved offset still finds the pit's text, which must not have been logged; the blow falls
    // all the same.
    EXPECT_FALSE(trap_world::logged(terrain_texts + text));
    EXPECT_LT(player.hit_points, player.max_hit_points);
}

// Loaded traps: the HIT_TRAP terrains whose items act.
class LoadedTrap : public TrapSpringing {
protected:
    static constexpr int MISSILE_TRAP = 64;
    static constexpr int BLADE_TRAP = 65;
    static constexpr int WAND_TRAP = 68;

    void SetUp() override
    {
        // The base set-up comes first, as the exchange below starts from the position it gives the
        // player.
        TrapSpringing::SetUp();
        set_player_on_trap();
    }
    static void set_player_on_trap()
    {
        exchange_grid_occupants(player.grid_y, player.grid_x, TRAP_Y, TRAP_X);
    }
    // The pile is built from the bottom up: each item goes on top.
    static void load(int trap, std::initializer_list<item> bottom_up)
    {
        trap_world::put_terrain(TRAP_Y, TRAP_X, trap);
        // The last item in the list ends up on top, so {arrows, bow} gives a bow lying over
        // arrows.
        for (const item& object : bottom_up) add_to_floor_pile(TRAP_Y, TRAP_X, object);
    }
    static int count_on_trap(int kind)
    {
        int count = 0;
        // The pile is a chain of item_list indices that starts in the grid and ends at 0. Stack
        // sizes are summed, not entries, so one stack of five arrows counts as 5.
        for (int i = grid_item[TRAP_Y][TRAP_X]; i != 0; i = item_list[i].next_in_pile)
            if (item_list[i].kind == kind) count += item_list[i].number;
        return count;
    }
};

TEST_F(LoadedTrap, ABowOverArrowsFiresOneArrowPerSpringing)
{
    item bow = trap_world::make(19, 12);
    bow.to_h = 40;  // hits but for the sure misses
    const item arrows = trap_world::make(17, 1, 5);
    load(MISSILE_TRAP, {arrows, bow});
    spring_trap_at(TRAP_Y, TRAP_X);
    // One of the five arrows has left the trap, while the bow that shot it stays for the next
    // springing.
    EXPECT_EQ(count_on_trap(arrows.kind), 4);
    EXPECT_EQ(count_on_trap(bow.kind), 1);
    // The spent arrow may have landed on another grid or be gone, so the level holds 5 at most.
    EXPECT_LE(trap_world::count_kind_on_level(arrows.kind), 5);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], MISSILE_TRAP);
    const std::string said = trap_world::last_message();
    // Hit or near miss is left to the roll; the test only asks that one of the two was reported.
    EXPECT_TRUE(said.find("が当たった。") != std::string::npos ||
                said.find("があなたのそばをかすめた。") != std::string::npos)
        << said;
}

TEST_F(LoadedTrap, ABowAloneIsUsedUpAndNothingStrikes)
{
    load(MISSILE_TRAP, {trap_world::make(19, 12)});
    spring_trap_at(TRAP_Y, TRAP_X);
    EXPECT_EQ(player.hit_points, player.max_hit_points);
    // With nothing to shoot, the trap ends as though it had been disarmed, without a message or a
    // wound.
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], lookup_terrain_transition(MISSILE_TRAP, TF_DISARM));
    EXPECT_EQ(count_logged_messages(), 0);
}

// The blade's damage is cut by min(armour, 150) / 250; a launcher's shot is
// not.  Armour also makes hits rarer, so damage is compared per hit.
TEST_F(LoadedTrap, ArmourSoftensABladeButNotAShot)
{
    // Plays 600 rounds with one trap and one armour value and gives the average damage of those
    // rounds that hurt.
    auto damage_per_hit = [&](int trap, bool blade, int armour) {
        long total = 0;
        int hits = 0;
        for (int round = 0; round < 600; round++) {
            // Each call uses the same seeds, 77 to 676, so the compared runs start their rounds
            // from the same random states. The player has to be put back on the trap after each
            // set_up.
            world.set_up(77 + static_cast<std::uint32_t>(round));
            set_player_on_trap();
            player.base_armour = static_cast<std::int16_t>(armour);
            item weapon = blade ? trap_world::make(23, 1) : trap_world::make(19, 12);
            weapon.to_h = 127;
            if (blade) {
                // Ten dice of ten sides average 55, large enough that rounding hardly shows in the
                // 40 % that armour leaves.
                weapon.damage_dice = weapon.damage_sides = 10;
                load(trap, {weapon});
            } else {
                item arrow = trap_world::make(17, 1);
                arrow.damage_dice = arrow.damage_sides = 10;
                load(trap, {arrow, weapon});
            }
            spring_trap_at(TRAP_Y, TRAP_X);
            const int damage = player.max_hit_points - player.hit_points;
            // A round without damage is a miss and is left out of the average; counted in, the
            // rarer hits against armour would look like softer ones.
            if (damage > 0) hits++;
            total += damage;
        }
        EXPECT_GT(hits, 100);
        // The EXPECT above does not stop the run, so a division by zero hits has to be avoided
        // here.
        return hits ? static_cast<double>(total) / hits : 0.0;
    };
    const double bare_blade = damage_per_hit(BLADE_TRAP, true, 0);
    const double plated_blade = damage_per_hit(BLADE_TRAP, true, 150);
    const double heavy_blade = damage_per_hit(BLADE_TRAP, true, 250);
    // An armour of 150 takes off 150 / 250, or 60 %, so 0.4 of the bare damage is left: an average
    // of 55 would fall to 22.
    EXPECT_NEAR(plated_blade, bare_blade * 0.4, bare_blade * 0.06);
    EXPECT_NEAR(heavy_blade, plated_blade, plated_blade * 0.15);  // no more than 150 counts
    const double bare_shot = damage_per_hit(MISSILE_TRAP, false, 0);
    const double plated_shot = damage_per_hit(MISSILE_TRAP, false, 150);
    EXPECT_NEAR(plated_shot, bare_shot, bare_shot * 0.1);
}

TEST_F(LoadedTrap, AnEmptyWandOnlyChangesTheGrid)
{
    item wand = trap_world::make(65, 1);
    // The pval of a wand is its number of charges, so this one has none to spend.
    wand.pval = 0;
    load(WAND_TRAP, {wand});
    spring_trap_at(TRAP_Y, TRAP_X);
    // The trap is still used up, while the wand stays on the grid and the player is unhurt.
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], lookup_terrain_transition(WAND_TRAP, TF_DISARM));
    EXPECT_EQ(count_on_trap(wand.kind), 1);
    EXPECT_EQ(item_list[grid_item[TRAP_Y][TRAP_X]].pval, 0);
    EXPECT_EQ(player.hit_points, player.max_hit_points);
    // The empty wand must not count as a use of its kind either.
    EXPECT_EQ(object_defs[wand.kind].uses, 0);
}

TEST_F(LoadedTrap, AWandSplitOffAFullPileLandsBesideIt)
{
    // 23 items of other kinds under a stack of two charged wands: the
    // split-off wand finds no room in the pile of 24.
    trap_world::put_terrain(TRAP_Y, TRAP_X, WAND_TRAP);
    int placed = 0;
    for (int k = 1; k < limits_record->kind_count && placed < FLOOR_PILE_LIMIT - 1; k++) {
        // Records without a class are skipped, and so are wands, class 65: one of the same kind
        // among the junk would upset the counts and the charge total below.
        if (object_defs[k].tval == 0 || object_defs[k].tval == 65 || object_defs[k].tval >= 100)
            continue;
        item junk{};
        init_item_from_kind(junk, k);
        ASSERT_NE(add_to_floor_pile(TRAP_Y, TRAP_X, junk), 0);
        placed++;
    }
    item wands = trap_world::make(65, 1, 2);
    wands.pval = 6;
    ASSERT_NE(add_to_floor_pile(TRAP_Y, TRAP_X, wands), 0);
    // The pile must be exactly full. With one place free the split-off wand would stay on the trap
    // and the test would miss its case.
    ASSERT_EQ(trap_world::pile_entries(TRAP_Y, TRAP_X), FLOOR_PILE_LIMIT);

    spring_trap_at(TRAP_Y, TRAP_X);

    EXPECT_EQ(trap_world::count_kind_on_level(wands.kind), 2);
    // One wand stays in the pile, the other was put down elsewhere, and none is lost.
    EXPECT_EQ(count_on_trap(wands.kind), 1);
    int charges = 0;
    // After the split each wand is an entry of its own, so adding up pval gives the real total: 5
    // in the one that was fired and 6 in the other. Index 0 means no item, so the scan starts at
    // 1.
    for (int i = 1; i < item_list_top; i++)
        if (item_list[i].kind == wands.kind) charges += item_list[i].pval;
    EXPECT_EQ(charges, 11);  // one charge spent of twelve
}

TEST_F(LoadedTrap, InedibleFoodAndOtherClassesOnlyClick)
{
    for (int tval : {80, 40}) {
        world.set_up();
        set_player_on_trap();
        item object{};
        for (int k = 1; k < limits_record->kind_count; k++) {
            // In class 80 only an sval of 32 or more will do, the food that cannot be eaten; in
            // class 40 the first kind found is taken.
            if (object_defs[k].tval == tval && (tval != 80 || object_defs[k].sval >= 32)) {
                init_item_from_kind(object, k);
                break;
            }
        }
        if (object.kind == 0) continue;  // the data has none
        load(69, {object});
        spring_trap_at(TRAP_Y, TRAP_X);
        EXPECT_EQ(trap_world::last_message(), "うーむ、この岩の下には何かあるようだ。");
        // The trap is used up although the item had no effect, and the item is left lying there.
        EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], lookup_terrain_transition(69, TF_DISARM));
        EXPECT_EQ(count_on_trap(object.kind), 1);
    }
}

TEST_F(TrapSpringing, WalkingOntoATrapSpringsIt)
{
    trap_world::put_terrain(TRAP_Y, TRAP_X, 8);
    step_player(6, false);
    EXPECT_EQ(player.grid_x, TRAP_X);
    EXPECT_TRUE(trap_world::logged(terrain_texts + terrain_defs[8].text));
    EXPECT_LT(player.hit_points, player.max_hit_points);
}

TEST_F(TrapSpringing, BumpingAnUnknownTrappedWallSpringsIt)
{
    // A trapped door never seen: the bump sets it off.
    trap_world::put_terrain(TRAP_Y, TRAP_X, 45);
    // The trap has to be unknown to the player; the bump must then both set it off and make the
    // grid remembered.
    grid_info[TRAP_Y][TRAP_X] &= static_cast<std::uint8_t>(~GRID_REMEMBERED);
    step_player(6, false);
    EXPECT_TRUE(trap_world::logged(terrain_texts + terrain_defs[45].text));
    EXPECT_TRUE(grid_info[TRAP_Y][TRAP_X] & GRID_REMEMBERED);
    EXPECT_EQ(grid_terrain[TRAP_Y][TRAP_X], 4);
}

TEST_F(TrapSpringing, HeldOnAnUnknownTrapSpringsIt)
{
    // Chest traps hold the player (no MOVE is not needed: a chest lacks it
    // in no shipped record), so use a trapped door under the player.
    exchange_grid_occupants(player.grid_y, player.grid_x, TRAP_Y, TRAP_X);
    trap_world::put_terrain(TRAP_Y, TRAP_X, 46);
    grid_info[TRAP_Y][TRAP_X] &= static_cast<std::uint8_t>(~GRID_REMEMBERED);
    // Any direction but 0 will do: the function has to set it to 0, which cancels the step, and
    // return true.
    int direction = 4;
    EXPECT_TRUE(check_held_by_terrain(&direction));
    EXPECT_EQ(direction, 0);
    // Poison is what the table lists for terrain 46, so this shows that the trap under the player
    // really went off.
    EXPECT_TRUE(player.poison_timer > 0);
    EXPECT_TRUE(grid_info[TRAP_Y][TRAP_X] & GRID_REMEMBERED);
}

}  // namespace
