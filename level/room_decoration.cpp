/*
 * Gives a newly built room its chain of description parts and, when the variant_room_info option
 * is set, puts the monsters, objects and terrain those parts name around its centre. The chain is
 * chosen and closed with -1 first; the placing then walks the stored indexes. The allocation
 * filters receive just a race or kind number, so the values they compare against lie in file-level
 * variables that must be set before the placing starts.
 */
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/projection_paths.h"
#include "level/room_builders.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/race_allocation.h"
#include "objects/object_generation.h"
#include "screens/option_table.h"
#include "support/random.h"

namespace {

// One slot is kept back so that the closing -1 fits even after a chain of full length.
constexpr int ROOM_PARTS_MAX = ROOM_PART_SLOTS - 1;
constexpr int GOLD_TVAL = 100;  // a part's class that means coins

// The first part of the chain, from `start` on, that the test accepts; -1
// when the room file has none.
template <typename Accept>
int find_part(int chain, int start, Accept accept)
{
    const int count = limits_record->room_count;
    // Taking the first entry that passes makes the chance field a running total: with entries at
    // 30, 70 and 100, a roll of 45 skips the first and takes the second, which thus comes up 40
    // times in 100.
    for (int i = start; i < count; i++) {
        if (room_defs[i].chain == chain && accept(room_defs[i])) return i;
    }
    return -1;
}

// Level flags of 0 suit every level; otherwise one bit shared with the level's terrain kinds is
// enough.
bool part_fits_level(const room_def& part, int depth)
{
    if (part.min_depth > depth) return false;
    return part.level_flags == 0 || (part.level_flags & level_terrain_kinds) != 0;
}

bool can_take_scattered_terrain(int y, int x)
{
    const int terrain = grid_terrain[y][x];
    if (!terrain_has(terrain, TF_MOVE) || terrain_has(terrain, TF_PERMANENT)) return false;
    const bool plain = terrain_defs[terrain].trap_method == 0 && terrain_defs[terrain].spell == 0;
    if (!plain && !terrain_has(terrain, TF_BRIDGED) && !terrain_has(terrain, TF_COVERED)) {
        return false;
    }
    return grid_monster[y][x] == 0;
}

// The symbol and flag number + 1 of the part whose monsters are placed.
int placing_symbol = 0;
int placing_flag = 0;

bool fits_room_part(int race)
{
    if (monster_defs == nullptr || race <= 0 || race >= limits_record->race_count) return false;
    const monster_def& def = monster_defs[race];
    if (placing_symbol != 0 && def.default_symbol != placing_symbol) return false;
    if (placing_flag >= 1 && placing_flag <= 128) {
        const std::uint32_t words[4] = {def.flags1, def.flags2, def.flags3, def.spells1};
        // The stored number is one too high so that 0 can mean no flag: 40 gives bit 39, which is
        // bit 7 of flags2.
        const int bit = placing_flag - 1;
        if (!(words[bit / 32] & (1u << (bit % 32)))) return false;
    }
    return true;
}

int placing_tval = 0;

bool has_placing_tval(int kind)
{
    return object_defs[kind].tval == placing_tval;
}

// Objects of the part's class, or gold for class 100, near the centre.
void place_part_objects(int y, int x, int tval)
{
    placing_tval = tval;
    // The hook is global, so the filter found here is put back afterwards.
    bool (*previous)(int) = kind_filter_hook;
    set_kind_filter(has_placing_tval);
    const int count = 3 + static_cast<int>(random_below(4));
    if (tval == GOLD_TVAL) {
        place_room_gold(y, x, count);
    } else {
        place_room_objects(y, x, count);
    }
    set_kind_filter(previous);
}

// Scatters a part's terrain near the room's centre.
void scatter_part_terrain(int y, int x, int terrain)
{
    if (terrain <= 0 || terrain >= limits_record->terrain_count) return;
    int wanted = 7 + static_cast<int>(random_below(6));
    if (terrain_has(terrain, TF_ALLOC)) wanted /= 2;
    int placed = 0;
    // Failed picks use up attempts too, so a cramped room ends the loop with fewer grids changed.
    for (int attempt = 0; attempt < 15; attempt++) {
        int gy = 0;
        int gx = 0;
        if (!pick_scatter_grid(&gy, &gx, y, x, 3)) continue;
        if (!can_take_scattered_terrain(gy, gx)) continue;
        change_grid_terrain(gy, gx, terrain);
        placed++;
        if (placed > wanted) break;
    }
}

}  // namespace

void decorate_room_by_description(int y, int x)
{
    level_room& room = level_rooms[generation_work.room_count + 1];
    const int depth = player.depth;
    room.flags = 0;
    int chain = 1;
    int parts = 0;
    while (chain != 0 && parts < ROOM_PARTS_MAX) {
        const int roll = 1 + static_cast<int>(random_below(100));
        int index = find_part(chain, 0, [roll](const room_def& p) { return p.chance >= roll; });
        if (index >= 0 && !part_fits_level(room_defs[index], depth)) {
            index = find_part(chain, index, [](const room_def& p) { return p.chance == 100; });
        }
        // A chain the room file leaves without a fitting link ends here.
        if (index < 0) break;
        const room_def& part = room_defs[index];
        room.parts[parts++] = static_cast<std::int16_t>(index);
        chain = part.next_chain;
        // In a part ROOM_SEEN sorts the text, while in the record it means the room has been
        // described; copied over, it would suppress the first description.
        room.flags |= part.special_flags & static_cast<std::uint8_t>(~ROOM_SEEN);
    }
    room.parts[parts] = -1;

    if (player_options.options[OPT_variant_room_info]) {
        for (int i = 0; i < parts; i++) {
            const room_def& part = room_defs[room.parts[i]];
            if (part.place_monster_flag != 0 || part.place_monster_symbol != 0) {
                placing_symbol = part.place_monster_symbol;
                placing_flag = part.place_monster_flag;
                set_race_filter(fits_room_part);
                place_room_monsters(y, x, 3 + static_cast<int>(random_below(2)));
            }
            if (part.place_tval != 0) place_part_objects(y, x, part.place_tval);
            scatter_part_terrain(y, x, part.place_terrain);
        }
    }
    room.kind = ROOM_KIND_PARTS;
    // Without this the last part's race filter would go on restricting later monster allocation.
    set_race_filter(nullptr);
}
