/*
 * Places new monsters near a grid: picked by kind, given by race, bred from a parent or let out of
 * an item. A summon by kind goes through the global summon_type, which matches_summon_kind reads
 * while it is installed as the race filter; kind 33 also needs summoner_symbol set beforehand.
 * Both summons search for a grid with find_summon_spot, while breeding has its own search that
 * also asks whether the race can live there. An item coming to life relies on summon_race_near and
 * loses pieces only when that succeeds.
 */
#include "monsters/monster_summoning.h"

#include <algorithm>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/projection_paths.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_terrain.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "objects/item_names.h"
#include "objects/item_record.h"
#include "objects/pack.h"
#include "support/message_line.h"

std::int32_t summon_type = 0;
std::uint8_t summoner_symbol = 0;

namespace {

constexpr int SPOT_TRIES = 20;
constexpr int NEAR_SPOT_TRIES = 15;
constexpr int BREED_TRIES = 18;

// A free PLACE grid without a glyph near (y, x); false after every try.
bool find_summon_spot(int y, int x, bool inner_only, int* spot_y, int* spot_x)
{
    // Attempts 0 to 14 scatter with distance 1 and attempts 15 to 19 with distance 2, so the wider
    // ring is tried only once the close one has kept failing.
    for (int attempt = 0; attempt < SPOT_TRIES; attempt++) {
        int ny = y;
        int nx = x;
        if (!pick_scatter_grid(&ny, &nx, y, x, attempt < NEAR_SPOT_TRIES ? 1 : 2)) continue;
        if (!is_level_grid(ny, nx)) continue;
        // Only summons by kind ask for this: the spot must lie in rows 1 to 64 and columns 1 to
        // 196.
        if (inner_only && (ny < 1 || ny > 64 || nx < 1 || nx > 196)) continue;
        const int terrain = grid_terrain[ny][nx];
        if (!terrain_has(terrain, TF_PLACE) || terrain_has(terrain, TF_GLYPH) ||
            grid_monster[ny][nx] != 0)
            continue;
        *spot_y = ny;
        *spot_x = nx;
        return true;
    }
    return false;
}

// Finds the new monster through the grid, so it must run after creation has succeeded and with the
// same coordinates.
void mark_spawned_at(int y, int x)
{
    const int index = grid_monster[y][x];
    if (index > 0) monster_list[index].marks |= MARK_SPAWNED;
}

}  // namespace

// Race 0 and races past the table never match. Most kinds leave out uniques, while 26, 27 and 28
// let them in and 31 and 32 demand them.
bool matches_summon_kind(int race)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return false;
    const monster_def& def = monster_defs[race];
    const bool unique = def.flags1 & RF1_UNIQUE;
    const char symbol = static_cast<char>(def.default_symbol);
    switch (summon_type) {
    case 0:
        return true;
    case 11:
        return (def.flags3 & RF3_ANIMAL) && !unique;
    case 12:
        return symbol == 'S' && !unique;
    case 13:
        return (symbol == 'C' || symbol == 'Z') && !unique;
    case 14:
        return symbol == 'y' && !unique;
    case 15:
        return symbol == 'M' && !unique;
    case 16:
        return (def.flags3 & RF3_DEMON) && !unique;
    case 17:
        return (def.flags3 & RF3_UNDEAD) && !unique;
    case 18:
        return (def.flags3 & RF3_DRAGON) && !unique;
    case 26:
        return symbol == 'U';
    case 27:
        return symbol == 'L' || symbol == 'V' || symbol == 'W';
    case 28:
        return symbol == 'A';
    case 31:
        return symbol == 'W' && unique;
    case 32:
        return unique;
    case 33:
        return def.default_symbol == summoner_symbol && !unique;
    // A kind without a case matches no race, so the filter then rejects everything.
    default:
        return false;
    }
}

// The spot is looked for first, so a summon without room leaves summon_type as it was.
bool summon_monster_type(int y, int x, int level, int kind)
{
    int spot_y = 0;
    int spot_x = 0;
    if (!find_summon_spot(y, x, true, &spot_y, &spot_x)) return false;
    summon_type = kind;
    set_race_filter(matches_summon_kind);
    // The level is capped by the player's depth before 5 is added: level 30 at depth 20 picks for
    // 25, level 10 at the same depth for 15.
    const int race = pick_race_for_level(std::min<int>(level, player.depth) + 5);
    // The filter has to go before the early return below, or it would stay installed for later
    // picks. It is also gone by the time the monster and its company are created.
    set_race_filter(nullptr);
    if (race == 0) return false;
    return create_monster_with_company(spot_y, spot_x, race, false, true);
}

bool summon_race_near(int y, int x, int race, bool sleep)
{
    if (monster_defs == nullptr || limits_record == nullptr || race <= 0 ||
        race >= limits_record->race_count)
        return false;
    const monster_def& def = monster_defs[race];
    // A unique whose living count has reached its maximum is refused before any grid is searched.
    if ((def.flags1 & RF1_UNIQUE) && def.alive >= def.max_alive) return false;
    int spot_y = 0;
    int spot_x = 0;
    if (!find_summon_spot(y, x, false, &spot_y, &spot_x)) return false;
    if (!create_monster_with_company(spot_y, spot_x, race, sleep, false)) return false;
    mark_spawned_at(spot_y, spot_x);
    return true;
}

bool breed_monster(int index)
{
    if (monster_list == nullptr || index <= 0 || index >= monster_list_capacity) return false;
    const monster& parent = monster_list[index];
    if (parent.race == 0) return false;
    const int race = parent.race;
    const int py = parent.y;
    const int px = parent.x;
    for (int attempt = 0; attempt < BREED_TRIES; attempt++) {
        int ny = py;
        int nx = px;
        if (!pick_scatter_grid(&ny, &nx, py, px, 1)) continue;
        if (!is_level_grid(ny, nx) || !terrain_has(grid_terrain[ny][nx], TF_PLACE) ||
            grid_monster[ny][nx] != 0)
            continue;
        // Drops both PASSAGE_NONE and PASSAGE_DEADLY, so young are not placed where their race
        // could not stay.
        if (classify_monster_passage(ny, nx, race) <= 0) continue;
        // The first suitable grid decides: if creation fails there, the remaining attempts are not
        // used.
        const bool made = create_monster_with_company(ny, nx, race, false, false);
        if (made) mark_spawned_at(ny, nx);
        return made;
    }
    return false;
}

bool bring_item_to_life(int item_index)
{
    item* object = nullptr;
    // A floor index comes in negated: -5 means item_list[5]. Index 0 and up is a pack slot, so
    // floor item 0 cannot be named.
    if (item_index < 0) {
        if (item_list != nullptr && -item_index < item_list_capacity)
            object = &item_list[-item_index];
    } else if (item_index < CARRIED_ITEM_COUNT) {
        object = &carried_items[item_index];
    }
    if (object == nullptr || object->kind == 0 || object->race <= 0) return false;
    const bool on_floor = item_index < 0;
    const int y = on_floor ? object->y : player.grid_y;
    const int x = on_floor ? object->x : player.grid_x;
    if (!summon_race_near(y, x, object->race, false)) {
        // The item is left in place with one more tick on its timeout. The test stops the count at
        // INT16_MAX, where another step would overflow.
        if (object->timeout < INT16_MAX) object->timeout++;
        return false;
    }
    // The name is built before the count changes, so the message describes the stack as it was.
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, *object, true, 0);
    const char* text = "に命が吹き込まれた！";
    if (object->tval == 1 || object->tval == 6)
        text = "が死から蘇った！";
    else if (object->tval == 2)
        text = "が壊れて開いた！";
    else if (object->tval == 9)
        text = "が孵った。";
    // A nonzero spread says how many pieces go; otherwise the whole stack does. With number 3,
    // spread 2 removes two and spread 0 removes all three.
    const int amount = object->spread != 0 ? object->spread : object->number;
    if (on_floor) {
        show_message_format("%s%s", name, text);
        change_floor_count(-item_index, -amount);
        remove_empty_floor_item(-item_index);
    } else {
        show_message_format("あなたの%s%s", name, text);
        change_pack_count(item_index, -amount);
        remove_empty_pack_slot(item_index);
    }
    return true;
}
