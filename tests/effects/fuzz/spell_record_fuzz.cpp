// Any bytes as a spell record (flag words, action and value, duration dice,
// four blows), a casting level, a direction and a mode, run through the
// interpreter on a small walled level with a monster east of the player:
// cast, blows alone, or applied to the player himself.  Without a terminal
// every prompt is refused, so the direction comes as the command direction.
// Nothing may read outside a table, a list or the level.
//
// Input: 47 bytes.

#include <cstdint>
#include <cstring>
#include <string>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "effects/spell_interpreter.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// Decodes fixed offsets of the input into spell 1 of a two-entry table and makes one interpreter
// call, picked by byte 42. The definition tables are built once per process, while the level, the
// lists, the pack and the player are set up again before each run. The random generator is then
// seeded from the last four bytes, so the dice follow the input and not the runs before it. No
// result is checked: a run fails by crashing or by tripping a sanitizer.
constexpr std::size_t FIELDS = 47;
constexpr int FLOOR = 1;
constexpr int WALL = 2;
// Room for every terrain number the game writes itself (rubble, granite,
// chasms, the surface), as the shipped terrain file holds them.
constexpr int TERRAINS = 512;
constexpr int RACES = 3;
constexpr int KINDS = 4;

limits_def limits{};
terrain_def terrains[TERRAINS];
monster_def races[RACES];
object_def kinds[KINDS];
spell_def spells[2];
dungeon_def location{};
// Names are byte offsets into this pool: 1 is "floor", 7 is "wall", 12 is "thing" and 0 is the
// empty name. Changing a word moves the offsets after it.
const char pool[] = "\0floor\0wall\0thing";

void set_terrain_flags(terrain_def& t, std::initializer_list<int> flags)
{
    for (int flag : flags) {
        // Flag numbers run on across three 32-bit words, so flag 40 lands in flags2. The bit is
        // or-ed in, which keeps flags set earlier.
        std::uint32_t& word = flag < 32 ? t.flags1 : flag < 64 ? t.flags2 : t.flags3;
        word |= terrain_flag_bit(flag);
    }
}

void prepare_world()
{
    static bool ready = false;
    // The allocations below must happen once per process, though the fuzzer calls in for each
    // input.
    if (ready) return;
    ready = true;
    limits.terrain_count = TERRAINS;
    limits.race_count = RACES;
    limits.kind_count = KINDS;
    limits.spell_count = 2;
    limits.dungeon_count = 1;
    dungeon_defs = &location;
    limits_record = &limits;
    for (int t = 0; t < TERRAINS; ++t) {
        // Both links of entry t hold t itself, an index inside the table, so following them cannot
        // leave it.
        terrains[t].mimic = static_cast<std::uint16_t>(t);
        terrains[t].default_change = static_cast<std::uint16_t>(t);
        terrains[t].name = t == WALL ? 7 : 1;
    }
    set_terrain_flags(terrains[FLOOR], {TF_MOVE, TF_PLACE, TF_DROP, TF_LOS, TF_PROJECT, TF_FLOOR});
    set_terrain_flags(terrains[WALL], {TF_WALL});
    set_terrain_flags(terrains[3], {TF_MOVE, TF_LOS, TF_PROJECT, TF_GLYPH});
    // Entry 0 stays all zero here and in the kinds below; real entries start at 1.
    for (int r = 1; r < RACES; ++r) {
        races[r].name = races[r].display_name = 12;
        races[r].symbol = races[r].default_symbol = 'a';
        races[r].level = 5;
        races[r].hit_dice = 4;
        races[r].hit_sides = 8;
    }
    const std::uint8_t kind_fields[KINDS][2] = {{0, 0}, {10, 1}, {100, 10}, {70, 1}};
    for (int k = 1; k < KINDS; ++k) {
        kinds[k].tval = kind_fields[k][0];
        kinds[k].sval = kind_fields[k][1];
        kinds[k].name = 12;
        kinds[k].weight = 10;
        kinds[k].cost = 20;
    }
    terrain_defs = terrains;
    terrain_names = const_cast<char*>(pool);
    monster_defs = races;
    monster_names = const_cast<char*>(pool);
    object_defs = kinds;
    object_names = const_cast<char*>(pool);
    spell_defs = spells;
    spell_texts = const_cast<char*>(pool);
    allocate_level_grids();
    allocate_item_list(64);
    allocate_monster_list(32);
    allocate_lore_table(RACES);
    init_message_log();
}

void reset_level()
{
    // The grids hold indexes into these lists, so lists and grids are emptied together; a leftover
    // index would point at a cleared entry.
    clear_monster_list();
    clear_item_list();
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            const bool edge = y == 0 || x == 0 || y == LEVEL_HEIGHT - 1 || x == LEVEL_WIDTH - 1;
            grid_terrain[y][x] = static_cast<std::int16_t>(edge ? WALL : FLOOR);
            grid_info[y][x] = 0;
            grid_monster[y][x] = 0;
            grid_item[y][x] = 0;
        }
    }
    for (item& carried : carried_items) zero_item(carried);
    reset_player();
    std::memset(&player_options, 0, sizeof player_options);
    // Set after the memset, which would otherwise wipe it.
    player_options.options[OPT_auto_more] = 1;
    player.depth = 5;
    player.level = 10;
    player.max_hit_points = player.hit_points = 2000;
    player.grid_y = 10;
    player.grid_x = 10;
    // The player's own grid holds -1 in grid_monster, while the monster's index goes in through
    // install_monster_record.
    grid_monster[10][10] = -1;
    monster record{};
    record.race = 1;
    record.hp = record.max_hp = 300;
    // Same row, three columns east, with open floor between, so a bolt sent east has a target.
    install_monster_record(10, 13, record);
}

std::uint16_t word16(const std::uint8_t* p)
{
    // Low byte first: 0x34 0x12 gives 0x1234. The caller guarantees two readable bytes.
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t word32(const std::uint8_t* p)
{
    // The high half is widened before the shift; as a promoted int, a value of 0x8000 or more
    // would overflow when moved up 16 bits.
    return static_cast<std::uint32_t>(word16(p)) | static_cast<std::uint32_t>(word16(p + 2)) << 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Shorter input is dropped before any offset is read, and bytes past the 47th are ignored.
    if (size < FIELDS) return 0;
    prepare_world();
    reset_level();
    seed_random(word32(data + 43));

    spell_def& s = spells[1];
    // Clears what the previous run left, including fields the input does not set.
    std::memset(&s, 0, sizeof s);
    s.flags1 = word32(data);
    s.flags2 = word32(data + 4);
    s.flags3 = word32(data + 8);
    // Signed, so 0xFFFF arrives as action -1 and negative actions are tried too.
    s.action = static_cast<std::int16_t>(word16(data + 12));
    s.action_value = word16(data + 14);
    s.duration_dice = data[16];
    s.duration_sides = data[17];
    s.duration_bonus = word16(data + 18);
    for (int b = 0; b < spell_blow_slots; ++b) {
        // Five bytes a blow from offset 20: the fourth reads 35 to 39, just before the casting
        // level at 40.
        const std::uint8_t* p = data + 20 + 5 * b;
        s.blows[b].method = p[0];
        s.blows[b].effect = p[1];
        s.blows[b].dice = p[2];
        s.blows[b].sides = p[3];
        s.blows[b].bonus = p[4];
    }
    const int level = data[40];
    // Gives 0 to 9, the digits of a keypad.
    player.command_direction = static_cast<std::int16_t>(data[41] % 10);
    std::uint8_t cancellable = 1;
    switch (data[42] % 3) {
    case 0: cast_spell_effect(1, level, &cancellable); break;
    case 1: apply_spell_blows(1, level, &cancellable); break;
    default: apply_spell_to_self(1, level, &cancellable); break;
    }
    return 0;
}
