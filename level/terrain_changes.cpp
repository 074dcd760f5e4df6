/*
 * Writes new terrain into level grids and carries the consequences into sight, light, memory,
 * hidden monsters, item piles and the player's pending updates. set_grid_terrain is the core
 * write; change_grid_terrain wraps it and adds light, plants, chasm edges and treasure, reading
 * the old terrain's traits before the write because the helpers that follow look at the grid's new
 * content. Those helpers write neighbours through set_grid_terrain, so one change does not cascade
 * into further full changes. apply_grid_action finds the resulting terrain through
 * lookup_terrain_transition, then takes the full path or has a placeholder resolved.
 */
#include "level/terrain_changes.h"

#include <algorithm>
#include <cstdint>

#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/dungeon_zones.h"
#include "level/dynamic_grids.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/map_display.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "level/terrain_placement.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "monsters/monster_terrain.h"
#include "monsters/monster_visibility.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/object_generation.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

// Relighting and chasm edges never touch the outer ring of the level.
bool inside_level_area(int y, int x)
{
    return y >= 1 && y < LEVEL_HEIGHT - 1 && x >= 1 && x < LEVEL_WIDTH - 1;
}

// Answers false while the dungeon records are not loaded or the player's dungeon number is past
// their count, so the tests for light and open sky can be asked even then.
bool player_at_top_depth()
{
    if (dungeon_defs == nullptr || limits_record == nullptr) return false;
    if (player.dungeon >= limits_record->dungeon_count) return false;
    return player.depth == get_dungeon_top_depth(player.dungeon);
}

// The first half of each 100000-turn cycle is day: turn 149999 leaves 49999 and is day, turn
// 150000 leaves 50000 and is night.
bool is_daytime()
{
    return game_turn % 100000 < 50000;
}

void show_grid_change(int y, int x)
{
    remember_seen_grid(y, x);
    redraw_grid(y, x);
}

// Reads the terrain itself and not the glow flags, which darken_grid is still rewriting when it
// asks.
bool any_lit_neighbour(int y, int x)
{
    for (int i = 0; i < 8; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        if (inside_level_area(ny, nx) && terrain_is_lit(grid_terrain[ny][nx])) return true;
    }
    return false;
}

// Takes back the glow that a lit terrain gave its own grid and the neighbours. The new terrain
// must already be in the grid: each neighbour's glow is worked out again from the terrain around
// it, and the old lit terrain would keep it glowing.
void darken_grid(int y, int x)
{
    bool glowing_shown = option_on(OPT_view_glowing_lite);
    grid_info[y][x] &= ~GRID_GLOWING;
    for (int i = 0; i < 8; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        if (!inside_level_area(ny, nx)) continue;
        std::uint8_t& info = grid_info[ny][nx];
        // A lit neighbour keeps its own glow and lends it back to the centre; an unlit one goes on
        // glowing only if some lit terrain still touches it.
        if (terrain_is_lit(grid_terrain[ny][nx])) {
            grid_info[y][x] |= GRID_GLOWING;
        } else if (info & GRID_GLOWING) {
            info &= ~GRID_GLOWING;
            if (any_lit_neighbour(ny, nx)) info |= GRID_GLOWING;
        }
        // With the option off, only grids left without glow are shown again.
        if (glowing_shown || !(info & GRID_GLOWING)) show_grid_change(ny, nx);
    }
    if (glowing_shown || !(grid_info[y][x] & GRID_GLOWING)) show_grid_change(y, x);
}

void light_one_grid(int y, int x, bool glowing_shown)
{
    // Must be read before the flag is set, or a newly lit grid would pass for one that glowed
    // already and, with the option off, would not be redrawn.
    bool glowed = (grid_info[y][x] & GRID_GLOWING) != 0;
    grid_info[y][x] |= GRID_GLOWING;
    if (glowing_shown || !glowed) show_grid_change(y, x);
}

void light_grid_and_neighbours(int y, int x)
{
    bool glowing_shown = option_on(OPT_view_glowing_lite);
    light_one_grid(y, x, glowing_shown);
    for (int i = 0; i < 8; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        if (inside_level_area(ny, nx)) light_one_grid(ny, nx, glowing_shown);
    }
}

// Bits are only added here: replacing the last lava grid of a level leaves its lava bit set.
void record_terrain_kinds(int terrain)
{
    struct kind_flag {
        int flag;
        std::uint8_t bit;
    };
    static constexpr kind_flag kinds[] = {
        {TF_WATER, LEVEL_KIND_WATER}, {TF_LAVA, LEVEL_KIND_LAVA}, {TF_ICE, LEVEL_KIND_ICE},
        {TF_ACID, LEVEL_KIND_ACID},   {TF_OIL, LEVEL_KIND_OIL},   {TF_CHASM, LEVEL_KIND_CHASM},
    };
    for (const kind_flag& kind : kinds) {
        if (terrain_has(terrain, kind.flag)) level_terrain_kinds |= kind.bit;
    }
}

// A plant that needs a tree dies with the last tree beside it; any other
// adjacent tree may save it, each with an even chance.
void fell_plants_around(int y, int x)
{
    // Each plant first gets its TF_NEED_TREE transition and is put back if a tree saves it: with
    // two trees left it survives in 75 of 100 cases (1 - 0.5 * 0.5). The felled tree must be gone
    // from the grid before this runs, or it would count as a saviour.
    for (int i = 0; i < 8; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        if (!inside_level_area(ny, nx)) continue;
        int plant = grid_terrain[ny][nx];
        if (!terrain_has(plant, TF_NEED_TREE)) continue;
        set_grid_terrain(ny, nx, lookup_terrain_transition(plant, TF_NEED_TREE));
        for (int j = 0; j < 8; j++) {
            int ty = ny + neighbour_dy[j];
            int tx = nx + neighbour_dx[j];
            if (!inside_level_area(ty, tx)) continue;
            if (terrain_has(grid_terrain[ty][tx], TF_TREE) && random_below(100) < 50) {
                set_grid_terrain(ny, nx, plant);
                break;
            }
        }
    }
}

// Ground a chasm eats into: neither nothing, chasm nor a bridge over one.
bool is_chasm_rim(int terrain)
{
    return terrain != 0 && !terrain_has(terrain, TF_CHASM) && !terrain_has(terrain, TF_BRIDGED);
}

// The grid becomes deep chasm; whatever borders solid ground or the level's
// edge stays (or becomes) chasm edge.
void open_chasm(int y, int x, int terrain)
{
    // Laying 141 gives a rim of 142; laying any other chasm terrain gives a rim of that same
    // terrain.
    int edge = terrain == TERRAIN_DEEP_CHASM ? TERRAIN_CHASM_EDGE : terrain;
    set_grid_terrain(y, x, TERRAIN_DEEP_CHASM);
    for (int i = 0; i < 8; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        // The centre, made deep above, falls back to an edge where it touches the outer ring. The
        // loop goes on because the remaining neighbours still need their rim.
        if (!inside_level_area(ny, nx)) {
            set_grid_terrain(y, x, edge);
            continue;
        }
        int neighbour = grid_terrain[ny][nx];
        if (is_chasm_rim(neighbour)) {
            set_grid_terrain(ny, nx, edge);
        } else if (terrain_has(neighbour, TF_CHASM)) {
            int own_edge = neighbour == TERRAIN_DEEP_CHASM ? TERRAIN_CHASM_EDGE : neighbour;
            // Made deep on trial, then given an edge form as soon as one grid around it is rim
            // ground or lies outside the inner area. That form is 142 for a former deep chasm and
            // the neighbour's own former terrain otherwise.
            set_grid_terrain(ny, nx, TERRAIN_DEEP_CHASM);
            for (int j = 0; j < 8; j++) {
                int ty = ny + neighbour_dy[j];
                int tx = nx + neighbour_dx[j];
                if (!inside_level_area(ty, tx) || is_chasm_rim(grid_terrain[ty][tx])) {
                    set_grid_terrain(ny, nx, own_edge);
                    break;
                }
            }
        }
    }
}

// Ground next to a deep chasm turns it into an edge.
void close_chasm_beside(int y, int x)
{
    for (int i = 0; i < 8; i++) {
        int ny = y + neighbour_dy[i];
        int nx = x + neighbour_dx[i];
        if (inside_level_area(ny, nx) && grid_terrain[ny][nx] == TERRAIN_DEEP_CHASM) {
            set_grid_terrain(ny, nx, TERRAIN_CHASM_EDGE);
            return;
        }
    }
}

// Clears the mark on each item in the pile, so that things the new terrain covers have to be
// noticed afresh.
void unnotice_pile(int y, int x)
{
    if (item_list == nullptr) return;
    // The guard ends a broken (cyclic) chain instead of looping.
    int steps = 0;
    for (int index = grid_item[y][x];
         index > 0 && index < item_list_capacity && steps < item_list_capacity;
         index = item_list[index].next_in_pile, steps++) {
        item_list[index].noticed = 0;
    }
}

// The bonus update is requested on each change under the player, the map redraw only when the
// outside flag flips.
void update_player_grid(int terrain)
{
    player.pending_update |= UPDATE_BONUSES;
    std::uint8_t outside = player_at_top_depth() && terrain_has(terrain, TF_OUTSIDE) ? 1 : 0;
    if (outside != player.outside) {
        player.pending_redraw |= REDRAW_MAP;
        player.outside = outside;
    }
}

// A monster hiding on the grid may lose its cover with the terrain.
void uncover_hidden_monster(int y, int x, int old_terrain)
{
    // An entry of zero or below is no index into monster_list. The grid already holds the new
    // terrain here, so old_terrain is passed along just to name the place the monster emerges
    // from.
    int index = grid_monster[y][x];
    if (index <= 0 || monster_list == nullptr || index >= monster_list_capacity) return;
    monster& m = monster_list[index];
    if (!(m.marks & MARK_HIDDEN)) return;
    // The code itself, not just whether it is positive: a swimmer whose
    // water is rewritten as water stays under.
    update_monster_cover(y, x, std::max(classify_monster_passage(y, x, m.race), 0), m);
    // Still hidden means that the new terrain covers the monster too, so there is nothing to show
    // or announce.
    if (m.marks & MARK_HIDDEN) return;
    refresh_monster_visibility(index, false);
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, m, NAME_PLAIN);
    announce_emerging_monster(index, name, old_terrain);
}

// A vein or chest that loses its treasure leaves it near the grid.
void release_terrain_treasure(int y, int x, int old, int terrain)
{
    // Only a treasure flag that disappears pays out, so swapping one treasure terrain for another
    // with the same flags drops nothing.
    const bool items = terrain_has(old, TF_HAS_ITEM) && !terrain_has(terrain, TF_HAS_ITEM);
    const bool gold = terrain_has(old, TF_HAS_GOLD) && !terrain_has(terrain, TF_HAS_GOLD);
    if (!items && !gold) return;
    const bool good = terrain_has(old, TF_DROP_GOOD);
    const bool great = terrain_has(old, TF_DROP_GREAT);
    const int count = count_terrain_treasure(old);
    for (int i = 0; i < count; ++i) {
        item made{};
        bool ok = terrain_has(old, TF_HAS_ITEM) ? create_random_item(made, good, great)
                                                : create_gold_item(made);
        // An item that could not be made is skipped without another try, so fewer than count may
        // land.
        if (ok) scatter_item_near(made, 0, y, x);
    }
}

}  // namespace

// For an OUTSIDE terrain without GLOW the answer changes with game_turn and the player's depth, so
// ask afresh instead of keeping it.
bool terrain_is_lit(int terrain)
{
    if (terrain_has(terrain, TF_GLOW)) return true;
    return terrain_has(terrain, TF_OUTSIDE) && player_at_top_depth() && is_daytime();
}

bool terrain_is_dynamic(int terrain)
{
    return terrain_has(terrain, TF_INSTANT) || terrain_has(terrain, TF_EXPLODE) ||
           terrain_has(terrain, TF_TIMED) || terrain_has(terrain, TF_ERUPT) ||
           terrain_has(terrain, TF_STRIKE) || terrain_has(terrain, TF_SPREAD);
}

void set_grid_terrain(int y, int x, int terrain)
{
    if (!is_level_grid(y, x)) return;
    int old = grid_terrain[y][x];
    std::uint8_t& info = grid_info[y][x];
    // The old terrain's openness, dynamic state and item hiding are read before the write; the
    // steps below act on the difference between old and new.
    bool was_open = !(info & GRID_BLOCKS_SIGHT);
    bool was_dynamic = terrain_is_dynamic(old);
    bool hid_items = terrain_has(old, TF_HIDE_ITEM);
    grid_terrain[y][x] = static_cast<std::int16_t>(terrain);

    if (terrain_has(terrain, TF_LOS)) {
        info &= ~GRID_BLOCKS_SIGHT;
    } else {
        info |= GRID_BLOCKS_SIGHT;
    }
    // Memory survives only where the new terrain is one to remember and the grid is marked as
    // seen.
    if (!terrain_has(terrain, TF_REMEMBER) || !(info & GRID_SEEN)) info &= ~GRID_REMEMBERED;

    bool is_dynamic = terrain_is_dynamic(terrain);
    // Only a crossing touches the list. Dynamic to dynamic calls neither function, so a grid is
    // not added twice, nor dropped while it is still active.
    if (!was_dynamic && is_dynamic) {
        note_dynamic_grid_added(y, x);
    } else if (was_dynamic && !is_dynamic) {
        note_dynamic_grid_removed(y, x);
    }

    uncover_hidden_monster(y, x, old);

    // A pile already under hiding terrain keeps its noticed marks when another hiding terrain
    // replaces the first.
    if (terrain_has(terrain, TF_HIDE_ITEM) && !hid_items) unnotice_pile(y, x);

    bool is_open = !(info & GRID_BLOCKS_SIGHT);
    // The view needs recomputing only when a grid in view starts or stops blocking sight; one open
    // floor replacing another skips this cost.
    if ((info & GRID_IN_VIEW) && was_open != is_open) {
        player.pending_update |= UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    }

    if (player.grid_y == y && player.grid_x == x) update_player_grid(terrain);

    if (info & GRID_IN_VIEW) show_grid_change(y, x);
}

void change_grid_terrain(int y, int x, int terrain)
{
    if (!is_level_grid(y, x)) return;
    int old = grid_terrain[y][x];
    bool old_lit = terrain_is_lit(old);
    bool new_lit = terrain_is_lit(terrain);
    bool old_tree = terrain_has(old, TF_TREE);
    bool new_tree = terrain_has(terrain, TF_TREE);
    set_grid_terrain(y, x, terrain);

    if (old_lit && !new_lit) darken_grid(y, x);

    record_terrain_kinds(terrain);

    if (old_tree && !new_tree) fell_plants_around(y, x);

    // open_chasm may replace the terrain just written, since the surroundings decide whether the
    // grid ends up deep or as an edge. A bridged terrain leaves the chasms beside it alone.
    if (terrain_has(terrain, TF_CHASM)) {
        open_chasm(y, x, terrain);
    } else if (!terrain_has(terrain, TF_BRIDGED)) {
        close_chasm_beside(y, x);
    }

    if (new_lit) light_grid_and_neighbours(y, x);

    // Compares the old terrain with the one asked for, not with the grid, which the chasm step may
    // have rewritten.
    release_terrain_treasure(y, x, old, terrain);
}

int count_terrain_treasure(int terrain)
{
    if (!terrain_has(terrain, TF_HAS_ITEM) && !terrain_has(terrain, TF_HAS_GOLD)) return 0;
    int count = 0;
    // DROP_1D2 alone gives 1 to 2, DROP_2D2 alone 2 to 4, both together 3 to 6; with neither, the
    // count of 0 is lifted to 1 below.
    if (terrain_has(terrain, TF_DROP_1D2)) count += roll_dice(1, 2);
    if (terrain_has(terrain, TF_DROP_2D2)) count += roll_dice(2, 2);
    return count < 1 ? 1 : count;
}

int lookup_terrain_transition(int terrain, int action)
{
    if (terrain_defs == nullptr || limits_record == nullptr) return terrain;
    if (terrain < 0 || terrain >= limits_record->terrain_count) return terrain;
    if (terrain_has(terrain, TF_PERMANENT)) return terrain;
    const terrain_def& def = terrain_defs[terrain];
    for (const terrain_change& change : def.changes) {
        if (change.action == action) return change.result;
    }
    // An action that no entry names may still alter the terrain through this default. Callers
    // learn that nothing happens by comparing the result with the terrain they passed.
    return def.default_change;
}

void apply_grid_action(int y, int x, int action)
{
    if (!is_level_grid(y, x)) return;
    int terrain = grid_terrain[y][x];
    int result = lookup_terrain_transition(terrain, action);
    // An unchanged result means the action has no effect of its own, unless the grid holds a
    // placeholder, which must now become concrete. Only that case interrupts the player here.
    if (result == terrain) {
        if (terrain_has(terrain, TF_PICK_TRAP)) {
            choose_trap_at(y, x);
        } else if (terrain_has(terrain, TF_PICK_DOOR)) {
            choose_door_at(y, x);
        } else {
            return;
        }
        interrupt_player(false);
    } else {
        change_grid_terrain(y, x, result);
    }
    // set_grid_terrain shows a grid only when it is in view; this call is made either way.
    show_grid_change(y, x);
}

void announce_emerging_monster(int monster_index, const char* name, int old_terrain)
{
    if (monster_list == nullptr || monster_index <= 0 || monster_index >= monster_list_capacity)
        return;
    const monster& m = monster_list[monster_index];
    if (!m.visible) return;
    const char* article = terrain_has(old_terrain, TF_FILLED) ? "" : "the ";
    const char* terrain_name = "";
    // Without loaded names, or with a terrain number out of range, the message still goes out with
    // an empty terrain name.
    if (terrain_defs != nullptr && terrain_names != nullptr && limits_record != nullptr &&
        old_terrain >= 0 && old_terrain < limits_record->terrain_count) {
        terrain_name = terrain_names + terrain_defs[old_terrain].name;
    }
    show_message_format("%^s emerges from %s%s.", name, article, terrain_name);
    // OPT_disturb_move interrupts for any visible monster announced here, OPT_disturb_near only
    // for one also marked as in view.
    if (option_on(OPT_disturb_move) || ((m.marks & MARK_IN_VIEW) && option_on(OPT_disturb_near))) {
        interrupt_player(false);
    }
}
