#pragma once

// Shipped data (terrain, object kinds, monsters, spells, the first race and
// class) on a hand-drawn level: a lit room of floor inside permanent walls
// with the player in its middle, every grid remembered, and a recording
// terminal for the messages.
// Traps, doors and items go where a test puts them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_record.h"
#include "monsters/soak_turns.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "player/bonus_calculation.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"

struct trap_world {
    static constexpr int TOP = 1, BOTTOM = 9, LEFT = 1, RIGHT = 19;
    static constexpr int PLAYER_Y = 5, PLAYER_X = 10;
    static constexpr int PERMANENT_WALL = 60;
    static constexpr int FLOOR = TERRAIN_FLOOR;

    recording_terminal screen;

    void set_up(std::uint32_t seed = 4242)
    {
        load_generation_data();
        if (spell_defs == nullptr) {
            ASSERT_EQ(load_spell(), 0);
        }
        // The first race and class: a fighter of middling skills.
        if (p_race_defs == nullptr) {
            ASSERT_EQ(load_p_race(), 0);
        }
        if (p_class_defs == nullptr) {
            ASSERT_EQ(load_p_class(), 0);
        }
        clear_monster_list();
        clear_item_list();
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                const bool inside = y >= TOP && y <= BOTTOM && x >= LEFT && x <= RIGHT;
                grid_terrain[y][x] = static_cast<std::int16_t>(inside ? FLOOR : PERMANENT_WALL);
                // A lit room: the player sees his own grid.
                grid_info[y][x] = inside ? GRID_REMEMBERED | GRID_GLOWING | GRID_SEEN
                                         : GRID_REMEMBERED | GRID_BLOCKS_SIGHT;
                grid_item[y][x] = 0;
                grid_monster[y][x] = 0;
            }
        }
        dynamic_grid_count = 0;
        build_soak_player(5);
        player.dungeon = 0;
        player.max_depth = 5;
        object_generation_depth = monster_generation_depth = 5;
        set_player_position(PLAYER_Y, PLAYER_X);
        player.race = 0;
        player.class_ = 0;
        recompute_derived_stats();
        reset_player_state();
        init_message_log();
        seed_random(seed);
        random_state.quick_mode = 0;
        level_ready = true;
        character_ready = 1;
    }

    // Full health and mana, no timers, some experience to lose, stats back.
    static void reset_player_state()
    {
        player.hit_points = player.max_hit_points = 500;
        player.mana = player.max_mana = 50;
        player.experience = player.max_experience = 1000;
        for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 14;
        player.blind_timer = player.confusion_timer = player.poison_timer = 0;
        player.fear_timer = player.paralysis_timer = player.hallucination_timer = 0;
        player.slow_timer = player.stun_level = player.cut_level = 0;
        player.saving_throw = 0;
        player.leaving = 0;
        player.is_dead = 0;
    }

    static void put_terrain(int y, int x, int terrain)
    {
        set_grid_terrain(y, x, terrain);
        grid_info[y][x] |= GRID_REMEMBERED;
    }

    // The first shipped kind of the class.
    static int kind_of(int tval, int sval)
    {
        for (int k = 1; k < limits_record->kind_count; k++)
            if (object_defs[k].tval == tval && object_defs[k].sval == sval) return k;
        ADD_FAILURE() << "no shipped kind " << tval << "," << sval;
        return 0;
    }

    static item make(int tval, int sval, int number = 1)
    {
        item object{};
        init_item_from_kind(object, kind_of(tval, sval));
        object.number = static_cast<std::uint8_t>(number);
        return object;
    }

    static bool logged(const std::string& text)
    {
        for (int age = 0; age < count_logged_messages(); ++age)
            if (text == get_logged_message_text(age)) return true;
        return false;
    }

    // Every message logged, oldest first, for failure output.
    static std::string all_messages()
    {
        std::string all;
        for (int age = count_logged_messages() - 1; age >= 0; --age)
            all += std::string(get_logged_message_text(age)) + " | ";
        return all;
    }

    static std::string last_message()
    {
        return count_logged_messages() ? get_logged_message_text(0) : "";
    }

    static int count_kind_on_level(int kind)
    {
        int count = 0;
        for (int i = 1; i < item_list_top; i++)
            if (item_list[i].kind == kind && item_list[i].holder == 0) count += item_list[i].number;
        return count;
    }

    static int pile_entries(int y, int x)
    {
        int count = 0;
        for (int i = grid_item[y][x]; i != 0; i = item_list[i].next_in_pile) count++;
        return count;
    }
};
