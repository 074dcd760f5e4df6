/*
 * Carries out effects that strike many grids at once: banishing monsters, devastating an area,
 * earthquakes, and lighting or darkening a room. The first three walk the monster list or a square
 * around a centre and change monsters, items and terrain directly. The room effects work in two
 * steps through a shared temporary grid list: flood_room collects and marks the room's grids, then
 * light_marked_grids or darken_marked_grids changes them and empties the list. Both refresh the
 * view at once, while devastation and quakes leave update bits pending.
 */
#include "effects/area_effects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_flag_bits.h"
#include "data/world_defs.h"
#include "effects/equipment_lessons.h"
#include "effects/player_damage.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/map_display.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_names.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "player/bonus_calculation.h"
#include "player/pending_changes.h"
#include "player/timed_effects.h"
#include "support/message_line.h"
#include "support/prompts.h"
#include "support/random.h"

// Number of entries in use in the shared row and column lists. Grids listed by mark_room_grid
// carry GRID_MARKED until light_marked_grids or darken_marked_grids clears it.
int temp_grid_count = 0;

namespace {

// Terrain numbers the collapse leaves behind.
constexpr int TERRAIN_FLOOR = 1;
constexpr int TERRAIN_RUBBLE = 49;
constexpr int TERRAIN_RUBBLE_B = 50;
constexpr int TERRAIN_RUBBLE_C = 51;
constexpr int TERRAIN_GRANITE = 56;

// The radius must stay below QUAKE_MAP_CENTRE: offsets -12 to 12 land on map indices 4 to 28,
// inside 0 to 31.
constexpr int MAX_QUAKE_RADIUS = 12;
constexpr int QUAKE_MAP_SIZE = 32;
constexpr int QUAKE_MAP_CENTRE = 16;

// Uniform from 0 to n - 1, and 0 when n is not positive. So roll(100) < 30 holds in 30 cases of
// 100.
int roll(int n)
{
    return n > 0 ? static_cast<int>(random_below(static_cast<std::uint32_t>(n))) : 0;
}

// Leaves out the outermost ring of the level, so the eight neighbours of an accepted grid still
// have valid indices.
bool inner_grid(int y, int x)
{
    return y >= 1 && y <= LEVEL_HEIGHT - 2 && x >= 1 && x <= LEVEL_WIDTH - 2;
}

// Gives null when the tables are not loaded or the race number is 0 or out of range, so callers
// test the result before using it.
const monster_def* race_of(const monster& creature)
{
    if (!monster_defs || !limits_record) return nullptr;
    if (creature.race <= 0 || creature.race >= limits_record->race_count) return nullptr;
    return &monster_defs[creature.race];
}

// A monster whose race can't be resolved counts as not unique.
bool race_unique(const monster& creature)
{
    const monster_def* race = race_of(creature);
    return race && (race->flags1 & RF1_UNIQUE);
}

// Clearing GRID_IN_ROOM also takes the grid out of reach of later room lighting, because
// mark_room_grid refuses grids without that bit.
void forget_area_grid(int y, int x)
{
    grid_info[y][x] &= static_cast<std::uint8_t>(~(GRID_IN_ROOM | GRID_REMEMBERED | GRID_GLOWING));
}

// Only records the requests; the work is done when the pending bits are handled, which the room
// effects force with handle_update_flags.
void set_area_update_bits()
{
    player.pending_update |= UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
}

// Removes the non-unique monsters the test picks, charging dice(sides)
// hit points for each.
template <typename Pick>
bool banish_where(Pick pick, int sides, const char* cause)
{
    bool removed = false;
    // Slot 0 is skipped because grid_monster uses 0 for no monster.
    for (int i = 1; i < monster_list_top; i++) {
        const monster& creature = monster_list[i];
        if (creature.race == 0 || race_unique(creature) || !pick(creature)) continue;
        remove_monster(i);
        // Rolled afresh for each monster removed: with 4 sides, five removals cost between 5 and
        // 20 points, dealt as five separate hits.
        damage_player(roll_dice(1, sides), cause);
        removed = true;
    }
    return removed;
}

// A grid among the eight neighbours where the crushed may go, chosen
// uniformly: terrain that takes a monster, nobody there, not collapsing.
bool find_safe_neighbour(int y, int x, const bool (&damaged)[QUAKE_MAP_SIZE][QUAKE_MAP_SIZE],
                         int cy, int cx, bool refuse_glyph, int* sy, int* sx)
{
    int found = 0;
    for (int d = 0; d < 8; d++) {
        const int ny = y + neighbour_dy[d];
        const int nx = x + neighbour_dx[d];
        if (!inner_grid(ny, nx)) continue;
        const int t = grid_terrain[ny][nx];
        // Any non-zero occupant blocks the grid, whereas the monster code below takes only
        // positive values as list indices.
        if (!terrain_has(t, TF_PLACE) || grid_monster[ny][nx] != 0) continue;
        // Monsters may not be pushed onto a glyph, but the player may.
        if (refuse_glyph && terrain_has(t, TF_GLYPH)) continue;
        const int my = ny - cy + QUAKE_MAP_CENTRE;
        const int mx = nx - cx + QUAKE_MAP_CENTRE;
        // A grid outside the quake map counts as undamaged.
        if (my >= 0 && my < QUAKE_MAP_SIZE && mx >= 0 && mx < QUAKE_MAP_SIZE && damaged[my][mx])
            continue;
        found++;
        // The k-th candidate replaces the earlier choice with chance 1/k, which makes the final
        // choice uniform without a list. With three candidates the first survives with 1/2 x 2/3 =
        // 1/3. The first is always taken, so the outputs are set whenever the result is true.
        if (roll(found) == 0) {
            *sy = ny;
            *sx = nx;
        }
    }
    return found > 0;
}

void crush_player(const bool (&damaged)[QUAKE_MAP_SIZE][QUAKE_MAP_SIZE], int cy, int cx)
{
    int sy = 0, sx = 0;
    const bool safe =
        find_safe_neighbour(player.grid_y, player.grid_x, damaged, cy, cx, false, &sy, &sx);
    // This roll picks the message alone; the injury is decided by the second roll below.
    switch (roll(3)) {
    case 0:
        show_message("ダンジョンの壁が崩れた！");
        break;
    case 1:
        show_message("ダンジョンの床が不自然にねじ曲がった！");
        break;
    default:
        show_message("ダンジョンが揺れた！");
        show_message("崩れた岩が降ってきた！");
        break;
    }
    // With no free neighbour the player takes a fixed 300 points and stays on the spot.
    if (!safe) {
        show_message("あなたはひどい怪我を負った！");
        damage_player(300, "地震");
        return;
    }
    // Three equally likely outcomes: unhurt, struck, or pinned. The last two differ only in their
    // message, each dealing 10d4 and adding 1 to 50 to the stun level.
    switch (roll(3)) {
    case 0:
        show_message("降り注ぐ岩をうまく避けた！");
        break;
    case 1:
        show_message("岩石があなたに直撃した!");
        damage_player(roll_dice(10, 4), "地震");
        set_stun_level(player.stun_level + roll(50) + 1);
        break;
    default:
        show_message("あなたは床と壁との間に挟まれてしまった！");
        damage_player(roll_dice(10, 4), "地震");
        set_stun_level(player.stun_level + roll(50) + 1);
        break;
    }
    // Even a player who dodged is moved, since the old grid is still marked and may collapse
    // afterwards.
    exchange_grid_occupants(player.grid_y, player.grid_x, sy, sx);
}

void crush_monster(int y, int x, const bool (&damaged)[QUAKE_MAP_SIZE][QUAKE_MAP_SIZE], int cy,
                   int cx)
{
    const int index = grid_monster[y][x];
    monster& creature = monster_list[index];
    const monster_def* race = race_of(creature);
    if (!race) return;
    // Monsters that break or pass through walls ride out the quake, as does anything standing on
    // outdoor terrain.
    if ((race->flags2 & (RF2_KILL_WALL | RF2_PASS_WALL)) ||
        terrain_has(grid_terrain[y][x], TF_OUTSIDE))
        return;
    int sy = 0, sx = 0;
    bool safe = false;
    // A monster that never moves gets no escape grid, so it is buried.
    if (!(race->flags1 & RF1_NEVER_MOVE))
        safe = find_safe_neighbour(y, x, damaged, cy, cx, true, &sy, &sx);
    char name[MONSTER_NAME_SIZE];
    name_monster(name, sizeof name, creature, NAME_PLAIN);
    show_message_format("%^sは苦痛で泣きわめいた！", name);
    // Without an escape the damage is one more than the hit points: 40 hit points take 41 and end
    // at -1, below the death limit. With one it is 4d8, and a monster left at exactly 0 survives.
    const int damage = safe ? roll_dice(4, 8) : creature.hp + 1;
    creature.sleep = 0;
    creature.hp = static_cast<std::int16_t>(creature.hp - damage);
    if (creature.hp < 0) {
        show_message_format("%^sは岩石に埋もれてしまった！", name);
        remove_monster(index);
        return;
    }
    // The destination is not marked as damaged, so the quake's monster pass can't strike the same
    // monster again there.
    if (safe) exchange_grid_occupants(y, x, sy, sx);
}

void collapse_grid(int y, int x)
{
    if (!can_alter_grid(y, x)) return;
    const int t = grid_terrain[y][x];
    // Outdoor grids lose their items but get no rubble or granite; the terrain changes only if it
    // has a bash action.
    if (terrain_has(t, TF_OUTSIDE)) {
        remove_items_at(y, x);
        if (terrain_has(t, TF_BASH)) apply_grid_action(y, x, TF_BASH);
        return;
    }
    remove_items_at(y, x);
    int result = TERRAIN_FLOOR;
    // Walls and open space trade places: a grid that blocks sight becomes floor. An open one
    // becomes granite on 0 to 19 (20%), TERRAIN_RUBBLE_C on 20 to 69 (50%) and TERRAIN_RUBBLE_B on
    // the rest (30%).
    if (!(grid_info[y][x] & GRID_BLOCKS_SIGHT)) {
        const int r = roll(100);
        result = r < 20 ? TERRAIN_GRANITE : r < 70 ? TERRAIN_RUBBLE_C : TERRAIN_RUBBLE_B;
    }
    change_grid_terrain(y, x, result);
}

void flood_room(int y, int x)
{
    mark_room_grid(y, x);
    // The order of the neighbours decides which grids a full list keeps.
    static const int flood_dy[8] = {1, -1, 0, 0, 1, -1, -1, 1};
    static const int flood_dx[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    // The list serves as its own queue: mark_room_grid appends while this loop reads, so
    // temp_grid_count must be read again on each pass. The flood ends when no new room grid turns
    // up or the list is full.
    for (int i = 0; i < temp_grid_count && i < GRID_LIST_SIZE; i++) {
        const int gy = temp_grid_rows()[i];
        const int gx = temp_grid_columns()[i];
        // Grids that block sight are listed, so a room's walls are lit or darkened too, but the
        // flood doesn't spread beyond them.
        if (grid_info[gy][gx] & GRID_BLOCKS_SIGHT) continue;
        for (int d = 0; d < 8; d++) mark_room_grid(gy + flood_dy[d], gx + flood_dx[d]);
    }
}

// The view update reuses the temporary list, so the grids are taken out of
// it before the update runs.
std::vector<grid_key> take_listed_grids()
{
    std::vector<grid_key> keys;
    keys.reserve(static_cast<std::size_t>(temp_grid_count));
    for (int i = 0; i < temp_grid_count; i++)
        keys.push_back(to_grid_key(temp_grid_rows()[i], temp_grid_columns()[i]));
    // Emptying the list leaves GRID_MARKED alone, so callers clear the marks first; a grid left
    // marked would be refused by the next flood.
    temp_grid_count = 0;
    return keys;
}

void wake_in_light(int y, int x)
{
    const int index = grid_monster[y][x];
    if (index <= 0) return;
    monster& creature = monster_list[index];
    const monster_def* race = race_of(creature);
    if (!race || creature.sleep == 0) return;
    int chance = 75;
    if (race->flags2 & RF2_STUPID) chance = 30;
    // Tested last, so a race with both flags wakes for certain.
    if (race->flags2 & RF2_SMART) chance = 100;
    if (roll(100) >= chance) return;
    creature.sleep = 0;
    // Visibility has just been refreshed by the update in light_marked_grids, which runs before
    // any monster is woken.
    if (creature.visible) {
        char name[MONSTER_NAME_SIZE];
        name_monster(name, sizeof name, creature, NAME_PLAIN);
        show_message_format("%^sが目を覚ました。", name);
    }
}

}  // namespace

bool banish_monster_symbol()
{
    int key = 0;
    // A cancelled prompt returns false at no cost, the same result as a symbol that matched
    // nothing removable.
    if (!prompt_for_key("どの種類(文字)のモンスターを追放しますか: ", &key)) return false;
    return banish_where(
        [key](const monster& creature) {
            const monster_def* race = race_of(creature);
            return race && race->default_symbol == key;
        },
        4, "追放の呪文を唱えた疲労");
}

bool banish_nearby_monsters()
{
    return banish_where(
        [](const monster& creature) {
            // Distance alone decides, with 20 included; walls between the player and the monster
            // make no difference.
            return grid_distance(player.grid_y, player.grid_x, creature.y, creature.x) <= 20;
        },
        3, "周辺追放の呪文を唱えた疲労");
}

void devastate_area(int cy, int cx, int radius)
{
    bool caught = false;
    // The radius comes from data: loop over the inner area only.
    const int top = std::max(cy - radius, 1);
    const int bottom = std::min(cy + radius, LEVEL_HEIGHT - 2);
    const int left = std::max(cx - radius, 1);
    const int right = std::min(cx + radius, LEVEL_WIDTH - 2);
    for (int y = top; y <= bottom; y++) {
        for (int x = left; x <= right; x++) {
            if (grid_distance(cy, cx, y, x) > radius) continue;
            // Done before the exceptions below, so the centre and the player's grid also lose
            // their room, memory and light bits.
            forget_area_grid(y, x);
            if (y == player.grid_y && x == player.grid_x) {
                caught = true;
                continue;
            }
            // The centre keeps its terrain, items and any monster.
            if (y == cy && x == cx) continue;
            // Unlike banishing, this removes unique monsters as well, even where the terrain
            // itself can't be altered.
            if (grid_monster[y][x] > 0) remove_monster(grid_monster[y][x]);
            if (!can_alter_grid(y, x)) continue;
            const int t = grid_terrain[y][x];
            remove_items_at(y, x);
            if (terrain_has(t, TF_OUTSIDE)) {
                // Outdoors, terrain that burns takes its fire change; other terrain except chasms
                // turns to rubble in 15 cases of 100.
                if (terrain_has(t, TF_HURT_FIRE))
                    apply_grid_action(y, x, TF_HURT_FIRE);
                else if (!terrain_has(t, TF_CHASM) && roll(100) < 15)
                    change_grid_terrain(y, x, TERRAIN_RUBBLE);
                continue;
            }
            // Of 200 values, 20 give granite (10%), 50 TERRAIN_RUBBLE_C (25%), 30 TERRAIN_RUBBLE_B
            // (15%), 30 TERRAIN_RUBBLE (15%) and 70 floor (35%). Terrain that burns ignores the
            // roll and takes its fire transition.
            const int r = roll(200);
            int result;
            if (terrain_has(t, TF_HURT_FIRE))
                result = lookup_terrain_transition(t, TF_HURT_FIRE);
            else
                result = r < 20    ? TERRAIN_GRANITE
                         : r < 70  ? TERRAIN_RUBBLE_C
                         : r < 100 ? TERRAIN_RUBBLE_B
                         : r < 130 ? TERRAIN_RUBBLE
                                   : TERRAIN_FLOOR;
            change_grid_terrain(y, x, result);
        }
    }
    if (caught) {
        show_message("燃えるような閃光が発生した！");
        const bool res_blind = player.abilities[ABILITY_RES_BLIND] != 0;
        const bool res_lite = player.abilities[ABILITY_RES_LITE] != 0;
        // Either resistance prevents the blindness entirely; each one held then has its own 30%
        // chance to be noticed on worn equipment.
        if (res_blind || res_lite) {
            if (res_blind && roll(100) < 30) observe_worn_flag(1, FLAG2_RES_BLIND);
            if (res_lite && roll(100) < 30) observe_worn_flag(1, FLAG2_RES_LITE);
        } else {
            // Adds 11 to 20 turns to any blindness already running.
            set_blind_timer(player.blind_timer + 11 + roll(10));
            learn_worn_lack(1, FLAG2_RES_BLIND);
            learn_worn_lack(1, FLAG2_RES_LITE);
        }
    }
    set_area_update_bits();
    player.pending_redraw |= REDRAW_MAP;
    player.pending_window |= WINDOW_OVERVIEW_MAP;
}

void shake_dungeon(int cy, int cx, int radius)
{
    // Without this cap a larger radius would index outside the damaged map.
    radius = std::min(radius, MAX_QUAKE_RADIUS);
    bool damaged[QUAKE_MAP_SIZE][QUAKE_MAP_SIZE] = {};
    bool player_hit = false;

    // The whole damage map is settled before anyone is moved, so that the search for a safe
    // neighbour can avoid every grid due to collapse.
    for (int dy = -radius; dy <= radius; dy++) {
        for (int dx = -radius; dx <= radius; dx++) {
            const int y = cy + dy;
            const int x = cx + dx;
            if (!inner_grid(y, x) || grid_distance(cy, cx, y, x) > radius) continue;
            forget_area_grid(y, x);
            if (dy == 0 && dx == 0) continue;
            // Only rolls of 85 to 99 pass, so 15% of the grids in range are damaged; the centre is
            // not among them.
            if (roll(100) <= 84) continue;
            damaged[QUAKE_MAP_CENTRE + dy][QUAKE_MAP_CENTRE + dx] = true;
            // A player on outdoor terrain isn't crushed, though the grid stays marked.
            if (y == player.grid_y && x == player.grid_x &&
                !terrain_has(grid_terrain[y][x], TF_OUTSIDE))
                player_hit = true;
        }
    }

    // Runs while the monsters still hold their grids, so the player can't escape onto one of
    // those.
    if (player_hit) crush_player(damaged, cy, cx);

    for (int dy = -radius; dy <= radius; dy++) {
        for (int dx = -radius; dx <= radius; dx++) {
            if (!damaged[QUAKE_MAP_CENTRE + dy][QUAKE_MAP_CENTRE + dx]) continue;
            const int y = cy + dy;
            const int x = cx + dx;
            if (grid_monster[y][x] > 0) crush_monster(y, x, damaged, cy, cx);
        }
    }

    // Read after crush_player, which may have moved the player. The current grid is unmarked so
    // that it doesn't collapse on them; the range test covers a player far from the quake. A
    // player 3 rows below and 2 columns left of the centre is at [19][14].
    const int py = player.grid_y - cy + QUAKE_MAP_CENTRE;
    const int px = player.grid_x - cx + QUAKE_MAP_CENTRE;
    if (py >= 0 && py < QUAKE_MAP_SIZE && px >= 0 && px < QUAKE_MAP_SIZE) damaged[py][px] = false;

    // Terrain changes last, because the crushing passes choose escape grids and test for outdoor
    // ground on the terrain as it stood.
    for (int dy = -radius; dy <= radius; dy++) {
        for (int dx = -radius; dx <= radius; dx++) {
            if (damaged[QUAKE_MAP_CENTRE + dy][QUAKE_MAP_CENTRE + dx])
                collapse_grid(cy + dy, cx + dx);
        }
    }

    set_area_update_bits();
    player.pending_redraw |= REDRAW_MAP | REDRAW_HEALTH_BAR;
    player.pending_window |= WINDOW_OVERVIEW_MAP;
}

void mark_room_grid(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    std::uint8_t& info = grid_info[y][x];
    // The mark keeps a grid from being listed twice, which also lets the flood end.
    if ((info & GRID_MARKED) || !(info & GRID_IN_ROOM)) return;
    // A full list drops the grid silently. The test comes before the mark is set, so no grid is
    // marked without being listed.
    if (temp_grid_count >= GRID_LIST_SIZE) return;
    info |= GRID_MARKED;
    temp_grid_rows()[temp_grid_count] = static_cast<std::uint8_t>(y);
    temp_grid_columns()[temp_grid_count] = static_cast<std::uint8_t>(x);
    temp_grid_count++;
}

void light_marked_grids()
{
    for (int i = 0; i < temp_grid_count; i++) {
        std::uint8_t& info = grid_info[temp_grid_rows()[i]][temp_grid_columns()[i]];
        // Drops the mark and lights the grid in one step; this must precede the update, which
        // empties and reuses the list.
        info = static_cast<std::uint8_t>((info & ~GRID_MARKED) | GRID_GLOWING);
    }
    const std::vector<grid_key> keys = take_listed_grids();
    set_area_update_bits();
    // Runs before the redraw loop so that drawing and waking work from the refreshed view.
    handle_update_flags();
    for (grid_key key : keys) {
        const int y = grid_key_y(key);
        const int x = grid_key_x(key);
        redraw_grid(y, x);
        wake_in_light(y, x);
    }
}

int darken_marked_grids()
{
    for (int i = 0; i < temp_grid_count; i++) {
        const int y = temp_grid_rows()[i];
        const int x = temp_grid_columns()[i];
        std::uint8_t& info = grid_info[y][x];
        info &= static_cast<std::uint8_t>(~GRID_MARKED);
        // Terrain that glows by itself stays lit.
        if (!terrain_has(grid_terrain[y][x], TF_GLOW)) info &= static_cast<std::uint8_t>(~GRID_GLOWING);
        // A glowing neighbour also keeps the grid lit. The test reads terrain rather than the
        // light bits being cleared, so the order of the list doesn't matter. Glowing terrain on
        // the level's outer ring is not counted.
        for (int d = 0; d < 8; d++) {
            const int ny = y + neighbour_dy[d];
            const int nx = x + neighbour_dx[d];
            if (inner_grid(ny, nx) && terrain_has(grid_terrain[ny][nx], TF_GLOW)) {
                info |= GRID_GLOWING;
                break;
            }
        }
        // A grid that ends up dark is forgotten unless its terrain is of the kind that stays
        // remembered.
        if (!(info & GRID_GLOWING) && !terrain_has(grid_terrain[y][x], TF_REMEMBER))
            info &= static_cast<std::uint8_t>(~GRID_REMEMBERED);
    }
    const std::vector<grid_key> keys = take_listed_grids();
    set_area_update_bits();
    handle_update_flags();
    for (grid_key key : keys) redraw_grid(grid_key_y(key), grid_key_x(key));
    // Counts the grids handled, including those that stayed lit.
    return static_cast<int>(keys.size());
}

void light_room_around(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    const level_room& room = level_rooms[room_at_grid(y, x)];
    // The room text is requested before the gloom test, so a gloomy room not yet seen still gets
    // its description.
    if (!(room.flags & ROOM_SEEN)) {
        player.pending_update |= UPDATE_ROOM;
        player.pending_window |= WINDOW_ROOM_TEXT;
    }
    if ((grid_info[y][x] & GRID_IN_ROOM) && (room.flags & ROOM_GLOOMY)) {
        show_message("明かりは暗闇を突き破ることができなかった。");
        return;
    }
    // From a grid outside a room the flood adds nothing, but the view update still runs.
    flood_room(y, x);
    light_marked_grids();
}

int darken_room_around(int y, int x)
{
    if (!is_level_grid(y, x)) return 0;
    // Gives 0 when the start is not a room grid and the list was empty, the same result as a
    // position outside the level.
    flood_room(y, x);
    return darken_marked_grids();
}
