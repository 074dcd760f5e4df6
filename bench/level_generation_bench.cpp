// Building dungeon levels as the player waits on the stairs: 1000 levels
// over depths 1 to 100 from the shipped data, each timed alone, reported as
// the median and the 99th percentile per level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shipped_world.h"
#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/startup.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_generator.h"
#include "level/level_summary.h"
#include "screens/option_table.h"
#include "support/random.h"

namespace {

void BM_GenerateLevels(benchmark::State& state)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        // The list starts over with each iteration, so the figures below describe the last one.
        // The benchmark is registered for a single iteration, which makes that all 1000 levels.
        times.clear();
        for (int i = 0; i < 1000; i++) {
            reset_player();
            std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
            player.dungeon = 0;
            // The depth runs from 1 to 100 and wraps: i = 99 gives 100 and i = 100 gives 1 again,
            // so each depth is built ten times.
            player.depth = static_cast<std::int16_t>(1 + i % 100);
            game_turn = 100000 + i * 997;
            level_start_turn = 1;
            // The seed depends on i alone, so levels of equal depth differ while a repeated run
            // gets the same seeds.
            seed_random(static_cast<std::uint32_t>(7 + i * 7919));
            random_state.quick_mode = 0;
            // The clock starts after the player reset and seeding, so just create_level is
            // measured.
            const double start = monotonic_seconds() * 1e3;
            create_level();
            times.push_back(monotonic_seconds() * 1e3 - start);
        }
    }
    std::sort(times.begin(), times.end());
    // With 1000 sorted times this is index 500, and the 99th percentile is index 990.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
}

}  // namespace

BENCHMARK(BM_GenerateLevels)->Iterations(1)->Unit(benchmark::kMillisecond);
