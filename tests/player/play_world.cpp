/*
 * Fills a complete but tiny set of game records in memory and points the game's globals at it. The
 * records live inside the object and their texts share one buffer, so the object has to stay where
 * it is from set_up until tear_down. set_up comes first, because draw_level and remember_all write
 * into the grids it allocates and draw_level asks the terrain records about sight. tear_down gives
 * the lists and grids back and drops the global pointers.
 */
#include "player/play_world.h"

#include <cstring>

#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"

namespace {

// The flag number picks the word: below 32 flags1, below 64 flags2, the rest flags3, so flag 40
// lands in flags2. terrain_flag_bit supplies the mask inside that word. Bits are only added, so
// the record has to be zeroed beforehand.
void set_flags(terrain_def& t, std::initializer_list<int> flags)
{
    for (int f : flags) {
        std::uint32_t bit = terrain_flag_bit(f);
        if (f < 32)
            t.flags1 |= bit;
        else if (f < 64)
            t.flags2 |= bit;
        else
            t.flags3 |= bit;
    }
}

}  // namespace

// Returns the byte offset that records store in place of a pointer. A lone terminator is put in
// first, so offset 0 never belongs to an added text: the first text gets 1, and if it is 6 bytes
// long the next one gets 1 + 6 + 1 = 8. The text is copied with its terminator.
std::uint32_t play_world::add_name(const char* text)
{
    if (names.empty()) names.push_back('\0');
    auto offset = static_cast<std::uint32_t>(names.size());
    names.insert(names.end(), text, text + std::strlen(text) + 1);
    return offset;
}

void play_world::set_up()
{
    limits = limits_def{};
    limits.terrain_count = TERRAIN_SLOTS;
    // The race, class, style, spell and dungeon counts equal the array sizes and include entry 0.
    // Two races therefore means numbers 0 and 1, and a larger array needs its count raised too.
    limits.player_race_count = 2;
    limits.class_count = 3;
    limits.style_count = 4;
    limits.spell_count = 6;
    limits.rune_count = 4;
    limits.dungeon_count = 3;
    limits.item_list_size = 64;
    limits.monster_list_size = 32;
    // Zeroing the arrays lets set_up run again on the same object; set_flags would otherwise add
    // to the flags of the previous run.
    std::memset(terrains, 0, sizeof terrains);
    std::memset(races, 0, sizeof races);
    std::memset(classes, 0, sizeof classes);
    std::memset(styles, 0, sizeof styles);
    std::memset(spells, 0, sizeof spells);
    std::memset(dungeons, 0, sizeof dungeons);
    names.clear();
    // The global name pointers taken below stay valid for texts added later as long as the total
    // fits in these 4096 bytes. Past that the vector may move its storage and the pointers would
    // dangle.
    names.reserve(4096);

    struct terrain_row {
        int number;
        const char* name;
        std::initializer_list<int> flags;
    };
    // clang-format off
    const terrain_row rows[] = {
        {T_NONE, "虚無", {}},
        {T_FLOOR, "床", {TF_LOS, TF_PROJECT, TF_MOVE, TF_PLACE, TF_DROP, TF_FLOOR, TF_RUN}},
        {T_WALL, "壁", {TF_WALL, TF_TUNNEL}},
        {T_DOOR, "ドア", {TF_DOOR, TF_CLOSE, TF_OPEN, TF_BASH, TF_NOTICE}},
        {T_SHALLOW, "浅瀬", {TF_LOS, TF_PROJECT, TF_MOVE, TF_RUN, TF_SHALLOW, TF_WATER}},
        {T_DEEP, "深い水", {TF_LOS, TF_PROJECT, TF_MOVE, TF_DEEP, TF_WATER}},
        {T_UP_STAIR, "上り階段", {TF_LOS, TF_PROJECT, TF_MOVE, TF_STAIRS, TF_LESS, TF_NOTICE, TF_RUN}},
        {T_DOWN_STAIR, "下り階段", {TF_LOS, TF_PROJECT, TF_MOVE, TF_STAIRS, TF_MORE, TF_NOTICE, TF_RUN}},
        {T_FILLED, "溶岩", {TF_LOS, TF_PROJECT, TF_MOVE, TF_FILLED}},
        {T_SHOP, "店の入口", {TF_LOS, TF_PROJECT, TF_MOVE, TF_ENTER, TF_NOTICE}},
        {T_RUBBLE, "瓦礫", {TF_EASY_CLIMB, TF_NOTICE}},
        {T_PERMANENT, "永久壁", {TF_WALL, TF_PERMANENT}},
        {T_OPEN_DOOR, "開いたドア", {TF_LOS, TF_PROJECT, TF_MOVE, TF_DOOR, TF_NOTICE, TF_RUN}},
    };
    // clang-format on
    for (const terrain_row& row : rows) {
        // The number in the row picks the slot, not the row's position, so rows may be reordered.
        terrain_def& t = terrains[row.number];
        t.name = add_name(row.name);
        // Both names share one offset until a test sets them apart, and each terrain mimics
        // itself.
        t.display_name = t.name;
        t.mimic = static_cast<std::uint16_t>(row.number);
        set_flags(t, row.flags);
    }

    // Race 1: plain.  Class 1 fights; class 2 casts with INT from level 1.
    for (int s = 0; s < 8; ++s) races[1].skills[s] = 10;
    races[1].infravision = 2;
    classes[FIGHTER].name = add_name("戦士");
    classes[FIGHTER].max_blows = 6;
    classes[FIGHTER].min_weight = 30;
    classes[FIGHTER].blow_multiplier = 5;
    classes[FIGHTER].spell_first = 99;
    classes[CASTER].name = add_name("魔術師");
    classes[CASTER].max_blows = 4;
    classes[CASTER].min_weight = 40;
    classes[CASTER].blow_multiplier = 2;
    classes[CASTER].spell_stat = STAT_INT;
    classes[CASTER].spell_first = 1;
    classes[CASTER].magic_spare = 300;

    // Spells 1..5 for the caster at levels 1, 3, 5, 12 and 20.
    const int spell_levels[] = {0, 1, 3, 5, 12, 20};
    const char* spell_texts[] = {"", "魔法の矢", "光", "治癒", "雷", "炎"};
    for (int s = 1; s < 6; ++s) {
        spells[s].name = add_name(spell_texts[s]);
        spells[s].casters[0].class_ = CASTER;
        spells[s].casters[0].level = static_cast<std::uint8_t>(spell_levels[s]);
    }

    // Location 0 is a town above a dungeon of depths 1..10; location 1 a
    // tower whose levels go upward; location 2 the last one.
    dungeons[0].display_name = add_name("始まりの町");
    dungeons[0].nearby_location = 1;
    dungeons[0].passage_location = 2;
    dungeons[0].zones[0].first_depth = 0;
    dungeons[0].zones[1].first_depth = 1;
    dungeons[0].zones[1].base_terrain = T_FLOOR;
    dungeons[0].zones[2].first_depth = 10;
    dungeons[0].zones[2].base_terrain = T_FLOOR;
    dungeons[1].display_name = add_name("塔");
    dungeons[1].nearby_location = 0;
    dungeons[1].zones[0].first_depth = 0;
    dungeons[1].zones[0].zone_map = 1;
    dungeons[2].display_name = add_name("終わりの地");
    dungeons[2].nearby_location = 0;

    // From here on the game reads the records through these pointers, with one text buffer behind
    // all four name pointers.
    limits_record = &limits;
    terrain_defs = terrains;
    terrain_names = names.data();
    p_race_defs = races;
    p_class_defs = classes;
    p_class_names = names.data();
    style_defs = styles;
    spell_defs = spells;
    spell_names = names.data();
    dungeon_defs = dungeons;
    dungeon_names = names.data();

    allocate_level_grids();
    allocate_item_list(limits.item_list_size);
    allocate_monster_list(limits.monster_list_size);
    shimmer_pass_pending = 0;

    // The reset precedes the player values below, which must outlast it.
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player.race = 1;
    player.class_ = FIGHTER;
    player.level = 10;
    player.max_level = 10;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 18;
    // Entries rise by 10: entry 0 holds 10 and entry 9 holds 100.
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(10 * (i + 1));
    player.speed = 110;
    init_message_log();
    // A fixed seed gives each test the same random sequence, so tests that draw lots repeat
    // exactly.
    seed_random(1234567);
    random_state.quick_mode = 0;
    game_turn = 1;
    character_ready = 1;  // as in play: the log takes messages, changes are handled
    quiet_recalc_depth = 0;
    for (int y = 0; y < LEVEL_HEIGHT; ++y)
        for (int x = 0; x < LEVEL_WIDTH; ++x) grid_terrain[y][x] = T_PERMANENT;
}

void play_world::tear_down()
{
    free_monster_list();
    free_item_list();
    free_level_grids();
    limits_record = nullptr;
    terrain_defs = nullptr;
    terrain_names = nullptr;
    p_race_defs = nullptr;
    p_class_defs = nullptr;
    p_class_names = nullptr;
    style_defs = nullptr;
    spell_defs = nullptr;
    spell_names = nullptr;
    dungeon_defs = nullptr;
    dungeon_names = nullptr;
    character_ready = 0;
}

// Rows may differ in length, and whatever reaches past the level's edge is ignored. Grids the
// picture does not cover keep their contents, so a smaller second picture leaves parts of the
// first.
void play_world::draw_level(const std::vector<std::string>& rows)
{
    for (int y = 0; y < static_cast<int>(rows.size()) && y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()) && x < LEVEL_WIDTH; ++x) {
            // Characters without a case, such as a space, become permanent wall. T_OPEN_DOOR has
            // no character and must be written to grid_terrain directly.
            int t = T_PERMANENT;
            switch (rows[y][x]) {
            case '#':
                t = T_WALL;
                break;
            case '.':
            case '@':
                t = T_FLOOR;
                break;
            case '+':
                t = T_DOOR;
                break;
            case '<':
                t = T_UP_STAIR;
                break;
            case '>':
                t = T_DOWN_STAIR;
                break;
            case '~':
                t = T_SHALLOW;
                break;
            case 'W':
                t = T_DEEP;
                break;
            case '%':
                t = T_FILLED;
                break;
            case '1':
                t = T_SHOP;
                break;
            case ':':
                t = T_RUBBLE;
                break;
            default:
                break;
            }
            grid_terrain[y][x] = static_cast<std::int16_t>(t);
            // The sight bit is kept in step with the terrain here, in both directions. A direct
            // write to grid_terrain leaves it as it was.
            if (!terrain_has(t, TF_LOS))
                grid_info[y][x] |= GRID_BLOCKS_SIGHT;
            else
                grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_BLOCKS_SIGHT);
            if (rows[y][x] == '@') {
                // The player's old grid is emptied only if it still holds the marker -1, so a
                // monster there survives. The range check has to precede the lookup. With two '@'
                // in a picture the later one wins and the first marker is removed.
                if (is_level_grid(player.grid_y, player.grid_x) &&
                    grid_monster[player.grid_y][player.grid_x] == -1)
                    grid_monster[player.grid_y][player.grid_x] = 0;
                player.grid_y = static_cast<std::int16_t>(y);
                player.grid_x = static_cast<std::int16_t>(x);
                grid_monster[y][x] = -1;
            }
        }
    }
}

// Covers the whole level, not just the picture, and leaves the other grid bits alone.
void play_world::remember_all(bool remembered)
{
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        for (int x = 0; x < LEVEL_WIDTH; ++x) {
            if (remembered)
                grid_info[y][x] |= GRID_REMEMBERED;
            else
                grid_info[y][x] &= static_cast<std::uint8_t>(~GRID_REMEMBERED);
        }
    }
}
