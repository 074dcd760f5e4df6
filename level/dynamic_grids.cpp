/*
 * Keeps the list of grids whose terrain acts by itself and runs their effects each turn. Terrain
 * changes report to the two note functions, which edit the list; process_dynamic_grids first
 * rebuilds it if the player has moved far enough in near-player mode, then works through a copy.
 * The effects can change terrain and so edit the live list during the pass.
 */
#include "level/dynamic_grids.h"

#include <algorithm>
#include <cstdlib>

#include "data/world_defs.h"
#include "effects/projection.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "screens/option_table.h"
#include "support/random.h"

bool dynamic_grids_near_player = false;
std::uint8_t dynamic_grid_centre_y = 0;
std::uint8_t dynamic_grid_centre_x = 0;

// The centre is read only in near-player mode, so its value does not matter until the mode
// switches.
void reset_dynamic_grids()
{
    dynamic_grid_count = 0;
    dynamic_grids_near_player = false;
    dynamic_grid_centre_y = 0;
    dynamic_grid_centre_x = 0;
}

// With no list allocated, or a full one, the grid is silently dropped. Duplicates are not looked
// for, so a grid should be reported only when its terrain becomes dynamic.
static void append_dynamic_grid(int y, int x)
{
    if (dynamic_grid_list == nullptr || dynamic_grid_count >= GRID_LIST_SIZE) return;
    dynamic_grid_list[dynamic_grid_count++] = to_grid_key(y, x);
}

void note_dynamic_grid_added(int y, int x)
{
    if (dynamic_grids_near_player) {
        if (grid_distance(player.grid_y, player.grid_x, y, x) < DYNAMIC_GRID_RANGE) {
            append_dynamic_grid(y, x);
        }
        return;
    }
    if (dynamic_grid_count >= DYNAMIC_GRID_LEVEL_LIMIT) {
        // Too many for the whole level: from now on only the player's
        // surroundings, rebuilt on the next turn.
        dynamic_grids_near_player = true;
        dynamic_grid_centre_y = 255;
        dynamic_grid_centre_x = 255;
        // The new grid is not appended; the rebuild finds it by its terrain if it is near enough.
        return;
    }
    append_dynamic_grid(y, x);
}

// A grid that is not listed, as is common in near-player mode, changes nothing. Closing the gap
// keeps the other entries in order.
void note_dynamic_grid_removed(int y, int x)
{
    if (dynamic_grid_list == nullptr) return;
    grid_key key = to_grid_key(y, x);
    grid_key* end = dynamic_grid_list + dynamic_grid_count;
    grid_key* found = std::find(dynamic_grid_list, end, key);
    if (found == end) return;
    std::copy(found + 1, end, found);
    dynamic_grid_count--;
}

void rebuild_dynamic_grids_near_player()
{
    int py = player.grid_y;
    int px = player.grid_x;
    dynamic_grid_count = 0;
    int top = std::max(0, py - DYNAMIC_GRID_RANGE);
    // The upper bounds are exclusive, hence the added 1: for a player in row 30 the rows run from
    // 10 to 50, as far as the level reaches.
    int bottom = std::min(LEVEL_HEIGHT, py + DYNAMIC_GRID_RANGE + 1);
    int left = std::max(0, px - DYNAMIC_GRID_RANGE);
    int right = std::min(LEVEL_WIDTH, px + DYNAMIC_GRID_RANGE + 1);
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            // The loops cover a square, and this test drops the corners that lie too far away.
            if (grid_distance(py, px, y, x) > DYNAMIC_GRID_RANGE) continue;
            if (terrain_is_dynamic(grid_terrain[y][x])) append_dynamic_grid(y, x);
        }
    }
    dynamic_grid_centre_y = static_cast<std::uint8_t>(py);
    dynamic_grid_centre_x = static_cast<std::uint8_t>(px);
}

static void process_dynamic_grid(int y, int x)
{
    // Every test reads the terrain the grid had when its turn began.
    int terrain = grid_terrain[y][x];
    const terrain_def& def = terrain_defs[terrain];
    // One roll serves every effect of this turn: a 7 gives strength 70 to an explosion or strike,
    // 14 to an eruption and 7 to a spread.
    int dice = roll_dice(def.trap_dice, def.trap_sides);
    int effect = def.trap_effect;
    if (terrain_has(terrain, TF_INSTANT)) apply_grid_action(y, x, TF_INSTANT);
    if (terrain_has(terrain, TF_EXPLODE)) {
        cast_projection(0, 1, y, x, dice * 10, effect,
                        PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES | PROJ_UNSEEN);
    }
    if (terrain_has(terrain, TF_TIMED) && random_below(50) == 0) {
        apply_grid_action(y, x, TF_TIMED);
    }
    if (terrain_has(terrain, TF_ERUPT) && random_below(20) == 0) {
        cast_projection(0, 2, y, x, dice * 2, effect, PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES);
    }
    if (terrain_has(terrain, TF_STRIKE) && random_below(20) == 0) {
        cast_projection(0, 0, y, x, dice * 10, effect, PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES);
    }
    if (terrain_has(terrain, TF_SPREAD)) {
        // Of the twelve outcomes, 0 to 7 try one neighbour each, 8 acts on this grid alone and 9
        // to 11 do nothing.
        int d = static_cast<int>(random_below(12));
        if (d < 8) {
            int ny = y + neighbour_dy[d];
            int nx = x + neighbour_dx[d];
            // A spread that leaves the neighbour as it was is no spread.
            bool spread = false;
            if (is_level_grid(ny, nx)) {
                int before = grid_terrain[ny][nx];
                cast_projection(0, 0, ny, nx, dice, effect,
                                PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES | PROJ_UNSEEN);
                spread = grid_terrain[ny][nx] != before;
            }
            // Raising d to 12 makes the test below fail, so a spread that came to nothing, or
            // pointed off the level, does not trigger this grid's own spread action. With d at 3
            // and the neighbour changed, 3 is below 9 and the action follows.
            if (!spread) d = 12;
        }
        if (d < 9) apply_grid_action(y, x, TF_SPREAD);
    }
}

void process_dynamic_grids()
{
    if (player_options.options[OPT_variant_hurt_feats] == 0) return;
    if (dynamic_grid_list == nullptr) return;
    if (dynamic_grids_near_player) {
        // The larger of the row and column moves counts: from a centre at column 40, column 44 in
        // the same row keeps the list and column 45 rebuilds it. This precedes the copy, so the
        // new list is used at once.
        int moved = std::max(std::abs(player.grid_y - dynamic_grid_centre_y),
                             std::abs(player.grid_x - dynamic_grid_centre_x));
        if (moved >= DYNAMIC_GRID_REBUILD_STEP) rebuild_dynamic_grids_near_player();
    }
    // Changes made while processing act from the next turn on.
    grid_key snapshot[GRID_LIST_SIZE];
    int count = std::min(dynamic_grid_count, GRID_LIST_SIZE);
    // Looping over the live list would skip entries, because note_dynamic_grid_removed shifts
    // later ones down. A grid removed during the pass is still visited, but is judged by the
    // terrain it has by then.
    std::copy(dynamic_grid_list, dynamic_grid_list + count, snapshot);
    for (int i = 0; i < count; i++) {
        int y = grid_key_y(snapshot[i]);
        int x = grid_key_x(snapshot[i]);
        if (is_level_grid(y, x)) process_dynamic_grid(y, x);
    }
}
