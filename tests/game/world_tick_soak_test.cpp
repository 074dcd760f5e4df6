// 100000 game turns of rest on a generated level with the world tick doing
// all it does: hunger (fed through its setter whenever it runs low), random
// timers, poison and cuts, random monsters and portal teleports.  After each
// tick the counters must lie within their ranges, the light's fuel may only
// go down, and the lists must hold together.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/soak_turns.h"
#include "objects/item_record.h"
#include "objects/list_invariants.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"

namespace {

void check_counters(std::vector<std::string>& faults)
{
    auto within = [&faults](const char* what, int value, int low, int high) {
        if (value < low || value > high)
            faults.push_back(std::string(what) + " is " + std::to_string(value));
    };
    within("hit points", player.hit_points, 0, player.max_hit_points);
    within("mana", player.mana, 0, player.max_mana);
    within("satiation", player.satiation, 0, SATIATION_MAX);
    within("stamina", player.stamina, 0, STAMINA_MAX);
    const std::int16_t timers[] = {
        player.haste_timer,         player.slow_timer,          player.blind_timer,
        player.paralysis_timer,     player.confusion_timer,     player.fear_timer,
        player.hallucination_timer, player.poison_timer,        player.cut_level,
        player.stun_level,          player.protect_evil_timer,  player.invulnerable_timer,
        player.hero_timer,          player.berserk_timer,       player.shield_timer,
        player.bless_timer,         player.see_invisible_timer, player.infravision_timer,
        player.resist_acid_timer,   player.resist_elec_timer,   player.resist_fire_timer,
        player.resist_cold_timer,   player.resist_poison_timer, player.recall_timer,
    };
    for (std::int16_t t : timers) within("a timer", t, 0, TIMED_COUNTER_MAX);
}

// Random troubles for the resting player, through the setters.
void trouble_the_player(std::mt19937& draw)
{
    bool (*const setters[])(int) = {
        set_blind_timer,    set_confused_timer, set_poisoned_timer, set_afraid_timer,
        set_paralysed_timer, set_hallucination_timer, set_haste_timer, set_slowness_timer,
        set_shield_timer,   set_heroism_timer,  set_see_invisible_timer, set_fire_resist_timer,
        set_stun_level,     set_cut_level,
    };
    auto& set = setters[draw() % (sizeof setters / sizeof setters[0])];
    set(static_cast<int>(draw() % 120));
}

bool move_player_into_a_room()
{
    for (int y = 1; y < LEVEL_HEIGHT - 1; ++y) {
        for (int x = 1; x < LEVEL_WIDTH - 1; ++x) {
            if (!(grid_info[y][x] & GRID_IN_ROOM) || grid_monster[y][x] != 0 ||
                grid_item[y][x] != 0 || !terrain_has(grid_terrain[y][x], TF_FLOOR))
                continue;
            grid_monster[player.grid_y][player.grid_x] = 0;
            player.grid_y = static_cast<std::int16_t>(y);
            player.grid_x = static_cast<std::int16_t>(x);
            grid_monster[y][x] = -1;
            return true;
        }
    }
    return false;
}

TEST(WorldTickSoak, HundredThousandGameTurnsOfRest)
{
    const std::uint32_t seed = 24103;
    load_generation_data();
    init_message_log();
    recording_terminal screen;
    screen.set_out_of_keys_key(0x1b);
    // He rests as needed whenever nothing else holds him (below); once he
    // has nothing left to recover, he stays where he is.
    key_feeder keys(screen, [] { return std::string(","); });
    build_soak_player(3);
    player.mana = player.max_mana = 40;
    player.satiation = 3000;
    seed_random(seed);
    random_state.quick_mode = 0;
    create_level();
    ASSERT_TRUE(level_ready);
    // Only the tick's own monsters come; the player rests in a room, and
    // every room flashes him elsewhere now and then.
    clear_monster_list();
    ASSERT_TRUE(move_player_into_a_room());
    for (level_room& room : level_rooms) room.flags |= ROOM_PORTAL;
    const int lantern = find_kind(39, 1);
    ASSERT_GT(lantern, 0);
    init_item_from_kind(carried_items[INVEN_LITE], lantern);
    carried_items[INVEN_LITE].pval = 7000;  // runs out half-way
    player.equipment_count = 1;
    character_ready = 1;
    arrive_on_level();

    std::mt19937 draw(seed);
    std::vector<std::string> faults;
    int fuel = carried_items[INVEN_LITE].pval;
    int revivals = 0;
    int teleports = 0;
    const std::int32_t end = game_turn + 100000;
    while (game_turn < end && faults.empty()) {
        const bool ticks = game_turn % 10 == 0;
        const int y = player.grid_y;
        const int x = player.grid_x;
        if (player.rest_count == 0) player.rest_count = -2;
        run_game_turn();
        // The tick's monsters may kill him, or a trap drop him a level:
        // he rises and stays.
        if (player.is_dead) {
            player.is_dead = 0;
            player.hit_points = player.max_hit_points;
            player.death_cause[0] = '\0';
            revivals++;
        }
        if (player.leaving) {
            player.leaving = 0;
            game_turn++;
        }
        if (!ticks) continue;
        if (player.grid_y != y || player.grid_x != x) teleports++;
        if (player.satiation < 600) set_food_level(player.satiation + 4000);
        if (draw() % 50 == 0) trouble_the_player(draw);
        check_counters(faults);
        const int now = carried_items[INVEN_LITE].pval;
        if (now < 0 || now > fuel) faults.push_back("the fuel went from " + std::to_string(fuel) +
                                                    " to " + std::to_string(now));
        fuel = now;
        check_lists(faults);
    }
    EXPECT_TRUE(faults.empty()) << "seed " << seed << ", game turn " << game_turn << ": "
                                << faults.front();
    EXPECT_GE(game_turn, end);
    EXPECT_EQ(fuel, 0);
    EXPECT_GT(teleports, 0);
    EXPECT_GT(monster_count, 0);
    EXPECT_LT(revivals, 50);
}

}  // namespace
