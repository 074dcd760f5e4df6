// The monster soak with a character who fights whatever comes next to it:
// awake monsters of the level's depth and breeders close in, the player
// walks into the first one beside him (the melee attack) or holds still.
// Besides what the monster soak checks after every pass, every game turn
// checks that no killed unique is back, that the level matches the
// experience, that the timed counters keep their clamps, and that the
// status fields after the turn's partial redraws equal a full redraw.  The
// player is healed when low, so that the fight goes on.  A failure prints
// the seed and the game turn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/cache_file.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/player_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "monsters/soak_turns.h"
#include "objects/item_record.h"
#include "player/experience.h"
#include "player/status_display.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"

namespace {

// Walks into the first monster beside the player; with none he holds.
std::string fighting_keys()
{
    for (int d = 1; d <= 9; ++d) {
        if (d == 5) continue;
        const int y = player.grid_y + direction_dy[d], x = player.grid_x + direction_dx[d];
        if (!is_level_grid(y, x)) continue;
        const int occupant = grid_monster[y][x];
        if (occupant > 0 && !(monster_list[occupant].marks & MARK_HIDDEN))
            return std::string(";") + static_cast<char>('0' + d);
    }
    return ",";
}

// Races of the depth that a fight can end: no questors, no breeders (those
// come on their own), able to move.
std::vector<int> fighting_races(int depth)
{
    std::vector<int> races;
    for (int r = 1; r < limits_record->race_count - 1; r++) {
        const monster_def& race = monster_defs[r];
        if (race.flags1 & (RF1_QUESTOR | RF1_NEVER_MOVE)) continue;
        if (race.flags2 & RF2_MULTIPLY) continue;
        if (race.level == 0 || race.level > depth || race.rarity == 0) continue;
        races.push_back(r);
    }
    return races;
}

// Up to `wanted` awake monsters on the nearest free grids; how many stood.
int call_monsters(const std::vector<int>& races, int wanted, std::uint32_t& draw)
{
    int placed = 0;
    for (int radius = 2; radius < 8 && placed < wanted; radius++) {
        for (int dy = -radius; dy <= radius && placed < wanted; dy++) {
            for (int dx = -radius; dx <= radius && placed < wanted; dx++) {
                if (std::abs(dy) != radius && std::abs(dx) != radius) continue;
                const int y = player.grid_y + dy, x = player.grid_x + dx;
                if (y <= 0 || x <= 0 || y >= LEVEL_HEIGHT - 1 || x >= LEVEL_WIDTH - 1) continue;
                draw = draw * 1103515245u + 12345u;
                const int race = races[(draw >> 8) % races.size()];
                const int before = monster_list_top;
                if (!create_monster(y, x, race, false)) continue;
                placed++;
                for (int i = before - 1; i < monster_list_top; i++)
                    if (i > 0) monster_list[i].sleep = 0;
            }
        }
    }
    return placed;
}

void arm_the_player()
{
    std::memset(carried_items, 0, sizeof carried_items);
    for (int k = 1; k < limits_record->kind_count; ++k) {
        if (object_defs[k].tval == 23 && object_defs[k].dice_count > 0) {
            init_item_from_kind(carried_items[INVEN_WIELD], k);
            break;
        }
    }
    player.pending_update |= UPDATE_BONUSES | UPDATE_HIT_POINTS;
}

// The counters and the bounds each setter keeps them within.
void check_counters(std::vector<std::string>& faults)
{
    struct counter {
        const char* name;
        const std::int16_t* value;
        int maximum;
    };
    const counter counters[] = {
        {"haste", &player.haste_timer, TIMED_COUNTER_MAX},
        {"slowness", &player.slow_timer, TIMED_COUNTER_MAX},
        {"blindness", &player.blind_timer, TIMED_COUNTER_MAX},
        {"paralysis", &player.paralysis_timer, TIMED_COUNTER_MAX},
        {"confusion", &player.confusion_timer, TIMED_COUNTER_MAX},
        {"fear", &player.fear_timer, TIMED_COUNTER_MAX},
        {"hallucination", &player.hallucination_timer, TIMED_COUNTER_MAX},
        {"poison", &player.poison_timer, TIMED_COUNTER_MAX},
        {"cut", &player.cut_level, TIMED_COUNTER_MAX},
        {"stun", &player.stun_level, TIMED_COUNTER_MAX},
        {"protection", &player.protect_evil_timer, TIMED_COUNTER_MAX},
        {"heroism", &player.hero_timer, TIMED_COUNTER_MAX},
        {"berserk", &player.berserk_timer, TIMED_COUNTER_MAX},
        {"shield", &player.shield_timer, TIMED_COUNTER_MAX},
        {"blessing", &player.bless_timer, TIMED_COUNTER_MAX},
        {"satiation", &player.satiation, SATIATION_MAX},
        {"stamina", &player.stamina, STAMINA_MAX},
    };
    for (const counter& c : counters) {
        if (*c.value < 0 || *c.value > c.maximum)
            faults.push_back(std::string(c.name) + " counter at " + std::to_string(*c.value));
    }
}

void check_character(std::vector<std::string>& faults)
{
    const int level = player.level;
    const std::int32_t experience = player.experience;
    if (level < 1 || level > PLAYER_LEVEL_MAX ||
        (level > 1 && experience < experience_for_level(level)) ||
        (level < PLAYER_LEVEL_MAX && experience >= experience_for_level(level + 1)))
        faults.push_back("level " + std::to_string(level) + " for experience " +
                         std::to_string(experience));
    if (player.max_experience < experience) faults.push_back("experience above its maximum");
    check_counters(faults);
    for (int i = 1; i < monster_list_top; i++) {
        const monster& m = monster_list[i];
        if (m.race == 0) continue;
        const monster_def& race = monster_defs[m.race];
        if ((race.flags1 & RF1_UNIQUE) && race.max_alive == 0)
            faults.push_back("killed unique race " + std::to_string(m.race) + " is back");
    }
}

// The status cells of the layout in use, with their colours.
std::string status_cells(const recording_terminal& screen)
{
    std::string cells;
    // A blank's colour cannot be seen: fields whose text is shorter than
    // their blank leave the blank's colour behind them.
    auto take = [&](int column, int row) {
        const std::string text = screen.grid_text_at(column, row, 1);
        cells += text;
        cells += text == " " ? 'a' : static_cast<char>('a' + screen.grid_attribute_at(column, row));
    };
    const int rows = screen.height();
    if (player_options.options[OPT_show_sidebar]) {
        for (int row = 1; row < rows - 1; ++row)
            for (int column = 0; column < SIDEBAR_WIDTH; ++column) take(column, row);
        for (int column = 0; column < screen.width(); ++column) take(column, rows - 1);
    } else {
        for (int row = rows - 2; row < rows; ++row)
            for (int column = 0; column < screen.width(); ++column) take(column, row);
    }
    return cells;
}

void check_status_redraws(const recording_terminal& screen, std::vector<std::string>& faults)
{
    const std::string partial = status_cells(screen);
    const int rows = screen.height();
    if (player_options.options[OPT_show_sidebar]) {
        for (int row = 1; row < rows - 1; ++row) erase_terminal_cells(0, row, SIDEBAR_WIDTH);
        erase_terminal_cells(0, rows - 1, screen.width());
    } else {
        for (int row = rows - 2; row < rows; ++row) erase_terminal_cells(0, row, screen.width());
    }
    show_main_status_panel();
    show_bottom_status_line();
    if (status_cells(screen) != partial)
        faults.push_back("the status fields after partial redraws differ from a full redraw");
}

// Each level starts a new character, so only the count over all lives sums
// the whole soak.
int total_kills()
{
    int kills = 0;
    for (int r = 1; r < lore_table_size; r++) kills += lore_table[r].kills_all_lives;
    return kills;
}

// Blows the player saw the monsters strike at him.
int total_blows_seen()
{
    int blows = 0;
    for (int r = 1; r < lore_table_size; r++)
        for (int count : lore_table[r].blow_counts) blows += count;
    return blows;
}

class FightingSoak : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_generation_data();
        init_message_log();
        if (p_class_defs == nullptr) {
            char pattern[] = "/tmp/fighting_soak.XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            const std::string edit = std::string(TEST_BINARY_DIR) + "/lib/edit/jp";
            set_data_file_directories(edit.c_str(), pattern);
            for (int (*load)() : {load_p_race, load_p_class, load_style}) ASSERT_EQ(load(), 0);
            std::error_code ignored;
            std::filesystem::remove_all(pattern, ignored);
        }
    }

    // `turns` game turns on each of `levels` levels from `seed`.
    void soak(std::uint32_t seed, int levels, int turns)
    {
        recording_terminal screen;
        screen.set_out_of_keys_key(0x1b);
        key_feeder keys(screen, fighting_keys);
        character_ready = 1;
        int highest_level = 0;
        for (int level = 0; level < levels; level++) {
            const std::uint32_t level_seed = seed + static_cast<std::uint32_t>(level);
            SCOPED_TRACE("seed " + std::to_string(level_seed));
            const int depth = 4 + static_cast<int>(level_seed % 4) * 5;
            build_soak_player(depth);
            player.race = 0;
            player.class_ = 0;
            player.experience_factor = 120;
            player.experience = player.max_experience = experience_for_level(player.level);
            player_options.options[OPT_show_sidebar] = level % 2 == 0;
            clear_item_list();
            allocate_monster_list(limits_record->monster_list_size);
            seed_random(level_seed);
            random_state.quick_mode = 0;
            create_level();
            if (!level_ready) ADD_FAILURE() << "no level";
            arrive_on_level();
            arm_the_player();
            run_pending_handlers();
            const std::vector<int> races = fighting_races(depth);
            ASSERT_FALSE(races.empty());
            std::uint32_t draw = level_seed;
            call_monsters(races, 12, draw);
            std::vector<std::string> faults;
            check_lists(faults);
            const std::int32_t end = game_turn + turns;
            while ((!player.leaving || player.is_dead) && game_turn < end) {
                if (game_turn % 40 == 0 && monster_count < 12) call_monsters(races, 6, draw);
                // Monsters strike back: a killed character rises and the
                // fight goes on.
                if (player.is_dead) {
                    player.is_dead = 0;
                    player.leaving = 0;
                    player.death_cause[0] = '\0';
                }
                if (player.hit_points < player.max_hit_points * 3 / 4) {
                    player.hit_points = player.max_hit_points;
                    player.pending_redraw |= REDRAW_HIT_POINTS;
                }
                // The tick runs the timed states down, but a frightened,
                // paralysed or blinded player mostly stops fighting for
                // hundreds of game turns: lift those states at once.
                if (player.fear_timer) set_afraid_timer(0);
                if (player.paralysis_timer) set_paralysed_timer(0);
                if (player.stun_level) set_stun_level(0);
                if (player.cut_level) set_cut_level(0);
                if (player.confusion_timer) set_confused_timer(0);
                if (player.blind_timer) set_blind_timer(0);
                if (!play_checked_game_turn(faults)) break;
                check_character(faults);
                check_status_redraws(screen, faults);
                if (!faults.empty()) break;
                if (player.level > highest_level) highest_level = player.level;
            }
            EXPECT_TRUE(faults.empty()) << "game turn " << game_turn << ": " << faults.front();
            if (!faults.empty()) break;
        }
        // The fight happened.
        EXPECT_GT(total_kills(), 10);
        EXPECT_GT(total_blows_seen(), 100);
        EXPECT_GT(highest_level, 5);
    }
};

TEST_F(FightingSoak, FourLevelsOfTwoThousandGameTurns)
{
    soak(4420, 4, 2000);
}

TEST_F(FightingSoak, FourMoreLevelsDeeper)
{
    soak(918, 4, 2000);
}

}  // namespace
