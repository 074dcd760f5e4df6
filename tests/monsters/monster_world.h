#pragma once

// A small world for the monster tests: a terrain table of the kinds that
// matter to movement and cover, a few races with display names, the monster
// list and lore table, a recording main terminal, and the player at (10, 10)
// deep below the surface by day.  Grids start as open floor that is neither
// in view nor seen; `show` puts a grid in plain view.

#include <cstring>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"

namespace monster_world {

// Terrain numbers (141 is the fixed deep chasm).
enum : int {
    FLOOR = 1,
    DEEP_WATER = 10,  // swim in it or drown; swimmers hide
    RUBBLE = 11,      // diggers go through and hide
    CHASM = 12,       // fly over it
    TREE = 13,        // climb it, hide in it
    LAVA = 14,
    DART_TRAP = 15,      // a hurting trap blow
    CRACK = 16,          // oozes go through
    COVERED_PIT = 17,    // looks like floor
    CURSED_GROUND = 18,  // casts a spell
    OPEN_SKY = 19,
    MARSH = 20,  // sneaks hide
    CLIFF = 21,  // climbable wall
    GRANITE = 56,
    DEEP_CHASM = 141,
    TERRAIN_COUNT = 160,
};

// Races.
enum : int {
    PLAIN = 1,
    FISH,  // must swim
    SWIMMER,
    DIGGER,
    GHOST,  // passes walls
    BIRD,
    CLIMBER,
    OOZE,
    DIM_WIT,    // STUPID
    SHARP_WIT,  // SMART
    DEEP_DWELLER,
    FIRE_WALKER,  // resists lava
    HOUND,
    ORC_WOMAN,
    NIGHT_CRAWLER,  // hurt by light
    SNEAK,
    RACE_COUNT,
};

struct world {
    limits_def limits{};
    std::vector<terrain_def> terrains;
    std::vector<monster_def> races;
    std::string names;
    std::string terrain_pool{"\0deep water", 11};
    dungeon_def location{};
    recording_terminal screen{80, 24};

    world()
    {
        limits.terrain_count = TERRAIN_COUNT;
        limits.race_count = RACE_COUNT;
        limits.dungeon_count = 1;
        terrains.assign(TERRAIN_COUNT, terrain_def{});
        races.assign(RACE_COUNT, monster_def{});
        names.assign(1, '\0');
        for (int t = 0; t < TERRAIN_COUNT; t++) terrains[t].mimic = static_cast<std::uint16_t>(t);

        terrain(FLOOR, {TF_MOVE, TF_PLACE, TF_DROP, TF_LOS, TF_PROJECT, TF_FLOOR});
        terrain(DEEP_WATER,
                {TF_MOVE, TF_LOS, TF_PROJECT, TF_WATER, TF_DEEP, TF_CAN_SWIM, TF_HIDE_SWIM});
        blow(DEEP_WATER, 24, 2, 6);  // WATER
        terrain(RUBBLE, {TF_CAN_DIG, TF_HIDE_DIG});
        terrain(CHASM, {TF_CAN_FLY, TF_LOS, TF_PROJECT, TF_CHASM});
        terrain(TREE, {TF_MOVE, TF_EASY_CLIMB, TF_EASY_HIDE, TF_LOS, TF_PROJECT});
        terrain(LAVA, {TF_MOVE, TF_LOS, TF_PROJECT, TF_LAVA});
        blow(LAVA, 62, 4, 6);  // LAVA
        terrain(DART_TRAP, {TF_MOVE, TF_HIT_TRAP, TF_LOS, TF_PROJECT});
        blow(DART_TRAP, 61, 1, 4);  // HURT
        terrain(CRACK, {TF_CAN_OOZE});
        terrain(COVERED_PIT, {TF_MOVE, TF_COVERED, TF_LOS, TF_PROJECT});
        blow(COVERED_PIT, 69, 2, 6);  // FALL
        terrains[COVERED_PIT].mimic = FLOOR;
        terrain(CURSED_GROUND, {TF_MOVE, TF_LOS, TF_PROJECT});
        terrains[CURSED_GROUND].spell = 100;
        terrain(OPEN_SKY, {TF_MOVE, TF_OUTSIDE, TF_LOS, TF_PROJECT});
        terrain(MARSH, {TF_MOVE, TF_HIDE_SNEAK, TF_LOS, TF_PROJECT});
        terrain(CLIFF, {TF_CAN_CLIMB, TF_WALL});
        terrain(GRANITE, {TF_WALL});
        terrain(DEEP_CHASM, {TF_CAN_FLY, TF_EASY_HIDE, TF_LOS, TF_PROJECT, TF_CHASM});

        race(PLAIN, "スライム", 'j', 0, 0, 0);
        race(FISH, "ピラニア", 'l', 0, RF2_CAN_SWIM | RF2_MUST_SWIM, 0);
        race(SWIMMER, "ワニ", 'R', 0, RF2_CAN_SWIM, 0);
        race(DIGGER, "モグラ", 'r', 0, RF2_CAN_DIG, 0);
        race(GHOST, "幽霊", 'G', 0, RF2_PASS_WALL, 0);
        race(BIRD, "カラス", 'B', 0, RF2_CAN_FLY, 0);
        race(CLIMBER, "ヤモリ", 'R', 0, RF2_CAN_CLIMB, 0);
        race(OOZE, "ゼリー", 'j', 0, 0, RF3_OOZE);
        race(DIM_WIT, "ゾンビ", 'z', 0, RF2_STUPID, 0);
        race(SHARP_WIT, "学者", 'p', RF1_MALE, RF2_SMART, 0);
        race(DEEP_DWELLER, "水の精", 'E', 0, 0, RF3_DEEP_DWELLER);
        race(FIRE_WALKER, "火トカゲ", 'R', 0, RF2_SMART, RF3_RES_LAVA);
        race(HOUND, "猟犬", 'C', 0, 0, RF3_ANIMAL);
        race(ORC_WOMAN, "オーク", 'o', RF1_FEMALE, 0, RF3_ORC);
        race(NIGHT_CRAWLER, "夜蛾", 'I', 0, 0, RF3_HURT_LITE);
        race(SNEAK, "盗賊", 'p', RF1_MALE, RF2_SNEAKY, 0);

        limits_record = &limits;
        terrain_defs = terrains.data();
        terrains[DEEP_WATER].name = 1;
        terrain_names = terrain_pool.data();
        monster_defs = races.data();
        monster_names = names.data();
        dungeon_defs = &location;  // top depth 0
        allocate_level_grids();
        allocate_item_list(16);
        allocate_monster_list(64);
        allocate_lore_table(RACE_COUNT);
        reset_player();
        std::memset(&player_options, 0, sizeof player_options);
        player_options.options[OPT_auto_more] = 1;
        init_message_log();
        seed_random(4242);
        random_state.quick_mode = 0;
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) grid_terrain[y][x] = FLOOR;
        }
        player.depth = 5;
        player.grid_y = 10;
        player.grid_x = 10;
        grid_monster[10][10] = -1;
        game_turn = 1;  // day
    }

    ~world()
    {
        free_message_log();
        free_lore_table();
        free_monster_list();
        free_item_list();
        free_level_grids();
        limits_record = nullptr;
        terrain_defs = nullptr;
        terrain_names = nullptr;
        monster_defs = nullptr;
        monster_names = nullptr;
        dungeon_defs = nullptr;
    }

    world(const world&) = delete;
    world& operator=(const world&) = delete;

    void terrain(int t, std::initializer_list<int> flags)
    {
        for (int flag : flags) {
            std::uint32_t& word = flag < 32   ? terrains[t].flags1
                                  : flag < 64 ? terrains[t].flags2
                                              : terrains[t].flags3;
            word |= terrain_flag_bit(flag);
        }
    }
    void blow(int t, int effect, int dice, int sides)
    {
        terrains[t].trap_method = 1;
        terrains[t].trap_effect = static_cast<std::uint8_t>(effect);
        terrains[t].trap_dice = static_cast<std::uint8_t>(dice);
        terrains[t].trap_sides = static_cast<std::uint8_t>(sides);
    }
    void race(int r, const char* name, char symbol, std::uint32_t f1, std::uint32_t f2,
              std::uint32_t f3)
    {
        races[r].display_name = static_cast<std::uint32_t>(names.size());
        names += name;
        names += '\0';
        races[r].default_symbol = races[r].symbol = static_cast<std::uint8_t>(symbol);
        races[r].flags1 = f1;
        races[r].flags2 = f2;
        races[r].flags3 = f3;
    }

    // In view and lit.
    static void show(int y, int x) { grid_info[y][x] |= GRID_IN_VIEW | GRID_SEEN; }

    // A monster installed with full hit points; its index.
    static int place(int y, int x, int race_index, int hp = 100)
    {
        monster record{};
        record.race = static_cast<std::int16_t>(race_index);
        record.hp = record.max_hp = static_cast<std::int16_t>(hp);
        return install_monster_record(y, x, record);
    }

    static std::string last_message()
    {
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }
};

}  // namespace monster_world
