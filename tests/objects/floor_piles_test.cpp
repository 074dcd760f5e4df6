/*
 * Drops items and places terrain on small hand-drawn maps and checks where they end up, or that
 * they vanish. The fixture keeps a tiny item world: kind and artifact records hold offsets into
 * one shared name pool, an item is filled from its kind, and a grid's pile is a linked chain
 * through item_list. Names must all be in the pool before its address is published, because a
 * growing string may move its bytes. Results are read back from global tables and the message log,
 * so tests with several steps clear the log in between.
 */
#include "objects/floor_piles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/object_defs.h"
#include "game/pending_change_bits.h"
#include "level/terrain_fixture.h"
#include "level/terrain_placement.h"
#include "objects/item_world.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Index 0 is left unused because next_kind starts at 1, so a test can have at most seven kinds;
// add_kind relies on its callers to stay below this.
constexpr int KIND_SLOTS = 8;

class FloorPileTest : public ::testing::Test {
protected:
    fixture::world terrain;
    object_def kinds[KIND_SLOTS]{};
    artifact_def artifacts[4]{};
    // NUL-terminated names laid end to end; the records store byte offsets into it, not pointers.
    std::string pool;
    int potion = 0, sword = 0;
    int next_kind = 1;

    void SetUp() override
    {
        terrain.limits.kind_count = KIND_SLOTS;
        terrain.limits.artifact_count = 4;
        // One NUL comes first, so real names start at offset 1 and a zeroed name field points at
        // an empty text.
        pool.assign(1, '\0');
        potion = add_kind(75, "体力回復");
        // An aware kind is named by its real name, which the messages expected below depend on.
        // The sword kind stays unaware.
        kinds[potion].aware = 1;
        sword = add_kind(23, "& 長剣~");
        artifacts[1].name = artifacts[1].display_name = static_cast<std::uint32_t>(pool.size());
        pool += "『星刃』";
        pool.push_back('\0');
        // Starts as created so that a test can see the mark fall to 0 when the artifact is lost.
        artifacts[1].created = 1;
        object_defs = kinds;
        artifact_defs = artifacts;
        // Taken after the last append. A test that called add_kind later would have to publish the
        // pool again.
        object_names = artifact_names = pool.data();
        allocate_item_list(128);
        init_message_log();
        player_options.options[OPT_auto_more] = 1;
        // The same starting point for every test makes random choices repeat from run to run.
        seed_random(4321);
    }

    void TearDown() override
    {
        // The tables are members of the fixture and die with it, so the global pointers to them
        // are cleared as well as the heap data being freed.
        free_message_log();
        free_item_list();
        object_defs = nullptr;
        artifact_defs = nullptr;
        object_names = artifact_names = nullptr;
    }

    // The offset is the pool size before the append, so it must be stored before the name is
    // added. Using the kind index as sval gives each kind its own tval and sval pair.
    int add_kind(int tval, const char* name)
    {
        int kind = next_kind++;
        kinds[kind].tval = static_cast<std::uint8_t>(tval);
        kinds[kind].sval = static_cast<std::uint8_t>(kind);
        kinds[kind].cost = 10;
        kinds[kind].weight = 10;
        kinds[kind].name = kinds[kind].display_name = static_cast<std::uint32_t>(pool.size());
        pool += name;
        pool.push_back('\0');
        return kind;
    }

    item make(int kind)
    {
        item object{};
        init_item_from_kind(object, kind);
        return object;
    }

    // Walks from the grid's head item until index 0, which ends the chain; an empty grid gives 0.
    // It counts records, not units, so a stack of two potions counts as one.
    static int pile_size(int y, int x)
    {
        int count = 0;
        for (int index = grid_item[y][x]; index != 0; index = item_list[index].next_in_pile)
            ++count;
        return count;
    }
};

TEST_F(FloorPileTest, APileHoldsTwentyFourButStillMergesAStack)
{
    fixture::load_map({"XXXX", "X..X", "XXXX"});
    // With the limit at 24 this adds 23 swords, each taking a place of its own, which leaves one
    // place for the potion.
    for (int i = 0; i < FLOOR_PILE_LIMIT - 1; ++i)
        ASSERT_NE(add_to_floor_pile(1, 1, make(sword)), 0);
    int first_potion = add_to_floor_pile(1, 1, make(potion));
    ASSERT_NE(first_potion, 0);
    // A new item becomes the head of the pile.
    EXPECT_EQ(grid_item[1][1], first_potion);
    EXPECT_EQ(item_list[first_potion].y, 1);
    EXPECT_EQ(pile_size(1, 1), FLOOR_PILE_LIMIT);

    // Zero means refused: the pile is full and the sword merges with none of the others. The
    // potion on the next line merges instead, so it gets the old index back and needs no new
    // place.
    EXPECT_EQ(add_to_floor_pile(1, 1, make(sword)), 0);
    EXPECT_EQ(add_to_floor_pile(1, 1, make(potion)), first_potion);
    EXPECT_EQ(item_list[first_potion].number, 2);
    EXPECT_EQ(pile_size(1, 1), FLOOR_PILE_LIMIT);
    EXPECT_EQ(item_count, FLOOR_PILE_LIMIT);

    // With this option on, a grid holding one item refuses a second, long before the usual limit.
    player_options.options[OPT_adult_no_stacking] = 1;
    EXPECT_NE(add_to_floor_pile(1, 2, make(sword)), 0);
    EXPECT_EQ(add_to_floor_pile(1, 2, make(sword)), 0);
}

TEST_F(FloorPileTest, ADropPrefersItsOwnGridThenTheLeastFilledNearOne)
{
    // The drop point (3, 4) is the centre of the open floor, so its neighbours are free on every
    // side and no wall affects the choice.
    fixture::load_map({"XXXXXXXXX", "X.......X", "X.......X", "X.......X", "X.......X", "X.......X",
                       "XXXXXXXXX"});
    scatter_item_near(make(potion), 0, 3, 4);
    EXPECT_EQ(pile_size(3, 4), 1);
    // A second potion stacks there (k stays 1).
    scatter_item_near(make(potion), 0, 3, 4);
    EXPECT_EQ(pile_size(3, 4), 1);
    EXPECT_EQ(item_list[grid_item[3][4]].number, 2);
    // A sword would make the pile two (990): a neighbour scores 994.
    scatter_item_near(make(sword), 0, 3, 4);
    EXPECT_EQ(pile_size(3, 4), 1);
    // Which of the four adjacent grids wins is left open, so only their sum is fixed.
    int neighbours = pile_size(2, 4) + pile_size(4, 4) + pile_size(3, 3) + pile_size(3, 5);
    EXPECT_EQ(neighbours, 1);
    EXPECT_EQ(item_count, 2);
}

TEST_F(FloorPileTest, WithoutStackingADropBesideAWallFindsTheNearestEmptyFloor)
{
    player_options.options[OPT_adult_no_stacking] = 1;
    fixture::load_map({"XXXXXX", "X....X", "XXXXXX"});
    // Unidentified swords never stack.
    for (int i = 0; i < 4; ++i) scatter_item_near(make(sword), 0, 1, 1);
    // Four drops aimed at (1, 1) fill the corridor's four floor grids with one sword each. The
    // fifth finds no empty grid and is lost, leaving only its message.
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(pile_size(1, x), 1) << x;
    scatter_item_near(make(sword), 0, 1, 1);
    EXPECT_EQ(item_count, 4);
    EXPECT_EQ(item_world::messages(), "長剣は消えた。");
}

TEST_F(FloorPileTest, BreakageDestroysAllButArtifacts)
{
    fixture::load_map({"XXXX", "X..X", "XXXX"});
    // With wizard set, the log gains a second entry with the reason for the loss; messages joins
    // the entries with a bar.
    player.wizard = 1;
    scatter_item_near(make(potion), 100, 1, 1);
    EXPECT_EQ(item_count, 0);
    EXPECT_EQ(item_world::messages(), "体力回復の薬は消えた。|破損(破損)");

    item blade = make(sword);
    // A nonzero name1 makes the sword an artifact, which survives even a breakage chance of 100.
    blade.name1 = 1;
    scatter_item_near(blade, 100, 1, 1);
    EXPECT_EQ(item_count, 1);
}

TEST_F(FloorPileTest, SomethingRollsUnderFootOnlyWithABreakageChance)
{
    // The flag told covers both effects checked below, the message and the UPDATE_BOOKS bit. A
    // chance of 0 gives neither, while -1 and 30 give both.
    struct row {
        int chance;
        bool told;
    } rows[] = {{0, false}, {-1, true}, {30, true}};
    for (const row& r : rows) {
        fixture::load_map({"XXXX", "X@.X", "XXXX"});
        // The list, log and pending bits are emptied for each row, so that nothing from the
        // previous drop satisfies the checks.
        clear_item_list();
        init_message_log();
        player.pending_update = 0;
        // An artifact, so that the chance of 30 never breaks it.
        item blade = make(sword);
        blade.name1 = 1;
        scatter_item_near(blade, r.chance, 1, 1);
        EXPECT_EQ(pile_size(1, 1), 1);
        EXPECT_EQ(item_world::messages().find("何かが足下に転がってきた。") != std::string::npos,
                  r.told)
            << r.chance;
        EXPECT_EQ((player.pending_update & UPDATE_BOOKS) != 0, r.told) << r.chance;
    }
}

TEST_F(FloorPileTest, AnArtifactWithNoRoomWalksToAFreeGridOrIsCreatableAgain)
{
    // The centre is walled in; the only free floor lies far away.
    fixture::load_map({"XXXXX", "XXXXX", "XXXXX"});
    fixture::put_terrain(40, 150, fixture::FLOOR);
    item blade = make(sword);
    blade.name1 = 1;
    scatter_item_near(blade, 0, 1, 1);
    // No grid near the target can take the blade, so it must turn up on the one distant floor grid
    // and stay marked as created.
    ASSERT_NE(grid_item[40][150], 0);
    EXPECT_EQ(item_list[grid_item[40][150]].name1, 1);
    EXPECT_EQ(artifacts[1].created, 1);

    // Nowhere at all: the walk ends and the artifact can be made again.
    init_message_log();
    // Both steps are needed: the wall removes the last free floor, and clearing the grid brings
    // item_count back to 0 before the second drop.
    fixture::put_terrain(40, 150, fixture::PERMANENT_WALL);
    remove_items_at(40, 150);
    scatter_item_near(blade, 0, 1, 1);
    EXPECT_EQ(item_count, 0);
    EXPECT_EQ(artifacts[1].created, 0);
    // The plain kind name appears rather than the artifact's, because the blade was never
    // identified.
    EXPECT_EQ(item_world::messages(), "長剣は消えた。");

    // A non-artifact with no room is simply gone.
    init_message_log();
    scatter_item_near(make(potion), 0, 1, 1);
    EXPECT_EQ(item_world::messages(), "体力回復の薬は消えた。");
}

TEST_F(FloorPileTest, TerrainGoesOnTheBestFreeFloorNearTheSpot)
{
    // The two L grids are glowing floor at (2, 2) and (2, 3). A potion on the first rules it out,
    // so the staircase asked for at (1, 1) goes to (2, 3), not to the plain floor at the spot
    // itself.
    fixture::load_map({"XXXXXX", "X....X", "X.LL.X", "X....X", "XXXXXX"});
    // Glowing floor scores its own index (202) over plain floor (1).
    ASSERT_NE(add_to_floor_pile(2, 2, make(potion)), 0);
    place_terrain_near(TERRAIN_UP_STAIRCASE, 1, 1);
    EXPECT_EQ(grid_terrain[2][3], TERRAIN_UP_STAIRCASE);
    EXPECT_EQ(grid_terrain[2][2], fixture::GLOWING_FLOOR);

    // With nothing but permanent wall there is no grid to choose, and the map stays as it was.
    fixture::load_map({"XXX", "XXX", "XXX"});
    place_terrain_near(TERRAIN_UP_STAIRCASE, 1, 1);
    EXPECT_EQ(grid_terrain[1][1], fixture::PERMANENT_WALL);
}

}  // namespace
