/*
 * Builds each new level and keeps trying until one is acceptable. `create_level` clears the grids
 * and lists, runs the dungeon or town builder, then works out the level feeling and rejects builds
 * that failed, overfilled a list or, with the option on, are dull. The dungeon builder layers its
 * work in order: ground, lakes, fixed map, rooms, border, tunnels, veins, stairs, player, monsters
 * and objects. Rooms and tunnels meet through `generation_work`, where rooms claim blocks and
 * leave the centres that tunnels later join. A false from a building step that reports one
 * abandons the whole level, so nothing is repaired in place.
 */
#include "level/level_generator.h"

#include <algorithm>
#include <cstring>

#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/dynamic_grids.h"
#include "level/level_lighting.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/noise_scent.h"
#include "level/room_builders.h"
#include "level/terrain_blending.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "level/town_builder.h"
#include "level/tunnels_lakes_veins.h"
#include "level/vaults.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_allocation.h"
#include "monsters/monster_terrain.h"
#include "monsters/race_flags.h"
#include "data/monster_defs.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/random.h"

// clang-format off
const room_type_row room_types[ROOM_TYPE_COUNT] = {
    {0, 0, 0, 0, 0},    // no room
    {0, 0, -1, 1, 1},   // plain
    {0, 0, -1, 1, 1},   // overlapping
    {0, 0, -1, 1, 3},   // cross
    {0, 0, -1, 1, 3},   // inner
    {0, 0, -1, 1, 5},   // nest
    {0, 0, -1, 1, 5},   // pit
    {0, 1, -1, 1, 5},   // lesser vault
    {-1, 2, -2, 3, 10}, // greater vault
};
// clang-format on

namespace {

constexpr int TERRAIN_VEIN_SOFT = 112;
constexpr int TERRAIN_VEIN_HARD = 113;

bool option(int index)
{
    return player_options.options[index] != 0;
}

// The centre grid of a block area, halving toward zero.
int block_area_centre(int first, int last)
{
    // Blocks 8 to 10 cover columns 88 to 120, and (8 + 10 + 1) * 11 / 2 gives their middle, 104. A
    // single block 3 covers 33 to 43 and gives 38.
    return ((first + last + 1) * GEN_BLOCK_SIZE) / 2;
}

// The zone's fixed map, or null when it has none or names no record.
const vault_def* zone_map_of(const level_zone& zone)
{
    // Index 0 counts as no map, and an index past the loaded records is treated the same way, so
    // callers only have to test for null.
    if (zone.zone_map <= 0 || vault_defs == nullptr || limits_record == nullptr ||
        zone.zone_map >= limits_record->vault_count) {
        return nullptr;
    }
    return &vault_defs[zone.zone_map];
}

// The record holds an offset into one shared text table; the result points into that table and is
// not the caller's to free.
const char* vault_text(const vault_def& map)
{
    return vault_texts + map.text;
}

void zero_level_grids()
{
    // `sizeof(*grid_info)` is the size of one row, so multiplying by the height covers the whole
    // grid. The other three grids are cleared the same way.
    std::memset(grid_info, 0, sizeof(*grid_info) * LEVEL_HEIGHT);
    std::memset(grid_terrain, 0, sizeof(*grid_terrain) * LEVEL_HEIGHT);
    std::memset(grid_item, 0, sizeof(*grid_item) * LEVEL_HEIGHT);
    std::memset(grid_monster, 0, sizeof(*grid_monster) * LEVEL_HEIGHT);
    clear_noise_and_scent();
}

// The level kinds (level_terrain_kinds bits) that a terrain brings.
std::uint8_t terrain_kinds_of(int terrain)
{
    // One terrain can bring several kinds, so the bits are gathered rather than the first match
    // returned.
    std::uint8_t kinds = 0;
    if (terrain_has(terrain, TF_WATER)) kinds |= LEVEL_KIND_WATER;
    if (terrain_has(terrain, TF_LAVA)) kinds |= LEVEL_KIND_LAVA;
    if (terrain_has(terrain, TF_ICE)) kinds |= LEVEL_KIND_ICE;
    if (terrain_has(terrain, TF_ACID)) kinds |= LEVEL_KIND_ACID;
    if (terrain_has(terrain, TF_OIL)) kinds |= LEVEL_KIND_OIL;
    if (terrain_has(terrain, TF_CHASM)) kinds |= LEVEL_KIND_CHASM;
    return kinds;
}

const char* terrain_name(int terrain)
{
    return terrain_names + terrain_defs[terrain].display_name;
}

// Makes up to three lakes. Without zone terrains each further try has a 39 in 100 chance; with
// either one set all three tries run. If both are set, the first lake uses `zone_terrain1` and the
// other two `zone_terrain2`. If only the first is set, lakes two and three are picked at random.
void lay_lakes(const level_zone& zone, int depth)
{
    bool big_made = false;
    int tried = 0;
    while ((random_below(100) + 1 < 40 || zone.zone_terrain1 != 0 || zone.zone_terrain2 != 0) &&
           tried < 3) {
        tried++;
        // The hook reads `level_terrain_kinds`, which grows with each lake laid below, so a random
        // later lake has to agree with the kinds already on the level.
        int terrain = pick_terrain_with_hook(is_usable_lake_terrain, depth);
        if (tried == 1 && zone.zone_terrain1 != 0) {
            terrain = zone.zone_terrain1;
        } else if (zone.zone_terrain2 != 0) {
            terrain = zone.zone_terrain2;
        }
        // A refused terrain still uses up a try, because `tried` has already been raised; that
        // keeps the loop finite when a zone forces it on.
        if (terrain <= 0 || terrain >= limits_record->terrain_count) {
            continue;
        }
        // At most one lake a level is big. A zone with `zone_terrain1` gets it without a roll;
        // elsewhere depth 30 gives 29 chances in 150.
        bool big = !big_made && option(OPT_variant_big_feats) &&
                   (static_cast<int>(random_below(150)) + 1 < depth || zone.zone_terrain1 != 0);
        if (big) big_made = true;
        if (option(OPT_cheat_room)) {
            const int edge = terrain_defs[terrain].edge;
            if (edge != 0 && edge < limits_record->terrain_count) {
                show_message_format("%sに囲まれた%s%sを構築中", terrain_name(edge),
                                    big ? "巨大な" : "", terrain_name(terrain));
            } else {
                show_message_format("%s%sを構築中", big ? "巨大な" : "", terrain_name(terrain));
            }
        }
        // The lake's centre falls in rows 23 to 43 and columns 84 to 114, around the middle of the
        // level.
        const int y = 23 + static_cast<int>(random_below(21));
        const int x = 84 + static_cast<int>(random_below(31));
        spread_lake_terrain(y, x, terrain, big);
        level_terrain_kinds |= terrain_kinds_of(terrain);
    }
}

// Takes the blocks of a room area: each is marked used and mapped to the
// room's record, and the centre is noted.
void claim_room_blocks(int first_row, int last_row, int first_column, int last_column, int cy,
                       int cx)
{
    // Room numbers start at 1. The number has to be taken before `record_room_centre` adds the
    // centre to the list, since the list's length is what supplies it. Callers must pass an area
    // that lies inside the block grid.
    const int room = generation_work.room_count + 1;
    for (int by = first_row; by <= last_row; by++) {
        for (int bx = first_column; bx <= last_column; bx++) {
            generation_work.block_used[by][bx] = 1;
            room_map[by][bx] = static_cast<std::uint8_t>(room);
        }
    }
    record_room_centre(cy, cx);
}

// A map larger than its room type's blocks would cover blocks that the
// block grid still counts as free.
bool fits_block_area(const vault_def& map, int first_row, int last_row, int first_column,
                     int last_column)
{
    // A greater vault's area is 4 by 6 blocks, so its map may have at most 44 rows and 66 columns.
    return map.rows <= (last_row - first_row + 1) * GEN_BLOCK_SIZE &&
           map.columns <= (last_column - first_column + 1) * GEN_BLOCK_SIZE;
}

// The zone's fixed map around the middle block.  False when the map cannot
// be laid (its room type, its size or its text does not fit): the level is
// built again rather than left without its map.
bool lay_zone_map(int location, int depth, int top, const vault_def& map)
{
    if (map.type >= ROOM_TYPE_COUNT) {
        return false;
    }
    const room_type_row& area = room_types[map.type];
    // Row 3 and column 9 are the anchor block, and the room type's offsets spread out from it. A
    // greater vault takes block rows 2 to 5 and columns 7 to 12, which puts its centre at grid
    // (44, 110).
    const int first_row = 3 + area.first_row;
    const int last_row = 3 + area.last_row;
    const int first_column = 9 + area.first_column;
    const int last_column = 9 + area.last_column;
    if (!fits_block_area(map, first_row, last_row, first_column, last_column)) return false;
    const int cy = block_area_centre(first_row, last_row);
    const int cx = block_area_centre(first_column, last_column);
    const level_zone& zone = find_zone_for_depth(location, depth);
    // On the first depth of a zone below the top, the floor of the map from the zone above is
    // carved as well. This is done before the new map is stamped, so that the new map is laid over
    // it. A previous map that does not fit the area is passed over without failing the level.
    if (depth > top && depth == zone.first_depth) {
        const vault_def* previous = zone_map_of(find_zone_for_depth(location, depth - 1));
        if (previous != nullptr &&
            fits_block_area(*previous, first_row, last_row, first_column, last_column)) {
            carve_zone_map_floor(cy, cx, previous->rows, previous->columns, vault_text(*previous));
        }
    }
    if (!stamp_zone_map(cy, cx, map.rows, map.columns, vault_text(map))) {
        return false;
    }
    // This is the number `claim_room_blocks` is about to give the room, so the record must be
    // filled in before that call moves the count on.
    const int room = generation_work.room_count + 1;
    if (room < LEVEL_ROOM_COUNT) {
        level_rooms[room].kind = ROOM_KIND_ZONE_MAP;
        level_rooms[room].flags = 0;
    }
    claim_room_blocks(first_row, last_row, first_column, last_column, cy, cx);
    // On the top level the player either arrives at the map's centre or finds an up staircase near
    // it. Setting the position here also keeps `build_dungeon_level` from placing the player at
    // random.
    if (depth == top) {
        if (player.create_up_stair) {
            set_player_position(cy, cx);
        } else {
            place_terrain_near(TERRAIN_UP_STAIRCASE, cy, cx);
        }
    }
    return true;
}

// One room try at a random block, falling through the room types.
void try_random_room(int depth, bool no_rooms, bool ruined, bool surface)
{
    // A try whose blocks are taken or out of range simply lays no room; the caller makes up for it
    // by trying many times.
    const int by = static_cast<int>(random_below(GEN_BLOCK_ROWS));
    int bx = static_cast<int>(random_below(GEN_BLOCK_COLUMNS));
    // Moves the column to the middle of its group of three: 0 and 2 become 1, 3 and 5 become 4.
    // Rooms three blocks wide then fill whole groups instead of straddling two.
    if (option(OPT_dungeon_align)) {
        if (bx % 3 == 0) {
            bx++;
        } else if (bx % 3 == 2) {
            bx--;
        }
    }
    if (no_rooms) {
        try_room_in_blocks(by, bx, ROOM_TYPE_NONE);
        return;
    }
    if (ruined) {
        try_room_in_blocks(by, bx, ROOM_TYPE_PLAIN);
        return;
    }
    if (surface) {
        try_room_in_blocks(by, bx, ROOM_TYPE_NONE);
        return;
    }
    // At depth 20 this ends in a plain room 180 times in 200; from depth 200 on it no longer
    // applies.
    if (static_cast<int>(random_below(200)) >= depth) {
        try_room_in_blocks(by, bx, ROOM_TYPE_PLAIN);
        return;
    }
    // One roll serves all the thresholds below, so a type that cannot be built hands over to the
    // next. With k = 30 the order is pit, nest, cross, overlapping, plain. The special types also
    // need the second depth roll: at depth 50 both rolls pass one time in sixteen.
    const int k = static_cast<int>(random_below(100));
    if (static_cast<int>(random_below(200)) < depth) {
        if (k < 10 && try_room_in_blocks(by, bx, ROOM_TYPE_GREATER_VAULT)) return;
        if (k < 25 && try_room_in_blocks(by, bx, ROOM_TYPE_LESSER_VAULT)) return;
        if (k < 40 && try_room_in_blocks(by, bx, ROOM_TYPE_PIT)) return;
        if (k < 50 && try_room_in_blocks(by, bx, ROOM_TYPE_NEST)) return;
    }
    if (k < 25 && try_room_in_blocks(by, bx, ROOM_TYPE_INNER)) return;
    if (k < 50 && try_room_in_blocks(by, bx, ROOM_TYPE_CROSS)) return;
    if (try_room_in_blocks(by, bx, ROOM_TYPE_OVERLAPPING)) return;
    try_room_in_blocks(by, bx, ROOM_TYPE_PLAIN);
}

void lay_border()
{
    // The top and bottom rows are walked grid by grid; in the other rows the step jumps from
    // column 0 straight to the last column. The terrain is written directly, so the sight-blocking
    // bit is set here by hand, leaving the other bits alone.
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH;
             x += (y == 0 || y == LEVEL_HEIGHT - 1) ? 1 : LEVEL_WIDTH - 1) {
            grid_terrain[y][x] = TERRAIN_BORDER;
            grid_info[y][x] |= GRID_BLOCKS_SIGHT;
        }
    }
}

void shuffle_room_centres()
{
    // Only the list of centres is mixed, which varies the rooms that tunnels join. `room_map` and
    // `level_rooms` keep their numbers, so after this a centre's index no longer tells its room
    // number. With no rooms the loop does not run, and `random_below` is not asked for a number
    // below 0.
    const int count = generation_work.room_count;
    for (int i = 0; i < count; i++) {
        const int a = static_cast<int>(random_below(count));
        const int b = static_cast<int>(random_below(count));
        std::swap(generation_work.room_centres[a], generation_work.room_centres[b]);
    }
}

void dig_tunnels()
{
    generation_work.door_spot_count = 0;
    const int count = generation_work.room_count;
    if (count > 0) {
        // Starting from the last centre closes the tunnels into a ring. With three rooms they join
        // 0 to 2, 1 to 0 and 2 to 1, so every room is linked on two sides.
        gen_grid previous = generation_work.room_centres[count - 1];
        for (int i = 0; i < count; i++) {
            const gen_grid centre = generation_work.room_centres[i];
            dig_tunnel_between(centre.y, centre.x, previous.y, previous.x);
            previous = centre;
        }
    }
    // Doors wait until all tunnels are dug, because a later tunnel can change what lies around an
    // earlier door spot. The four orthogonal neighbours of each spot are tried.
    for (int i = 0; i < generation_work.door_spot_count; i++) {
        const gen_grid spot = generation_work.door_spots[i];
        try_junction_door(spot.y, spot.x - 1);
        try_junction_door(spot.y, spot.x + 1);
        try_junction_door(spot.y - 1, spot.x);
        try_junction_door(spot.y + 1, spot.x);
    }
}

void lay_veins(int depth)
{
    // At depth 10 the soft veins come up 29 times in 40. From depth 39 on the roll can no longer
    // exceed the depth, so the level gets the three mineral veins instead.
    if (static_cast<int>(random_below(40)) > depth) {
        for (int i = 0; i < 2; i++) lay_mineral_vein(TERRAIN_VEIN_SOFT, 0);
    } else {
        for (int i = 0; i < 3; i++) lay_mineral_vein(TERRAIN_MINERAL_A, 90);
    }
    for (int i = 0; i < 2; i++) lay_mineral_vein(TERRAIN_MINERAL_B, 40);
    if (option(OPT_variant_new_feats)) {
        if (random_below(20) == 0) lay_mineral_vein(TERRAIN_MINERAL_B, 2);
        if (random_below(8) == 0) lay_mineral_vein(TERRAIN_VEIN_HARD, 0);
    }
}

// A location whose residents must have a flag at position 14 or 15 of its
// flag word (escorts, fliers, plants, insects, light and dark breathers)
// gets no rooms.
bool residents_forbid_rooms(int location)
{
    const int flag = dungeon_defs[location].resident_flag;
    if (flag == 0) return false;
    // Flags are numbered from 1 and run on through words of 32, so 15 and 47 both give position
    // 14. Zero means that no flag is demanded.
    const int position = (flag - 1) % 32;
    return position == 14 || position == 15;
}

}  // namespace

int feeling_for_rating(int rating)
{
    static const struct {
        int above;
        int feeling;
    } steps[] = {{100, 2}, {80, 3}, {60, 4}, {40, 5}, {30, 6}, {20, 7}, {10, 8}, {0, 9}};
    // The steps run from high to low and the first one exceeded wins, so their order matters. The
    // test is strict: 101 gives 2, 100 gives 3, and 0 or less gives 10. Feelings 0 and 1 do not
    // come from here but are set in `create_level`.
    for (const auto& step : steps) {
        if (rating > step.above) return step.feeling;
    }
    return 10;
}

namespace {

bool is_boring(int feeling, int depth)
{
    // A higher feeling is a duller level, and the demand rises with depth: at depth 5 feelings 9
    // and 10 are refused, at depth 20 everything from 7 up, at depth 40 everything from 6 up.
    return feeling == 10 || (feeling == 9 && depth > 4) || (feeling == 8 && depth >= 10) ||
           (feeling == 7 && depth >= 20) || (feeling == 6 && depth >= 40);
}

bool is_walkable_terrain(int terrain)
{
    return terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_DOOR) ||
           terrain == TERRAIN_RUBBLE || terrain == TERRAIN_RUBBLE_2;
}

// Whether a walk from the player's grid over open, door and rubble grids
// reaches a staircase.
bool player_can_reach_staircase()
{
    static std::uint8_t reached[LEVEL_HEIGHT][LEVEL_WIDTH];
    // A grid is marked as reached when it is queued, so it enters at most once and the queue needs
    // no more room than the level has grids. Those 66 * 198 = 13068 positions fit in 16 bits. Both
    // arrays are static, so the walk must not be re-entered.
    static std::uint16_t queue[LEVEL_HEIGHT * LEVEL_WIDTH];
    std::memset(reached, 0, sizeof reached);
    int tail = 0;
    queue[tail++] = static_cast<std::uint16_t>(player.grid_y * LEVEL_WIDTH + player.grid_x);
    reached[player.grid_y][player.grid_x] = 1;
    for (int head = 0; head < tail; head++) {
        const int y = queue[head] / LEVEL_WIDTH;
        const int x = queue[head] % LEVEL_WIDTH;
        if (terrain_has(grid_terrain[y][x], TF_STAIRS)) return true;
        for (int d = 0; d < 8; d++) {
            const int ny = y + neighbour_dy[d];
            const int nx = x + neighbour_dx[d];
            if (!is_level_grid(ny, nx) || reached[ny][nx]) continue;
            if (!is_walkable_terrain(grid_terrain[ny][nx])) continue;
            reached[ny][nx] = 1;
            queue[tail++] = static_cast<std::uint16_t>(ny * LEVEL_WIDTH + nx);
        }
    }
    return false;
}

void clear_level_for_try(int depth)
{
    clear_item_list();
    clear_monster_list();
    zero_level_grids();
    // Each try starts its own list: grids of an earlier try are gone.
    reset_dynamic_grids();
    // Zero coordinates mean that the player has not been placed; `build_dungeon_level` tests for
    // them before choosing a random grid.
    player.grid_y = 0;
    player.grid_x = 0;
    // Off the level, so that the next panel placement always counts as a
    // change.
    player.panel_row = LEVEL_HEIGHT;
    player.panel_col = LEVEL_WIDTH;
    object_generation_depth = depth;
    monster_generation_depth = depth;
    // The flag and the rating feed the level feeling, so what a rejected try left in them must not
    // count for the next one.
    special_level_flag = false;
    level_rating = 0;
}

// Random grids tried for a quest monster or a guardian before the level is
// built again.
constexpr int MONSTER_GRID_ATTEMPTS = 10000;

// A random inner grid for a quest monster (open floor) or a guardian of the
// race (any grid it can move on); false when none was found.
bool find_monster_start_grid(int race, bool guardian, int* y, int* x)
{
    for (int attempt = 0; attempt < MONSTER_GRID_ATTEMPTS; attempt++) {
        // The range leaves out the border, giving rows 1 to 64 and columns 1 to 196.
        const int gy = 1 + static_cast<int>(random_below(LEVEL_HEIGHT - 2));
        const int gx = 1 + static_cast<int>(random_below(LEVEL_WIDTH - 2));
        const bool fits = guardian ? grid_monster[gy][gx] == 0 &&
                                         classify_monster_passage(gy, gx, race) >= PASSAGE_WALK
                                   : is_open_placement_grid(gy, gx);
        if (fits) {
            *y = gy;
            *x = gx;
            return true;
        }
    }
    return false;
}

// The grids of the depth's quest monsters, or of the zone's guardian.  False
// when one of them found no grid.
bool find_quest_and_guardian_grids(const level_zone& zone, int depth)
{
    const int race_count = limits_record->race_count;
    int y = 0;
    int x = 0;
    // A quest depth returns from inside this branch, so the zone's guardian is not placed there
    // even if it is due.
    if (is_quest_depth(depth)) {
        for (int race = 1; race < race_count; race++) {
            const monster_def& def = monster_defs[race];
            // A quest monster that is already counted as alive is skipped, so it is not created
            // twice.
            if (!(def.flags1 & RF1_QUESTOR) || def.level != depth || def.alive != 0) continue;
            if (!find_monster_start_grid(race, false, &y, &x)) return false;
            create_monster_with_company(y, x, race, true, true);
        }
        return true;
    }
    if (zone.guardian > 0 && zone.guardian < race_count && monster_defs[zone.guardian].alive == 0) {
        if (!find_monster_start_grid(zone.guardian, true, &y, &x)) return false;
        create_monster_with_company(y, x, zone.guardian, true, true);
    }
    return true;
}

}  // namespace

bool is_usable_lake_terrain(int terrain)
{
    if (!terrain_has(terrain, TF_RIVER) && !terrain_has(terrain, TF_LAKE)) {
        return false;
    }
    // The first lake may be of any kind. After that every listed kind the terrain has must already
    // be on the level: where there is only water, a terrain with both water and ice is refused.
    // Chasm is not in the table and so does not count against a terrain.
    if (level_terrain_kinds == 0) {
        return true;
    }
    static const struct {
        int flag;
        std::uint8_t kind;
    } kinds[] = {{TF_WATER, LEVEL_KIND_WATER},
                 {TF_LAVA, LEVEL_KIND_LAVA},
                 {TF_ICE, LEVEL_KIND_ICE},
                 {TF_ACID, LEVEL_KIND_ACID},
                 {TF_OIL, LEVEL_KIND_OIL}};
    for (const auto& k : kinds) {
        if (terrain_has(terrain, k.flag) && (level_terrain_kinds & k.kind) == 0) {
            return false;
        }
    }
    return true;
}

// Every check comes before the first change, so false leaves the level and the work record as they
// were. `try_random_room` relies on this when it offers the same block to one type after another.
bool try_room_in_blocks(int by, int bx, int type)
{
    if (type < 0 || type >= ROOM_TYPE_COUNT) {
        return false;
    }
    const int depth = player.depth;
    const room_type_row& area = room_types[type];
    if (depth < area.least_depth) {
        return false;
    }
    const bool pit = type == ROOM_TYPE_NEST || type == ROOM_TYPE_PIT;
    if (pit && generation_work.pit_built) {
        return false;
    }
    const int first_row = by + area.first_row;
    const int last_row = by + area.last_row;
    const int first_column = bx + area.first_column;
    const int last_column = bx + area.last_column;
    if (first_row < 0 || last_row >= GEN_BLOCK_ROWS || first_column < 0 ||
        last_column >= GEN_BLOCK_COLUMNS) {
        return false;
    }
    for (int row = first_row; row <= last_row; row++) {
        for (int column = first_column; column <= last_column; column++) {
            if (generation_work.block_used[row][column]) return false;
        }
    }
    // The room map names rooms by their record; a room beyond the last
    // record would be a room the rest of the game cannot see.
    if (generation_work.room_count + 1 >= LEVEL_ROOM_COUNT) {
        return false;
    }
    const int cy = block_area_centre(first_row, last_row);
    const int cx = block_area_centre(first_column, last_column);
    switch (type) {
    case ROOM_TYPE_NONE:
        // The marker goes down once, and not on the dungeon's bottom level. Later calls lay no
        // terrain but still claim the block and count as a success, so its centre becomes another
        // point for tunnels to join.
        if (!generation_work.marker_placed && depth < get_dungeon_bottom_depth(player.dungeon)) {
            change_grid_terrain(cy, cx, TERRAIN_ROOMLESS_MARKER);
            generation_work.marker_placed = 1;
        }
        break;
    case ROOM_TYPE_PLAIN:
        build_plain_room(cy, cx);
        break;
    case ROOM_TYPE_OVERLAPPING:
        build_overlapping_rooms(cy, cx);
        break;
    case ROOM_TYPE_CROSS:
        build_cross_room(cy, cx);
        break;
    case ROOM_TYPE_INNER:
        build_inner_room(cy, cx);
        break;
    case ROOM_TYPE_NEST:
        build_monster_nest(cy, cx);
        break;
    case ROOM_TYPE_PIT:
        build_monster_pit(cy, cx);
        break;
    case ROOM_TYPE_LESSER_VAULT:
        build_lesser_vault(cy, cx);
        break;
    case ROOM_TYPE_GREATER_VAULT:
        build_greater_vault(cy, cx);
        break;
    }
    claim_room_blocks(first_row, last_row, first_column, last_column, cy, cx);
    // Nest and pit share this flag, so either one rules out both for the rest of the build.
    if (pit) generation_work.pit_built = 1;
    return true;
}

// Expects cleared grids and an unplaced player, as `clear_level_for_try` leaves them. On false the
// level is half built and has to be cleared before another try.
bool build_dungeon_level()
{
    const int location = player.dungeon;
    const int depth = player.depth;
    const int top = get_dungeon_top_depth(location);
    const int bottom = get_dungeon_bottom_depth(location);
    const level_zone& zone = find_zone_for_depth(location, depth);
    const bool surface = depth == top;
    // A day lasts 100000 turns and its first half is light: turn 149999 is day, turn 150000 is
    // night.
    const bool day = game_turn % 100000 < 50000;
    const vault_def* zone_map = zone_map_of(zone);
    const bool map_below_surface = zone_map != nullptr && depth > top;

    reset_generation_work();
    level_terrain_kinds = 0;

    const int fill = map_below_surface ? TERRAIN_DEEP_CHASM
                     : surface         ? TERRAIN_SURFACE_GROUND
                                       : TERRAIN_GRANITE;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) change_grid_terrain(y, x, fill);
    }
    if (zone.base_terrain != 0) {
        // Blending works on the inner area; the border is laid below.
        for (int y = 1; y < LEVEL_HEIGHT - 1; y++) {
            for (int x = 1; x < LEVEL_WIDTH - 1; x++) blend_terrain_at(y, x, zone.base_terrain);
        }
    }

    // Above depth 10 one level in thirty is ruined, but only if the zone has a wall as base
    // terrain and both zone terrains set, and neither on a quest depth nor at the bottom.
    bool ruined = depth < 10 && random_below(30) == 0;
    if (is_quest_depth(depth) || depth == bottom || !terrain_has(zone.base_terrain, TF_WALL) ||
        zone.zone_terrain1 == 0 || zone.zone_terrain2 == 0) {
        ruined = false;
    }

    clear_level_rooms();

    if (!ruined && option(OPT_variant_lake_feats) && !map_below_surface) {
        lay_lakes(zone, depth);
    }

    // The fixed map claims its blocks before the random rooms are tried, so they cannot be built
    // over it.
    if (zone_map != nullptr && depth >= top) {
        if (!lay_zone_map(location, depth, top, *zone_map)) return false;
    }

    // Set only after the lakes, so a deep surface level is ruined and still gets its lakes.
    if (surface && depth > 20) ruined = true;
    const bool no_rooms = residents_forbid_rooms(location);

    for (int i = 0; i < 50; i++) {
        if (map_below_surface) {
            // The fixed map is the level's only room.
            random_below(GEN_BLOCK_ROWS);
            random_below(GEN_BLOCK_COLUMNS);
            continue;
        }
        try_random_room(depth, no_rooms, ruined, surface);
    }

    // The border comes after the lakes and rooms, so whatever they left on the edge is
    // overwritten.
    lay_border();
    shuffle_room_centres();
    dig_tunnels();
    lay_veins(depth);
    if (ruined) wreck_level_area();

    // A third of the depth, kept between 2 and 10: depth 3 gives 2, depth 15 gives 5, depth 60
    // gives 10. It limits the rubble and trap rolls and is added to the number of sleeping
    // monsters.
    int k = std::clamp(depth / 3, 2, 10);
    const bool furnished = ((!surface || ruined) && !no_rooms) || zone_map != nullptr;
    if (furnished) {
        if (!scatter_stairs(TERRAIN_DOWN_STAIRCASE, 3 + static_cast<int>(random_below(2)), 3)) {
            return false;
        }
        if (!scatter_stairs(TERRAIN_UP_STAIRCASE, 1 + static_cast<int>(random_below(2)), 3)) {
            return false;
        }
        if (zone_map == nullptr) {
            scatter_terrain(SCATTER_OUTSIDE_ROOMS, SCATTER_RUBBLE,
                            1 + static_cast<int>(random_below(k)));
        }
        scatter_terrain(SCATTER_ANYWHERE, SCATTER_TRAP_MARKER,
                        1 + static_cast<int>(random_below(k)));
        scatter_terrain(SCATTER_IN_ROOMS, SCATTER_TRAP_TERRAIN, 1);
    } else if (day) {
        // An unfurnished surface level by day gets only the basic 15 to 22 monsters; by night `k`
        // is still added.
        k = 0;
    }

    if (player.grid_y == 0 || player.grid_x == 0) {
        if (!place_player_randomly()) return false;
    }
    // Tunnels that end in open ground can leave a part of the level cut off;
    // a player who starts there could never take the stairs.
    if (furnished && !player_can_reach_staircase()) return false;

    // The filter stays in force until it is replaced. It is taken off right after the loop so that
    // the quest monsters and guardian created later are not held to it.
    set_race_filter(race_allowed_in_dungeon);
    const int sleepers = 15 + static_cast<int>(random_below(8)) + k;
    for (int i = 0; i < sleepers; i++) create_distant_monster(0, true);
    set_race_filter(nullptr);

    if (furnished) {
        scatter_terrain(SCATTER_IN_ROOMS, SCATTER_OBJECT, random_normal(9, 3));
        scatter_terrain(SCATTER_ANYWHERE, SCATTER_OBJECT, random_normal(3, 3));
        scatter_terrain(SCATTER_ANYWHERE, SCATTER_GOLD, random_normal(3, 3));
    }

    if (surface) light_surface_level(day);

    // This runs last, so a quest monster or guardian without a grid throws away an otherwise
    // finished level.
    return find_quest_and_guardian_grids(zone, depth);
}

void create_level()
{
    const int location = player.dungeon;
    const int depth = player.depth;
    const bool surface = depth == get_dungeon_top_depth(location);
    const level_zone& zone = find_zone_for_depth(location, depth);
    level_ready = false;

    // The loop has no overall limit; only the rejection of dull levels stops after 100 tries.
    for (int tries = 0;; tries++) {
        clear_level_for_try(depth);

        bool built = true;
        if (zone.base_terrain != 0) {
            built = build_dungeon_level();
        } else {
            build_town_level();
        }

        int feeling = feeling_for_rating(level_rating);
        // A special level overrides the rating with feeling 1, unless the preserve option is on.
        if (special_level_flag && !option(OPT_adult_preserve)) feeling = 1;
        // Tested last so that it wins: the town, or a level entered less than 1000 turns after the
        // last one began, gives no feeling. Since 0 does not count as boring, such a level is not
        // rejected for dullness either.
        if (game_turn - level_start_turn < 1000 || zone.base_terrain == 0) feeling = 0;
        level_feeling = feeling;

        // A failed build sets no reason, so it restarts without a message.
        const char* reason = nullptr;
        bool rejected = !built;
        if (item_list_top >= limits_record->item_list_size) {
            reason = "too many objects";
            rejected = true;
        }
        if (monster_list_top >= limits_record->monster_list_size) {
            reason = "too many monsters";
            rejected = true;
        }
        if (option(OPT_auto_scum) && tries < 100 && !surface && is_boring(feeling, depth)) {
            rejected = true;
            if (option(OPT_cheat_room) || option(OPT_cheat_hear) || option(OPT_cheat_peek) ||
                option(OPT_cheat_xtra)) {
                reason = "boring level";
            }
        }
        if (!rejected) break;

        if (reason != nullptr) show_message_format("Generation restarted (%s)", reason);
        clear_item_list();
        clear_monster_list();
    }

    // The start turn moves only once a level is accepted, so during every try the 1000-turn test
    // above still measures from the previous level.
    level_ready = true;
    level_start_turn = game_turn;
}
