// A headless game (a terminal with do-nothing slots, no window) on levels
// built from the shipped data: 10000 game turns of walking and resting with
// a player made here, over several levels, reported as game turns per
// second, the cost of a quiet game turn (resting, nothing to draw) and the
// peak resident memory of the process.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/shipped_world.h"
#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/startup.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_generator.h"
#include "level/level_summary.h"
#include "monsters/monster_record.h"
#include "screens/option_table.h"
#include "support/key_queue.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

// The keys the headless terminal types, one per wait, round and round.
const char* key_script = "";
std::size_t key_position = 0;

int type_next_key(int code, int /*value*/)
{
    if (code != request_process_events) return 0;
    std::size_t length = std::strlen(key_script);
    if (length == 0) return 0;
    push_key(key_script[key_position++ % length]);
    return 0;
}

terminal_record headless{};

void make_headless_terminal()
{
    static bool made = false;
    if (made) return;
    init_terminal(&headless, 80, 24, 1024);
    headless.handle_request = type_next_key;
    terminal_windows[0] = &headless;
    activate_terminal(&headless);
    made = true;
}

void build_player(int depth)
{
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    player.level = player.max_level = 5;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 14;
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(12 * (i + 1));
    player.hit_points = player.max_hit_points = 60;
    player.satiation = 12000;
    player.speed = 110;
    player.dungeon = 0;
    player.depth = static_cast<std::int16_t>(depth);
    player.playing = 1;
    character_ready = 1;
}

long peak_resident_kilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Walking and resting: 10000 game turns over ten levels.
void BM_WalkAndRest(benchmark::State& state)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    make_headless_terminal();
    key_script = ";6;4;2;8;3;7;9;1R\b20\r";
    double turns = 0, seconds = 0;
    for (auto _ : state) {
        for (int level = 0; level < 10; ++level) {
            build_player(1 + level * 5);
            game_turn = 1;
            seed_random(1000u + static_cast<unsigned>(level));
            random_state.quick_mode = 0;
            create_level();
            arrive_on_level();
            std::int32_t first = game_turn;
            double start = monotonic_seconds();
            while (!player.leaving && game_turn < first + 1000) run_game_turn();
            seconds += monotonic_seconds() - start;
            turns += game_turn - first;
        }
    }
    state.counters["game_turns_per_second"] = turns / seconds;
    state.counters["peak_resident_MB"] = static_cast<double>(peak_resident_kilobytes()) / 1024.0;
}
BENCHMARK(BM_WalkAndRest)->Unit(benchmark::kMillisecond)->Iterations(1);

// A long rest: every game turn has nothing to draw.
void BM_QuietGameTurn(benchmark::State& state)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    make_headless_terminal();
    key_script = "R\b9999\r";
    build_player(10);
    game_turn = 1;
    seed_random(77);
    random_state.quick_mode = 0;
    create_level();
    // Nothing to disturb the rest: no monsters.
    clear_monster_list();
    arrive_on_level();
    // Start the rest, then time the game turns of it.
    while (player.rest_count == 0) run_game_turn();
    std::int64_t turns = 0;
    double start = monotonic_seconds();
    for (auto _ : state) {
        run_game_turn();
        ++turns;
    }
    double seconds = monotonic_seconds() - start;
    state.counters["microseconds_per_turn"] = seconds * 1e6 / static_cast<double>(turns);
    state.counters["peak_resident_MB"] = static_cast<double>(peak_resident_kilobytes()) / 1024.0;
}
BENCHMARK(BM_QuietGameTurn)->Iterations(50000);

}  // namespace
