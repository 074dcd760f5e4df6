/*
 * Works in two phases. build_town_level first resets the rooms and paints border and ground, then
 * lay_out_town draws shops, staircases and the player's grid from the seeded stream and gives the
 * normal stream back. Lighting, guardian and residents follow, because they need the finished
 * terrain and the player's position. Both phases find free grids with pick_open_town_grid, whose
 * draws come from whichever stream is running at the time.
 */
#include "level/town_builder.h"

#include <cstring>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_lighting.h"
#include "level/level_rooms.h"
#include "level/terrain_blending.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "level/tunnels_lakes_veins.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_allocation.h"
#include "support/random.h"

namespace {

constexpr int TERRAIN_SHOP_WALL = 60;
// The surface's marker terrain is the town's way down.
constexpr int TERRAIN_TOP_DOWN_STAIRCASE = TERRAIN_ROOMLESS_MARKER;

constexpr int SHOP_ROWS = 2;
constexpr int SHOPS_PER_ROW = 4;

// Random picks before the search falls back to a scan of the whole area;
// without a bound a town crowded by its data would never finish.
constexpr int GRID_PICK_ATTEMPTS = 10000;

// A day lasts 100000 game turns and its first half is light: turn 149999 leaves 49999 and is day,
// turn 150000 leaves 50000 and is night.
bool is_day()
{
    return game_turn % 100000 < 50000;
}

// A random open grid of rows 3..18, columns 3..62; false when there is none.
bool pick_open_town_grid(int* y, int* x)
{
    for (int i = 0; i < GRID_PICK_ATTEMPTS; i++) {
        const int ty = 3 + static_cast<int>(random_below(16));
        const int tx = 3 + static_cast<int>(random_below(60));
        if (is_open_placement_grid(ty, tx)) {
            *y = ty;
            *x = tx;
            return true;
        }
    }
    // The scan covers the same rectangle as the random picks, so false means that no grid in it
    // qualifies; the outputs are then left unwritten.
    for (int ty = 3; ty < 19; ty++) {
        for (int tx = 3; tx < 63; tx++) {
            if (is_open_placement_grid(ty, tx)) {
                *y = ty;
                *x = tx;
                return true;
            }
        }
    }
    return false;
}

// The range test must come before the table lookup. A terrain with symbol '9' is no building, so
// its shop is a bare entrance.
bool is_building_symbol(int terrain)
{
    if (terrain < 0 || limits_record == nullptr || terrain >= limits_record->terrain_count) {
        return false;
    }
    const int symbol = terrain_defs[terrain].default_symbol;
    return (symbol >= '0' && symbol <= '8') || symbol == '+';
}

}  // namespace

int town_resident_count(bool at_top_depth, bool day)
{
    return at_top_depth && day ? 4 : 8;
}

void place_town_shop(int terrain, int a, int b)
{
    // Centres fall on rows 6 and 15 and columns 12, 26, 40 and 54. With the largest draws the
    // upper row spans rows 3..8 and the lower 13..18, so rows 9..12 stay open as a street.
    // Sideways a building reaches at most 5 columns, which leaves at least 3 columns between
    // neighbours.
    const int yc = 6 + 9 * a;
    const int xc = 12 + 14 * b;
    // Buildings may reach further toward the town's edge than toward the
    // street between the rows.
    const int top = yc - 1 - static_cast<int>(random_below(a == 0 ? 3 : 2));
    const int bottom = yc + 1 + static_cast<int>(random_below(a == 1 ? 3 : 2));
    const int left = xc - 1 - static_cast<int>(random_below(5));
    const int right = xc + 1 + static_cast<int>(random_below(5));

    if (is_building_symbol(terrain)) {
        for (int y = top; y <= bottom; y++) {
            for (int x = left; x <= right; x++) change_grid_terrain(y, x, TERRAIN_SHOP_WALL);
        }
    }

    // 0 bottom row, 1 top row, 2 right column, 3 left column; a side facing
    // the town's edge is drawn once more, and that draw stands.
    int side = static_cast<int>(random_below(4));
    const bool faces_edge = (side == 0 && a == 1) || (side == 1 && a == 0) ||
                            (side == 2 && b == SHOPS_PER_ROW - 1) || (side == 3 && b == 0);
    if (faces_edge) side = static_cast<int>(random_below(4));

    int y;
    int x;
    if (side <= 1) {
        y = side == 0 ? bottom : top;
        x = left + static_cast<int>(random_below(static_cast<std::uint32_t>(right - left + 1)));
    } else {
        x = side == 2 ? right : left;
        y = top + static_cast<int>(random_below(static_cast<std::uint32_t>(bottom - top + 1)));
    }
    // Comes after the walls, since the entrance replaces one grid of the building's edge and would
    // otherwise be built over.
    change_grid_terrain(y, x, terrain);
}

void lay_out_town()
{
    // Must be paired with stop_quick_random at the end; a return in between would leave later
    // draws on the town's stream.
    const quick_random_saved saved = start_quick_random(town_seed);
    const int location = player.dungeon;
    const int depth = player.depth;
    const dungeon_def& def = dungeon_defs[location];
    const level_zone& zone = find_zone_for_depth(location, depth);
    const int top_depth = get_dungeon_top_depth(location);

    for (int y = 1; y < TOWN_HEIGHT - 1; y++) {
        for (int x = 1; x < TOWN_WIDTH - 1; x++) blend_terrain_at(y, x, zone.zone_terrain1);
    }

    // Each position takes a slot drawn from those still left.
    int slots[dungeon_shop_slots];
    for (int i = 0; i < dungeon_shop_slots; i++) slots[i] = i;
    int left = dungeon_shop_slots;
    for (int a = 0; a < SHOP_ROWS; a++) {
        for (int b = 0; b < SHOPS_PER_ROW; b++) {
            // Drawing without repeats: the last remaining slot moves into the drawn one's place.
            // With five left and i = 1, slots[1] takes slots[4] and four remain. A slot holding
            // terrain 0 is used up too and leaves its position empty.
            const int i =
                left > 1 ? static_cast<int>(random_below(static_cast<std::uint32_t>(left))) : 0;
            const int terrain = def.shop_terrains[slots[i]];
            if (terrain != 0) place_town_shop(terrain, a, b);
            slots[i] = slots[left - 1];
            left--;
        }
    }

    int y;
    int x;
    if (pick_open_town_grid(&y, &x)) {
        if (get_dungeon_bottom_depth(location) > depth) {
            change_grid_terrain(
                y, x, depth == top_depth ? TERRAIN_TOP_DOWN_STAIRCASE : TERRAIN_DOWN_STAIRCASE);
        }
        set_player_position(y, x);
    }
    if (top_depth < depth && pick_open_town_grid(&y, &x)) {
        change_grid_terrain(y, x, TERRAIN_UP_STAIRCASE);
    }

    stop_quick_random(saved);
}

void build_town_level()
{
    const bool day = is_day();
    std::memset(room_map, 0, sizeof(room_map));
    level_rooms[0].flags = 0;

    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) change_grid_terrain(y, x, TERRAIN_BORDER);
    }
    for (int y = 1; y < TOWN_HEIGHT - 1; y++) {
        for (int x = 1; x < TOWN_WIDTH - 1; x++) change_grid_terrain(y, x, TERRAIN_SURFACE_GROUND);
    }

    lay_out_town();
    light_surface_level(day);

    const int location = player.dungeon;
    const bool at_top = player.depth == get_dungeon_top_depth(location);
    if (!(day && at_top)) {
        const int guardian = find_zone_for_depth(location, player.depth).guardian;
        int y;
        int x;
        // The grid search stands last, so it draws from the normal stream only when a guardian
        // will really be tried.
        if (guardian > 0 && guardian < limits_record->race_count &&
            monster_defs[guardian].alive == 0 && pick_open_town_grid(&y, &x)) {
            create_monster_with_company(y, x, guardian, true, true);
        }
    }
    // The filter is for the residents alone and is taken off after the loop, or it would restrict
    // later race picks.
    set_race_filter(race_allowed_in_dungeon);
    const int residents = town_resident_count(at_top, day);
    for (int i = 0; i < residents; i++) create_distant_monster(3, true);
    set_race_filter(nullptr);
}
