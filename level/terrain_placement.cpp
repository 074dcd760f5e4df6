/*
 * Chooses terrain at random and puts it on the level, and finds grids for stairs, rubble,
 * scattered objects and the player's start. Table choices go through pick_terrain_with_hook, which
 * filters the shared terrain_allocation table with a hook, draws a row by depth and chance, then
 * lifts the filter. A hook receives only a terrain number, so anything else it compares with waits
 * in a file variable set just before the draw. The result reaches the grid through
 * change_grid_terrain with all its side effects; a pick of 0 means that no row fitted and leaves
 * the grid alone.
 */
#include "level/terrain_placement.h"

#include <initializer_list>

#include "data/allocation_tables.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "support/random.h"

// Consulted by prepare_terrain_table and not by the draw itself, so a new hook has no effect until
// the table is prepared again. Null admits every row.
bool (*terrain_hook)(int terrain) = nullptr;

namespace {

// Random searches: the player's grid is first sought strictly, then with a
// looser test, and given up after that.
constexpr int PLAYER_STRICT_ATTEMPTS = 2000;
constexpr int PLAYER_SEARCH_LIMIT = 20000;
// Tries at one wall requirement, after which scatter_stairs asks for one wall less.
constexpr int STAIRS_ATTEMPTS = 3001;
// Tries for a single placement; when one runs out, scatter_terrain gives up on the rest as well.
constexpr int SCATTER_ATTEMPTS = 2001;

// Reads the record directly, so the dungeon records must be loaded and player.dungeon must be a
// valid index.
bool first_zone_has_map()
{
    return dungeon_defs[player.dungeon].zones[0].zone_map != 0;
}

bool at_top_depth()
{
    return player.depth == get_dungeon_top_depth(player.dungeon);
}

int bottom_depth()
{
    return get_dungeon_bottom_depth(player.dungeon);
}

bool new_feats_on()
{
    return player_options.options[OPT_variant_new_feats] != 0;
}

// The row a draw lands on among the first `end` rows.
int draw_terrain_row(int total, int end)
{
    // total must be positive and equal the sum of these rows' chances. With chances 5, 0, 3 and a
    // draw of 6, the first row takes off 5, the second nothing, and the remaining 1 is below 3, so
    // row 2 is picked. A row of chance 0 is passed over.
    int value = static_cast<int>(random_below(static_cast<std::uint32_t>(total)));
    for (int i = 0; i < end; i++) {
        if (value < terrain_allocation[i].chance) return i;
        value -= terrain_allocation[i].chance;
    }
    return end - 1;
}

// Grids that may take a trap marker, a trap or a chest.
bool is_free_placement_grid(int y, int x)
{
    if (!is_level_grid(y, x)) return false;
    int terrain = grid_terrain[y][x];
    return terrain_has(terrain, TF_PLACE) && terrain_has(terrain, TF_DROP) &&
           !terrain_has(terrain, TF_PERMANENT) && grid_item[y][x] == 0 && grid_monster[y][x] == 0;
}

// Draws for object_generation_depth, not player.depth, and does not look at what the grid holds.
// Callers that must spare items or monsters test is_free_placement_grid first.
void change_to_pick(int y, int x, bool (*hook)(int terrain))
{
    int picked = pick_terrain_with_hook(hook, object_generation_depth);
    if (picked != 0) change_grid_terrain(y, x, picked);
}

// Hooks of the pickers.

bool accepts_alloc(int t)
{
    return terrain_has(t, TF_ALLOC);
}

bool accepts_chest(int t)
{
    return terrain_has(t, TF_ALLOC) && terrain_has(t, TF_CHEST);
}

// Refusing PICK_TRAP keeps a placeholder from being resolved into another placeholder; trapped
// doors and chests have hooks of their own.
bool is_plain_trap(int t)
{
    return terrain_has(t, TF_TRAP) && !terrain_has(t, TF_DOOR) && !terrain_has(t, TF_CHEST) &&
           !terrain_has(t, TF_PICK_TRAP);
}

// Terrain numbers above 63 take part only with the new-feats option on.
bool accepts_basic_trap(int t)
{
    return is_plain_trap(t) && !terrain_has(t, TF_ALLOC) && (new_feats_on() || t <= 63);
}

// Keeps its last value between picks, so it must be set before each use of accepts_trap_of_colour.
int wanted_trap_colour = 0;

bool accepts_trap_of_colour(int t)
{
    // is_plain_trap has to come first: it is false for a number outside the loaded terrain, which
    // keeps the terrain_defs index in range.
    return is_plain_trap(t) && terrain_defs[t].default_colour == wanted_trap_colour;
}

int chest_placeholder = 0;

bool accepts_chest_trap(int t)
{
    if (!terrain_has(t, TF_CHEST) || !terrain_has(t, TF_TRAP) || terrain_has(t, TF_ALLOC))
        return false;
    // The trapped chest must agree with the placeholder on all six flags. As HAS_ITEM and HAS_GOLD
    // stay the same, change_grid_terrain spills no treasure at the swap, and what the chest drops
    // later keeps its count and quality.
    for (int flag :
         {TF_DROP_1D2, TF_DROP_2D2, TF_DROP_GOOD, TF_DROP_GREAT, TF_HAS_ITEM, TF_HAS_GOLD}) {
        if (terrain_has(t, flag) != terrain_has(chest_placeholder, flag)) return false;
    }
    return true;
}

// An untrapped door needs just DOOR and OPEN; a trapped one must also be secret and needs the
// new-feats option.
bool accepts_door_a(int t)
{
    if (!terrain_has(t, TF_DOOR) || !terrain_has(t, TF_OPEN)) return false;
    if (!terrain_has(t, TF_TRAP)) return true;
    return terrain_has(t, TF_SECRET) && new_feats_on();
}

bool accepts_door_b(int t)
{
    return accepts_door_a(t) && t != TERRAIN_CLOSED_DOOR;
}

bool accepts_door_c(int t)
{
    return terrain_has(t, TF_DOOR) && !terrain_has(t, TF_TRAP) && !terrain_has(t, TF_OPEN) &&
           !terrain_has(t, TF_SECRET);
}

// Refuses PICK_DOOR so that a trapped-door placeholder is not resolved into another placeholder.
bool accepts_door_d(int t)
{
    return terrain_has(t, TF_DOOR) && terrain_has(t, TF_TRAP) && !terrain_has(t, TF_PICK_DOOR);
}

// The player's start: open ground, no visible or hidden danger underfoot
// unless bridged or covered, and never inside a room that bars teleport.
bool outside_icky_room(int y, int x)
{
    if (!(grid_info[y][x] & GRID_IN_ROOM)) return true;
    return !(level_rooms[room_at_grid(y, x)].flags & ROOM_ICKY);
}

bool suits_player_start(int y, int x)
{
    int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_PERMANENT)) return false;
    // TF_MOVE was found on this terrain, which proves that its number is within the loaded
    // records.
    const terrain_def& def = terrain_defs[terrain];
    if ((def.trap_method != 0 || def.spell != 0) && !terrain_has(terrain, TF_BRIDGED) &&
        !terrain_has(terrain, TF_COVERED))
        return false;
    return grid_monster[y][x] == 0 && outside_icky_room(y, x);
}

// Laxer about danger, since trap method and spell no longer count, but stricter about clutter: the
// grid must allow placing and dropping and hold no item.
bool suits_player_fallback(int y, int x)
{
    return is_free_placement_grid(y, x) && outside_icky_room(y, x);
}

}  // namespace

// filtered_chance keeps the hook's verdict until the next preparation. pick_terrain derives chance
// from it anew at each pick, so its depth rules do not wear the filter away.
void prepare_terrain_table()
{
    for (int i = 0; i < terrain_allocation_count; i++) {
        allocation_row& row = terrain_allocation[i];
        row.filtered_chance =
            (terrain_hook == nullptr || terrain_hook(row.index)) ? row.base_chance : 0;
    }
}

int pick_terrain(int depth)
{
    // One pick in 20 below the surface reaches deeper. From depth 5, 640 is divided by 1 to 128
    // and 1 added, giving 6 to 641; a divisor of 64 gives 11.
    if (depth > 0 && random_below(20) == 0)
        depth = depth * 128 / (1 + static_cast<int>(random_below(128))) + 1;

    bool top = at_top_depth();
    bool quest = is_quest_depth(player.depth);
    bool bottom = player.depth == bottom_depth();
    bool map_first_depth = first_zone_has_map() && player.depth == 1;

    int total = 0;
    int end = 0;
    // Rows must be sorted by ascending level, because the first one too deep ends the scan. end
    // then limits the draws to the rows whose chance was set in this call.
    for (; end < terrain_allocation_count; end++) {
        allocation_row& row = terrain_allocation[end];
        row.chance = 0;
        if (row.level > depth) break;
        // The first depth of a dungeon whose first zone has a map gets nothing from the table:
        // each row scanned keeps chance 0 and the pick returns 0.
        if (map_first_depth) continue;
        // No way up is offered at the top depth, and no way down at a quest depth or the bottom.
        if (terrain_has(row.index, TF_LESS) && top) continue;
        if (terrain_has(row.index, TF_MORE) && (quest || bottom)) continue;
        row.chance = row.filtered_chance;
        total += row.chance;
    }
    if (total <= 0) return 0;

    int pick = draw_terrain_row(total, end);
    // Ten in 100 picks get two more draws, 50 get one and 40 none. A new draw wins if its level is
    // at least as high, which favours deeper terrain: level 4 gives way to 9, and 9 then stands
    // against 6.
    int redraw = static_cast<int>(random_below(100));
    for (int draws = (redraw < 10) ? 2 : (redraw < 60) ? 1 : 0; draws > 0; draws--) {
        int again = draw_terrain_row(total, end);
        if (terrain_allocation[again].level >= terrain_allocation[pick].level) pick = again;
    }
    return terrain_allocation[pick].index;
}

int pick_terrain_with_hook(bool (*hook)(int terrain), int depth)
{
    terrain_hook = hook;
    prepare_terrain_table();
    int picked = pick_terrain(depth);
    // Leaves no hook behind, even if one was set before the call, and prepares the table again so
    // that a later plain pick_terrain sees every row.
    terrain_hook = nullptr;
    prepare_terrain_table();
    return picked;
}

// The result is compared with a trap terrain's default_colour, which ties the trap to the item
// lying on its grid. sval matters only for tval 80, where 31 gives 5 and 32 gives 10.
int trap_colour_of_item(int tval, int sval)
{
    if (tval >= 16 && tval <= 19) return 12;
    if (tval >= 21 && tval <= 23) return 4;
    switch (tval) {
    case 38:
        return 9;
    case 55:
    case 66:
        return 14;
    case 65:
        return 11;
    case 70:
        return 13;
    case 75:
        return 6;
    case 77:
        return 7;
    case 80:
        return sval < 32 ? 5 : 10;
    case 93:
        return 3;
    default:
        return 10;
    }
}

void choose_trap_at(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    int placeholder = grid_terrain[y][x];
    if (!terrain_has(placeholder, TF_TRAP)) return;

    // The order of these tests decides the kind of trap: a placeholder without ALLOC keeps its own
    // colour, a chest keeps its treasure flags, a grid with an item follows the first item of the
    // pile, and only a bare ALLOC placeholder takes the basic traps.
    bool (*hook)(int) = accepts_basic_trap;
    if (!terrain_has(placeholder, TF_ALLOC)) {
        wanted_trap_colour = terrain_defs[placeholder].default_colour;
        hook = accepts_trap_of_colour;
    } else if (terrain_has(placeholder, TF_CHEST)) {
        chest_placeholder = placeholder;
        hook = accepts_chest_trap;
    } else if (int first = grid_item[y][x]; first > 0 && first < item_list_capacity) {
        wanted_trap_colour = trap_colour_of_item(item_list[first].tval, item_list[first].sval);
        hook = accepts_trap_of_colour;
    }
    // The surface has no trap depth of its own: its traps are those of depth 3.
    bool surface = object_generation_depth == 0;
    // The borrowed depth covers the pick alone and is put back before change_grid_terrain runs.
    if (surface) object_generation_depth = 3;
    int picked = pick_terrain_with_hook(hook, object_generation_depth);
    if (surface) object_generation_depth = 0;
    if (picked != 0) change_grid_terrain(y, x, picked);
}

// Checks only that the grid is on the level. Any terrain but the two named cases gets a door from
// accepts_door_c, so the caller must know that a door placeholder stands here.
void choose_door_at(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    switch (grid_terrain[y][x]) {
    case TERRAIN_TRAPPED_DOOR:
        set_door_variant_d(y, x);
        break;
    case TERRAIN_SECRET_DOOR:
        set_terrain_48(y, x);
        break;
    default:
        set_door_variant_c(y, x);
        break;
    }
}

bool pick_chest_terrain(int* terrain)
{
    // The caller's variable is written only on success and keeps its value when no chest fits.
    int picked = pick_terrain_with_hook(accepts_chest, object_generation_depth);
    if (picked == 0) return false;
    *terrain = picked;
    return true;
}

void set_random_trap_terrain(int y, int x)
{
    if (is_free_placement_grid(y, x)) change_to_pick(y, x, accepts_alloc);
}

void set_unknown_trap_marker(int y, int x)
{
    if (is_free_placement_grid(y, x)) change_grid_terrain(y, x, TERRAIN_TRAP_MARKER);
}

void set_terrain_4_8(int y, int x)
{
    if (is_free_placement_grid(y, x)) change_to_pick(y, x, accepts_chest);
}

// Of 1000 rolls, 300 give an open door, 100 a broken one, 200 a secret one and 400 go on to
// set_door_variant_a. Whatever stands on the grid is replaced without a test.
void set_random_door(int y, int x)
{
    int roll = static_cast<int>(random_below(1000));
    if (roll < 300)
        change_grid_terrain(y, x, TERRAIN_OPEN_DOOR);
    else if (roll < 400)
        change_grid_terrain(y, x, TERRAIN_BROKEN_DOOR);
    else if (roll < 600)
        set_terrain_48(y, x);
    else
        set_door_variant_a(y, x);
}

void set_door_variant_a(int y, int x)
{
    // The roll runs from 1 to 400, so 299 values give a plain closed door and 101 go to the table.
    if (1 + static_cast<int>(random_below(400)) < 300)
        change_grid_terrain(y, x, TERRAIN_CLOSED_DOOR);
    else
        change_to_pick(y, x, accepts_door_a);
}

void set_door_variant_b(int y, int x)
{
    change_to_pick(y, x, accepts_door_b);
}

void set_door_variant_c(int y, int x)
{
    change_to_pick(y, x, accepts_door_c);
}

void set_door_variant_d(int y, int x)
{
    change_to_pick(y, x, accepts_door_d);
}

void set_terrain_48(int y, int x)
{
    change_grid_terrain(y, x, TERRAIN_SECRET_DOOR);
}

bool place_player_randomly()
{
    for (int attempt = 0; attempt < PLAYER_SEARCH_LIMIT; attempt++) {
        // Draws rows 1 to LEVEL_HEIGHT - 2, and columns likewise, so the outer ring is not tried.
        int y = 1 + static_cast<int>(random_below(LEVEL_HEIGHT - 2));
        int x = 1 + static_cast<int>(random_below(LEVEL_WIDTH - 2));
        bool fits = suits_player_start(y, x);
        // A level of nothing but traps and doors still gets its player; a
        // room that bars teleport stays barred.
        if (!fits && attempt >= PLAYER_STRICT_ATTEMPTS) fits = suits_player_fallback(y, x);
        // The first grid that fits settles the matter: if set_player_position fails there, that
        // failure is returned and the search does not resume.
        if (fits) return set_player_position(y, x);
    }
    // Chance missed a few usable grids: look at every one before giving up.
    for (int y = 1; y < LEVEL_HEIGHT - 1; y++) {
        for (int x = 1; x < LEVEL_WIDTH - 1; x++) {
            if (suits_player_start(y, x) || suits_player_fallback(y, x))
                return set_player_position(y, x);
        }
    }
    return false;
}

// Uses just the first four neighbour offsets, so the result is 0 to 4; a neighbour off the level
// does not count as a wall.
int count_adjacent_walls(int y, int x)
{
    int walls = 0;
    for (int i = 0; i < 4; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        if (is_level_grid(ny, nx) && terrain_has(grid_terrain[ny][nx], TF_WALL)) walls++;
    }
    return walls;
}

void place_terrain_49_or_96(int y, int x)
{
    change_grid_terrain(y, x, random_below(100) < 5 ? TERRAIN_RUBBLE_2 : TERRAIN_RUBBLE);
}

void set_up_staircase(int y, int x)
{
    change_grid_terrain(y, x, TERRAIN_UP_STAIRCASE);
}

void set_down_staircase(int y, int x)
{
    change_grid_terrain(y, x, TERRAIN_DOWN_STAIRCASE);
}

void place_stairs_by_depth(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_DROP) || terrain_has(terrain, TF_PERMANENT)) return;
    if (terrain_defs[terrain].trap_method != 0 || terrain_defs[terrain].trap_effect != 0) return;
    if (grid_item[y][x] != 0) return;

    // The top depth gets stairs down, a quest depth or the bottom gets stairs up, and anywhere
    // between them the two are equally likely.
    if (at_top_depth())
        set_down_staircase(y, x);
    else if (!is_quest_depth(player.depth) && player.depth < bottom_depth() && random_below(2) == 0)
        set_down_staircase(y, x);
    else
        set_up_staircase(y, x);
}

bool scatter_stairs(int terrain, int count, int walls)
{
    int top = get_dungeon_top_depth(player.dungeon);
    int bottom = bottom_depth();
    bool zone_map = first_zone_has_map();
    for (int placed = 0; placed < count; placed++) {
        int y = 0;
        int x = 0;
        bool found = false;
        // Start walls at 0 or more, because the failing exit tests for exactly 0.
        while (!found) {
            for (int attempt = 0; attempt < STAIRS_ATTEMPTS && !found; attempt++) {
                y = static_cast<int>(random_below(LEVEL_HEIGHT));
                x = static_cast<int>(random_below(LEVEL_WIDTH));
                found = terrain_has(grid_terrain[y][x], TF_FLOOR) &&
                        count_adjacent_walls(y, x) >= walls;
            }
            if (found) break;
            // Not even a bare floor: the level has nowhere for stairs.
            if (walls == 0) return false;
            // The lowered requirement also holds for the stairs still to come, which saves
            // repeating searches that have already failed.
            walls--;
        }

        int depth = player.depth;
        // A dungeon of a single depth gets no stairs, though the search above must still find a
        // floor grid for the call to succeed.
        if (top == bottom) continue;
        // The terrain passed in is used only where both directions make sense. Without a zone map,
        // top 1 and bottom 20, depth 1 gets stairs down, depth 20 stairs up, and depth 10 the
        // caller's terrain unless it is a quest depth.
        if (depth == top)
            set_down_staircase(y, x);
        else if (zone_map && depth >= bottom)
            set_down_staircase(y, x);
        else if (zone_map && depth == 1)
            set_up_staircase(y, x);
        else if (is_quest_depth(depth) || depth >= bottom)
            set_up_staircase(y, x);
        else
            change_grid_terrain(y, x, terrain);
    }
    return true;
}

bool scatter_terrain(int where, int kind, int count)
{
    // At the top depth SCATTER_OUTSIDE_ROOMS accepts room grids too.
    bool surface = at_top_depth();
    for (int placed = 0; placed < count; placed++) {
        int y = 0;
        int x = 0;
        bool found = false;
        for (int attempt = 0; attempt < SCATTER_ATTEMPTS && !found; attempt++) {
            y = static_cast<int>(random_below(LEVEL_HEIGHT));
            x = static_cast<int>(random_below(LEVEL_WIDTH));
            if (!terrain_has(grid_terrain[y][x], TF_FLOOR)) continue;
            bool in_room = (grid_info[y][x] & GRID_IN_ROOM) != 0;
            if (where == SCATTER_OUTSIDE_ROOMS)
                found = !in_room || surface;
            else if (where == SCATTER_IN_ROOMS)
                found = in_room;
            else
                found = true;
        }
        // What was placed before the failure stays on the level.
        if (!found) return false;

        // Being a floor is all that the search proved. The two trap helpers turn away an occupied
        // grid without a word, and that attempt still counts, so true does not promise count new
        // traps.
        switch (kind) {
        case SCATTER_RUBBLE:
            place_terrain_49_or_96(y, x);
            break;
        case SCATTER_TRAP_MARKER:
            set_unknown_trap_marker(y, x);
            break;
        case SCATTER_TRAP_TERRAIN:
            set_random_trap_terrain(y, x);
            break;
        case SCATTER_GOLD:
            place_random_gold(y, x);
            break;
        case SCATTER_OBJECT:
            place_random_item(y, x, false, false);
            break;
        default:
            break;
        }
    }
    return true;
}
