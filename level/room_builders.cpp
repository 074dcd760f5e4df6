/*
 * Carves rooms into the level around a given centre: plain, overlapping and cross-shaped rooms,
 * rooms with an inner room, and monster nests and pits. The builders work by overwriting, laying
 * outer walls first, then floor, then inner walls and doors, and adding contents last, so the
 * order of calls decides what survives. Nests and pits also choose a kind of monster, draw races
 * through a filter that reads the file-level drawing_kind, and place them in the inner room. Room
 * type and lighting go into shared generation state.
 */
#include "level/room_builders.h"

#include <utility>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "level/tunnels_lakes_veins.h"
#include "level/projection_paths.h"
#include "monsters/monster_creation.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "objects/floor_piles.h"
#include "support/message_line.h"
#include "screens/option_table.h"
#include "support/random.h"

namespace {

// Gives 0 to n - 1, so 1 + draw(4) is 1 to 4. n must be positive, as a negative one would turn
// into a huge unsigned range.
int draw(int n)
{
    return static_cast<int>(random_below(static_cast<std::uint32_t>(n)));
}

// Grids off the level are skipped silently, so a room too near the edge is clipped and the shape
// helpers need no bounds checks of their own.
void set_terrain_at(int y, int x, int terrain)
{
    if (is_level_grid(y, x)) change_grid_terrain(y, x, terrain);
}

// The record of the room being built; the driver refuses a room when no
// record is left for it.
level_room& current_room()
{
    // The builders here do not raise room_count, so repeated calls while one room is being built
    // give the same record.
    return level_rooms[generation_work.room_count + 1];
}

// The flag follows the latest room that reports: a lit room clears what an earlier dark one set.
void note_room_lighting(bool lit)
{
    if (lit) {
        level_terrain_kinds &= static_cast<std::uint8_t>(~LEVEL_KIND_DARK);
    } else {
        level_terrain_kinds |= LEVEL_KIND_DARK;
    }
}

// The frame shared by the inner room, the nest and the pit: an outer wall
// around a floor of 9 x 23 holding an inner room's wall.
void build_walled_frame(int y, int x, bool lit)
{
    // With its outer wall the frame measures 11 x 25. The inner wall is 7 x 21, which leaves a
    // corridor one grid wide around it and an interior of 5 x 19, rows y - 2 to y + 2 and columns
    // x - 9 to x + 9. The contents of all inner rooms, nests and pits are laid out on those
    // limits.
    mark_room_rect(y - 5, x - 12, y + 5, x + 12, lit);
    outline_rect_terrain(y - 5, x - 12, y + 5, x + 12, TERRAIN_OUTER_WALL);
    fill_rect_terrain(y - 4, x - 11, y + 4, x + 11, TERRAIN_FLOOR);
    outline_rect_terrain(y - 3, x - 10, y + 3, x + 10, TERRAIN_INNER_WALL);
}

// The rectangle must match the inner wall of build_walled_frame, or the door would miss the wall
// and the interior would stay closed.
void inner_wall_entrance(int y, int x)
{
    random_side_middle_terrain(y - 3, x - 10, y + 3, x + 10, TERRAIN_SECRET_DOOR);
}

// Monster flag numbers are 1 + word x 32 + position over the three race
// flag words and the first spell word.
constexpr int race_flag_number(int word, int position)
{
    return 1 + word * 32 + position;
}
// 1 + 2 x 32 + 7 is 72, which has_race_flag takes apart again into word 2, bit 7.
constexpr int RACE_FLAG_ANIMAL = race_flag_number(2, 7);
constexpr int RACE_FLAG_UNDEAD = race_flag_number(2, 5);

// Spell word 1 bits of the breaths that tell dragons apart.
constexpr std::uint32_t BREATH_ACID = 1u << 8;
constexpr std::uint32_t BREATH_ELEC = 1u << 9;
constexpr std::uint32_t BREATH_FIRE = 1u << 10;
constexpr std::uint32_t BREATH_COLD = 1u << 11;
constexpr std::uint32_t BREATH_POIS = 1u << 12;
constexpr std::uint32_t BREATH_CONF = 1u << 16;
constexpr std::uint32_t BREATH_SOUN = 1u << 17;
constexpr std::uint32_t BREATH_DISE = 1u << 19;
constexpr std::uint32_t BREATH_NEXU = 1u << 20;

// The breaths are compared with a race's whole first spell word, so they must list every bit a
// fitting race has there, not just some of them.
struct dragon_colour {
    const char* name;
    std::uint32_t breaths;
};
const dragon_colour dragon_colours[11] = {
    {"acid dragon", BREATH_ACID},
    {"electric dragon", BREATH_ELEC},
    {"fire dragon", BREATH_FIRE},
    {"cold dragon", BREATH_COLD},
    {"poison dragon", BREATH_POIS},
    {"multi-hued dragon", BREATH_ACID | BREATH_ELEC | BREATH_FIRE | BREATH_COLD | BREATH_POIS},
    {"brass dragon", BREATH_ACID | BREATH_DISE},
    {"copper dragon", BREATH_ELEC | BREATH_NEXU},
    {"bronze dragon", BREATH_FIRE | BREATH_CONF},
    {"silver dragon", BREATH_COLD | BREATH_NEXU},
    {"gold dragon", BREATH_COLD | BREATH_SOUN},
};

// Copies at most four symbols and leaves the rest 0. A full list such as "ijm," has no closing 0,
// so readers must also stop after four. Copying lets a caller pass a short-lived buffer.
monster_room_kind room_kind(const char* name, int kind, int rating, const char* symbols,
                            int race_flag = 0, std::uint32_t breaths = 0)
{
    monster_room_kind result{name, kind, rating, {}, race_flag, breaths};
    for (int i = 0; i < 4 && symbols[i] != '\0'; i++) result.symbols[i] = symbols[i];
    return result;
}

// The kind whose races a nest or pit is drawing.
monster_room_kind drawing_kind{};

// Numbers outside 1 to 128 count as a match, so they put no limit on the race.
bool has_race_flag(const monster_def& race, int flag_number)
{
    if (flag_number < 1 || flag_number > 128) return true;
    const std::uint32_t words[4] = {race.flags1, race.flags2, race.flags3, race.spells1};
    const int bit = flag_number - 1;
    return (words[bit / 32] & (1u << (bit % 32))) != 0;
}

// The filter receives only a race number, which is why the wanted kind sits in drawing_kind. An
// empty symbol list, a zero flag and a zero breath set each switch their own test off.
bool fits_drawing_kind(int race)
{
    if (monster_defs == nullptr || race <= 0 || race >= limits_record->race_count) return false;
    const monster_def& def = monster_defs[race];
    // One drawn race may be placed on many grids, which a unique must not be.
    if (def.flags1 & RF1_UNIQUE) return false;
    if (drawing_kind.symbols[0] != '\0') {
        bool listed = false;
        for (int i = 0; i < 4 && drawing_kind.symbols[i] != '\0'; i++)
            listed |= def.default_symbol == static_cast<std::uint8_t>(drawing_kind.symbols[i]);
        if (!listed) return false;
    }
    if (drawing_kind.race_flag != 0 && !has_race_flag(def, drawing_kind.race_flag)) return false;
    // An exact comparison: a race with the right breaths and any further spell in this word is
    // refused.
    return drawing_kind.breath_set == 0 || def.spells1 == drawing_kind.breath_set;
}

// Covers all 95 interior grids, choosing one of the 64 drawn races anew for each, so a race can
// turn up many times and another not at all.
void fill_nest(int y, int x, const int (&races)[64])
{
    for (int ty = y - 2; ty <= y + 2; ty++) {
        for (int tx = x - 9; tx <= x + 9; tx++)
            create_monster_with_company(ty, tx, races[draw(64)], false, false);
    }
}

// Uses only the first 16 entries and reorders them in place. Races are laid out in rings by level,
// weakest at the edge and strongest in the middle.
void fill_pit(int y, int x, int (&races)[64])
{
    auto level_of = [](int race) { return static_cast<int>(monster_defs[race].level); };
    // Fifteen passes of neighbour swaps are enough to sort 16 entries by rising level, whatever
    // order they came in.
    for (int pass = 0; pass < 15; pass++) {
        for (int i = 0; i < 15; i++) {
            if (level_of(races[i]) > level_of(races[i + 1])) std::swap(races[i], races[i + 1]);
        }
    }
    int w[8];
    // Takes entries 0, 2, 4 up to 14 of the sorted list, so the levels rise from w[0] to w[7] and
    // the entry sorted last is not placed.
    for (int i = 0; i < 8; i++) w[i] = races[2 * i];
    auto put = [](int ty, int tx, int race) {
        create_monster_with_company(ty, tx, race, false, false);
    };
    for (int tx = x - 9; tx <= x + 9; tx++) {
        put(y - 2, tx, w[0]);
        put(y + 2, tx, w[0]);
    }
    // From the left, the middle row reads w[0], w[1] twice, w[2] twice, w[3] twice, w[4], w[6],
    // w[7], and then mirrors back. The rows above and below it have w[5] in their three central
    // grids.
    for (int ty = y - 1; ty <= y + 1; ty++) {
        put(ty, x - 9, w[0]);
        put(ty, x + 9, w[0]);
        for (int d : {7, 8}) put(ty, x - d, w[1]), put(ty, x + d, w[1]);
        for (int d : {5, 6}) put(ty, x - d, w[2]), put(ty, x + d, w[2]);
        for (int d : {3, 4}) put(ty, x - d, w[3]), put(ty, x + d, w[3]);
        put(ty, x - 2, w[4]);
        put(ty, x + 2, w[4]);
    }
    for (int ty : {y - 1, y + 1}) {
        for (int tx = x - 1; tx <= x + 1; tx++) put(ty, tx, w[5]);
    }
    put(y, x - 1, w[6]);
    put(y, x + 1, w[6]);
    put(y, x, w[7]);
}

// The kind's races drawn at depth + 10 under its filter, then the rating,
// the special-level mark and the monsters.  A draw that finds no race
// leaves the walls empty.
void build_monster_room(int y, int x, const monster_room_kind& kind, bool nest)
{
    // The record is filled in before any race is drawn, so it holds the room's kind even when the
    // draw fails and the walls stay empty.
    level_room& room = current_room();
    room.kind = static_cast<std::uint8_t>(kind.room_kind);
    room.flags = 0;

    const int depth = player.depth;
    const int count = nest ? 64 : 16;
    int races[64] = {};
    // Must be set before the first pick, because fits_drawing_kind reads it during the draw.
    drawing_kind = kind;
    set_race_filter(fits_drawing_kind);
    for (int i = 0; i < count; i++) {
        races[i] = pick_race_for_level(depth + 10);
        if (races[i] == 0) {
            // The filter has to come off on this way out too, or later picks elsewhere would still
            // be held to this room's kind.
            set_race_filter(nullptr);
            return;
        }
    }
    set_race_filter(nullptr);

    if (player_options.options[OPT_cheat_room])
        show_message_format(nest ? "Monster nest (%s)" : "Monster pit (%s)", kind.name);
    // Kinds rate lower with depth, and a negative rating is dropped: a jelly nest at depth 30 has
    // 25 - 30 and changes nothing.
    if (kind.rating > 0) level_rating = static_cast<std::int16_t>(level_rating + kind.rating);
    // Certain down to depth 17, where the draw runs over 290 values. At depth 18 it is 299 in 325,
    // at depth 40 it is 299 in 1601, and below that there is no draw.
    if (depth <= 40 && draw(depth * depth + 1) < 299) special_level_flag = true;
    if (nest) {
        fill_nest(y, x, races);
    } else {
        fill_pit(y, x, races);
    }
}

}  // namespace

// Certain at depth 1, 16 in 25 at depth 10, and impossible from depth 26 on.
bool roll_room_lit()
{
    return 1 + draw(25) >= player.depth;
}

// Bits are only added, so an unlit room does not darken grids already glowing, and overlapping
// rectangles merge.
void mark_room_rect(int y1, int x1, int y2, int x2, bool lit)
{
    const std::uint8_t bits = GRID_IN_ROOM | (lit ? GRID_GLOWING : 0);
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) {
            if (is_level_grid(y, x)) grid_info[y][x] |= bits;
        }
    }
}

void fill_rect_terrain(int y1, int x1, int y2, int x2, int terrain)
{
    for (int y = y1; y <= y2; y++) {
        for (int x = x1; x <= x2; x++) set_terrain_at(y, x, terrain);
    }
}

// Leaves the inside alone, so a wall can be drawn around grids that are already laid out.
void outline_rect_terrain(int y1, int x1, int y2, int x2, int terrain)
{
    for (int y = y1; y <= y2; y++) {
        set_terrain_at(y, x1, terrain);
        set_terrain_at(y, x2, terrain);
    }
    for (int x = x1; x <= x2; x++) {
        set_terrain_at(y1, x, terrain);
        set_terrain_at(y2, x, terrain);
    }
}

// The bars run to the edges of the rectangle, edges included, so they join a wall lying just
// outside it and cut the area into four.
void cross_rect_terrain(int y1, int x1, int y2, int x2, int terrain)
{
    const int mid_y = (y1 + y2) / 2;
    const int mid_x = (x1 + x2) / 2;
    for (int y = y1; y <= y2; y++) set_terrain_at(y, mid_x, terrain);
    for (int x = x1; x <= x2; x++) set_terrain_at(mid_y, x, terrain);
}

// The middles are found by integer division, so the four grids line up with the bars of
// cross_rect_terrain on the same rectangle.
void side_middles_terrain(int y1, int x1, int y2, int x2, int terrain)
{
    const int mid_y = (y1 + y2) / 2;
    const int mid_x = (x1 + x2) / 2;
    set_terrain_at(y1, mid_x, terrain);
    set_terrain_at(mid_y, x1, terrain);
    set_terrain_at(y2, mid_x, terrain);
    set_terrain_at(mid_y, x2, terrain);
}

void random_side_middle_terrain(int y1, int x1, int y2, int x2, int terrain)
{
    const int mid_y = (y1 + y2) / 2;
    const int mid_x = (x1 + x2) / 2;
    switch (draw(4)) {
    case 0:
        set_terrain_at(y1, mid_x, terrain);
        break;
    case 1:
        set_terrain_at(mid_y, x1, terrain);
        break;
    case 2:
        set_terrain_at(y2, mid_x, terrain);
        break;
    default:
        set_terrain_at(mid_y, x2, terrain);
        break;
    }
}

// Makes up to six picks within dy and dx of the centre, where a pick off the level also uses one
// up. When none fits, no marker is placed and the caller is not told.
void place_room_trap_marker(int y, int x, int dy, int dx)
{
    for (int attempt = 0; attempt < 6; attempt++) {
        const int ty = y - dy + draw(2 * dy + 1);
        const int tx = x - dx + draw(2 * dx + 1);
        if (!is_level_grid(ty, tx)) continue;
        const int terrain = grid_terrain[ty][tx];
        if (!terrain_has(terrain, TF_PLACE) || !terrain_has(terrain, TF_DROP) ||
            terrain_has(terrain, TF_PERMANENT) || grid_item[ty][tx] != 0 ||
            grid_monster[ty][tx] != 0) {
            continue;
        }
        set_unknown_trap_marker(ty, tx);
        return;
    }
}

// count is an upper limit, since each marker may fail on its own.
void place_room_trap_markers(int y, int x, int dy, int dx, int count)
{
    for (int i = 0; i < count; i++) place_room_trap_marker(y, x, dy, dx);
}

namespace {

enum class room_thing { gold, object, treasure };

// Picks off the level are drawn again; this bounds them for a spot too
// close to the edge.
constexpr int ROOM_THING_REDRAWS = 1000;

// Each thing gets 11 picks on the level from the 5 x 7 grids around the centre and is given up if
// none is free, so fewer than count may appear.
void place_room_things(int y, int x, int count, room_thing thing)
{
    for (int i = 0; i < count; i++) {
        int attempts = 0;
        int redraws = 0;
        while (attempts < 11 && redraws < ROOM_THING_REDRAWS) {
            const int ty = y - 2 + draw(5);
            const int tx = x - 3 + draw(7);
            // A pick off the level is drawn again without counting.
            if (!is_level_grid(ty, tx)) {
                ++redraws;
                continue;
            }
            ++attempts;
            const int terrain = grid_terrain[ty][tx];
            // The spot must accept dropped things, not be permanent, carry no trap and hold no
            // item yet. Monsters do not matter here.
            if (!terrain_has(terrain, TF_DROP) || terrain_has(terrain, TF_PERMANENT) ||
                terrain_defs[terrain].trap_method != 0 || terrain_defs[terrain].trap_effect != 0 ||
                grid_item[ty][tx] != 0) {
                continue;
            }
            bool gold = thing == room_thing::gold;
            // Values 75 to 99 give gold, one chance in four, decided for each thing separately.
            if (thing == room_thing::treasure) gold = draw(100) > 74;
            if (gold) {
                place_random_gold(ty, tx);
            } else {
                place_random_item(ty, tx, false, false);
            }
            break;
        }
    }
}

}  // namespace

void place_room_gold(int y, int x, int count)
{
    place_room_things(y, x, count, room_thing::gold);
}

void place_room_objects(int y, int x, int count)
{
    place_room_things(y, x, count, room_thing::object);
}

void place_room_treasure(int y, int x, int count)
{
    place_room_things(y, x, count, room_thing::treasure);
}

// The floor measures from 3 x 3 to 8 x 23 and always contains the centre, though not always in its
// middle: up to 4 rows lie above it and up to 3 below.
void build_plain_room(int y, int x)
{
    const int y1 = y - (1 + draw(4));
    const int y2 = y + 1 + draw(3);
    const int x1 = x - (1 + draw(11));
    const int x2 = x + 1 + draw(11);
    const bool lit = roll_room_lit();
    mark_room_rect(y1 - 1, x1 - 1, y2 + 1, x2 + 1, lit);
    outline_rect_terrain(y1 - 1, x1 - 1, y2 + 1, x2 + 1, TERRAIN_OUTER_WALL);
    fill_rect_terrain(y1, x1, y2, x2, TERRAIN_FLOOR);
    // One room in twenty gets pillars on every second grid, counted from the upper left corner.
    // The ragged walls are rolled only when this fails.
    if (draw(20) == 0) {
        // Pillars.
        for (int py = y1; py <= y2; py += 2) {
            for (int px = x1; px <= x2; px += 2) set_terrain_at(py, px, TERRAIN_INNER_WALL);
        }
    } else if (draw(50) == 0) {
        // Ragged walls.
        for (int py = y1 + 2; py <= y2 - 2; py += 2) {
            // Starting two grids in keeps the corner and the grid beside it open. A room of fewer
            // than five rows gets no teeth on these sides.
            set_terrain_at(py, x1, TERRAIN_INNER_WALL);
            set_terrain_at(py, x2, TERRAIN_INNER_WALL);
        }
        for (int px = x1 + 2; px <= x2 - 2; px += 2) {
            set_terrain_at(y1, px, TERRAIN_INNER_WALL);
            set_terrain_at(y2, px, TERRAIN_INNER_WALL);
        }
    }
    note_room_lighting(lit);
    decorate_room_by_description(y, x);
}

// Both rectangles contain the centre, so they always overlap and form one connected room.
void build_overlapping_rooms(int y, int x)
{
    const int ay1 = y - (1 + draw(4));
    const int ax1 = x - (1 + draw(11));
    const int ay2 = y + 1 + draw(3);
    const int ax2 = x + 1 + draw(10);
    const int by1 = y - (1 + draw(3));
    const int bx1 = x - (1 + draw(10));
    const int by2 = y + 1 + draw(4);
    const int bx2 = x + 1 + draw(11);
    const bool lit = roll_room_lit();
    mark_room_rect(ay1 - 1, ax1 - 1, ay2 + 1, ax2 + 1, lit);
    mark_room_rect(by1 - 1, bx1 - 1, by2 + 1, bx2 + 1, lit);
    outline_rect_terrain(ay1 - 1, ax1 - 1, ay2 + 1, ax2 + 1, TERRAIN_OUTER_WALL);
    outline_rect_terrain(by1 - 1, bx1 - 1, by2 + 1, bx2 + 1, TERRAIN_OUTER_WALL);
    // Both floors come after both walls: each floor wipes out the stretch of the other room's wall
    // that crosses it. Filling one room completely before the other would leave a wall between
    // them.
    fill_rect_terrain(ay1, ax1, ay2, ax2, TERRAIN_FLOOR);
    fill_rect_terrain(by1, bx1, by2, bx2, TERRAIN_FLOOR);
    note_room_lighting(lit);
    decorate_room_by_description(y, x);
}

// Two bars, each three floor grids wide, cross at the centre. The upright one reaches 3 or 4 grids
// each way, the level one 3 to 11.
void build_cross_room(int y, int x)
{
    const int dy = 3 + draw(2);
    const int dx = 3 + draw(9);
    const bool lit = roll_room_lit();
    mark_room_rect(y - dy - 1, x - 2, y + dy + 1, x + 2, lit);
    mark_room_rect(y - 2, x - dx - 1, y + 2, x + dx + 1, lit);
    // As with overlapping rooms, walls go first for both bars, so that the floors open the
    // crossing.
    outline_rect_terrain(y - dy - 1, x - 2, y + dy + 1, x + 2, TERRAIN_OUTER_WALL);
    outline_rect_terrain(y - 2, x - dx - 1, y + 2, x + dx + 1, TERRAIN_OUTER_WALL);
    fill_rect_terrain(y - dy, x - 1, y + dy, x + 1, TERRAIN_FLOOR);
    fill_rect_terrain(y - 1, x - dx, y + 1, x + dx, TERRAIN_FLOOR);

    // A roll of 0 leaves the cross bare.
    switch (draw(4)) {
    case 1:
        fill_rect_terrain(y - 1, x - 1, y + 1, x + 1, TERRAIN_INNER_WALL);
        break;
    case 2:
        // The ring encloses a single grid, the centre, which gets the item. The door replaces one
        // of the ring's walls and so must follow it.
        outline_rect_terrain(y - 1, x - 1, y + 1, x + 1, TERRAIN_INNER_WALL);
        random_side_middle_terrain(y - 1, x - 1, y + 1, x + 1, TERRAIN_SECRET_DOOR);
        place_random_item(y, x, false, false);
        place_room_monsters(y, x, 3 + draw(2));
        place_room_trap_markers(y, x, 4, 4, 2 + draw(3));
        break;
    case 3:
        // Of 27 such rooms, on average 6 get a cross of walls, 4 a single pillar, 8 nothing at all
        // and 9 the narrowed crossing below.
        if (draw(3) < 2) {
            if (draw(3) == 0) {
                cross_rect_terrain(y - 1, x - 1, y + 1, x + 1, TERRAIN_INNER_WALL);
            } else if (draw(3) == 0) {
                set_terrain_at(y, x, TERRAIN_INNER_WALL);
            }
        } else {
            // These eight walls leave the 3 x 3 crossing joined to each arm only through the arm's
            // middle grid. The secret doors, when rolled, fill exactly those four gaps.
            for (int r : {y - 1, y + 1}) {
                set_terrain_at(r, x - 2, TERRAIN_INNER_WALL);
                set_terrain_at(r, x + 2, TERRAIN_INNER_WALL);
            }
            for (int c : {x - 1, x + 1}) {
                set_terrain_at(y - 2, c, TERRAIN_INNER_WALL);
                set_terrain_at(y + 2, c, TERRAIN_INNER_WALL);
            }
            if (draw(3) == 0) {
                side_middles_terrain(y - 2, x - 2, y + 2, x + 2, TERRAIN_SECRET_DOOR);
            }
        }
        break;
    default:
        break;
    }
    note_room_lighting(lit);
    decorate_room_by_description(y, x);
}

// The frame comes first because every variant cuts its doors into the inner wall and fills the
// interior the frame leaves.
void build_inner_room(int y, int x)
{
    const bool lit = roll_room_lit();
    build_walled_frame(y, x, lit);

    switch (draw(5)) {
    case 0:
        inner_wall_entrance(y, x);
        place_room_monsters(y, x, 1);
        break;
    case 1: {
        inner_wall_entrance(y, x);
        outline_rect_terrain(y - 1, x - 1, y + 1, x + 1, TERRAIN_INNER_WALL);
        // Picks one of seven consecutive terrain numbers, so those seven must stay together in the
        // terrain list.
        const int door = TERRAIN_INNERMOST_DOOR + draw(7);
        random_side_middle_terrain(y - 1, x - 1, y + 1, x + 1, door);
        place_room_monsters(y, x, 3 + draw(3));
        if (draw(100) < 80) {
            place_random_item(y, x, false, false);
        } else {
            place_stairs_by_depth(y, x);
        }
        // The reach of 4 and 10 goes past the inner wall, so some markers can land in the corridor
        // around it.
        place_room_trap_markers(y, x, 4, 10, 3 + draw(3));
        break;
    }
    case 2:
        inner_wall_entrance(y, x);
        fill_rect_terrain(y - 1, x - 1, y + 1, x + 1, TERRAIN_INNER_WALL);
        // Half of these rooms get two more pillars, placed either three or four grids clear of the
        // central one.
        if (draw(2) == 0) {
            if (draw(2) == 0) {
                fill_rect_terrain(y - 1, x - 6, y + 1, x - 4, TERRAIN_INNER_WALL);
                fill_rect_terrain(y - 1, x + 4, y + 1, x + 6, TERRAIN_INNER_WALL);
            } else {
                fill_rect_terrain(y - 1, x - 7, y + 1, x - 5, TERRAIN_INNER_WALL);
                fill_rect_terrain(y - 1, x + 5, y + 1, x + 7, TERRAIN_INNER_WALL);
            }
        }
        if (draw(3) == 0) {
            // A small vault between the pillars.
            outline_rect_terrain(y - 1, x - 5, y + 1, x + 5, TERRAIN_INNER_WALL);
            // Gives y - 1 or y + 1, the upper or the lower wall. Each side rolls its own, as the
            // central pillar separates the two cells and each needs a door.
            const int left_row = y - 1 + 2 * draw(2);
            set_terrain_at(left_row, x - 3, TERRAIN_SECRET_DOOR);
            const int right_row = y - 1 + 2 * draw(2);
            set_terrain_at(right_row, x + 3, TERRAIN_SECRET_DOOR);
            place_room_monsters(y, x - 2, 1 + draw(2));
            place_room_monsters(y, x + 2, 1 + draw(2));
            if (draw(3) == 0) place_random_item(y, x - 2, false, false);
            if (draw(3) == 0) place_random_item(y, x + 2, false, false);
        }
        break;
    case 3:
        inner_wall_entrance(y, x);
        for (int cy = y - 2; cy <= y + 2; cy++) {
            for (int cx = x - 9; cx <= x + 9; cx++) {
                // A checkerboard: the four straight neighbours of a free grid are walls or the
                // inner wall's line, so the way through runs diagonally.
                if ((cy + cx) % 2 != 0) set_terrain_at(cy, cx, TERRAIN_INNER_WALL);
            }
        }
        place_room_monsters(y, x - 5, 1 + draw(3));
        place_room_monsters(y, x + 5, 1 + draw(3));
        place_room_trap_markers(y, x - 3, 2, 8, 1 + draw(3));
        place_room_trap_markers(y, x + 3, 2, 8, 1 + draw(3));
        place_room_treasure(y, x, 3);
        break;
    default:
        // The cross splits the interior into four parts of 2 x 9. One entrance would serve only
        // one of them, so this variant sets four doors mirrored about the centre in place of
        // inner_wall_entrance.
        cross_rect_terrain(y - 2, x - 9, y + 2, x + 9, TERRAIN_INNER_WALL);
        if (draw(2) == 0) {
            const int m = 1 + draw(3);
            set_terrain_at(y - m, x - 10, TERRAIN_SECRET_DOOR);
            set_terrain_at(y + m, x - 10, TERRAIN_SECRET_DOOR);
            set_terrain_at(y - m, x + 10, TERRAIN_SECRET_DOOR);
            set_terrain_at(y + m, x + 10, TERRAIN_SECRET_DOOR);
        } else {
            const int m = 1 + draw(10);
            set_terrain_at(y - 3, x - m, TERRAIN_SECRET_DOOR);
            set_terrain_at(y - 3, x + m, TERRAIN_SECRET_DOOR);
            set_terrain_at(y + 3, x - m, TERRAIN_SECRET_DOOR);
            set_terrain_at(y + 3, x + m, TERRAIN_SECRET_DOOR);
        }
        place_room_treasure(y, x, 3 + draw(2));
        // One group for each quarter, centred inside it.
        place_room_monsters(y + 1, x - 4, 1 + draw(4));
        place_room_monsters(y + 1, x + 4, 1 + draw(4));
        place_room_monsters(y - 1, x - 4, 1 + draw(4));
        place_room_monsters(y - 1, x + 4, 1 + draw(4));
        break;
    }
    level_room& room = current_room();
    room.kind = ROOM_KIND_INNER;
    room.flags = 0;
}

// Tries the 3 x 3 grids around the centre and creates at most count monsters directly. Every round
// of nine attempts adds one to placed even if nothing fitted, which ends the loop in a crowded
// spot but can leave the room short.
void place_room_monsters(int y, int x, int count)
{
    int placed = 0;
    while (placed < count) {
        for (int attempt = 0; attempt < 9; attempt++) {
            int ty = 0;
            int tx = 0;
            if (!pick_scatter_grid(&ty, &tx, y, x, 1)) continue;
            if (!terrain_has(grid_terrain[ty][tx], TF_PLACE) || grid_monster[ty][tx] != 0) continue;
            // Raised only around this one creation; without the matching decrease each monster
            // would push the depth up for all that follow.
            monster_generation_depth += 2;
            create_random_monster(ty, tx, true, true);
            monster_generation_depth -= 2;
            if (++placed >= count) break;
        }
        placed++;
    }
}

// The roll runs from 1 to twice the depth, so deeper levels open further kinds: animals need depth
// 15 and undead depth 25. In a campaign the dungeon's own residents take the rolls below 25,
// leaving jellies 25 to 29. depth must be at least 1 for the draw to have a range.
monster_room_kind choose_nest_kind(int depth)
{
    const int t = 1 + draw(depth * 2);
    if (player_options.options[OPT_adult_campaign] && t < 25) {
        return room_kind("themed", 2, 10, "", dungeon_defs[player.dungeon].resident_flag);
    }
    if (t < 30) return room_kind("jelly", 3, 25 - depth, "ijm,");
    if (t < 50) return room_kind("animal", 5, 45 - depth, "", RACE_FLAG_ANIMAL);
    return room_kind("undead", 7, 85 - depth, "", RACE_FLAG_UNDEAD);
}

// Works like the nest choice with its own steps: trolls from depth 10, giants from 20, dragons
// from 30, demons from 40. In a campaign rolls below 10 go to the dungeon's resident symbol.
monster_room_kind choose_pit_kind(int depth)
{
    const int t = 1 + draw(depth * 2);
    if (player_options.options[OPT_adult_campaign] && t < 10) {
        const char symbol[2] = {static_cast<char>(dungeon_defs[player.dungeon].resident_symbol), 0};
        return room_kind("themed", 10, 10, symbol);
    }
    if (t < 20) return room_kind("orc", 8, 30 - depth, "o");
    if (t < 40) return room_kind("troll", 9, 35 - depth, "T");
    if (t < 60) return room_kind("giant", 11, 65 - depth, "P");
    if (t < 80) {
        // The colour is rolled evenly among the eleven and fixes both the name shown and the
        // breaths every dragon in the pit must have.
        const dragon_colour& colour = dragon_colours[draw(11)];
        return room_kind(colour.name, 12, 75 - depth, "ADd", 0, colour.breaths);
    }
    // A rating of 0 means a demon pit never raises the level's rating.
    return room_kind("demon", 13, 0, "U");
}

// The monsters come last, once walls and entrance stand. The frame is always unlit, and no
// lighting is reported for the level.
void build_monster_nest(int y, int x)
{
    build_walled_frame(y, x, false);
    inner_wall_entrance(y, x);
    build_monster_room(y, x, choose_nest_kind(player.depth), true);
}

// Differs from a nest in drawing 16 races instead of 64 and in ordering them by level.
void build_monster_pit(int y, int x)
{
    build_walled_frame(y, x, false);
    inner_wall_entrance(y, x);
    build_monster_room(y, x, choose_pit_kind(player.depth), false);
}
