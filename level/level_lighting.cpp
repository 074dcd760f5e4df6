/*
 * Changes the light and the map memory of many grids at once, around the panel, over the whole
 * level, or over the surface at a change between day and night. The functions edit the GLOWING and
 * REMEMBERED bits of grid_info directly and then set pending bits on the player, so view and
 * monster visibility are left to be worked out later. The level-wide ones that light or forget the
 * map also mark floor items as noticed or not. Night on the surface may in addition bring out the
 * zone's guardian.
 */
#include "level/level_lighting.h"

#include <algorithm>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "support/random.h"

namespace {

// The grids inside the permanent border.
constexpr int inner_top = 1;
// Rows 1 to 64 and columns 1 to 196. A grid in this range has all eight neighbours on the level,
// so loops confined to it can read them unchecked.
constexpr int inner_bottom = LEVEL_HEIGHT - 2;
constexpr int inner_left = 1;
constexpr int inner_right = LEVEL_WIDTH - 2;

inline bool option(int index)
{
    return player_options.options[index] != 0;
}

inline bool is_inner_grid(int y, int x)
{
    return y >= inner_top && y <= inner_bottom && x >= inner_left && x <= inner_right;
}

// Random picks before the search for the guardian's grid scans the area;
// without a bound a crowded area would never let the night fall.
constexpr int GUARDIAN_GRID_PICKS = 10000;

// Random picks keep the place unpredictable; the scan then settles whether an open grid exists at
// all and takes the first in row order. On false, y and x are left as they were.
bool pick_guardian_grid(int rows, int columns, int* y, int* x)
{
    for (int i = 0; i < GUARDIAN_GRID_PICKS; i++) {
        const int ty = static_cast<int>(random_below(static_cast<std::uint32_t>(rows)));
        const int tx = static_cast<int>(random_below(static_cast<std::uint32_t>(columns)));
        if (is_open_placement_grid(ty, tx)) {
            *y = ty;
            *x = tx;
            return true;
        }
    }
    for (int ty = 0; ty < rows; ty++) {
        for (int tx = 0; tx < columns; tx++) {
            if (is_open_placement_grid(ty, tx)) {
                *y = ty;
                *x = tx;
                return true;
            }
        }
    }
    return false;
}

// The zone's guardian walks by night when none of its race is alive.
void place_night_guardian(int rows, int columns)
{
    if (monster_defs == nullptr || limits_record == nullptr) return;
    const int guardian = find_zone_for_depth(player.dungeon, player.depth).guardian;
    // Zero or less means no guardian, and the upper bound keeps the index inside monster_defs.
    if (guardian <= 0 || guardian >= limits_record->race_count) return;
    // Night can be laid on a level more than once, so a living guardian must stop a second from
    // being made.
    if (monster_defs[guardian].alive != 0) return;
    int y = 0;
    int x = 0;
    // With no open grid the night simply passes without a guardian.
    if (pick_guardian_grid(rows, columns, &y, &x)) create_monster_with_company(y, x, guardian, true, true);
}

// Bits are added with |= so that updates already pending from elsewhere are kept.
void request_relight()
{
    player.pending_update |= UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    player.pending_redraw |= REDRAW_MAP;
    player.pending_window |= WINDOW_OVERVIEW_MAP;
}

void set_floor_items_noticed(bool noticed)
{
    if (!item_list) return;
    // Index 0 means no item in the grid piles, so the records start at 1.
    for (int index = 1; index < item_list_capacity; index++) {
        item& object = item_list[index];
        // Empty records have kind 0, and items with a holder are not on the floor; both are left
        // untouched.
        if (object.kind != 0 && object.holder == 0) object.noticed = noticed ? 1 : 0;
    }
}

}  // namespace

void reveal_nearby_area()
{
    if (!grid_info) return;
    // The margin is drawn separately for each side: 1 to 10 rows, 1 to 20 columns. With panel_row
    // 33 and a draw of 4, top is 28.
    int top = player.panel_row - (1 + static_cast<int>(random_below(10)));
    int bottom = player.panel_row + visible_rows() + static_cast<int>(random_below(10)) + 1;
    int left = player.panel_col - (1 + static_cast<int>(random_below(20)));
    int right = player.panel_col + visible_cols() + static_cast<int>(random_below(20)) + 1;
    top = std::max(top, inner_top);
    // bottom and right are exclusive, hence the + 1: the last row visited is 64, and its
    // neighbours reach the border at 65.
    bottom = std::min(bottom, inner_bottom + 1);
    left = std::max(left, inner_left);
    right = std::min(right, inner_right + 1);

    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            // Walls are not used as centres but are remembered as neighbours of open grids, so the
            // faces of rooms and corridors appear while solid rock stays unknown.
            if (terrain_has(grid_terrain[y][x], TF_WALL)) continue;
            if (terrain_has(grid_terrain[y][x], TF_REMEMBER)) grid_info[y][x] |= GRID_REMEMBERED;
            for (int n = 0; n < 8; n++) {
                int ny = y + neighbour_dy[n];
                int nx = x + neighbour_dx[n];
                if (terrain_has(grid_terrain[ny][nx], TF_REMEMBER))
                    grid_info[ny][nx] |= GRID_REMEMBERED;
            }
        }
    }
    player.pending_redraw |= REDRAW_MAP;
    player.pending_window |= WINDOW_OVERVIEW_MAP;
}

void light_whole_level()
{
    if (!grid_info) return;
    set_floor_items_noticed(true);
    // With this combination of options plain floor is remembered too; otherwise just terrain
    // flagged REMEMBER is.
    const bool remember_all = option(OPT_view_perma_grids) && !option(OPT_view_torch_grids);
    for (int y = inner_top; y <= inner_bottom; y++) {
        for (int x = inner_left; x <= inner_right; x++) {
            if (terrain_has(grid_terrain[y][x], TF_WALL)) continue;
            // Nine entries, since the last offset is the grid itself; it is lit in the same pass
            // as the walls around it.
            for (int n = 0; n < 9; n++) {
                int ny = y + neighbour_dy[n];
                int nx = x + neighbour_dx[n];
                grid_info[ny][nx] |= GRID_GLOWING;
                if (remember_all || terrain_has(grid_terrain[ny][nx], TF_REMEMBER))
                    grid_info[ny][nx] |= GRID_REMEMBERED;
            }
        }
    }
    request_relight();
}

void forget_whole_level()
{
    if (!grid_info) return;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        // Covers the border too, and clears this one bit, so lit grids go on glowing.
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] &= ~GRID_REMEMBERED;
    }
    set_floor_items_noticed(false);
    request_relight();
}

void light_surface_level(bool is_day)
{
    if (!grid_info) return;
    const int rows = current_level_height();
    const int columns = current_level_width();
    // Neighbours stay inside the border and inside the area, so a town
    // lights nothing beyond its own grids.
    auto neighbour_ok = [rows, columns](int y, int x) {
        // The centre loop starts at row and column 0, where a neighbour could be -1, so this test
        // must come before any array access.
        return is_inner_grid(y, x) && y < rows && x < columns;
    };

    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < columns; x++) {
            const int terrain = grid_terrain[y][x];
            std::uint8_t& info = grid_info[y][x];
            if (is_day) {
                // Day only adds light. Neighbours are lit as well so that walls facing the open
                // show by daylight.
                if (terrain_has(terrain, TF_OUTSIDE)) {
                    info |= GRID_GLOWING;
                    for (int n = 0; n < 8; n++) {
                        int ny = y + neighbour_dy[n];
                        int nx = x + neighbour_dx[n];
                        if (neighbour_ok(ny, nx)) grid_info[ny][nx] |= GRID_GLOWING;
                    }
                }
            } else if (!terrain_has(terrain, TF_GLOW)) {
                // Both answers come from terrain, not from the light bits being changed, so the
                // order of the scan does not affect them.
                bool next_to_outside = false;
                bool next_to_glow = false;
                for (int n = 0; n < 8; n++) {
                    int ny = y + neighbour_dy[n];
                    int nx = x + neighbour_dx[n];
                    if (!neighbour_ok(ny, nx)) continue;
                    next_to_outside =
                        next_to_outside || terrain_has(grid_terrain[ny][nx], TF_OUTSIDE);
                    next_to_glow = next_to_glow || terrain_has(grid_terrain[ny][nx], TF_GLOW);
                }
                // Open ground goes dark, and so do grids beside it that day had lit, unless they
                // belong to a room, which keeps its own light.
                if (terrain_has(terrain, TF_OUTSIDE))
                    info &= ~GRID_GLOWING;
                else if (!(info & GRID_IN_ROOM) && next_to_outside)
                    info &= ~GRID_GLOWING;
                // Has to follow the darkening: a grid beside glowing terrain stays lit even when
                // it is OUTSIDE.
                if (next_to_glow) info |= GRID_GLOWING;
            }
            redraw_grid(y, x);
        }
    }
    if (!is_day) place_night_guardian(rows, columns);
    request_relight();
}
