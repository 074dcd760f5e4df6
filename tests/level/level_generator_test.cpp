/*
 * Checks the level generator against the loaded game data, from single room placements up to whole
 * levels. Some tests generate a complete level from a seed and inspect the global grids, lists and
 * room map it leaves behind. Others prepare a bare granite level and call one building step at a
 * time, so that a refusal can be tied to depth, space or an earlier room. Because the generator
 * works on globals, tests that empty an allocation table save its count and put it back straight
 * after generating.
 */
#include "level/level_generator.h"

#include <gtest/gtest.h>

#include "data/allocation_tables.h"
#include "data/monster_defs.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"

#include <cstring>
#include <string>
#include <vector>

#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/generation_fixture.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "level/tunnels_lakes_veins.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"

namespace {

// A copy of what a generated level leaves in the globals, so that one level can be compared with
// the next after the globals are overwritten. Monsters and items are not part of it.
struct level_picture {
    std::vector<std::int16_t> terrain;
    std::vector<std::uint8_t> info;
    std::vector<std::uint8_t> rooms;
    int player_y;
    int player_x;
    int feeling;

    static level_picture take()
    {
        level_picture p;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            p.terrain.insert(p.terrain.end(), grid_terrain[y], grid_terrain[y] + LEVEL_WIDTH);
            p.info.insert(p.info.end(), grid_info[y], grid_info[y] + LEVEL_WIDTH);
        }
        // The end pointer is computed from a size in bytes, which matches the element count only
        // while each room map entry is one byte wide.
        const auto* map = &room_map[0][0];
        p.rooms.assign(map, map + sizeof room_map);
        for (const level_room& room : level_rooms) {
            p.rooms.push_back(room.kind);
            p.rooms.push_back(room.flags);
        }
        p.player_y = player.grid_y;
        p.player_x = player.grid_x;
        p.feeling = level_feeling;
        return p;
    }
    // The defaulted comparison covers every member, with vectors compared by content, so a field
    // added here joins the check by itself.
    bool operator==(const level_picture&) const = default;
};

// Each test begins with the generation data loaded and the options at their defaults, so a test
// sets just the options it depends on.
class LevelGenerator : public testing::Test {
protected:
    void SetUp() override
    {
        load_generation_data();
        std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
    }

    // A granite level with the work record fresh, as the builder has it
    // before its rooms.
    static void start_empty_level(int location, int depth)
    {
        reset_player();
        player.dungeon = static_cast<std::uint16_t>(location);
        player.depth = static_cast<std::int16_t>(depth);
        // Reseeding on every call means that repeated calls in a loop meet the same draws and
        // differ only in what the test varies.
        seed_random(1234);
        random_state.quick_mode = 0;
        reset_generation_work();
        clear_level_rooms();
        level_terrain_kinds = 0;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                // The info byte is cleared before the terrain change, so whatever that call
                // records there is kept while bits from an earlier level are gone.
                grid_info[y][x] = 0;
                change_grid_terrain(y, x, TERRAIN_GRANITE);
            }
        }
    }

    static int count_terrain(int terrain)
    {
        int count = 0;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) count += grid_terrain[y][x] == terrain;
        }
        return count;
    }
};

// The first picture must be taken before the second generation, which overwrites the globals. The
// repeat has to match in everything the picture holds, while the neighbouring seed need only
// differ in terrain.
TEST_F(LevelGenerator, SameSeedGivesTheSameLevel)
{
    for (int depth : {1, 12, 47, 99}) {
        generate_seeded_level(4242, 0, depth);
        const level_picture first = level_picture::take();
        generate_seeded_level(4242, 0, depth);
        EXPECT_TRUE(level_picture::take() == first) << "depth " << depth;
        generate_seeded_level(4243, 0, depth);
        EXPECT_NE(level_picture::take().terrain, first.terrain) << "depth " << depth;
    }
}

TEST_F(LevelGenerator, DungeonLevelsHoldObjectsAndGoldOnDroppableGround)
{
    // By the averages given below, three levels yield about 36 objects and 9 piles of gold, so the
    // limits of 10 and 2 leave wide room for chance.
    int objects = 0, gold = 0;
    for (std::uint32_t seed : {11u, 12u, 13u}) {
        generate_seeded_level(seed, 0, 10);
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                // Index 0 ends a pile. Each item also stores its own position, which must agree
                // with the grid whose pile holds it.
                for (int i = grid_item[y][x]; i != 0; i = item_list[i].next_in_pile) {
                    EXPECT_TRUE(terrain_has(grid_terrain[y][x], TF_DROP)) << y << "," << x;
                    EXPECT_EQ(item_list[i].y, y);
                    EXPECT_EQ(item_list[i].x, x);
                    (item_list[i].tval == 100 ? gold : objects)++;
                }
            }
        }
    }
    // Nine in rooms, three anywhere and three of gold a level, give or take.
    EXPECT_GT(objects, 10);
    EXPECT_GT(gold, 2);
}

// Each case gives the highest room type number that may be built at a depth: at depth 3 types 1 to
// 4 succeed and 5 upwards are refused. Depths 5 and 9 share a limit of 7, and depth 10 raises it
// to 8.
TEST_F(LevelGenerator, RoomTypesWaitForTheirDepth)
{
    struct depth_case {
        int depth;
        int deepest_allowed;  // types above it are refused
    };
    for (const depth_case& c :
         {depth_case{1, 2}, depth_case{2, 2}, depth_case{3, 4}, depth_case{4, 4}, depth_case{5, 7},
          depth_case{9, 7}, depth_case{10, 8}}) {
        for (int type = 1; type < ROOM_TYPE_COUNT; type++) {
            // A fresh level for every type, as blocks taken by the previous room would cause a
            // refusal that has nothing to do with depth.
            start_empty_level(0, c.depth);
            // The position is near the middle of the block grid, where large room types fit too;
            // at the edge they would be refused for space.
            EXPECT_EQ(try_room_in_blocks(3, 9, type), type <= c.deepest_allowed)
                << "type " << type << " at depth " << c.depth;
        }
    }
}

// Runs as one sequence on a single level: later refusals depend on the rooms built before them.
TEST_F(LevelGenerator, RoomBlocksAreReservedMappedAndBounded)
{
    start_empty_level(0, 40);
    ASSERT_TRUE(try_room_in_blocks(2, 4, ROOM_TYPE_PLAIN));
    EXPECT_EQ(generation_work.room_count, 1);
    // The halves are cut off by whole division: 55 / 2 gives 27 and 99 / 2 gives 49.
    EXPECT_EQ(generation_work.room_centres[0].y, 27);  // (2 x 2 + 1) x 11 / 2
    EXPECT_EQ(generation_work.room_centres[0].x, 49);  // (3 + 5 + 1) x 11 / 2
    for (int bx = 3; bx <= 5; bx++) {
        EXPECT_EQ(generation_work.block_used[2][bx], 1);
        // The map holds the room's number, counted from 1, so 0 is left to mean a block without a
        // room.
        EXPECT_EQ(room_map[2][bx], 1);
    }
    EXPECT_EQ(room_map[2][6], 0);

    // Taken blocks, and areas that leave the grid of blocks.
    EXPECT_FALSE(try_room_in_blocks(2, 6, ROOM_TYPE_PLAIN));
    // A plain room takes one block on either side of its own, so column 0 would need column -1,
    // and column 17 would need column 18 on a level 18 blocks wide.
    EXPECT_FALSE(try_room_in_blocks(0, 0, ROOM_TYPE_PLAIN));
    EXPECT_FALSE(try_room_in_blocks(0, 17, ROOM_TYPE_PLAIN));
    EXPECT_FALSE(try_room_in_blocks(5, 9, ROOM_TYPE_LESSER_VAULT));
    EXPECT_FALSE(try_room_in_blocks(0, 9, ROOM_TYPE_GREATER_VAULT));
    // The count itself is one past the last type and must be refused like an area that does not
    // fit.
    EXPECT_FALSE(try_room_in_blocks(0, 9, ROOM_TYPE_COUNT));

    // One nest or pit a level.
    ASSERT_TRUE(try_room_in_blocks(4, 10, ROOM_TYPE_NEST));
    EXPECT_EQ(generation_work.pit_built, 1);
    // Nests and pits share the one mark, so a nest rules out a pit as well as a second nest. No
    // room built so far touches row 0, so space is not the cause.
    EXPECT_FALSE(try_room_in_blocks(0, 10, ROOM_TYPE_PIT));
    EXPECT_FALSE(try_room_in_blocks(0, 14, ROOM_TYPE_NEST));

    // No room once the room records are spent, so every map entry names one.
    generation_work.room_count = LEVEL_ROOM_COUNT - 2;
    // With the count at `LEVEL_ROOM_COUNT - 2`, this room gets the number `LEVEL_ROOM_COUNT - 1`,
    // the last one that indexes a record. The next would be one past the end and is refused
    // although its blocks are clear.
    EXPECT_TRUE(try_room_in_blocks(0, 13, ROOM_TYPE_PLAIN));
    EXPECT_FALSE(try_room_in_blocks(5, 13, ROOM_TYPE_PLAIN));
    EXPECT_EQ(room_map[0][13], LEVEL_ROOM_COUNT - 1);
}

TEST_F(LevelGenerator, RoomlessMarkerAtMostOnceAndNeverAtTheBottom)
{
    start_empty_level(0, 30);
    EXPECT_TRUE(try_room_in_blocks(1, 1, ROOM_TYPE_NONE));
    // The second roomless block still succeeds and is counted as a room; it just places no second
    // marker.
    EXPECT_TRUE(try_room_in_blocks(4, 12, ROOM_TYPE_NONE));
    EXPECT_EQ(count_terrain(TERRAIN_ROOMLESS_MARKER), 1);
    // Block 1 covers grids 11 to 21 on each axis, so its centre is 16.
    EXPECT_EQ(grid_terrain[16][16], TERRAIN_ROOMLESS_MARKER);
    EXPECT_EQ(generation_work.room_count, 2);

    // At the bottom depth the call still reports success, so the missing marker is the only sign
    // of the difference.
    start_empty_level(0, get_dungeon_bottom_depth(0));
    EXPECT_TRUE(try_room_in_blocks(1, 1, ROOM_TYPE_NONE));
    EXPECT_EQ(count_terrain(TERRAIN_ROOMLESS_MARKER), 0);
}

// Lower feelings stand for higher ratings. A step is taken one above the round number, as the
// pairs 101 and 100, 31 and 30, 11 and 10, and 1 and 0 show; zero and negative ratings share the
// last feeling.
TEST_F(LevelGenerator, FeelingFollowsTheRatingSteps)
{
    struct rating_case {
        int rating;
        int feeling;
    };
    for (const rating_case& c : {rating_case{101, 2},
                                 {100, 3},
                                 {81, 3},
                                 {61, 4},
                                 {41, 5},
                                 {31, 6},
                                 {30, 7},
                                 {21, 7},
                                 {11, 8},
                                 {10, 9},
                                 {1, 9},
                                 {0, 10},
                                 {-20, 10}}) {
        EXPECT_EQ(feeling_for_rating(c.rating), c.feeling) << c.rating;
    }
}

TEST_F(LevelGenerator, FeelingIsWithheldSoonAfterTheLastLevel)
{
    // Without monster races nothing at depth 3 rates a level.
    const std::int16_t races = race_allocation_count;
    race_allocation_count = 0;
    generate_seeded_level(77, 0, 3);
    // Restored before any check, so that later generation sees the full race table again.
    race_allocation_count = races;
    EXPECT_EQ(level_feeling, 10);
    EXPECT_TRUE(level_ready);
    EXPECT_EQ(level_start_turn, game_turn);

    // Only 999 turns after the level's recorded start the feeling comes out as 0, where the same
    // depth gave 10 above.
    game_turn = level_start_turn + 999;
    create_level();
    EXPECT_EQ(level_feeling, 0);

    // A town has no feeling however long ago the last level was.
    generate_seeded_level(77, 0, 0);
    EXPECT_EQ(level_feeling, 0);
    EXPECT_TRUE(level_ready);
}

// Counts restarts through the message log, so the log must be able to hold a hundred of these
// messages at once.
TEST_F(LevelGenerator, AutoScumRebuildsDullLevelsAHundredTimesAtMost)
{
    recording_terminal screen;
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_cheat_room] = 1;
    // clang-format off
    auto restarts = [] {
        int count = 0;
        // Age 0 is the first entry asked for, and the whole log is scanned, since other messages
        // may lie between the restarts.
        for (int age = 0; age < count_logged_messages(); age++) {
            count += std::string(get_logged_message_text(age)) == "Generation restarted (boring level)";
        }
        return count;
    };
    // clang-format on
    // At depth 3 without monster races and object kinds every level is
    // dull: a hundred retries, then it is kept.
    const std::int16_t races = race_allocation_count;
    const std::int16_t kinds = kind_allocation_count;
    race_allocation_count = 0;
    kind_allocation_count = 0;
    player_options.options[OPT_auto_scum] = 1;
    generate_seeded_level(5, 0, 3);
    race_allocation_count = races;
    kind_allocation_count = kinds;
    EXPECT_TRUE(level_ready);
    // A hundred restarts means 101 levels were built, the last being kept however dull it is.
    EXPECT_EQ(restarts(), 100);

    player_options.options[OPT_auto_scum] = 0;
    // Empties the log, or the hundred messages of the first run would be counted again.
    init_message_log();
    generate_seeded_level(5, 0, 3);
    EXPECT_EQ(restarts(), 0);
}

TEST_F(LevelGenerator, LakeTerrainMustMatchTheKindsAlreadyThere)
{
    const int count = limits_record->terrain_count;
    int plain_lake = 0;
    int water_lake = 0;
    int lava_lake = 0;
    // Finds the first lake or river terrain of each sort in the loaded data, so the test does not
    // depend on particular terrain numbers.
    for (int t = 1; t < count; t++) {
        const bool lake = terrain_has(t, TF_LAKE) || terrain_has(t, TF_RIVER);
        if (!lake) continue;
        const bool water = terrain_has(t, TF_WATER);
        const bool lava = terrain_has(t, TF_LAVA);
        // Candidates have exactly one of water and lava; a terrain with both could match either
        // kind and would prove nothing.
        if (water && !lava && water_lake == 0) water_lake = t;
        if (lava && !water && lava_lake == 0) lava_lake = t;
        if (!water && !lava && !terrain_has(t, TF_ICE) && !terrain_has(t, TF_ACID) &&
            !terrain_has(t, TF_OIL) && plain_lake == 0) {
            plain_lake = t;
        }
    }
    ASSERT_NE(water_lake, 0);
    ASSERT_NE(lava_lake, 0);

    // With no kinds recorded every lake terrain is acceptable, and granite fails because it is no
    // lake at all.
    level_terrain_kinds = 0;
    EXPECT_TRUE(is_usable_lake_terrain(water_lake));
    EXPECT_TRUE(is_usable_lake_terrain(lava_lake));
    EXPECT_FALSE(is_usable_lake_terrain(TERRAIN_GRANITE));
    level_terrain_kinds = LEVEL_KIND_WATER;
    EXPECT_TRUE(is_usable_lake_terrain(water_lake));
    EXPECT_FALSE(is_usable_lake_terrain(lava_lake));
    // The data need not hold a lake free of all special kinds, so this check is optional, unlike
    // the water and lava ones.
    if (plain_lake != 0) {
        EXPECT_TRUE(is_usable_lake_terrain(plain_lake));
    }
    // The dark bit of room decoration is no special kind.
    level_terrain_kinds = LEVEL_KIND_DARK;
    // The kinds value is nonzero here but lacks the water bit, and that is enough to refuse the
    // lake that was accepted at zero.
    EXPECT_FALSE(is_usable_lake_terrain(water_lake));
}

TEST_F(LevelGenerator, ZoneMapBelowTheSurfaceIsTheOnlyRoom)
{
    // Location 3 keeps a fixed map in each zone; depth 47 lies below its top.
    const int location = 3;
    const int depth = get_dungeon_top_depth(location) + 1;
    ASSERT_NE(find_zone_for_depth(location, depth).zone_map, 0);
    generate_seeded_level(31, location, depth);
    EXPECT_TRUE(level_ready);
    // Room records are numbered from 1, so the map being the first room puts it in record 1.
    EXPECT_EQ(level_rooms[1].kind, ROOM_KIND_ZONE_MAP);
    EXPECT_EQ(count_terrain(TERRAIN_RUBBLE) + count_terrain(TERRAIN_RUBBLE_2), 0);
    // More than half of the level's 66 x 198 grids, that is over 6534, must be chasm.
    EXPECT_GT(count_terrain(TERRAIN_DEEP_CHASM), LEVEL_HEIGHT * LEVEL_WIDTH / 2);
    for (int by = 0; by < GEN_BLOCK_ROWS; by++) {
        for (int bx = 0; bx < GEN_BLOCK_COLUMNS; bx++) {
            // The map's area is one block high and three wide, and every other block must stay
            // without a room number.
            const bool map_block = by == 3 && bx >= 8 && bx <= 10;
            EXPECT_EQ(room_map[by][bx], map_block ? 1 : 0) << by << ", " << bx;
        }
    }
}

TEST_F(LevelGenerator, ZoneMapLargerThanItsBlockAreaIsNeverStamped)
{
    const int location = 3;
    const int depth = get_dungeon_top_depth(location) + 1;
    const int map_index = find_zone_for_depth(location, depth).zone_map;
    ASSERT_NE(map_index, 0);
    // A reference into the loaded vault table, so the changed type below is what the builder
    // reads.
    vault_def& map = vault_defs[map_index];
    ASSERT_GT(map.columns, GEN_BLOCK_SIZE);
    // A one-block room type: the map is wider than its area.
    map.type = 0;
    reset_player();
    player.dungeon = static_cast<std::uint16_t>(location);
    player.depth = static_cast<std::int16_t>(depth);
    seed_random(31);
    // The builder is called directly, after the player and seed are prepared by hand, so that its
    // own failure result can be seen.
    EXPECT_FALSE(build_dungeon_level());
    EXPECT_EQ(level_rooms[1].kind, 0);
    for (int by = 0; by < GEN_BLOCK_ROWS; by++) {
        for (int bx = 0; bx < GEN_BLOCK_COLUMNS; bx++)
            EXPECT_EQ(room_map[by][bx], 0) << by << ", " << bx;
    }
}

}  // namespace

// Searches the loaded data for a suitable zone, generates its first depth, and then checks the
// monster list against the race's own count of living members.
TEST_F(LevelGenerator, PlacesTheZoneGuardianAsleepAndTheLevelsSleepers)
{
    // The first dungeon zone of a shipped location that names a guardian.
    int location = -1, depth = 0, guardian = 0;
    for (int l = 0; l < limits_record->dungeon_count && location < 0; l++) {
        const int top = get_dungeon_top_depth(l);
        for (const level_zone& zone : dungeon_defs[l].zones) {
            // Quest depths and zones that begin at the location's top are passed over, as are
            // zones without a base terrain.
            if (zone.guardian > 0 && zone.base_terrain != 0 && zone.first_depth > top &&
                !is_quest_depth(zone.first_depth)) {
                location = l;
                depth = zone.first_depth;
                guardian = zone.guardian;
                // Leaves only the inner loop; the outer one stops because `location` is no longer
                // negative.
                break;
            }
        }
    }
    if (location < 0) GTEST_SKIP() << "no shipped zone names a guardian";
    generate_seeded_level(61, location, depth);
    int guardians = 0, asleep = 0;
    // Slot 0 is skipped, and `monster_list_top` is one past the last slot in use.
    for (int i = 1; i < monster_list_top; i++) {
        const monster& m = monster_list[i];
        if (m.race == guardian) guardians++;
        asleep += m.sleep > 0;
    }
    EXPECT_GE(guardians, 1);
    // The race's living count has to equal what the list holds, so a placement that forgot to
    // update it would show here.
    EXPECT_EQ(monster_defs[guardian].alive, guardians);
    EXPECT_GE(monster_count, 15);
    EXPECT_GT(asleep, 0);
}
