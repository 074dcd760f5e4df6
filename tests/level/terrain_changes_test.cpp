/*
 * Checks what follows when the terrain of a grid changes: sight and memory flags, glow, withering
 * plants, spreading chasms, hidden items, the player's outside state and pending updates. Tests
 * draw a small map from symbols, make a change and read the global grids and player fields. Three
 * entry points are exercised: set_grid_terrain, change_grid_terrain with its effects on
 * neighbours, and apply_grid_action, which first looks up the transition for an action. Treasure
 * counts and the message for an emerging monster are tested on the same fixture.
 */
#include "level/terrain_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/pending_change_bits.h"
#include "level/dynamic_grids.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "tests/level/terrain_fixture.h"

namespace {

using namespace fixture;
using rows = std::vector<std::string>;

// A new world is made for each test, so a test may edit level.terrains without affecting the next
// one.
class TerrainChanges : public ::testing::Test {
protected:
    world level;
};

// A permanent terrain stays as it is whatever the action; otherwise a matching transition decides,
// and failing that the default. Valid numbers run from 0 to TERRAIN_COUNT - 1, and anything else
// comes back unchanged.
TEST_F(TerrainChanges, TransitionsFollowTheActionTable)
{
    struct lookup_case {
        int terrain, action, expected;
    };
    // clang-format off
    const lookup_case cases[] = {
        {CLOSED_DOOR, TF_OPEN, OPEN_DOOR},    // a matching transition
        {CLOSED_DOOR, TF_TUNNEL, CLOSED_DOOR}, // none: the default, itself
        {WATER, TF_HURT_FIRE, FLOOR},          // none: an explicit default
        {PERMANENT_WALL, TF_TUNNEL, PERMANENT_WALL},  // permanent beats both
        {-1, TF_OPEN, -1},                     // outside the loaded terrain
        {TERRAIN_COUNT, TF_OPEN, TERRAIN_COUNT},
    };
    // clang-format on
    for (const lookup_case& c : cases) {
        EXPECT_EQ(lookup_terrain_transition(c.terrain, c.action), c.expected)
            << c.terrain << " under " << c.action;
    }
}

TEST_F(TerrainChanges, SightChangeInViewAsksForViewAndMonsterUpdate)
{
    struct door_case {
        const char* name;
        bool in_view;
        std::uint32_t update;
    };
    const door_case cases[] = {
        {"in view", true, UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY},
        {"out of view", false, 0},
    };
    for (const door_case& c : cases) {
        load_map({"#####", "#@.+#", "#####"});
        // Cleared after the map is loaded, so that the exact comparison below sees nothing but
        // what opening the door asked for.
        player.pending_update = 0;
        if (c.in_view) grid_info[1][3] |= GRID_IN_VIEW;
        apply_grid_action(1, 3, TF_OPEN);
        EXPECT_EQ(grid_terrain[1][3], OPEN_DOOR) << c.name;
        EXPECT_FALSE(grid_info[1][3] & GRID_BLOCKS_SIGHT) << c.name;
        EXPECT_EQ(player.pending_update, c.update) << c.name;
    }
    // A change that keeps the sight line as it was asks for nothing.
    player.pending_update = 0;
    // Floor and open door both let sight through, so even a grid in view needs no new view
    // calculation.
    grid_info[1][2] |= GRID_IN_VIEW;
    set_grid_terrain(1, 2, OPEN_DOOR);
    EXPECT_EQ(player.pending_update, 0u);
}

// Changing a grid drops its remembered state unless the player sees it and the new terrain is one
// that is remembered. Granite put down unseen is therefore forgotten, and so is floor even when
// seen.
TEST_F(TerrainChanges, MemoryKeptOnlyForRememberedTerrainAlreadySeen)
{
    struct memory_case {
        int terrain;
        bool seen;
        bool kept;
    };
    const memory_case cases[] = {
        {GRANITE, true, true},
        {GRANITE, false, false},
        {FLOOR, true, false},  // floor is not remembered for itself
    };
    for (const memory_case& c : cases) {
        load_map({"..."});
        // Plain assignment, so no other flag left by the map takes part in the result.
        grid_info[0][1] = GRID_REMEMBERED | (c.seen ? GRID_SEEN : 0);
        set_grid_terrain(0, 1, c.terrain);
        EXPECT_EQ((grid_info[0][1] & GRID_REMEMBERED) != 0, c.kept) << c.terrain << c.seen;
        // The sight flag on the grid must always be the opposite of TF_LOS on its terrain, whether
        // or not the memory was kept.
        EXPECT_EQ((grid_info[0][1] & GRID_BLOCKS_SIGHT) != 0, !terrain_has(c.terrain, TF_LOS));
    }
}

// A placeholder stands for something still to be picked: acting on the trap marker reveals a pit
// and on the door marker a stuck door, and the player stops running. A secret door hit with
// TF_TUNNEL stays secret but still stops the player, whereas TF_SECRET is an ordinary transition
// to a closed door.
TEST_F(TerrainChanges, PermanentTerrainIgnoresActionsButPlaceholdersDoNot)
{
    struct action_case {
        const char* name;
        int terrain, action, expected;
        bool stops_player;
    };
    const action_case cases[] = {
        {"permanent", PERMANENT_WALL, TF_TUNNEL, PERMANENT_WALL, false},
        {"no transition", FLOOR, TF_OPEN, FLOOR, false},
        {"a transition", RUBBLE, TF_TUNNEL, FLOOR, false},
        {"trap marker", TRAP_MARKER, TF_TUNNEL, PIT, true},
        {"door placeholder", DOOR_MARKER, TF_TUNNEL, STUCK_DOOR, true},
        {"secret door placeholder stays", SECRET_DOOR, TF_TUNNEL, SECRET_DOOR, true},
        {"secret door found", SECRET_DOOR, TF_SECRET, CLOSED_DOOR, false},
    };
    for (const action_case& c : cases) {
        load_map({"#####", "#@..#", "#####"});
        put_terrain(1, 3, c.terrain);
        grid_info[1][3] |= GRID_SEEN | GRID_IN_VIEW;
        // Any value other than 0 will do; a disturbance shows as a drop to 0.
        player.run_steps = 7;
        apply_grid_action(1, 3, c.action);
        EXPECT_EQ(grid_terrain[1][3], c.expected) << c.name;
        EXPECT_EQ(player.run_steps == 0, c.stops_player) << c.name;
        // A change or a pick is remembered from the grid's new look.
        bool changed = c.expected != c.terrain || c.stops_player;
        // The secret door that stays has the same terrain before and after, so the change is
        // recognised here by the stop instead.
        EXPECT_EQ((grid_info[1][3] & GRID_KNOWN_SAFE) != 0, changed) << c.name;
    }
}

// Taking away one light must not darken grids that another light still reaches. Diagonals count:
// (2,2) stays lit by (1,3), while (1,1) and (2,1) have no glowing terrain left around them.
TEST_F(TerrainChanges, DarkenedGridStillGlowsBesideGlowingTerrain)
{
    load_map({"#####", "#L.L#", "#...#", "#####"});
    // (2,1) glows only because of the light at (1,1); (2,3) beside (1,3).
    for (int y = 1; y <= 2; y++) {
        // The glow is set by hand, so the test does not depend on the lights having spread it
        // earlier.
        for (int x = 1; x <= 3; x++) grid_info[y][x] |= GRID_GLOWING;
    }
    change_grid_terrain(1, 1, FLOOR);
    EXPECT_FALSE(grid_info[1][1] & GRID_GLOWING) << "no lit neighbour is left";
    EXPECT_FALSE(grid_info[2][1] & GRID_GLOWING);
    EXPECT_TRUE(grid_info[1][2] & GRID_GLOWING) << "(1,3) still glows beside it";
    EXPECT_TRUE(grid_info[2][2] & GRID_GLOWING);

    // The light that goes keeps its own grid lit when glowing terrain is
    // beside it.
    load_map({"#####", "#LLL#", "#####"});
    for (int x = 1; x <= 3; x++) grid_info[1][x] |= GRID_GLOWING;
    change_grid_terrain(1, 2, GRANITE);
    EXPECT_TRUE(grid_info[1][2] & GRID_GLOWING);
}

// The light at (2,2) covers its own grid and all eight around it, rows and columns 1 to 3. The
// corner (0,0) is two steps away and stays dark.
TEST_F(TerrainChanges, NewLightLightsTheGridAndItsNeighbours)
{
    load_map({"#####", "#...#", "#...#", "#...#", "#####"});
    change_grid_terrain(2, 2, GLOWING_FLOOR);
    for (int y = 1; y <= 3; y++) {
        for (int x = 1; x <= 3; x++) EXPECT_TRUE(grid_info[y][x] & GRID_GLOWING) << y << x;
    }
    EXPECT_FALSE(grid_info[0][0] & GRID_GLOWING);
}

TEST_F(TerrainChanges, OpenSkyIsLitOnlyAtTheTopDepthByDay)
{
    struct sky_case {
        int depth;
        int turn;
        bool lit;
    };
    const sky_case cases[] = {{0, 1, true}, {0, 60000, false}, {3, 1, false}};
    for (const sky_case& c : cases) {
        player.depth = static_cast<std::int16_t>(c.depth);
        game_turn = c.turn;
        EXPECT_EQ(terrain_is_lit(OPEN_GROUND), c.lit) << c.depth << " " << c.turn;
    }
    // Depth 3 from the last case still applies here, which shows that terrain glowing by itself
    // needs no sky.
    EXPECT_TRUE(terrain_is_lit(GLOWING_FLOOR));
    EXPECT_FALSE(terrain_is_lit(FLOOR));
}

// With its only tree gone, the plant at (1,1) turns to floor. The plant at (1,4) is two columns
// from the felled tree and out of its reach.
TEST_F(TerrainChanges, FellingATreeWithersTheAdjacentPlants)
{
    load_map({"######", "#pT.p#", "######"});
    change_grid_terrain(1, 2, FLOOR);
    EXPECT_EQ(grid_terrain[1][1], FLOOR) << "no other tree saves it";
    EXPECT_EQ(grid_terrain[1][4], PLANT) << "two grids away";

    // A tree turning into another tree fells nothing.
    load_map({"####", "#pT#", "####"});
    change_grid_terrain(1, 2, TREE);
    EXPECT_EQ(grid_terrain[1][1], PLANT);
}

// The plant loses the left tree but still has the right one, so each trial is a roll at about even
// odds. Of 400 trials 200 should wither; the margin of 60 is six standard deviations.
TEST_F(TerrainChanges, PlantsBesideTwoTreesSurviveAboutHalfTheTime)
{
    seed_random(11);
    random_state.quick_mode = 0;
    int withered = 0;
    const int trials = 400;
    for (int i = 0; i < trials; i++) {
        // The map is rebuilt every time because both the tree and possibly the plant are gone
        // after a trial.
        load_map({"#####", "#TpT#", "#####"});
        change_grid_terrain(1, 1, FLOOR);
        withered += grid_terrain[1][2] == FLOOR;
    }
    EXPECT_GT(withered, trials / 2 - 60);
    EXPECT_LT(withered, trials / 2 + 60);
}

// A deep chasm may not touch solid ground, so its ground neighbours, walls included, become edge.
// Asking for an edge in the open gives the same picture as asking for a deep chasm: the centre has
// no ground left beside it and ends up deep.
TEST_F(TerrainChanges, ChasmTable)
{
    struct chasm_case {
        const char* name;
        std::vector<const char*> map;
        int y, x, terrain;
        rows expected;  // rows 0..2, columns 0..4
    };
    // clang-format off
    const chasm_case cases[] = {
        {"surrounded by ground",
         {"#####", "#...#", "#####"}, 1, 2, DEEP_CHASM, {"#eee#", "#eve#", "#eee#"}},
        {"an edge asked for in the open",
         {"#####", "#...#", "#####"}, 1, 2, CHASM_EDGE, {"#eee#", "#eve#", "#eee#"}},
        {"merging into a deep chasm: it stays deep with no ground beside it",
         {"eeeee", "eevee", "eeeee"}, 1, 1, DEEP_CHASM, {"eeeee", "evvee", "eeeee"}},
        {"filling beside a deep chasm: the first such neighbour becomes edge",
         {"vvvvv", "vvvvv", "vvvvv"}, 1, 2, FLOOR, {"vvvvv", "vv.vv", "vvevv"}},
        {"a bridge over ground stays",
         {"#####", "#.=.#", "#####"}, 1, 1, DEEP_CHASM, {"eee##", "ev=.#", "eee##"}},
        {"a bridge beside a deep chasm leaves it deep",
         {"vvvvv", "vvvvv", "vvvvv"}, 1, 2, BRIDGE, {"vvvvv", "vv=vv", "vvvvv"}},
    };
    // clang-format on
    for (const chasm_case& c : cases) {
        load_map({});
        int y = 0;
        for (const char* row : c.map) {
            // Drawn 10 grids in from the corner, so the level border plays no part. The setup uses
            // put_terrain, and the chasm rules are left to the one change being tested.
            for (int x = 0; row[x]; x++) put_terrain(y + 10, x + 10, terrain_for_symbol(row[x]));
            y++;
        }
        change_grid_terrain(c.y + 10, c.x + 10, c.terrain);
        EXPECT_EQ(map_rows(10, 10, 3, 5), c.expected) << c.name;
    }
}

// X is permanent wall, yet the one at (2,1) turns into edge: permanence stops grid actions but not
// a spreading chasm. The new chasm cannot be deep because one of its sides lies off the level
// area.
TEST_F(TerrainChanges, ChasmAtTheLevelEdgeIsAnEdge)
{
    load_map({"XXXX", "X..X", "XXXX"});
    change_grid_terrain(1, 1, DEEP_CHASM);
    EXPECT_EQ(grid_terrain[1][1], CHASM_EDGE) << "row 0 is off the level area";
    EXPECT_EQ(grid_terrain[0][1], PERMANENT_WALL) << "the border itself is never changed";
    EXPECT_EQ(grid_terrain[2][1], CHASM_EDGE) << "solid ground inside the area is eaten";
}

// The kinds add up: the chasm must not erase the water recorded before it. The comparison is
// exact, so the plain floor of the map may not add a kind either.
TEST_F(TerrainChanges, SpecialTerrainKindsAreRecorded)
{
    load_map({"...."});
    change_grid_terrain(0, 1, WATER);
    change_grid_terrain(0, 2, DEEP_CHASM);
    EXPECT_EQ(level_terrain_kinds, LEVEL_KIND_WATER | LEVEL_KIND_CHASM);
}

// Putting water over a pile clears noticed on the whole chain, not just on the item the grid
// points to. Only a change from open to hiding terrain counts, so an item noticed again stays
// noticed when water replaces water.
TEST_F(TerrainChanges, ItemsSinkingIntoHidingTerrainAreForgotten)
{
    allocate_item_list(8);
    load_map({"..."});
    std::int16_t first = claim_item_slot();
    std::int16_t second = claim_item_slot();
    item_list[first].noticed = item_list[second].noticed = 1;
    // The pile is linked by hand: the grid holds the first item and each item names the next.
    item_list[first].next_in_pile = second;
    item_list[first].y = item_list[second].y = 0;
    item_list[first].x = item_list[second].x = 1;
    grid_item[0][1] = first;
    set_grid_terrain(0, 1, WATER);
    EXPECT_EQ(item_list[first].noticed, 0);
    EXPECT_EQ(item_list[second].noticed, 0);
    EXPECT_EQ(grid_item[0][1], first) << "the items stay where they are";

    // Water to water hides nothing new.
    item_list[first].noticed = 1;
    set_grid_terrain(0, 1, WATER);
    EXPECT_EQ(item_list[first].noticed, 1);
    free_item_list();
}

// The cases run in order and share player.outside, so the second repeats the first to show that an
// unchanged value asks for no redraw. Bonuses are recalculated in every case, even then.
TEST_F(TerrainChanges, PlayersGridDecidesOutside)
{
    load_map({"@."});
    struct outside_case {
        int depth, terrain;
        std::uint8_t outside;
        bool redraw;
    };
    const outside_case cases[] = {
        {0, OPEN_GROUND, 1, true},
        {0, OPEN_GROUND, 1, false},  // no change, no redraw
        {0, FLOOR, 0, true},
        {2, OPEN_GROUND, 0, false},  // below the top depth there is no sky
    };
    for (const outside_case& c : cases) {
        player.depth = static_cast<std::int16_t>(c.depth);
        player.pending_update = player.pending_redraw = 0;
        set_grid_terrain(0, 0, c.terrain);
        EXPECT_EQ(player.outside, c.outside);
        EXPECT_EQ((player.pending_redraw & REDRAW_MAP) != 0, c.redraw);
        EXPECT_TRUE(player.pending_update & UPDATE_BONUSES);
    }
    player.pending_update = 0;
    set_grid_terrain(0, 1, OPEN_GROUND);
    EXPECT_EQ(player.pending_update, 0u) << "another grid";
}

// The vein gives 1 to 2 objects and the chest 2 to 4. Each end of the chest's range comes up in
// one roll out of four, so 200 rolls are practically certain to show both.
TEST_F(TerrainChanges, TreasureCountFollowsTheDropFlags)
{
    seed_random(3);
    random_state.quick_mode = 0;
    EXPECT_EQ(count_terrain_treasure(FLOOR), 0);
    EXPECT_EQ(count_terrain_treasure(TRAP_MARKER), 0);
    bool saw_low = false, saw_high = false;
    for (int i = 0; i < 200; i++) {
        int vein = count_terrain_treasure(GOLD_VEIN);  // 1d2
        ASSERT_GE(vein, 1);
        ASSERT_LE(vein, 2);
        int chest = count_terrain_treasure(CHEST);  // 2d2
        ASSERT_GE(chest, 2);
        ASSERT_LE(chest, 4);
        saw_low |= chest == 2;
        saw_high |= chest == 4;
    }
    EXPECT_TRUE(saw_low && saw_high);
    // Treasure terrain without drop flags still leaves one object.
    level.terrains[GOLD_VEIN].flags3 = 0;
    EXPECT_EQ(count_terrain_treasure(GOLD_VEIN), 1);
}

// The first four calls have one requirement, to return without touching memory outside the grids;
// -1, LEVEL_HEIGHT and LEVEL_WIDTH are the nearest coordinates beyond the level.
TEST_F(TerrainChanges, WriteOffTheLevelIsIgnored)
{
    load_map({"..."});
    set_grid_terrain(-1, 0, FLOOR);
    set_grid_terrain(LEVEL_HEIGHT, 0, FLOOR);
    change_grid_terrain(0, LEVEL_WIDTH, DEEP_CHASM);
    apply_grid_action(LEVEL_HEIGHT, LEVEL_WIDTH, TF_OPEN);
    // The grids along the edge accept changes and never reach past it.
    change_grid_terrain(LEVEL_HEIGHT - 1, LEVEL_WIDTH - 1, DEEP_CHASM);
    // The corner has neighbours off the level, so the chasm there can only be an edge.
    EXPECT_EQ(grid_terrain[LEVEL_HEIGHT - 1][LEVEL_WIDTH - 1], CHASM_EDGE);
    change_grid_terrain(0, 0, GLOWING_FLOOR);
    EXPECT_TRUE(grid_info[0][0] & GRID_GLOWING);
}

TEST_F(TerrainChanges, EmergingMonsterIsAnnouncedWhenSeen)
{
    recording_terminal screen;
    init_message_log();
    player_options.options[OPT_auto_more] = 1;
    allocate_monster_list(4);
    int index = claim_monster_slot();
    // The reference points into monster_list and must not be used after the list is freed at the
    // end.
    monster& m = monster_list[index];
    m.race = 1;
    m.visible = 1;

    struct emerge_case {
        int old_terrain;
        const char* text;
    };
    const emerge_case cases[] = {
        {WATER, "It emerges from the water."},
        {GRANITE, "It emerges from the granite."},
    };
    for (const emerge_case& c : cases) {
        announce_emerging_monster(index, "it", c.old_terrain);
        EXPECT_STREQ(get_logged_message_text(0), c.text);
    }
    // With TF_FILLED the terrain is named without an article, so "the water" becomes "water".
    level.terrains[WATER].flags2 |= terrain_flag_bit(TF_FILLED);
    announce_emerging_monster(index, "it", WATER);
    EXPECT_STREQ(get_logged_message_text(0), "It emerges from water.");

    struct disturb_case {
        bool move, near, in_view, stopped;
    };
    // Two options can stop the player. The first works even for a monster out of view, as in the
    // second row; the other needs the monster in view, which is why the third row stops and the
    // fourth does not.
    const disturb_case disturbs[] = {
        {false, false, true, false},
        {true, false, false, true},
        {false, true, true, true},
        {false, true, false, false},
    };
    for (const disturb_case& c : disturbs) {
        player_options.options[OPT_disturb_move] = c.move;
        player_options.options[OPT_disturb_near] = c.near;
        m.marks = c.in_view ? MARK_IN_VIEW : 0;
        player.run_steps = 3;
        announce_emerging_monster(index, "it", WATER);
        EXPECT_EQ(player.run_steps == 0, c.stopped) << c.move << c.near << c.in_view;
    }

    // The count is compared because the newest message would look the same whether or not the line
    // had been logged again.
    int logged = count_logged_messages();
    m.visible = 0;
    announce_emerging_monster(index, "it", WATER);
    EXPECT_EQ(count_logged_messages(), logged) << "an unseen monster emerges silently";
    free_monster_list();
    free_message_log();
}

}  // namespace
