// Many seeded levels over every depth, each checked against the invariants
// every generated level must keep.  A failure names its seed and depth and
// prints the level, so it can be seen and replayed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "level/tunnels_lakes_veins.h"
#include "level/dynamic_grids.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "screens/option_table.h"

namespace {

constexpr int SOAK_LOCATION = 0;
constexpr int DEPTH_BANDS = 10;
constexpr int DEPTHS_PER_BAND = 10;
constexpr int SEEDS_PER_DEPTH = 20;  // 10 bands x 10 depths x 20 seeds = 2000 levels

// Decides what the flood in staircase_reachable may enter. Doors and both rubble terrains count
// even without TF_MOVE, so a staircase behind a closed door or a rockfall still passes as
// reachable.
bool is_walkable(int terrain)
{
    return terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_DOOR) ||
           terrain == TERRAIN_RUBBLE || terrain == TERRAIN_RUBBLE_2;
}

// Breadth-first flood from the player's grid over all eight neighbours, ending at the first
// staircase taken from the queue. The start indexes seen without a bounds check, so the player
// must stand on the level; broken_invariants returns early when that does not hold.
bool staircase_reachable()
{
    std::vector<std::uint8_t> seen(LEVEL_HEIGHT * LEVEL_WIDTH, 0);
    // A grid is queued as one number, y * LEVEL_WIDTH + x, which the division and remainder in the
    // loop split again.
    std::vector<int> queue{player.grid_y * LEVEL_WIDTH + player.grid_x};
    seen[queue[0]] = 1;
    // The loop goes by index because push_back can move the vector's storage, which would
    // invalidate an iterator or a reference into it.
    for (std::size_t head = 0; head < queue.size(); head++) {
        const int y = queue[head] / LEVEL_WIDTH;
        const int x = queue[head] % LEVEL_WIDTH;
        if (terrain_has(grid_terrain[y][x], TF_STAIRS)) return true;
        for (int d = 0; d < 8; d++) {
            const int ny = y + neighbour_dy[d];
            const int nx = x + neighbour_dx[d];
            // The bounds test has to come first: an x of -1 would otherwise index the last grid of
            // the row above, and a y of -1 would fall before the vector.
            if (!is_level_grid(ny, nx) || seen[ny * LEVEL_WIDTH + nx]) continue;
            if (!is_walkable(grid_terrain[ny][nx])) continue;
            // Marked when queued, not when visited, so a grid with several queued neighbours
            // enters the queue once.
            seen[ny * LEVEL_WIDTH + nx] = 1;
            queue.push_back(ny * LEVEL_WIDTH + nx);
        }
    }
    return false;
}

// Kinds 4 and 6 lie between the listed ones but are not counted. Neither is 0, the kind a cleared
// record has.
constexpr bool is_nest_or_pit_kind(int kind)
{
    return kind == 2 || kind == 3 || kind == 5 || (kind >= 7 && kind <= 13);
}

// Scans the whole level whether or not the player can get there; it decides if the reachability
// check applies outside dungeons.
bool level_has_staircase()
{
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            if (terrain_has(grid_terrain[y][x], TF_STAIRS)) return true;
        }
    }
    return false;
}

// Every broken invariant of the current level, one line each.  Dungeon
// levels must have a staircase within walking reach and at most one roomless
// marker, never at the bottom; elsewhere (towns, the open surface) a
// staircase only has to be reachable when there is one.
std::vector<std::string> broken_invariants(int location, int depth)
{
    // A zone with a base terrain of 0 is treated as not being a dungeon, which relaxes the marker
    // and staircase checks below.
    const bool dungeon = find_zone_for_depth(location, depth).base_terrain != 0;
    std::vector<std::string> broken;
    auto at = [](const char* what, int y, int x) {
        std::ostringstream line;
        line << what << " at (" << y << ", " << x << ")";
        return line.str();
    };
    const int bottom = get_dungeon_bottom_depth(location);
    int markers = 0;
    // Gathered during the scan and compared at the end with the list the game keeps.
    std::set<grid_key> dynamic_grids;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int t = grid_terrain[y][x];
            const bool blocks = (grid_info[y][x] & GRID_BLOCKS_SIGHT) != 0;
            const bool edge = y == 0 || x == 0 || y == LEVEL_HEIGHT - 1 || x == LEVEL_WIDTH - 1;
            if (edge && (t != TERRAIN_BORDER || !blocks)) {
                broken.push_back(at("border grid not permanent and blocking", y, x));
            }
            // The bit must be the opposite of TF_LOS, so equal values are the error: a see-through
            // terrain that blocks, or an opaque one that does not.
            if (blocks == terrain_has(t, TF_LOS)) {
                broken.push_back(at("blocks-sight bit disagrees with LOS", y, x));
            }
            if (t == TERRAIN_ROOMLESS_MARKER) markers++;
            if ((grid_info[y][x] & GRID_IN_ROOM) && room_at_grid(y, x) == 0) {
                broken.push_back(at("room grid in a block of no room", y, x));
            }
            if (terrain_is_dynamic(t)) dynamic_grids.insert(to_grid_key(y, x));
        }
    }
    if (dungeon && (markers > 1 || (markers == 1 && depth == bottom))) {
        broken.push_back("roomless marker " + std::to_string(markers) + " times");
    }
    // Checked on the raw map, because room_at_grid answers 0 for an entry beyond the records and
    // so cannot tell it from a block without a room.
    for (const auto& row : room_map) {
        for (std::uint8_t entry : row) {
            if (entry >= LEVEL_ROOM_COUNT) broken.push_back("room map names no record");
        }
    }
    int monster_rooms = 0;
    for (const level_room& room : level_rooms) {
        if (is_nest_or_pit_kind(room.kind)) monster_rooms++;
    }
    if (monster_rooms > 1) broken.push_back("more than one nest or pit");

    const int py = player.grid_y;
    const int px = player.grid_x;
    // The outermost rows and columns are border, so the player must be strictly inside them. The
    // return is needed because the checks below index the grids with this position and start the
    // flood from it.
    if (py <= 0 || px <= 0 || py >= LEVEL_HEIGHT - 1 || px >= LEVEL_WIDTH - 1) {
        broken.push_back(at("player off the inner level", py, px));
        return broken;
    }
    if ((grid_info[py][px] & GRID_IN_ROOM) &&
        (level_rooms[room_at_grid(py, px)].flags & ROOM_ICKY)) {
        broken.push_back(at("player starts in a room closed to teleport", py, px));
    }
    // A dungeon level without any staircase fails here too, since the flood then finds none.
    if ((dungeon || level_has_staircase()) && !staircase_reachable()) {
        broken.push_back("no staircase reachable from the player");
    }

    // Monsters and grids name each other; the live counts match the list.
    std::vector<int> alive(limits_record->race_count, 0);
    int live = 0, breeders = 0;
    // Index 0 stands for no monster on a grid, so the list starts at 1. A race of 0 marks an
    // unused slot, which is left out of the counts.
    for (int i = 1; i < monster_list_top; i++) {
        const monster& m = monster_list[i];
        if (m.race == 0) continue;
        live++;
        alive[m.race]++;
        breeders += (monster_defs[m.race].flags2 & RF2_MULTIPLY) != 0;
        // The bounds test guards the lookup after it; a monster off the level is reported without
        // reading grid_monster.
        if (!is_level_grid(m.y, m.x) || grid_monster[m.y][m.x] != i)
            broken.push_back(at("monster off its grid", m.y, m.x));
        // Nothing has been hurt on a level just built, so hit points must equal the maximum
        // exactly.
        if (m.max_hp < 1 || m.hp != m.max_hp)
            broken.push_back(at("monster hit points out of bounds", m.y, m.x));
    }
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int index = grid_monster[y][x];
            // The opposite direction of the loop above: it catches an index left on a grid after
            // its monster moved or was removed. The index is compared with monster_list_top before
            // the list is read.
            if (index > 0 && (index >= monster_list_top || monster_list[index].race == 0 ||
                              monster_list[index].y != y || monster_list[index].x != x)) {
                broken.push_back(at("grid names a monster elsewhere", y, x));
            }
        }
    }
    if (live != monster_count) broken.push_back("monster count differs from the list");
    if (breeders != breeder_count) broken.push_back("breeder count differs from the list");
    // Compares the count kept with each race against the count taken from the list; race 0 is the
    // empty slot and is skipped.
    for (int race = 1; race < limits_record->race_count; race++) {
        if (alive[race] != monster_defs[race].alive)
            broken.push_back("alive count of race " + std::to_string(race));
    }

    // The list is level-wide until it fills.
    if (dynamic_grids.size() < GRID_LIST_SIZE - 1) {
        // The set drops duplicates, so comparing its size with dynamic_grid_count also finds a
        // grid listed twice: keys {a, b, b} have a count of 3 but a size of 2.
        std::set<grid_key> listed(dynamic_grid_list, dynamic_grid_list + dynamic_grid_count);
        if (listed != dynamic_grids ||
            static_cast<std::size_t>(dynamic_grid_count) != listed.size()) {
            broken.push_back("dynamic-grid list differs from the dynamic grids");
        }
    }
    return broken;
}

// Turns the list of broken invariants into one failure. FAIL returns from this function only, so
// callers must test HasFatalFailure to stop.
void expect_sound_level(std::uint32_t seed, int location, int depth)
{
    const std::vector<std::string> broken = broken_invariants(location, depth);
    if (broken.empty()) return;
    std::string report;
    // At most 20 lines are shown, since one fault in the border could otherwise add hundreds.
    for (std::size_t i = 0; i < broken.size() && i < 20; i++) report += broken[i] + "\n";
    FAIL() << "seed " << seed << ", location " << location << ", depth " << depth << ":\n"
           << report << level_as_text();
}

// The parameter is a band of ten depths, and the game data is loaded afresh for each band.
class LevelSoak : public testing::TestWithParam<int> {
protected:
    void SetUp() override { load_generation_data(); }
};

TEST_P(LevelSoak, EveryLevelKeepsTheInvariants)
{
    // Band 0 covers depths 1 to 10 and band 9 covers 91 to 100.
    const int first_depth = 1 + GetParam() * DEPTHS_PER_BAND;
    for (int depth = first_depth; depth < first_depth + DEPTHS_PER_BAND; depth++) {
        for (int i = 0; i < SEEDS_PER_DEPTH; i++) {
            // The seed depends on depth and i alone, so a run repeats exactly. Depth 2 with i = 1
            // gives 15838 + 104729 = 120567.
            const std::uint32_t seed = 7919u * static_cast<std::uint32_t>(depth) + 104729u * i;
            // Options are global, so the defaults are restored before each level and only the
            // settings below differ.
            std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
            // Half the levels without the optional terrain features.
            const bool plain = i % 2 == 1;
            for (int opt : {OPT_variant_lake_feats, OPT_variant_big_feats, OPT_variant_new_feats}) {
                player_options.options[opt] = plain ? 0 : 1;
            }
            // Together with plain this runs through all four combinations as i goes 0 to 3:
            // features and align, align alone, features alone, neither. Twenty seeds give each one
            // five levels per depth.
            player_options.options[OPT_dungeon_align] = i % 4 < 2;
            generate_seeded_level(seed, SOAK_LOCATION, depth);
            expect_sound_level(seed, SOAK_LOCATION, depth);
            // Not fatal, so a thinly populated level is reported and the loop goes on.
            EXPECT_GE(monster_count, 15) << "seed " << seed << " depth " << depth;
            if (HasFatalFailure()) return;
        }
    }
}

// Range leaves out its end, giving bands 0 to 9. Each is a test of its own and can be run alone.
INSTANTIATE_TEST_SUITE_P(DepthBands, LevelSoak, testing::Range(0, DEPTH_BANDS));

// Towns, the open surface, zone maps and the other dungeons of the shipped
// locations, every depth once.
TEST(LevelSoakLocations, EveryLocationBuildsEveryDepthSoundly)
{
    load_generation_data();
    for (int location = 0; location < limits_record->dungeon_count; location++) {
        const int top = get_dungeon_top_depth(location);
        const int bottom = get_dungeon_bottom_depth(location);
        for (int depth = top; depth <= bottom; depth++) {
            std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
            // Depth 5 of location 2 gives 155 + 2018 = 2173.
            const std::uint32_t seed = 31u * static_cast<std::uint32_t>(depth) + 1009u * location;
            generate_seeded_level(seed, location, depth);
            // Only the shared invariants are checked here; the minimum of 15 monsters applies to
            // the soak above.
            expect_sound_level(seed, location, depth);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
