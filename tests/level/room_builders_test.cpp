/*
 * Tests the builders that carve rooms into a level, and the rules that choose what goes into them.
 * Each building test starts from solid granite with a known depth and seed, calls one builder at a
 * fixed centre, then reads the result from the global grids, the monster list and the record of
 * the level's first room. Since the builders draw at random, the tests run over many seeds and
 * check what must hold for each one. The decoration tests replace the game's table of room parts
 * with a small one of their own.
 */
#include "level/room_builders.h"

#include <gtest/gtest.h>

#include "data/monster_defs.h"
#include "monsters/monster_record.h"

#include <cstring>
#include <vector>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_placement.h"
#include "level/tunnels_lakes_veins.h"
#include "screens/option_table.h"
#include "support/random.h"

namespace {

// The middle of rows 22 to 32 and columns 33 to 65, three blocks side by side: (22 + 32) / 2 = 27
// and (33 + 65) / 2 = 49.
constexpr int CENTRE_Y = 27;
constexpr int CENTRE_X = 49;

class RoomBuilders : public testing::Test {
protected:
    void SetUp() override
    {
        load_generation_data();
        // Tests switch options on and off, so the defaults are copied back before each one.
        std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
    }

    // Clears what an earlier build left in the globals, then fills the level with granite. Tests
    // call it anew for each seed: leftover room flags would widen the measured box, and with the
    // room list not cleared the new room would not be number 1, where the tests look for it.
    static void start_granite(int depth, std::uint32_t seed)
    {
        reset_player();
        player.depth = static_cast<std::int16_t>(depth);
        seed_random(seed);
        random_state.quick_mode = 0;
        clear_monster_list();
        reset_generation_work();
        clear_level_rooms();
        level_terrain_kinds = 0;
        level_rating = 0;
        special_level_flag = false;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                grid_info[y][x] = 0;
                change_grid_terrain(y, x, TERRAIN_GRANITE);
            }
        }
    }

    // The bounding box of the room grids.
    struct box {
        // The limits start inside out, so the first room grid found sets all four. With no room
        // grid at all the box stays inverted, with y2 and x2 at -1.
        int y1 = LEVEL_HEIGHT, x1 = LEVEL_WIDTH, y2 = -1, x2 = -1;
    };
    static box room_box()
    {
        box b;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                // Room walls carry this flag as well as the floor, so the box includes them.
                if (!(grid_info[y][x] & GRID_IN_ROOM)) continue;
                b.y1 = std::min(b.y1, y);
                b.y2 = std::max(b.y2, y);
                b.x1 = std::min(b.x1, x);
                b.x2 = std::max(b.x2, x);
            }
        }
        return b;
    }
};

TEST_F(RoomBuilders, PlainRoomIsWalledFloorLitOnlyWhenShallow)
{
    struct depth_case {
        int depth;
        bool lit;
    };
    // A plain room is lit when 1d25 reaches the depth: always at 1, never at 30.
    player_options.options[OPT_variant_room_info] = 0;
    for (const depth_case& c : {depth_case{1, true}, depth_case{30, false}}) {
        for (std::uint32_t seed = 1; seed <= 20; seed++) {
            start_granite(c.depth, seed);
            build_plain_room(CENTRE_Y, CENTRE_X);
            const box b = room_box();
            ASSERT_LE(b.y1, CENTRE_Y - 2);
            ASSERT_GE(b.y2, CENTRE_Y + 2);
            // The room stays inside its three blocks.
            EXPECT_GE(b.y1, 22);
            EXPECT_LE(b.y2, 32);
            EXPECT_GE(b.x1, 33);
            EXPECT_LE(b.x2, 65);
            for (int y = b.y1; y <= b.y2; y++) {
                for (int x = b.x1; x <= b.x2; x++) {
                    // The edge is taken from the measured box, not from a fixed size, because the
                    // room's size varies with the seed.
                    const bool edge = y == b.y1 || y == b.y2 || x == b.x1 || x == b.x2;
                    const int t = grid_terrain[y][x];
                    ASSERT_TRUE(grid_info[y][x] & GRID_IN_ROOM);
                    if (edge) {
                        ASSERT_EQ(t, TERRAIN_OUTER_WALL) << y << ", " << x;
                    } else {
                        // Inner walls are allowed since a plain room may have some inside it.
                        ASSERT_TRUE(t == TERRAIN_FLOOR || t == TERRAIN_INNER_WALL) << t;
                    }
                    // The light covers the walls too, so the whole box must agree with the
                    // expected state.
                    EXPECT_EQ((grid_info[y][x] & GRID_GLOWING) != 0, c.lit);
                }
            }
            // An unlit room must also record darkness among the kinds of the level, where the
            // choice of room parts can ask for it.
            EXPECT_EQ((level_terrain_kinds & LEVEL_KIND_DARK) != 0, !c.lit);
            EXPECT_EQ(level_rooms[1].kind, ROOM_KIND_PARTS);
        }
    }
}

TEST_F(RoomBuilders, NestAndPitKeepTheirFrameAndOneSecretEntrance)
{
    // Both builders share one layout, so one set of checks serves for both; only the pit has a
    // further rule about its centre.
    for (void (*build)(int, int) : {build_monster_nest, build_monster_pit}) {
        for (std::uint32_t seed = 1; seed <= 10; seed++) {
            start_granite(40, seed);
            build(CENTRE_Y, CENTRE_X);
            int entrances = 0;
            for (int y = CENTRE_Y - 5; y <= CENTRE_Y + 5; y++) {
                for (int x = CENTRE_X - 12; x <= CENTRE_X + 12; x++) {
                    const int dy = std::abs(y - CENTRE_Y);
                    const int dx = std::abs(x - CENTRE_X);
                    const int t = grid_terrain[y][x];
                    // Masking both flags tests two things at once: the grid belongs to the room
                    // and does not glow.
                    EXPECT_EQ(grid_info[y][x] & (GRID_IN_ROOM | GRID_GLOWING), GRID_IN_ROOM);
                    // The outer wall is a frame of 11 by 25 grids. Inside it runs a corridor, then
                    // an inner wall of 7 by 21 at a distance of 3 rows or 10 columns from the
                    // centre.
                    if (dy == 5 || dx == 12) {
                        EXPECT_EQ(t, TERRAIN_OUTER_WALL);
                    } else if (dy == 3 || dx == 10) {
                        // Without this bound the lines of the inner wall would be followed on into
                        // the corridor, where (3,11) from the centre is floor.
                        if (dy <= 3 && dx <= 10) {
                            // Adds 1 for a secret door and 0 for a wall; the sum over the whole
                            // inner wall must be 1.
                            entrances += t == TERRAIN_SECRET_DOOR;
                            EXPECT_TRUE(t == TERRAIN_INNER_WALL || t == TERRAIN_SECRET_DOOR);
                        }
                    }
                }
            }
            EXPECT_EQ(entrances, 1);
            const int kind = level_rooms[1].kind;
            EXPECT_TRUE(kind == 2 || kind == 3 || kind == 5 || (kind >= 7 && kind <= 13)) << kind;
            // Its monsters stand awake in the inner room, alone (no
            // company); with none drawn the level is not rated.
            int inside = 0;
            // Index 0 is no monster, as 0 in the grid means that nobody is there; a race of 0
            // marks an empty slot.
            for (int i = 1; i < monster_list_top; i++) {
                const monster& m = monster_list[i];
                if (m.race == 0) continue;
                // Two rows and nine columns are what the inner wall at 3 and 10 encloses.
                EXPECT_LE(std::abs(m.y - CENTRE_Y), 2);
                EXPECT_LE(std::abs(m.x - CENTRE_X), 9);
                EXPECT_EQ(m.sleep, 0);
                inside++;
            }
            if (inside == 0) {
                EXPECT_EQ(level_rating, 0);
            } else if (build == build_monster_pit) {
                // The strongest race stands alone at the centre.
                const int centre = grid_monster[CENTRE_Y][CENTRE_X];
                // A positive entry is an index into the monster list. It must be checked before it
                // is used as one below.
                ASSERT_GT(centre, 0);
                for (int i = 1; i < monster_list_top; i++) {
                    // Compares levels of races and allows equal ones, so the centre need not be
                    // the single strongest.
                    EXPECT_LE(monster_defs[monster_list[i].race].level,
                              monster_defs[monster_list[centre].race].level);
                }
            }
        }
    }
}

TEST_F(RoomBuilders, NestAndPitKindsFollowTheDrawForTheDepth)
{
    // Shallow draws (t < 20 at depth 10 half the time) give jelly nests and
    // orc pits; deep ones reach the undead and the demons.
    player_options.options[OPT_adult_campaign] = 0;
    std::vector<int> nests, pits;
    for (std::uint32_t seed = 1; seed <= 200; seed++) {
        // The choice needs no level to be built: the depth is an argument, and the seed decides
        // the rest.
        seed_random(seed);
        random_state.quick_mode = 0;
        player.dungeon = 0;
        nests.push_back(choose_nest_kind(5).room_kind);
        pits.push_back(choose_pit_kind(5).room_kind);
    }
    for (int kind : nests) EXPECT_EQ(kind, 3);  // 1 + 1d10 - 1 is always below 30
    for (int kind : pits) EXPECT_EQ(kind, 8);   // and below 20

    // A kind comes up for some draws only, so each flag collects over all the seeds and the three
    // are checked once at the end.
    bool undead = false, demon = false, dragon = false;
    for (std::uint32_t seed = 1; seed <= 200; seed++) {
        seed_random(seed);
        random_state.quick_mode = 0;
        const monster_room_kind nest = choose_nest_kind(90);
        const monster_room_kind pit = choose_pit_kind(90);
        // The rating is the level of the kind less the depth, 85 - 90 = -5 here, so it can be
        // negative.
        undead |= nest.room_kind == 7 && nest.rating == 85 - 90;
        demon |= pit.room_kind == 13 && pit.rating == 0;
        if (pit.room_kind == 12) {
            dragon = true;
            // Dragons are drawn with a breath as well, which narrows the choice further than the
            // symbols do.
            EXPECT_NE(pit.breath_set, 0u);
            EXPECT_STREQ(pit.symbols, "ADd");
        }
    }
    EXPECT_TRUE(undead && demon && dragon);
}

TEST_F(RoomBuilders, InnerRoomIsKindOneInsideItsBlocks)
{
    for (std::uint32_t seed = 1; seed <= 30; seed++) {
        start_granite(20, seed);
        build_inner_room(CENTRE_Y, CENTRE_X);
        EXPECT_EQ(level_rooms[1].kind, ROOM_KIND_INNER);
        EXPECT_EQ(level_rooms[1].flags, 0);
        const box b = room_box();
        // The outer size does not depend on the seed: 11 rows, 22 to 32, and 25 columns, 37 to 61.
        EXPECT_EQ(b.y1, CENTRE_Y - 5);
        EXPECT_EQ(b.y2, CENTRE_Y + 5);
        EXPECT_EQ(b.x1, CENTRE_X - 12);
        EXPECT_EQ(b.x2, CENTRE_X + 12);
    }
}

// A room file of our own: the decoration's chain rules.
class RoomDecoration : public RoomBuilders {
protected:
    // Owns the records that the global table points to after install(). Adding a part later may
    // move them, so install() must then be called again.
    std::vector<room_def> parts;
    room_def* saved_defs = nullptr;
    std::uint16_t saved_count = 0;

    void SetUp() override
    {
        RoomBuilders::SetUp();
        // Saved after the base class has loaded the game data, so that what is put back is the
        // loaded table.
        saved_defs = room_defs;
        saved_count = limits_record->room_count;
    }
    void TearDown() override
    {
        // Must happen before the vector goes away with the test, or the global pointer would be
        // left pointing at freed records.
        room_defs = saved_defs;
        limits_record->room_count = saved_count;
    }
    // Table and count are replaced together; with the old count the code would read past the end
    // of the short table.
    void install()
    {
        room_defs = parts.data();
        limits_record->room_count = static_cast<std::uint16_t>(parts.size());
    }
    // Makes a part from its place in a chain, the chain to go on with, and its chance. Fields not
    // named here start at zero, which leaves the part without texts or terrain to place. The
    // values are narrowed to the record's small types, so chains, chances and flags must stay
    // below 256.
    static room_def part(int chain, int next, int chance, int min_depth = 0, int level_flags = 0,
                         int special = 0)
    {
        room_def p{};
        p.chain = static_cast<std::uint8_t>(chain);
        p.next_chain = static_cast<std::uint8_t>(next);
        p.chance = static_cast<std::uint8_t>(chance);
        p.min_depth = static_cast<std::uint16_t>(min_depth);
        p.level_flags = static_cast<std::uint8_t>(level_flags);
        p.special_flags = static_cast<std::uint8_t>(special);
        return p;
    }
    static std::vector<int> chosen()
    {
        std::vector<int> list;
        for (std::int16_t p : level_rooms[1].parts) {
            // A negative entry ends the list, so it must not be taken for a part number.
            if (p < 0) break;
            list.push_back(p);
        }
        return list;
    }
};

TEST_F(RoomDecoration, ChainStopsAtFourteenParts)
{
    // The part names its own chain as the next one, so the chain would go on for ever if nothing
    // else ended it.
    parts = {part(1, 1, 100, 0, 0, ROOM_SEEN | ROOM_ICKY)};
    install();
    start_granite(10, 3);
    decorate_room_by_description(CENTRE_Y, CENTRE_X);
    // Fourteen entries, each of them part 0. The entry after them must stay -1, because readers of
    // the list stop there.
    EXPECT_EQ(chosen(), std::vector<int>(14, 0));
    EXPECT_EQ(level_rooms[1].parts[14], -1);
    // SEEN belongs to the part's texts, not to the room.
    EXPECT_EQ(level_rooms[1].flags, ROOM_ICKY);
}

TEST_F(RoomDecoration, PartsTooDeepOrNeedingAbsentKindsFallBackToTheDefault)
{
    // clang-format off
    parts = {
        part(1, 2, 99, 50),                    // 0: too deep at depth 10
        part(1, 2, 100),                       // 1: the default from there on
        part(2, 7, 50, 0, LEVEL_KIND_WATER),   // 2: needs water
        part(2, 7, 40),                        // 3: never the default
        part(2, 7, 100, 0, 0, ROOM_BLOODY),    // 4: default of chain 2
    };
    // clang-format on
    install();
    for (std::uint32_t seed = 1; seed <= 20; seed++) {
        start_granite(10, seed);
        decorate_room_by_description(CENTRE_Y, CENTRE_X);
        // Chain 7 has no links: the chain ends there.
        EXPECT_EQ(chosen(), (std::vector<int>{1, 4}));
        // The flag comes from part 4, which shows that a part taken as the default also passes its
        // flags on to the room.
        EXPECT_EQ(level_rooms[1].flags, ROOM_BLOODY);
    }
}

TEST_F(RoomDecoration, PartTerrainIsScatteredOnlyWithRoomInfo)
{
    // Neither the granite nor the floor laid below is of this kind, so each grid of it found later
    // was placed by the decoration.
    constexpr int SCATTERED = 29;
    parts = {part(1, 0, 100)};
    parts[0].place_terrain = SCATTERED;
    install();
    for (int room_info : {1, 0}) {
        player_options.options[OPT_variant_room_info] = static_cast<std::uint8_t>(room_info);
        start_granite(10, 9);
        // The floor is 9 by 9, wider than the distance of 3 allowed below, so a grid placed too
        // far out would have room to show up.
        fill_rect_terrain(CENTRE_Y - 4, CENTRE_X - 4, CENTRE_Y + 4, CENTRE_X + 4, TERRAIN_FLOOR);
        decorate_room_by_description(CENTRE_Y, CENTRE_X);
        int placed = 0;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                if (grid_terrain[y][x] != SCATTERED) continue;
                placed++;
                EXPECT_LE(grid_distance(CENTRE_Y, CENTRE_X, y, x), 3);
            }
        }
        // 7 + 1d6 - 1 wanted, one more than that at most; 15 tries.
        if (room_info) {
            EXPECT_GT(placed, 0);
            // The most that can be wanted is 7 + 6 - 1 = 12, and one more makes 13. Tries may
            // fail, so the lower bound asks for no more than one.
            EXPECT_LE(placed, 13);
        } else {
            EXPECT_EQ(placed, 0);
        }
    }
}

}  // namespace
