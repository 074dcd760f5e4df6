/*
 * Checks what comes out when one terrain is laid over another. A made-up terrain table, filled by
 * the flags and change helpers, feeds mix_terrains, whose result depends on the pair alone, and
 * pick_blend_variant, which is given its roll directly. The last tests run blend_terrain_at on the
 * level grid many times from a seeded random stream and compare how often each outcome appears
 * with the expected share.
 */
#include "level/terrain_blending.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "support/random.h"

namespace {

// Terrain numbers of the fixture table that the rules do not fix.
enum : int {
    GRANITE = 56,
    PLAIN = 72,     // no flags at all
    DIGGABLE = 73,  // PLAIN's TUNNEL transition
    FLOOR = 1,
    CHASM = 141,
    CHASM_EDGE = 142,
    GRASS = 90,  // GROUND
    LAVA = 80,
    WATER = 30,   // shallow lake water
    FROZEN = 31,  // WATER's HURT_COLD transition
    ICE = 32,
    ICE_WALL = 33,
    OOZE_ICE_WALL = 34,
    FILLED_WATER = 35,
    SECRET_FILLED = 36,
    DEEP_WATER = 37,
    HIDDEN_DEEP = 38,
    OIL = 39,
    MUD = 40,  // HIDE_DIG with DEEP
    CAN_DIG = 41,
    TREE = 42,
    TREE_NEIGHBOUR = 43,
    TREE_TOUCHED = 44,
    SHALLOW_LAKE = 310,
    DEEP_SWIMMER = 311,
    DEEP_SECRET = 312,
};

class Blending : public ::testing::Test {
protected:
    // The highest terrain number used below is 441, so 480 records keep each of them inside the
    // table. The data pointer is published in SetUp, so the table must not be resized later.
    std::vector<terrain_def> table = std::vector<terrain_def>(480);
    limits_def limits = {};
    dungeon_def locations[1] = {};

    void SetUp() override
    {
        // Each terrain starts out changing into itself, with all its change slots free. An action
        // without a matching entry therefore leaves the terrain as it is, and change() has slots
        // to fill.
        for (int t = 0; t < static_cast<int>(table.size()); t++) {
            table[t].default_change = static_cast<std::uint16_t>(t);
            for (terrain_change& c : table[t].changes) c.action = terrain_free_change;
        }
        limits.terrain_count = static_cast<std::uint16_t>(table.size());
        limits_record = &limits;
        terrain_defs = table.data();
        locations[0].zones[0] = {0, 56, 0, 0, 0, 0};
        dungeon_defs = locations;
        player.dungeon = 0;
        player.depth = 5;
        allocate_level_grids();

        flags(GRANITE, {TF_WALL});
        flags(FLOOR, {TF_FLOOR, TF_MOVE});
        // The transitions that follow drive several rows of the rule table: CHASM under WATER
        // becomes CHASM_EDGE, FLOOR under CHASM becomes CHASM, and PLAIN paired with FLOOR in
        // either order becomes DIGGABLE.
        flags(CHASM, {TF_CHASM});
        flags(CHASM_EDGE, {TF_CHASM});
        change(CHASM, TF_CHASM, CHASM_EDGE);
        change(FLOOR, TF_CHASM, CHASM);
        change(PLAIN, TF_TUNNEL, DIGGABLE);
        flags(GRASS, {TF_GROUND});
        flags(LAVA, {TF_LAVA});
        flags(WATER, {TF_WATER, TF_SHALLOW, TF_HURT_COLD});
        change(WATER, TF_HURT_COLD, FROZEN);
        flags(ICE, {TF_ICE});
        flags(ICE_WALL, {TF_ICE, TF_WALL});
        flags(OOZE_ICE_WALL, {TF_ICE, TF_WALL, TF_CAN_OOZE});
        flags(FILLED_WATER, {TF_WATER, TF_FILLED});
        flags(SECRET_FILLED, {TF_WATER, TF_FILLED, TF_SECRET});
        flags(DEEP_WATER, {TF_WATER, TF_DEEP});
        flags(HIDDEN_DEEP, {TF_WATER, TF_DEEP, TF_HIDE_SWIM, TF_SECRET});
        flags(OIL, {TF_OIL});
        flags(MUD, {TF_HIDE_DIG, TF_DEEP});
        flags(CAN_DIG, {TF_CAN_DIG});
        flags(TREE, {TF_TREE, TF_CAN_DIG});
        change(TREE_NEIGHBOUR, TF_TREE, TREE_TOUCHED);
        // Water-mixing candidates: only the depth bits, the two word-1 bits
        // and the item kind are compared.
        flags(SHALLOW_LAKE, {TF_WATER, TF_SHALLOW, TF_LAKE});
        flags(DEEP_SWIMMER, {TF_WATER, TF_DEEP, TF_HIDE_SWIM});
        flags(DEEP_SECRET, {TF_WATER, TF_DEEP, TF_SECRET, TF_LESS});
        // For a shallow mix both 320 and 321 match, as LAKE and RIVER are not compared, and the
        // higher number wins. 322 and 323 come later still but each differs in one compared
        // property.
        flags(320, {TF_WATER, TF_SHALLOW});
        flags(321, {TF_WATER, TF_SHALLOW, TF_RIVER});
        flags(322, {TF_WATER, TF_SHALLOW, TF_ICE});  // an extra compared bit
        flags(323, {TF_WATER, TF_SHALLOW});
        table[323].item_kind = 5;  // another item kind
        // 331 lacks LESS, so it must lose to 330 when LESS is wanted, although it comes later. The
        // pair 340 and 341 differs in SECRET in the same way.
        flags(330, {TF_WATER, TF_DEEP, TF_HIDE_SWIM, TF_SECRET, TF_LESS});
        flags(331, {TF_WATER, TF_DEEP, TF_HIDE_SWIM, TF_SECRET});
        flags(340, {TF_WATER, TF_FILLED, TF_SECRET});
        flags(341, {TF_WATER, TF_FILLED});
    }
    void TearDown() override
    {
        free_level_grids();
        limits_record = nullptr;
        terrain_defs = nullptr;
        dungeon_defs = nullptr;
    }

    // A flag number splits into a word and a bit: flag 37 is bit 5 of the second word. Three words
    // limit the numbers to 0 through 95. Bits are only added, so a second call for the same
    // terrain keeps the earlier flags.
    void flags(int t, std::initializer_list<int> list)
    {
        std::uint32_t* words[3] = {&table[t].flags1, &table[t].flags2, &table[t].flags3};
        for (int f : list) *words[f / 32] |= 1u << (f % 32);
    }
    // Takes the first free slot and leaves filled ones alone, so several actions can be given to
    // one terrain. With no free slot the call has no effect.
    void change(int t, int action, int result)
    {
        for (terrain_change& c : table[t].changes) {
            if (c.action != terrain_free_change) continue;
            c.action = static_cast<std::uint8_t>(action);
            c.result = static_cast<std::uint16_t>(result);
            return;
        }
    }
};

TEST_F(Blending, FixedPairsAndGeneralRules)
{
    // These flags make 148 and 135 match a rule by property as well as one by number, which shows
    // that the later rule by number decides.
    flags(148, {TF_WATER});
    flags(135, {TF_HIDE_DIG});
    // Row order matters in the general rules. MUD has both HIDE_DIG and DEEP, yet over LAVA it
    // gives 205 and not the 208 of DEEP_WATER, so HIDE_DIG is tried first. Likewise an ice wall
    // with CAN_OOZE gives 116 and one without it 149.
    struct mix_case {
        int old_terrain, new_terrain, expected;
    } cases[] = {
        // Fixed pairs; within a row the last matching rule wins.
        {153, 193, 196},
        {154, 196, 196},
        {LAVA, 133, 208},
        {WATER, 146, 146},
        {148, 205, 149},  // water, but 148 itself is named later
        {135, 208, 205},  // HIDE_DIG gives N, then 135 is named
        {WATER, 208, 208},
        {216, 205, 209},
        {148, 209, 149},
        {201, 209, 205},
        // General rules in order.
        {0, WATER, WATER},
        {GRANITE, WATER, WATER},
        {CHASM, WATER, CHASM_EDGE},
        {FLOOR, CHASM, CHASM},
        {FLOOR, PLAIN, DIGGABLE},
        {PLAIN, FLOOR, DIGGABLE},
        {GRASS, WATER, WATER},
        {LAVA, OOZE_ICE_WALL, 116},
        {LAVA, ICE_WALL, 149},
        {LAVA, MUD, 205},
        {LAVA, DEEP_WATER, 208},
        {LAVA, OIL, 210},
        {LAVA, PLAIN, LAVA},
        {WATER, LAVA, 210},
        {PLAIN, LAVA, LAVA},
        {OOZE_ICE_WALL, SECRET_FILLED, 118},
        {OOZE_ICE_WALL, FILLED_WATER, 119},
        {OOZE_ICE_WALL, WATER, OOZE_ICE_WALL},
        {ICE_WALL, FILLED_WATER, 150},
        {ICE, WATER, FROZEN},
        {ICE, PLAIN, ICE},
        {FILLED_WATER, OOZE_ICE_WALL, 119},
        {FILLED_WATER, ICE_WALL, 150},
        {WATER, ICE, FROZEN},
        {MUD, ICE, ICE},
        {PLAIN, ICE, PLAIN},
        {PLAIN, CAN_DIG, CAN_DIG},
        {PLAIN, OIL, PLAIN},
    };
    for (const mix_case& c : cases) {
        EXPECT_EQ(mix_terrains(c.old_terrain, c.new_terrain), c.expected)
            << c.new_terrain << " over " << c.old_terrain;
    }
}

TEST_F(Blending, WaterMixingTakesTheLastExactMatch)
{
    // Shallow wins over deep; 322 has ICE and 323 another item kind.
    EXPECT_EQ(mix_terrains(SHALLOW_LAKE, DEEP_WATER), 321);
    // Deep: HIDE_SWIM from one, SECRET and LESS from the other.
    EXPECT_EQ(mix_terrains(DEEP_SWIMMER, DEEP_SECRET), 330);
    // Filled keeps SECRET but never LESS.
    EXPECT_EQ(mix_terrains(SECRET_FILLED, DEEP_SECRET), 340);
    // Neither terrain has SECRET, so the plain filled record is wanted; filled wins over deep.
    EXPECT_EQ(mix_terrains(FILLED_WATER, DEEP_WATER), 341);
    // The larger item kind is wanted: only 323 has it.
    table[DEEP_WATER].item_kind = 5;
    EXPECT_EQ(mix_terrains(SHALLOW_LAKE, DEEP_WATER), 323);
    // No match leaves the old terrain.
    table[DEEP_WATER].item_kind = 9;
    // DEEP_WATER itself now has item kind 9, but it is deep and the mix wants a shallow terrain,
    // so it does not match either.
    EXPECT_EQ(mix_terrains(SHALLOW_LAKE, DEEP_WATER), SHALLOW_LAKE);
}

// The roll is passed in, so each band is tested at its borders. For 49, a roll of 89 falls back to
// the old terrain and 90 keeps it. For 111, rolls up to 39 give 1, from 41 the result is 153, and
// 40 alone leaves it unchanged. Terrain 300 has no band and stays even at roll 1.
TEST_F(Blending, VariantBands)
{
    struct variant_case {
        int result, d, expected;
    } cases[] = {
        {49, 89, PLAIN},  {49, 90, 49},   {111, 39, 1},   {111, 40, 111},
        {111, 41, 153},   {125, 40, 145}, {125, 61, 144}, {125, 80, 125},
        {143, 89, 142},   {196, 28, 153}, {210, 13, 213}, {210, 14, 210},
        {435, 30, PLAIN}, {441, 31, 411}, {436, 91, 436}, {300, 1, 300},
    };
    for (const variant_case& c : cases) {
        EXPECT_EQ(pick_blend_variant(c.result, PLAIN, c.d), c.expected) << c.result << " d " << c.d;
    }
}

// Many blends from one seeded stream: how often each outcome comes up.
class BlendingDraws : public Blending {
protected:
    quick_random_saved saved{};
    void SetUp() override
    {
        Blending::SetUp();
        // The fixed seed makes the counts the same on every run. The returned state is handed back
        // in TearDown, so other tests do not inherit this stream.
        saved = start_quick_random(20240611);
    }
    void TearDown() override
    {
        stop_quick_random(saved);
        Blending::TearDown();
    }
};

// Rubble is kept from roll 90 upward, which is 11 of the values 1 to 100. The allowed 0.02 is
// about four standard deviations for 4000 trials.
TEST_F(BlendingDraws, RubbleSurvivesElevenTimesInAHundred)
{
    int kept = 0;
    const int trials = 4000;
    for (int i = 0; i < trials; i++) {
        // Reset in every trial, since the blend depends on what already lies on the grid.
        grid_terrain[10][10] = 0;
        blend_terrain_at(10, 10, 49);
        kept += grid_terrain[10][10] == 49;
        EXPECT_TRUE(grid_terrain[10][10] == 49 || grid_terrain[10][10] == 0);
    }
    EXPECT_NEAR(kept / double(trials), 0.11, 0.02);
}

// A tree that does not survive turns back into the old 205, and the variant step then works on
// 205, which yields 208 or 206. The three checked shares add up to 0.28, so about 0.72 of the
// trials should leave 205 itself.
TEST_F(BlendingDraws, ARevertedTreeStillTakesItsVariant)
{
    int counts[4] = {};  // kept old, tree, 208, 206
    const int trials = 4000;
    for (int i = 0; i < trials; i++) {
        grid_terrain[10][10] = 205;
        blend_terrain_at(10, 10, TREE);
        const int t = grid_terrain[10][10];
        ASSERT_TRUE(t == 205 || t == TREE || t == 208 || t == 206) << t;
        counts[t == 205 ? 0 : t == TREE ? 1 : t == 208 ? 2 : 3]++;
    }
    EXPECT_NEAR(counts[1] / double(trials), 0.15, 0.02);
    EXPECT_NEAR(counts[2] / double(trials), 0.10, 0.02);
    EXPECT_NEAR(counts[3] / double(trials), 0.03, 0.01);
}

// The shares are taken over trials where the tree stayed, so the chance of losing the tree does
// not distort them. At a survival rate near 0.15, 12000 trials leave about 1800 standing trees,
// well above the required 1000.
TEST_F(BlendingDraws, AStandingTreeTouchesOrthogonalsMoreOftenThanDiagonals)
{
    int standing = 0;
    int touched[8] = {};
    for (int i = 0; i < 12000; i++) {
        grid_terrain[10][10] = 0;
        // A touched neighbour has become TREE_TOUCHED, which has no TREE transition of its own, so
        // the ring is laid again for each trial.
        for (int n = 0; n < 8; n++)
            grid_terrain[10 + neighbour_dy[n]][10 + neighbour_dx[n]] = TREE_NEIGHBOUR;
        blend_terrain_at(10, 10, TREE);
        if (grid_terrain[10][10] != TREE) continue;
        standing++;
        for (int n = 0; n < 8; n++) {
            touched[n] += grid_terrain[10 + neighbour_dy[n]][10 + neighbour_dx[n]] == TREE_TOUCHED;
        }
    }
    ASSERT_GT(standing, 1000);
    for (int n = 0; n < 8; n++) {
        // The first four neighbour directions are the orthogonal ones, expected at 7 in 8; the
        // diagonals are expected at 3 in 4.
        EXPECT_NEAR(touched[n] / double(standing), n < 4 ? 0.875 : 0.75, 0.04) << "neighbour " << n;
    }

    // Off the level area (row 0) nothing is touched.
    for (int i = 0; i < 200; i++) {
        grid_terrain[1][10] = 0;
        grid_terrain[0][10] = TREE_NEIGHBOUR;
        blend_terrain_at(1, 10, TREE);
    }
    EXPECT_EQ(grid_terrain[0][10], TREE_NEIGHBOUR);
}

}  // namespace
