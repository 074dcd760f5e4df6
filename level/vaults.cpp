/*
 * Stamps text maps onto the level, each map a string of rows laid end to end with one character
 * per grid. A map is centred and checked before any of it is written, so a refused map leaves the
 * terrain alone. A vault is picked at random within its type and stamped in two passes: terrain,
 * loose items and trap markers first, then monsters and the items that go with them. Zone maps get
 * only floor, walls and doors, or bare floor.
 */
#include "level/vaults.h"

#include <cstring>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/room_builders.h"
#include "level/terrain_changes.h"
#include "level/terrain_placement.h"
#include "level/tunnels_lakes_veins.h"
#include "monsters/monster_creation.h"
#include "objects/floor_piles.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

constexpr int TERRAIN_VAULT_WALL = 61;

struct map_placement {
    int top;
    int left;
};

bool place_map(int cy, int cx, int rows, int columns, const char* text, map_placement* at)
{
    if (text == nullptr || rows <= 0 || columns <= 0) return false;
    const std::size_t cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    // Reads no further than the cells needed, so more text may follow the map in the same buffer.
    // A shorter text is refused, since indexing it by row and column would run past its end.
    if (strnlen(text, cells) != cells) return false;
    // Five rows centred on 20 cover 18 to 22, four cover 18 to 21. Testing two opposite corners is
    // enough, since the map is a full rectangle.
    at->top = cy - rows / 2;
    at->left = cx - columns / 2;
    return is_level_grid(at->top, at->left) &&
           is_level_grid(at->top + rows - 1, at->left + columns - 1);
}

void lay_room_floor(int y, int x)
{
    change_grid_terrain(y, x, TERRAIN_FLOOR);
    grid_info[y][x] |= GRID_IN_ROOM;
}

// The walls and doors both kinds of map share; false for any other symbol.
bool lay_wall_or_door(int y, int x, char symbol)
{
    switch (symbol) {
    case '#':
        change_grid_terrain(y, x, TERRAIN_INNER_WALL);
        return true;
    case '%':
        change_grid_terrain(y, x, TERRAIN_OUTER_WALL);
        return true;
    case 'X':
        change_grid_terrain(y, x, TERRAIN_VAULT_WALL);
        return true;
    case '+':
        set_door_variant_b(y, x);
        return true;
    default:
        return false;
    }
}

bool is_special_level_depth(int depth)
{
    if (depth <= 50) return true;
    // At depth 59 the bound is 19 * 19 + 1 = 362 and the answer still certain; at 60 it is 401, so
    // 399 in 401, and at 100 it is 3601, about 11 percent.
    const int over = depth - 40;
    return random_below(static_cast<std::uint32_t>(over * over + 1)) < 399;
}

void build_vault_of_type(int cy, int cx, std::uint8_t type)
{
    const int count = limits_record != nullptr ? limits_record->vault_count : 0;
    bool any = false;
    // The draw below repeats until the type matches and would never end without one such vault.
    // Repeating gives each vault of the type the same chance.
    for (int i = 0; i < count && !any; i++) any = vault_defs[i].type == type;
    if (!any) return;

    const vault_def* vault;
    do {
        vault = &vault_defs[random_below(static_cast<std::uint32_t>(count))];
    } while (vault->type != type);

    const bool lesser = type == vault_type_lesser;
    if (player_options.options[OPT_cheat_room])
        show_message(lesser ? "Lesser Vault" : "Greater Vault");
    const int room = generation_work.room_count + 1;
    // Past the end of the room table the vault is still stamped, only without a kind or the
    // ROOM_ICKY flag.
    if (room < LEVEL_ROOM_COUNT) {
        level_rooms[room].kind = lesser ? ROOM_KIND_LESSER_VAULT : ROOM_KIND_GREATER_VAULT;
        level_rooms[room].flags |= ROOM_ICKY;
    }
    level_rating = static_cast<std::int16_t>(level_rating + vault->rating);
    if (is_special_level_depth(player.depth)) special_level_flag = true;
    stamp_vault_map(cy, cx, vault->rows, vault->columns,
                    vault_texts != nullptr ? vault_texts + vault->text : nullptr);
}

}  // namespace

void build_lesser_vault(int cy, int cx)
{
    build_vault_of_type(cy, cx, vault_type_lesser);
}

void build_greater_vault(int cy, int cx)
{
    build_vault_of_type(cy, cx, vault_type_greater);
}

// The monsters of the second pass, by map symbol: the depth above the
// player's they are made for.  0 for symbols without one.
int monster_depth_bonus(char symbol)
{
    switch (symbol) {
    case '&':
        return 5;
    case '@':
        return 11;
    case '9':
        return 9;
    case '8':
        return 40;
    default:
        return 0;
    }
}

void create_vault_monster(int y, int x, int depth_bonus)
{
    // The generation depth is shared state, raised for one creation. It goes back to the player's
    // depth, not to whatever it held before.
    monster_generation_depth = player.depth + depth_bonus;
    create_random_monster(y, x, true, true);
    monster_generation_depth = player.depth;
}

namespace {

// Items of the second pass are made for a depth of their own, set back
// afterwards as the monsters' is.
void place_vault_item(int y, int x, int depth_bonus, bool good, bool great)
{
    object_generation_depth = player.depth + depth_bonus;
    place_random_item(y, x, good, great);
    object_generation_depth = player.depth;
}

}  // namespace

bool stamp_vault_map(int cy, int cx, int rows, int columns, const char* text)
{
    map_placement at;
    if (!place_map(cy, cx, rows, columns, text, &at)) return false;
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < columns; j++) {
            const char symbol = text[i * columns + j];
            // A space keeps whatever the level already has there.
            if (symbol == ' ') continue;
            const int y = at.top + i;
            const int x = at.left + j;
            // Floor goes under every other symbol first: a trap marker needs a free grid, and the
            // monster symbols stay plain floor until the second pass.
            lay_room_floor(y, x);
            if (lay_wall_or_door(y, x, symbol)) continue;
            if (symbol == '^') {
                set_unknown_trap_marker(y, x);
            } else if (symbol == '*') {
                if (random_below(100) < 75) {
                    place_random_item(y, x, false, false);
                } else {
                    set_unknown_trap_marker(y, x);
                }
            }
        }
    }
    // Monsters come once all the terrain is down.
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < columns; j++) {
            const char symbol = text[i * columns + j];
            const int y = at.top + i;
            const int x = at.left + j;
            if (const int bonus = monster_depth_bonus(symbol)) {
                create_vault_monster(y, x, bonus);
                // At depth 20 a '9' gets a monster for depth 29 and a good item for 27; an '8'
                // gets a monster for 60 and a great item for 40.
                if (symbol == '9') place_vault_item(y, x, 7, true, false);
                if (symbol == '8') place_vault_item(y, x, 20, true, true);
            } else if (symbol == ',') {
                // The two draws are independent: on average a quarter of these grids pass both and
                // a quarter pass neither.
                if (random_below(100) < 50) create_vault_monster(y, x, 3);
                if (random_below(100) < 50) place_vault_item(y, x, 7, false, false);
            }
        }
    }
    return true;
}

bool stamp_zone_map(int cy, int cx, int rows, int columns, const char* text)
{
    map_placement at;
    if (!place_map(cy, cx, rows, columns, text, &at)) return false;
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < columns; j++) {
            const char symbol = text[i * columns + j];
            if (symbol == ' ') continue;
            lay_room_floor(at.top + i, at.left + j);
            // The result is not needed: any other symbol simply stays room floor.
            lay_wall_or_door(at.top + i, at.left + j, symbol);
        }
    }
    return true;
}

bool carve_zone_map_floor(int cy, int cx, int rows, int columns, const char* text)
{
    map_placement at;
    if (!place_map(cy, cx, rows, columns, text, &at)) return false;
    for (int i = 0; i < rows; i++) {
        for (int j = 0; j < columns; j++) {
            // Only the terrain changes. GRID_IN_ROOM is not set here, so this floor can still
            // count as corridor in the junction test.
            if (text[i * columns + j] != ' ')
                change_grid_terrain(at.top + i, at.left + j, TERRAIN_FLOOR);
        }
    }
    return true;
}
