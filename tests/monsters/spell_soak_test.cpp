// Casters of every monster spell around a player who is kept alive, on a
// generated level, for 5000 game turns, checked after every monster pass
// (monsters/soak_turns.h): the lists, the timed counters within their
// clamps, and the lore's cast counters never wrapping.  A failure prints
// the seed and the game turn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/monster_defs.h"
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
#include "player/timed_effects.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/random.h"
#include "support/recording_terminal.h"

namespace {

// Twelve races of eight numbers fill the 96 bits of the three 32-bit spell words exactly.
constexpr int CASTER_RACES = 12;  // 8 spell numbers each

// Plain movers of the depth, turned into casters that between them know
// every spell number, 8 each.
std::vector<int> make_casters(int depth)
{
    std::vector<int> races;
    for (int r = 1; r < limits_record->race_count - 1 && (int)races.size() < CASTER_RACES; r++) {
        monster_def& race = monster_defs[r];
        // Uniques and races that never move are unsuited to being called in again and again around
        // the player, and breeders would raise the monster count on their own.
        if (race.flags1 & (RF1_QUESTOR | RF1_UNIQUE | RF1_NEVER_MOVE)) continue;
        if (race.flags2 & RF2_MULTIPLY) continue;
        if (race.level == 0 || race.level > depth || race.rarity == 0) continue;
        races.push_back(r);
    }
    for (std::size_t i = 0; i < races.size(); i++) {
        monster_def& race = monster_defs[races[i]];
        race.spells1 = race.spells2 = race.spells3 = 0;
        for (int k = 0; k < 8; k++) {
            // The fifth race (i = 4) with k = 3 gets number 35, which is bit 3 of spells2.
            const int n = static_cast<int>(i) * 8 + k;
            std::uint32_t& word = n < 32 ? race.spells1 : n < 64 ? race.spells2 : race.spells3;
            word |= 1u << (n % 32);
        }
        race.spell_frequency = race.innate_frequency = 40;
    }
    return races;
}

// Walks square rings around the player from radius 2 to 8, leaving the adjacent grids free, until
// `wanted` creations have succeeded. The result can be smaller when too few grids take a monster.
// `draw` is carried from call to call, so later calls continue the same sequence.
int call_casters(const std::vector<int>& races, int wanted, std::uint32_t& draw)
{
    int placed = 0;
    for (int radius = 2; radius < 9 && placed < wanted; radius++) {
        for (int dy = -radius; dy <= radius && placed < wanted; dy++) {
            for (int dx = -radius; dx <= radius && placed < wanted; dx++) {
                if (std::abs(dy) != radius && std::abs(dx) != radius) continue;
                const int y = player.grid_y + dy, x = player.grid_x + dx;
                if (y <= 0 || x <= 0 || y >= LEVEL_HEIGHT - 1 || x >= LEVEL_WIDTH - 1) continue;
                // A generator of its own, so picking a race takes nothing from the game's random
                // stream. The low eight bits are dropped below because they repeat after short
                // cycles.
                draw = draw * 1103515245u + 12345u;
                const int race = races[(draw >> 8) % races.size()];
                const int before = monster_list_top;
                if (!create_monster(y, x, race, false)) continue;
                placed++;
                // One creation may fill several slots, so everything from just below the old top
                // is woken: a top going from 5 to 8 covers slots 4 to 7. Slot 0 holds no monster.
                for (int i = before - 1; i < monster_list_top; i++)
                    if (i > 0) monster_list[i].sleep = 0;
            }
        }
    }
    return placed;
}

// Both ends of the range are allowed. Cuts and stun are held to the same limits as the timers.
void check_counters(std::vector<std::string>& faults)
{
    const std::int16_t* counters[] = {
        &player.slow_timer,   &player.blind_timer, &player.paralysis_timer,
        &player.confusion_timer, &player.fear_timer, &player.poison_timer,
        &player.cut_level,    &player.stun_level,
    };
    for (const std::int16_t* c : counters)
        if (*c < 0 || *c > TIMED_COUNTER_MAX) faults.push_back("a timed counter at " + std::to_string(*c));
}

class SpellSoak : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_generation_data();
        init_message_log();
    }
};

// The order of the setup matters: the seed is set before the level is created so that a run can be
// repeated, and the casters are made and called once the player has arrived.
TEST_F(SpellSoak, FiveThousandGameTurnsOfEverySpell)
{
    const std::uint32_t seed = 7113;
    recording_terminal screen;
    screen.set_out_of_keys_key(0x1b);
    key_feeder keys(screen, [] { return std::string(","); });
    character_ready = 1;
    build_soak_player(25);
    // Set after build_soak_player, which clears all options.
    player_options.options[OPT_smart_monsters] = 1;
    player_options.options[OPT_variant_dis_attacks] = 1;
    clear_item_list();
    allocate_monster_list(limits_record->monster_list_size);
    seed_random(seed);
    random_state.quick_mode = 0;
    create_level();
    ASSERT_TRUE(level_ready);
    arrive_on_level();
    // A lit level, so that the player watches the casters and learns.
    for (int y = 0; y < LEVEL_HEIGHT; y++)
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] |= GRID_GLOWING;
    // The glow was added behind the view code's back, so view and visibility are worked out anew
    // before the first caster appears.
    player.pending_update |= UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    run_pending_handlers();
    const std::vector<int> races = make_casters(25);
    // With fewer races some spell numbers would have no caster.
    ASSERT_EQ(static_cast<int>(races.size()), CASTER_RACES);
    std::uint32_t draw = seed;
    call_casters(races, 12, draw);

    std::vector<std::uint8_t> innate(lore_table_size), spells(lore_table_size);
    std::vector<std::string> faults;
    check_lists(faults);
    const std::int32_t end = game_turn + 5000;
    while (game_turn < end && faults.empty()) {
        if (game_turn % 40 == 0 && monster_count < 12) call_casters(races, 6, draw);
        // Deadly spells and level teleports must not end the run.
        if (player.is_dead) {
            player.is_dead = 0;
            player.death_cause[0] = '\0';
        }
        // A set flag would make play_checked_game_turn return before it advances game_turn, and
        // this loop would never reach its end. For the same reason a turn cut short by a level
        // teleport is played again and the loop may run more than 5000 rounds.
        player.leaving = 0;
        // With a maximum of 60, anything below 45 is healed to full.
        if (player.hit_points < player.max_hit_points * 3 / 4) {
            player.hit_points = player.max_hit_points;
            player.pending_redraw |= REDRAW_HIT_POINTS;
        }
        if (player.paralysis_timer) set_paralysed_timer(0);
        if (player.blind_timer) set_blind_timer(0);
        if (!play_checked_game_turn(faults)) break;
        check_counters(faults);
        for (int r : races) {
            const race_lore& lore = lore_table[r];
            // A count lower than after the previous round is taken as a wrap, such as 255 followed
            // by 0.
            if (lore.cast_innate < innate[r] || lore.cast_spell < spells[r])
                faults.push_back("a cast counter of race " + std::to_string(r) + " wrapped");
            innate[r] = lore.cast_innate;
            spells[r] = lore.cast_spell;
        }
    }
    // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(faults.empty()) << "seed " << seed << ", game turn " << game_turn << ": "
                                << faults.front();
    // The casters cast where he saw them.
    int casts = 0;
    for (int r : races) casts += lore_table[r].cast_innate + lore_table[r].cast_spell;
    EXPECT_GT(casts, 10);
}

}  // namespace
