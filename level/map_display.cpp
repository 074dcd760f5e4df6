/*
 * Works out the glyph a level grid shows and queues it at the right cells of the main terminal.
 * compute_grid_glyph builds the glyph in layers: terrain as the player knows it, then the item
 * pile, then the monster or player on top, each layer replacing or keeping what lies below.
 * grid_panel_cell maps level grids to terminal cells, and redraw_grid joins the two and fills the
 * rest of the grid's block. remember_seen_grid sets the grid flags and item notices that the glyph
 * code reads, so it has to run before a newly seen grid is redrawn. All of this reads the shared
 * player, option and grid tables, and hallucination or shimmering monsters make the result partly
 * random.
 */
#include "level/map_display.h"

#include <algorithm>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/display_modes.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "player/floor_pickup.h"
#include "screens/option_table.h"
#include "support/random.h"
#include "support/terminal.h"

// Indexed by colour 0..15 and also applied twice in a row: colour 1 dims to 2 and then to 8, while
// 8 stays 8, so repeated dimming stops there.
const std::uint8_t dim_colours[16] = {0, 2, 8, 2, 2, 2, 2, 2, 8, 2, 2, 9, 4, 5, 6, 7};
const std::uint8_t torch_colours[16] = {8, 11, 9, 11, 12, 13, 14, 15, 2, 1, 11, 1, 11, 11, 11, 11};

namespace {

constexpr char hallucination_monster_letters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char hallucination_object_symbols[] = "?/|\\\"!$()_-=[]{},~";
// The random glyph functions draw an index below 52 and below 18; these checks tie those bounds to
// the strings, leaving out the terminating zero. Change a string and its draw together.
static_assert(sizeof hallucination_monster_letters - 1 == 52);
static_assert(sizeof hallucination_object_symbols - 1 == 18);

// Terrain that hallucination never disguises.
constexpr int terrain_never_hallucinated = 63;
constexpr int terrain_unknown_grid = 0;
constexpr int terrain_unsafe_grid = 2;
constexpr int graphics_mode_tessaly = 3;
constexpr int graphics_mode_isometric = 4;
constexpr int sidebar_width = 13;
constexpr std::int32_t day_length = 100000;

inline bool option(int index)
{
    return player_options.options[index] != 0;
}

inline bool is_tile(grid_glyph glyph)
{
    return (glyph.colour & GLYPH_TILE_BIT) != 0;
}

// The lighting variants.  A tile's lit and dark pictures sit next to its
// plain one in the tile set; text changes colour.
void dim_once(grid_glyph& glyph)
{
    if (is_tile(glyph)) {
        // A tile moves to the next picture, but the isometric set is left alone because its
        // pictures are not shifted by any of the lighting helpers.
        if (graphics_mode_active != graphics_mode_isometric) glyph.character++;
    } else {
        glyph.colour = dim_colours[glyph.colour & 0x0F];
    }
}

void dim_twice(grid_glyph& glyph)
{
    if (is_tile(glyph)) {
        if (graphics_mode_active != graphics_mode_isometric) glyph.character++;
    } else {
        // Text goes through the table twice, so colour 11 becomes 9 and then 2; a tile still moves
        // by one picture.
        glyph.colour = dim_colours[dim_colours[glyph.colour & 0x0F]];
    }
}

void torch_tile(grid_glyph& glyph)
{
    // The torch picture's offset depends on the set: tile character 0x90 becomes 0x8F in the
    // tessaly mode, 0x92 in the others, and stays 0x90 in the isometric one.
    if (graphics_mode_active == graphics_mode_tessaly)
        glyph.character--;
    else if (graphics_mode_active != graphics_mode_isometric)
        glyph.character = static_cast<std::uint8_t>(glyph.character + 2);
}

void torch(grid_glyph& glyph)
{
    if (is_tile(glyph))
        torch_tile(glyph);
    else
        glyph.colour = torch_colours[glyph.colour & 0x0F];
}

int terrain_count()
{
    // Before the limits are loaded the count is 0, so every range check built on it fails and the
    // terrain lookups take their fallback.
    return limits_record ? limits_record->terrain_count : 0;
}

grid_glyph terrain_glyph(int terrain)
{
    if (!terrain_defs || terrain < 0 || terrain >= terrain_count()) return {0, ' '};
    return {terrain_defs[terrain].colour, terrain_defs[terrain].symbol};
}

int mimic_of(int terrain)
{
    // An unknown number maps to itself, so a later terrain_glyph call turns it into a blank
    // instead of reading outside the table.
    if (!terrain_defs || terrain < 0 || terrain >= terrain_count()) return terrain;
    return terrain_defs[terrain].mimic;
}

int unseen_of(int terrain)
{
    if (!terrain_defs || terrain < 0 || terrain >= terrain_count()) return terrain;
    return terrain_defs[terrain].unseen;
}

// A neighbour inside the level's inner area whose terrain glows.
bool next_to_glowing_terrain(int y, int x)
{
    for (int n = 0; n < 8; n++) {
        int ny = y + neighbour_dy[n];
        int nx = x + neighbour_dx[n];
        // Skipping the outermost rows and columns also keeps the table index valid for a grid on
        // the level's edge.
        if (ny < 1 || ny > LEVEL_HEIGHT - 2 || nx < 1 || nx > LEVEL_WIDTH - 2) continue;
        if (terrain_has(grid_terrain[ny][nx], TF_GLOW)) return true;
    }
    return false;
}

bool is_night()
{
    // The second half of each 100000-turn day is night: turn 149999 gives 49999, day, and turn
    // 150000 gives 50000, night.
    return game_turn % day_length >= day_length / 2;
}

grid_glyph known_terrain_glyph(int y, int x, std::uint8_t info)
{
    const int terrain = grid_terrain[y][x];
    // Flags that decide what the player may know are tested on the real terrain, but the picture
    // comes from its mimic, so a disguised terrain keeps its disguise.
    const int mimic = mimic_of(terrain);
    const bool seen = (info & GRID_SEEN) != 0;
    const bool glowing = (info & GRID_GLOWING) != 0;
    const bool blind = player.blind_timer != 0;

    // Terrain without TF_REMEMBER shows when it is either remembered or in view right now. Terrain
    // with the flag needs GRID_REMEMBERED, which remember_seen_grid sets; being seen is not
    // enough.
    if (!terrain_has(terrain, TF_REMEMBER) && (info & (GRID_REMEMBERED | GRID_SEEN))) {
        grid_glyph glyph = terrain_glyph(mimic);
        if (!option(OPT_view_special_lite) || !terrain_has(mimic, TF_ATTR_LITE)) return glyph;
        if (seen) {
            // At most one of these three changes applies, in this order, so an indoor grid seen
            // from outside is dimmed and never also torch-coloured.
            if (option(OPT_view_surface_lite) && player.outside &&
                !terrain_has(terrain, TF_OUTSIDE))
                dim_once(glyph);
            else if (option(OPT_view_yellow_lite) && !glowing)
                torch(glyph);
            else if (option(OPT_view_glowing_lite) && glowing && next_to_glowing_terrain(y, x))
                torch(glyph);
        } else if (blind || !glowing) {
            // Out of view: unlit grids, or any grid while the player is blind, get the darkest
            // form; glowing ones are dimmed once at most.
            dim_twice(glyph);
        } else if (option(OPT_view_bright_lite)) {
            dim_once(glyph);
        }
        return glyph;
    }

    if (terrain_has(terrain, TF_REMEMBER) && (info & GRID_REMEMBERED)) {
        grid_glyph glyph = terrain_glyph(mimic);
        // Remembered terrain in view keeps its plain glyph. Out of view, a glowing grid without
        // view_bright_lite takes the lit picture if it is a tile, while text stays plain.
        if (option(OPT_view_granite_lite) && terrain_has(mimic, TF_ATTR_LITE) && !seen) {
            if (blind || !glowing)
                dim_twice(glyph);
            else if (option(OPT_view_bright_lite))
                dim_once(glyph);
            else if (is_tile(glyph))
                torch_tile(glyph);
        }
        return glyph;
    }

    // Not known.
    if (player.outside) {
        // Outside, unknown terrain is still drawn, by its unseen form or its mimic, and darkened
        // at night or when blind.
        int shown = option(OPT_variant_save_feats) ? unseen_of(terrain) : mimic;
        grid_glyph glyph = terrain_glyph(shown);
        if (terrain_has(shown, TF_ATTR_LITE)) {
            if (blind || is_night())
                dim_twice(glyph);
            else if (option(OPT_view_bright_lite))
                dim_once(glyph);
        }
        return glyph;
    }
    // Indoors an unknown grid shows no real terrain, just a fixed one that tells grids not known
    // to be safe from the rest.
    if (option(OPT_view_unsafe_grids) && !(info & GRID_KNOWN_SAFE))
        return terrain_glyph(terrain_unsafe_grid);
    return terrain_glyph(terrain_unknown_grid);
}

bool valid_kind(int kind)
{
    return object_defs && limits_record && kind >= 0 && kind < limits_record->kind_count;
}

grid_glyph kind_glyph(int kind)
{
    if (!valid_kind(kind)) return {0, ' '};
    const object_def& def = object_defs[kind];
    // A flavoured kind shows its flavor while the player is not aware of it, or in all cases with
    // view_flavors; a flavor number outside the table falls back to the kind's own glyph.
    if (def.flavor != 0 && flavor_defs && def.flavor < limits_record->flavor_count &&
        (option(OPT_view_flavors) || !def.aware))
        return {flavor_defs[def.flavor].colour, flavor_defs[def.flavor].symbol};
    return {def.colour, def.symbol};
}

// The top noticed item of the pile, or the pile symbol; false when the
// player has noticed nothing there.
bool pile_glyph(int y, int x, grid_glyph* glyph)
{
    if (!item_list) return false;
    bool found = false;
    int steps = 0;
    for (int index = grid_item[y][x]; index > 0 && index < item_list_capacity;
         index = item_list[index].next_in_pile) {
        if (++steps > item_list_capacity) break;  // a looped chain
        const item& object = item_list[index];
        // Unnoticed items are passed over, so a pile with nothing noticed leaves *glyph as it came
        // in and the terrain stays visible.
        if (!object.noticed) continue;
        // Reached at the second noticed item, and so just with show_piles on: for a chain of
        // unnoticed, noticed, noticed, the third item replaces the first glyph with that of kind
        // 0, the pile symbol.
        if (found) {
            *glyph = kind_glyph(0);
            return true;
        }
        found = true;
        // While hallucinating, the first noticed item ends the walk, so a pile is not given away
        // by its symbol.
        if (player.hallucination_timer != 0) {
            *glyph = random_object_glyph();
            return true;
        }
        *glyph = kind_glyph(object.kind);
        if (!option(OPT_show_piles)) return true;
    }
    return found;
}

grid_glyph race_glyph(int race)
{
    if (!monster_defs || !limits_record || race < 0 || race >= limits_record->race_count)
        return {0, ' '};
    return {monster_defs[race].colour, monster_defs[race].symbol};
}

void monster_glyph(int index, grid_glyph* glyph)
{
    // The caller passes an index above 0. Each early return here leaves *glyph untouched, so an
    // unseen monster shows the item or terrain beneath it.
    if (!monster_list || index >= monster_list_capacity) return;
    const monster& m = monster_list[index];
    if (!m.visible || m.race <= 0) return;
    if (!monster_defs || !limits_record || m.race >= limits_record->race_count) return;
    if (player.hallucination_timer != 0) {
        *glyph = random_monster_glyph();
        return;
    }
    const grid_glyph race = race_glyph(m.race);
    const std::uint32_t flags1 = monster_defs[m.race].flags1;
    const bool char_clear = (flags1 & race_flag1_char_clear) != 0;
    const bool attr_clear = (flags1 & race_flag1_attr_clear) != 0;
    // The order of these cases matters: avoid_other or a tile picture wins over all the special
    // colourings, so random and see-through effects apply to text glyphs.
    if (option(OPT_avoid_other) || ((race.colour & 0x80) && (race.character & 0x80))) {
        *glyph = race;
    } else if (flags1 & race_flag1_attr_multi) {
        *glyph = {static_cast<std::uint8_t>(random_below(15) + 1), race.character};
    } else if (flags1 & race_flag1_attr_metal) {
        grid_glyph metal = race;
        // One draw in three gives the metal its torch colour; a race of colour 9 then flashes to
        // 1.
        if (random_below(3) == 0) metal.colour = torch_colours[race.colour & 0x0F];
        *glyph = metal;
    } else if (!char_clear && !attr_clear) {
        *glyph = race;
    } else if (is_tile(*glyph)) {
        *glyph = race;
    } else if (!char_clear) {
        // The race is clear in colour alone: its letter takes the colour already at the grid. The
        // next case does the reverse, and a race clear in both changes nothing, so it blends in
        // with what it stands on.
        glyph->character = race.character;
    } else if (!attr_clear) {
        glyph->colour = race.colour;
    }
}

terminal_record* main_terminal()
{
    return terminal_windows[0];
}

}  // namespace

int map_cell_width()
{
    return double_tile && big_tile ? 4 : (double_tile || big_tile) ? 2 : 1;
}

int map_cell_height()
{
    return double_tile ? 2 : 1;
}

int map_panel_left()
{
    return option(OPT_show_sidebar) ? sidebar_width : 0;
}

int visible_rows()
{
    terminal_record* t = main_terminal();
    if (!t) return 0;
    // Two rows are kept off the map, and one more without the sidebar: a height of 24 gives 22
    // rows, or 21 without the sidebar, and 11 with the sidebar and double_tile.
    int rows = (t->height - 2 - (option(OPT_show_sidebar) ? 0 : 1)) / map_cell_height();
    return std::max(rows, 0);
}

int visible_cols()
{
    terminal_record* t = main_terminal();
    if (!t) return 0;
    // Division drops a partial block at the right edge: a width of 80 with the sidebar leaves 67
    // columns, which hold 16 blocks of four cells.
    int columns = (t->width - map_panel_left()) / map_cell_width();
    return std::max(columns, 0);
}

bool grid_panel_cell(int y, int x, int* column, int* row)
{
    if (!is_level_grid(y, x)) return false;
    int dy = y - player.panel_row;
    int dx = x - player.panel_col;
    // On failure *column and *row are not written, so callers must test the result first. With the
    // panel at (11, 33), the sidebar on and two-cell-wide tiles, grid (15, 40) lands at column 13
    // + 7 * 2 = 27, row 1 + 4 = 5.
    if (dy < 0 || dx < 0 || dy >= visible_rows() || dx >= visible_cols()) return false;
    *column = map_panel_left() + dx * map_cell_width();
    *row = 1 + dy * map_cell_height();
    return true;
}

grid_glyph random_monster_glyph()
{
    int letter = static_cast<int>(random_below(52));
    // Colours run from 1 to 15; 0 is left out.
    int colour = static_cast<int>(random_below(15)) + 1;
    return {static_cast<std::uint8_t>(colour),
            static_cast<std::uint8_t>(hallucination_monster_letters[letter])};
}

grid_glyph random_object_glyph()
{
    int symbol = static_cast<int>(random_below(18));
    int colour = static_cast<int>(random_below(15)) + 1;
    return {static_cast<std::uint8_t>(colour),
            static_cast<std::uint8_t>(hallucination_object_symbols[symbol])};
}

grid_glyph random_glyph()
{
    // Draws of 75..99 give an object, so one glyph in four is an object and three are monsters.
    return random_below(100) > 74 ? random_object_glyph() : random_monster_glyph();
}

void compute_grid_glyph(int y, int x, grid_glyph* shown, grid_glyph* terrain)
{
    grid_glyph glyph = {0, ' '};
    if (is_level_grid(y, x) && grid_info) {
        const std::uint8_t info = grid_info[y][x];
        // The 1-in-256 draw is made just while hallucinating, because the timer is tested first;
        // otherwise terrain takes nothing from the random sequence.
        if (player.hallucination_timer != 0 && random_below(256) == 0 &&
            grid_terrain[y][x] != terrain_never_hallucinated)
            glyph = random_glyph();
        else
            glyph = known_terrain_glyph(y, x, info);
        // Copied before items and monsters are laid on, so the caller gets the bare background.
        if (terrain) *terrain = glyph;

        pile_glyph(y, x, &glyph);

        // Above 0 is a monster index; -1 draws race 0, unless the player is running with
        // hidden_player on. Either one covers the pile glyph.
        int occupant = grid_monster[y][x];
        if (occupant > 0) {
            monster_glyph(occupant, &glyph);
        } else if (occupant == -1 && !(player.run_steps != 0 && option(OPT_hidden_player))) {
            glyph = race_glyph(0);
        }
    } else if (terrain) {
        *terrain = glyph;
    }
    if (shown) *shown = glyph;
}

void remember_seen_grid(int y, int x)
{
    if (!is_level_grid(y, x) || !grid_info) return;
    // A reference, so the flags set below go straight into grid_info.
    std::uint8_t& info = grid_info[y][x];
    if (!(info & GRID_SEEN)) return;
    info |= GRID_KNOWN_SAFE;

    const int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_HIDE_ITEM) && item_list) {
        int steps = 0;
        for (int index = grid_item[y][x]; index > 0 && index < item_list_capacity;
             index = item_list[index].next_in_pile) {
            if (++steps > item_list_capacity) break;
            item& object = item_list[index];
            // "=i" asks for the item to be ignored: it is never noticed.
            if ((object.ident & IDENT_SHOWN) || check_inscription_i(object)) continue;
            object.noticed = 1;
            // Seeing an item of a kind without a flavor makes the kind known at once; a flavoured
            // kind stays unaware, and kind_glyph goes on showing its flavor.
            if (valid_kind(object.kind) && object_defs[object.kind].flavor == 0)
                object_defs[object.kind].aware = 1;
        }
    }

    // Any one of the three conditions is enough: terrain that is remembered by its own flag, a
    // glowing grid with view_perma_grids, or view_torch_grids for whatever is seen.
    if (!(info & GRID_REMEMBERED) &&
        (terrain_has(terrain, TF_REMEMBER) ||
         ((info & GRID_GLOWING) && option(OPT_view_perma_grids)) || option(OPT_view_torch_grids)))
        info |= GRID_REMEMBERED;
}

namespace {

// Calls cell (column, row) for every extension cell of the grid block whose
// first cell is (column, row).
template <typename Cell>
void for_each_extension_cell(int column, int row, Cell cell)
{
    const int width = map_cell_width();
    const int height = map_cell_height();
    for (int dy = 0; dy < height; dy++) {
        for (int dx = 0; dx < width; dx++) {
            // The first cell holds the glyph itself and must not be overwritten; a 4 x 2 block
            // therefore gets seven calls.
            if (dx == 0 && dy == 0) continue;
            cell(column + dx, row + dy);
        }
    }
}

}  // namespace

void queue_tile_extension(int column, int row, int colour, int /*character*/)
{
    if (!double_tile && !big_tile) return;
    const bool tile = (colour & GLYPH_TILE_BIT) != 0;
    for_each_extension_cell(column, row, [tile](int c, int r) {
        if (tile)
            queue_cell(c, r, WIDE_FILLER, WIDE_FILLER, 0, 0);
        else
            queue_cell(c, r, 1, ' ', 0, 0);
    });
}

void draw_tile_extension(int column, int row, int colour, int /*character*/)
{
    if (!double_tile && !big_tile) return;
    const bool tile = (colour & GLYPH_TILE_BIT) != 0;
    for_each_extension_cell(column, row, [tile](int c, int r) {
        if (tile)
            draw_cell(c, r, WIDE_FILLER, WIDE_FILLER);
        else
            draw_cell(c, r, 1, ' ');
    });
}

void redraw_grid(int y, int x)
{
    int column, row;
    // Returning here for a grid outside the panel also avoids the random draws compute_grid_glyph
    // may make.
    if (!grid_panel_cell(y, x, &column, &row)) return;
    grid_glyph shown, terrain;
    // Two redraws of an unchanged grid can differ while the player hallucinates or a shimmering
    // monster stands there.
    compute_grid_glyph(y, x, &shown, &terrain);
    queue_cell(column, row, shown.colour, shown.character, terrain.colour, terrain.character);
    queue_tile_extension(column, row, shown.colour, shown.character);
}

void redraw_map_panel()
{
    const int rows = visible_rows();
    const int columns = visible_cols();
    // The panel may reach past the level's edge, so both ends are clamped and the cells beyond are
    // not queued here.
    const int bottom = std::min<int>(player.panel_row + rows, LEVEL_HEIGHT);
    const int right = std::min<int>(player.panel_col + columns, LEVEL_WIDTH);
    for (int y = std::max<int>(player.panel_row, 0); y < bottom; y++) {
        for (int x = std::max<int>(player.panel_col, 0); x < right; x++) redraw_grid(y, x);
    }
}

void move_cursor_to_grid(int y, int x)
{
    int column, row;
    if (grid_panel_cell(y, x, &column, &row)) move_terminal_cursor(column, row);
}

void print_glyph_at_grid(int character, int colour, int y, int x)
{
    int column, row;
    if (!grid_panel_cell(y, x, &column, &row)) return;
    // Nothing is stored in the level, so the next redraw_grid of this grid replaces the picture.
    // The parameters take character before colour, the reverse of queue_cell.
    queue_cell(column, row, colour, character, 0, 0);
    queue_tile_extension(column, row, colour, character);
}
