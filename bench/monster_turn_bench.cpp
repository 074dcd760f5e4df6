// A game turn among a crowd: a generated level with 150 awake monsters
// around a resting player, timed over whole game turns (both monster
// passes, the player's rest and the handlers) on a headless terminal whose
// drawing slots do nothing.  Reported as the mean cost of one game turn.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shipped_world.h"
#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/monster_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "screens/option_table.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

constexpr int CROWD = 150;
constexpr int DEPTH = 20;

int ignore_requests(int /*code*/, int /*value*/)
{
    return 0;
}

terminal_record headless{};

void make_headless_terminal()
{
    static bool made = false;
    if (made) return;
    init_terminal(&headless, 80, 24, 1024);
    headless.handle_request = ignore_requests;
    terminal_windows[0] = &headless;
    activate_terminal(&headless);
    made = true;
}

void build_player()
{
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    player.level = player.max_level = 25;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 18;
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(12 * (i + 1));
    player.hit_points = player.max_hit_points = 300;
    player.satiation = 12000;
    player.speed = 110;
    player.dungeon = 0;
    player.depth = DEPTH;
    player.playing = 1;
    character_ready = 1;
    game_turn = 1;
}

// Races that stay as they are: no uniques, no breeders, all of them able
// to move, no deeper than the level.
std::vector<int> crowd_races()
{
    std::vector<int> races;
    for (int r = 1; r < limits_record->race_count - 1; r++) {
        const monster_def& race = monster_defs[r];
        if (race.flags1 & (RF1_UNIQUE | RF1_QUESTOR | RF1_NEVER_MOVE)) continue;
        if (race.flags2 & RF2_MULTIPLY) continue;
        if (race.level == 0 || race.level > DEPTH || race.rarity == 0) continue;
        races.push_back(r);
    }
    return races;
}

// Fills the nearest free grids, ring by ring, with awake monsters.
int place_crowd(const std::vector<int>& races)
{
    int placed = 0;
    for (int radius = 2; radius < 40 && placed < CROWD; radius++) {
        for (int dy = -radius; dy <= radius && placed < CROWD; dy++) {
            for (int dx = -radius; dx <= radius && placed < CROWD; dx++) {
                if (std::abs(dy) != radius && std::abs(dx) != radius) continue;
                const int y = player.grid_y + dy, x = player.grid_x + dx;
                if (y <= 0 || x <= 0 || y >= LEVEL_HEIGHT - 1 || x >= LEVEL_WIDTH - 1) continue;
                if (create_monster(y, x, races[placed % races.size()], false)) placed++;
            }
        }
    }
    for (int i = 1; i < monster_list_top; i++) monster_list[i].sleep = 0;
    return placed;
}

void BM_GameTurnAmongACrowd(benchmark::State& state)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    make_headless_terminal();
    build_player();
    seed_random(2027);
    random_state.quick_mode = 0;
    create_level();
    clear_monster_list();
    arrive_on_level();
    const std::vector<int> races = crowd_races();
    if (races.empty() || place_crowd(races) < CROWD) {
        state.SkipWithError("the crowd did not fit");
        return;
    }
    run_pending_handlers();
    // Let the crowd close in before timing.
    for (int i = 0; i < 200 && !player.leaving; i++) {
        player.rest_count = 9999;
        run_game_turn();
    }
    std::int64_t turns = 0;
    double start = monotonic_seconds();
    for (auto _ : state) {
        // A disturbance ends a rest; this player rests regardless.
        player.rest_count = 9999;
        run_game_turn();
        ++turns;
    }
    double seconds = monotonic_seconds() - start;
    int active = 0;
    for (int i = 1; i < monster_list_top; i++)
        active += monster_list[i].race != 0 && (monster_list[i].marks & MARK_ACTIVE) &&
                  monster_list[i].sleep == 0;
    state.counters["microseconds_per_turn"] = seconds * 1e6 / static_cast<double>(turns);
    state.counters["monsters"] = monster_count;
    state.counters["awake_active"] = active;
}
BENCHMARK(BM_GameTurnAmongACrowd)->Iterations(20000);

}  // namespace
