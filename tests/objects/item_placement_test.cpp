/*
 * Checks where random items, gold, treasure and terrain offerings end up on a map of five rows by
 * nine columns. The setup publishes a hand-made kind table, then allocates the item list and loads
 * the map; the tests place things and read them back through grid_item and item_list. Draws are
 * random, so expectations give bounds wherever a number or a position can vary.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "data/object_defs.h"
#include "level/room_builders.h"
#include "level/terrain_changes.h"
#include "level/terrain_fixture.h"
#include "level/terrain_placement.h"
#include "objects/floor_piles.h"
#include "objects/object_generation.h"
#include "objects/object_generation_world.h"
#include "objects/terrain_items.h"

namespace {

using namespace fixture;

constexpr int SWORD = 1;
constexpr int FIRST_GOLD = 480;

// Random items and gold placed on a small fixture level: a sword is the one
// kind the table draws, coins the kinds 480..497.
class ItemPlacement : public ::testing::Test {
protected:
    fixture::world terrain;
    object_generation_world world;
    // The global kind table points into this vector, so it must not be resized once SetUp() has
    // run. Its 500 entries match the kind count set there and leave room for the last coin kind,
    // 497.
    std::vector<object_def> kinds = std::vector<object_def>(500);
    int blade = 0;

    void SetUp() override
    {
        world.set_up();
        world.objects.limits.terrain_count = TERRAIN_COUNT;
        world.objects.limits.dungeon_count = 1;
        world.objects.limits.kind_count = 500;
        kinds[SWORD].tval = 23;
        kinds[SWORD].sval = 1;
        kinds[SWORD].cost = 300;
        kinds[SWORD].weight = 100;
        kinds[SWORD].dice_count = 2;
        kinds[SWORD].dice_sides = 5;
        for (int metal = 0; metal <= 17; ++metal) {
            kinds[FIRST_GOLD + metal].tval = 100;
            kinds[FIRST_GOLD + metal].sval = static_cast<std::uint8_t>(metal);
            kinds[FIRST_GOLD + metal].cost = 50;
        }
        object_defs = kinds.data();
        world.allocate_kind(SWORD, 0);
        // Uses the sword's class and subclass, so the artifact can be built on the sword kind.
        blade = world.objects.add_artifact(23, 1, 0, 0, 0, 1, 5000);
        allocate_item_list(64);
        load_map({
            "#########",
            "#.......#",
            "#...@...#",
            "#.......#",
            "#########",
        });
    }

    void TearDown() override { world.tear_down(); }

    static std::vector<item> items_on_level() { return floor_items_on_level(); }

    // Adds up stack sizes rather than records: three equal swords in one record count as 3.
    // Passing FIRST_GOLD as the lowest kind counts coins alone.
    static int count_of(const std::vector<item>& found, int lowest_kind = 0)
    {
        int count = 0;
        for (const item& object : found) count += object.kind >= lowest_kind ? object.number : 0;
        return count;
    }
};

TEST_F(ItemPlacement, RandomItemsAndGoldOnlyOnFreeDroppableGround)
{
    terrain.terrains[PIT].trap_method = 1;
    put_terrain(1, 2, PIT);
    put_terrain(1, 3, PERMANENT_WALL);
    // A wall, the trap, a permanent wall and two positions outside the level: each must refuse
    // both calls, and the last two must not touch the grids.
    for (auto [y, x] : {std::pair{0, 0}, {1, 2}, {1, 3}, {-1, 5}, {1, 300}}) {
        place_random_item(y, x, false, false);
        place_random_gold(y, x);
    }
    EXPECT_TRUE(items_on_level().empty());

    place_random_item(1, 1, false, false);
    ASSERT_NE(grid_item[1][1], 0);
    EXPECT_EQ(item_list[grid_item[1][1]].kind, SWORD);
    place_random_gold(1, 1);  // the grid holds an item now
    place_random_gold(3, 7);
    // The sword and the coins at (3,7) make two; the refused gold at (1,1) would have made three.
    ASSERT_EQ(items_on_level().size(), 2u);
    EXPECT_GE(item_list[grid_item[3][7]].kind, FIRST_GOLD);
}

TEST_F(ItemPlacement, AnArtifactThePileRefusesCanBeMadeAgain)
{
    // Index 0 is not handed out, so a list of two holds a single item, and the gold below uses it
    // up.
    allocate_item_list(2);  // one usable record
    place_random_gold(1, 1);
    ASSERT_NE(grid_item[1][1], 0);
    world.set_depth(10);
    place_random_item(1, 7, true, true);  // four artifact tries: the blade
    EXPECT_EQ(grid_item[1][7], 0);
    // The blade was made but could not be stored. If it stayed marked as created, it could not
    // turn up again.
    EXPECT_EQ(world.objects.artifacts[blade].created, 0);

    allocate_item_list(64);
    // The same call with room in the list now stores the blade and leaves it marked.
    place_random_item(1, 7, true, true);
    ASSERT_NE(grid_item[1][7], 0);
    EXPECT_EQ(item_list[grid_item[1][7]].name1, blade);
    EXPECT_EQ(world.objects.artifacts[blade].created, 1);
}

TEST_F(ItemPlacement, AcquiredItemsAreGoodAndLandNearTheGrid)
{
    // Marks the blade as already made, so the draws have to yield ordinary swords.
    world.objects.artifacts[blade].created = 1;
    acquire_items(2, 4, 3, false);
    std::vector<item> found = items_on_level();
    ASSERT_EQ(count_of(found), 3);  // equal swords stack
    for (const item& object : found) {
        EXPECT_GT(object.to_h, 0);
        EXPECT_GT(object.to_d, 0);
        // Row and column distance together stay within 4 of the requested grid (2,4).
        EXPECT_LE(std::abs(object.y - 2) + std::abs(object.x - 4), 4);
    }
}

TEST_F(ItemPlacement, TreasureTerrainLeavesItsObjectsWhenItGoes)
{
    put_terrain(1, 1, CHEST);
    put_terrain(3, 7, GOLD_VEIN);
    // Replacing the chest by floor is what releases its contents.
    change_grid_terrain(1, 1, FLOOR);
    std::vector<item> found = items_on_level();
    EXPECT_GE(count_of(found), 2);  // 2d2
    EXPECT_LE(count_of(found), 4);
    for (const item& object : found) EXPECT_EQ(object.kind, SWORD);

    change_grid_terrain(3, 7, FLOOR);
    found = items_on_level();
    // Counting from FIRST_GOLD leaves out the swords still lying where the chest was.
    EXPECT_GE(count_of(found, FIRST_GOLD), 1);  // 1d2 coins
    EXPECT_LE(count_of(found, FIRST_GOLD), 2);

    // A floor that becomes another floor leaves nothing.
    const int before = count_of(found);
    change_grid_terrain(2, 2, FLOOR);
    EXPECT_EQ(count_of(items_on_level()), before);
}

TEST_F(ItemPlacement, ScatteredAndRoomThingsFillFreeGrids)
{
    ASSERT_TRUE(scatter_terrain(SCATTER_ANYWHERE, SCATTER_GOLD, 3));
    ASSERT_TRUE(scatter_terrain(SCATTER_ANYWHERE, SCATTER_OBJECT, 2));
    std::vector<item> found = items_on_level();
    int gold = 0;
    // Adds 1 for a coin record and 0 for another item.
    for (const item& object : found) gold += object.kind >= FIRST_GOLD;
    // A pick that lands on a grid holding something places nothing there.
    EXPECT_LE(found.size(), 5u);
    // The upper bound is 3 gold plus 2 objects. Picks can collide, so just one find is certain:
    // the first pick meets an empty level.
    EXPECT_GE(found.size(), 1u);
    EXPECT_LE(gold, 3);

    clear_item_list();
    for (int y = 0; y < LEVEL_HEIGHT; ++y)
        for (int x = 0; x < LEVEL_WIDTH; ++x) grid_item[y][x] = 0;
    place_room_treasure(2, 4, 3);
    found = items_on_level();
    // Three separate records are required, so even equal swords must lie on different grids.
    EXPECT_EQ(found.size(), 3u);
    for (const item& object : found) {
        EXPECT_LE(std::abs(object.y - 2), 2);
        EXPECT_LE(std::abs(object.x - 4), 3);
    }
}

TEST_F(ItemPlacement, TerrainOffersOneShownItemAtItsGrid)
{
    constexpr int POTION = 2, OTHER_POTION = 3;
    for (int kind : {POTION, OTHER_POTION}) {
        kinds[kind].tval = 75;
        kinds[kind].sval = static_cast<std::uint8_t>(kind);
        kinds[kind].cost = 20;
        kinds[kind].weight = 4;
    }
    // Of the two potions only this one enters the draw table. The tree can therefore yield POTION
    // only by naming it directly, and a draw among potions can yield only OTHER_POTION.
    world.allocate_kind(OTHER_POTION, 0);
    terrain.terrains[TREE].item_kind = POTION;
    put_terrain(1, 1, TREE);

    item offered{};
    ASSERT_TRUE(make_terrain_item(offered, 1, 1));
    EXPECT_EQ(offered.kind, POTION);
    EXPECT_TRUE(offered.ident & IDENT_SHOWN);
    // The item lying there is offered again rather than a second one.
    item again{};
    ASSERT_TRUE(make_terrain_item(again, 1, 1));
    EXPECT_EQ(items_on_level().size(), 1u);
    EXPECT_EQ(again.kind, POTION);

    // A flavored terrain draws any kind of its kind's class.
    terrain.terrains[WATER].item_kind = POTION;
    terrain.terrains[WATER].flags3 |= terrain_flag_bit(TF_FLAVOR);
    put_terrain(3, 7, WATER);
    ASSERT_TRUE(make_terrain_item(offered, 3, 7));
    EXPECT_EQ(offered.kind, OTHER_POTION);

    EXPECT_FALSE(make_terrain_item(offered, 2, 2));  // floor offers nothing
    EXPECT_FALSE(make_terrain_item(offered, -1, 2));
    // The first column past the right edge; together with row -1 it covers both ends of the range
    // check.
    EXPECT_FALSE(make_terrain_item(offered, 1, LEVEL_WIDTH));
}

}  // namespace
