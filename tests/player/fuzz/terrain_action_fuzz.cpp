// Terrain records made of fuzz bytes (within the ranges the terrain parser
// allows: terrain numbers below the record count, actions 0..95 or a free
// slot, effects 0..104, spells 0 or 96..191, the blow method 0 or TRAP),
// laid around the player on a small walled level with items on some grids,
// then sprung, opened, closed, bashed, tunnelled, disarmed, armed, altered
// and walked into.  Without a terminal every prompt is refused, so the
// direction comes as the command direction.  Nothing may crash, hang or
// read outside a table, a list or the level.
//
// Input: 4 records of 40 bytes, 24 bytes of level and player, then two
// bytes per action.

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/race_lore.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "player/player_step.h"
#include "player/terrain_actions.h"
#include "player/trap_springing.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

constexpr int TERRAINS = 150;  // past every fixed terrain number
constexpr int FLOOR = 1;
constexpr int WALL = 56;
constexpr int RACES = 3;
constexpr int KINDS = 10;
constexpr int RECORDS = 4;
constexpr std::size_t RECORD_BYTES = 40;
constexpr std::size_t LEVEL_BYTES = 24;
// 4 x 40 + 24 = 184 bytes. A shorter input is turned away, so the readers of the records and the
// level need no length checks of their own.
constexpr std::size_t HEADER = RECORDS * RECORD_BYTES + LEVEL_BYTES;
constexpr int MOST_ACTIONS = 64;
constexpr int PY = 10, PX = 10;

limits_def limits{};
// The live table, which the fuzz records overwrite. It is copied afresh from plain for each input.
terrain_def terrains[TERRAINS];
// The unfuzzed terrains, built once by prepare_world and not written afterwards.
terrain_def plain[TERRAINS];
monster_def races[RACES];
object_def kinds[KINDS];
spell_def spells[2];
dungeon_def location{};
// Names and texts are offsets into this pool: 0 is the empty string, 1 "floor", 7 "wall", 12
// "thing" and 18 "It clicks.". A change in the wording of an entry moves the offsets of those
// behind it, TEXT_OFFSET included.
const char pool[] = "\0floor\0wall\0thing\0It clicks.";
constexpr std::uint32_t TEXT_OFFSET = 18;

// Flag numbers run on across three 32-bit words: flag 40, for example, belongs to flags2. Bits are
// added to those already set, so a record that must lose flags has to be cleared first.
void set_terrain_flags(terrain_def& t, std::initializer_list<int> flags)
{
    for (int flag : flags) {
        std::uint32_t& word = flag < 32 ? t.flags1 : flag < 64 ? t.flags2 : t.flags3;
        word |= terrain_flag_bit(flag);
    }
}

// Builds the tables that stay the same from input to input and allocates the level, lists and log.
// The static flag makes later calls return at once, so the allocations happen a single time per
// process.
void prepare_world()
{
    static bool ready = false;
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
        terrain_def& def = plain[t];
        def.mimic = def.unseen = def.default_change = static_cast<std::uint16_t>(t);
        def.name = def.display_name = t == WALL ? 7 : 1;
        // A zeroed slot would read as action number 0, which is a real action, so unused slots
        // have to be marked explicitly.
        for (terrain_change& change : def.changes) change.action = terrain_free_change;
        set_terrain_flags(def, {TF_MOVE, TF_PLACE, TF_DROP, TF_LOS, TF_PROJECT, TF_FLOOR});
    }
    // The loop above gave this terrain the floor's flags too. It is cleared and filled in again,
    // and its change slots need their free mark a second time.
    plain[WALL] = terrain_def{};
    plain[WALL].mimic = plain[WALL].unseen = plain[WALL].default_change = WALL;
    plain[WALL].name = plain[WALL].display_name = 7;
    for (terrain_change& change : plain[WALL].changes) change.action = terrain_free_change;
    set_terrain_flags(plain[WALL], {TF_WALL, TF_PERMANENT});
    for (int r = 1; r < RACES; ++r) {
        races[r].name = races[r].display_name = 12;
        races[r].symbol = races[r].default_symbol = 'a';
        races[r].level = 5;
        races[r].hit_dice = 4;
        races[r].hit_sides = 8;
    }
    // Spikes, arrows, a bow, a sword, a wand, a rod, a scroll, an inedible
    // mushroom and a rune stone.
    const std::uint8_t kind_fields[KINDS][2] = {{0, 0},   {5, 0},   {17, 1}, {19, 12}, {23, 1},
                                                {65, 1},  {66, 1},  {70, 1}, {80, 40}, {93, 3}};
    for (int k = 1; k < KINDS; ++k) {
        kinds[k].tval = kind_fields[k][0];
        kinds[k].sval = kind_fields[k][1];
        kinds[k].name = 12;
        kinds[k].weight = 10;
        kinds[k].cost = 20;
        kinds[k].dice_count = 2;
        kinds[k].dice_sides = 5;
        kinds[k].pval = 3;
        kinds[k].level = static_cast<std::uint8_t>(k * 7);
    }
    // One power carried by every class of item, with a blow.
    spells[1].blows[0] = {25, 61, 2, 6, 1};
    // Kinds 1 to 9 fill carrier slots 0 to 8, so whichever item lies on a grid, spell 1 has an
    // entry for it.
    for (int k = 1; k < KINDS; ++k) spells[1].carriers[k - 1] = {kind_fields[k][0], kind_fields[k][1], 0};
    terrain_defs = terrains;
    // The global pointers are to plain char, hence the casts. The pool itself is const, so nothing
    // may write through them.
    terrain_names = const_cast<char*>(pool);
    terrain_texts = const_cast<char*>(pool);
    monster_defs = races;
    monster_names = const_cast<char*>(pool);
    object_defs = kinds;
    object_names = const_cast<char*>(pool);
    spell_defs = spells;
    spell_names = spell_texts = const_cast<char*>(pool);
    allocate_level_grids();
    allocate_item_list(64);
    allocate_monster_list(32);
    allocate_lore_table(RACES);
    init_message_log();
}

// Reads four bytes, lowest first: 01 00 00 80 gives 0x80000001. The top byte is widened to
// unsigned before its shift, since 0x80 << 24 does not fit a signed int.
std::uint32_t word32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

// Decodes one 40-byte record: byte 0 picks the terrain, 1 to 12 are flags, 13 to 15 linked
// terrains, 16 to 31 eight action and result pairs, and 32 to 39 the trap, spell, power, text and
// level. The remainders keep table indices in range. Two records naming the same terrain leave the
// later one in place, and the floor and the wall can be replaced as well.
void read_record(const std::uint8_t* p)
{
    terrain_def& t = terrains[p[0] % TERRAINS];
    t = terrain_def{};
    t.name = t.display_name = 12;
    t.flags1 = word32(p + 1);
    t.flags2 = word32(p + 5);
    t.flags3 = word32(p + 9);
    t.mimic = static_cast<std::uint16_t>(p[13] % TERRAINS);
    t.default_change = static_cast<std::uint16_t>(p[14] % TERRAINS);
    t.unseen = static_cast<std::uint16_t>(p[15] % TERRAINS);
    for (int c = 0; c < 8; ++c) {
        // The + 1 lets the remainder reach TERRAIN_FLAG_COUNT itself, one past the last flag
        // number.
        t.changes[c].action = static_cast<std::uint8_t>(p[16 + 2 * c] % (TERRAIN_FLAG_COUNT + 1));
        t.changes[c].result = static_cast<std::uint16_t>(p[17 + 2 * c] % TERRAINS);
    }
    t.trap_method = (p[32] & 1) ? 25 : 0;
    t.trap_effect = static_cast<std::uint8_t>(p[33] % 105);
    t.trap_dice = p[34];
    t.trap_sides = p[35];
    // Half of the byte values mean no spell. The others land in 96 to 191: 200 gives 96 + 200 % 96
    // = 104.
    t.spell = p[36] < 128 ? 0 : static_cast<std::uint8_t>(96 + p[36] % 96);
    t.power = p[37];
    t.text = (p[38] & 1) ? TEXT_OFFSET : 0;
    t.level = p[39];
}

// Puts back the state an earlier input may have changed: lists, terrains, grids, carried items,
// options and player. It must run before read_record, whose terrains the memcpy would wipe out.
void reset_level(const std::uint8_t* p)
{
    clear_monster_list();
    clear_item_list();
    std::memcpy(terrains, plain, sizeof terrains);
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            const bool edge = y == 0 || x == 0 || y == LEVEL_HEIGHT - 1 || x == LEVEL_WIDTH - 1;
            grid_terrain[y][x] = static_cast<std::int16_t>(edge ? WALL : FLOOR);
            grid_info[y][x] = GRID_REMEMBERED;
            grid_monster[y][x] = 0;
            grid_item[y][x] = 0;
        }
    }
    dynamic_grid_count = 0;
    for (item& carried : carried_items) zero_item(carried);
    reset_player();
    std::memset(&player_options, 0, sizeof player_options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_easy_open] = p[0] & 1;
    player_options.options[OPT_easy_alter] = (p[0] >> 1) & 1;
    player_options.options[OPT_always_repeat] = (p[0] >> 2) & 1;
    player_options.options[OPT_variant_pval_stacks] = (p[0] >> 3) & 1;
    player.depth = 5;
    player.level = 10;
    player.max_hit_points = player.hit_points = 30000;
    player.disarm_skill = p[1];
    player.digging = p[2];
    player.blind_timer = p[3] & 1;
    player.confusion_timer = (p[3] >> 1) & 1;
    object_generation_depth = 5;
    player.grid_y = PY;
    player.grid_x = PX;
    // Set after the loop above, which zeroed the monster index of each grid, this one included.
    grid_monster[PY][PX] = -1;
}

// The player's grid and its eight neighbours take the fuzzed terrains and
// items; a monster may stand on one of them.
void lay_out(const std::uint8_t* p)
{
    // The bytes used here, p[0] to p[21], are bytes 2 to 23 of the level block, so the last read
    // ends exactly at its end. Some also serve as digging skill, timers or random seed.
    for (int n = 0; n < 9; ++n) {
        const int y = PY + neighbour_dy[n], x = PX + neighbour_dx[n];
        grid_terrain[y][x] = static_cast<std::int16_t>(p[n] % TERRAINS);
        // The high bit also takes part in the terrain number: byte 5 is terrain 5 remembered, byte
        // 155 is terrain 5 forgotten.
        if (p[n] & 0x80) grid_info[y][x] = 0;
        const int kind = p[9 + n % 6] % KINDS;
        // Nine grids share eight bits, so n = 0 and n = 8 follow the same one. The shift binds
        // tighter than the &.
        if (kind != 0 && (p[15] >> (n % 8) & 1)) {
            item object{};
            init_item_from_kind(object, kind);
            // One byte gives both count and pval: 7 makes a pile of 1 + 7 % 5 = 3 with pval 7 % 4
            // = 3. These assignments follow the initialisation so that they replace what the kind
            // supplied.
            object.number = static_cast<std::uint8_t>(1 + p[16 + n % 4] % 5);
            object.pval = static_cast<std::int16_t>(p[16 + n % 4] % 4);
            object.timeout = static_cast<std::int16_t>(p[20] % 3);
            add_to_floor_pile(y, x, object);
        }
    }
    if (p[21] % 3 == 0) {
        monster record{};
        record.race = 1;
        record.hp = record.max_hp = 50;
        const int n = 1 + p[21] % 8;
        install_monster_record(PY + neighbour_dy[n], PX + neighbour_dx[n], record);
    }
}

// Runs one command with its direction preset. The count and repeat fields are zeroed so that a
// repetition begun by the previous action does not run on into this one. Actions 0 and 7 take
// coordinates directly, so they are checked against the level bounds here.
void act(int action, int direction)
{
    player.command_direction = static_cast<std::int16_t>(direction);
    player.command_count = 0;
    player.command_repeat = 0;
    const int y = player.grid_y + direction_dy[direction];
    const int x = player.grid_x + direction_dx[direction];
    switch (action) {
    case 0: if (is_level_grid(y, x)) spring_trap_at(y, x); break;
    case 1: open_adjacent(); break;
    case 2: close_adjacent(); break;
    case 3: tunnel_adjacent(); break;
    case 4: disarm_adjacent(); break;
    case 5: bash_adjacent(); break;
    case 6: alter_adjacent(); break;
    case 7: if (is_level_grid(y, x)) disarm_or_arm_at(y, x, false); break;
    case 8: set_trap_adjacent(); break;
    // The caller keeps actions below 10, so this is action 9, a step. Direction 5 would be a step
    // onto the player's own grid and is left out.
    default: if (direction != 5) step_player(direction, false); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HEADER) return 0;
    prepare_world();
    const std::uint8_t* level = data + RECORDS * RECORD_BYTES;
    reset_level(level);
    // The order matters: records go over the restored terrains, and lay_out then places terrains
    // and items that rely on them.
    for (int r = 0; r < RECORDS; ++r) read_record(data + r * RECORD_BYTES);
    lay_out(level + 2);
    seed_random(word32(level + 20));
    int actions = 0;
    // Each action takes two bytes, and an odd byte at the end is ignored. With at most 64 actions,
    // nothing past byte 184 + 128 = 312 is used.
    for (std::size_t at = HEADER; at + 1 < size && actions < MOST_ACTIONS; at += 2, ++actions) {
        act(data[at] % 10, data[at + 1] % 10);
        if (player.is_dead || !is_level_grid(player.grid_y, player.grid_x)) break;
        // Damage and paralysis are undone after each action, so one harsh trap does not cut short
        // the rest of the sequence.
        player.hit_points = player.max_hit_points;
        player.paralysis_timer = 0;
    }
    return 0;
}
