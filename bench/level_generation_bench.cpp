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

bool load_shipped_data()
{
    static bool loaded = false;
    if (loaded) return true;
    char pattern[] = "/tmp/level_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string edit = std::string(BENCH_BINARY_DIR) + "/lib/edit/jp";
    set_data_file_directories(edit.c_str(), pattern);
    for (int (*load)() : {load_limits, load_room, load_terrain, load_object, load_ego_item,
                          load_monster, load_vault, load_dungeon}) {
        if (load() != 0) return false;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (allocate_game_arrays() != 0 || build_allocation_tables() != 0) return false;
    loaded = true;
    return true;
}

double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_GenerateLevels(benchmark::State& state)
{
    if (!load_shipped_data()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        for (int i = 0; i < 1000; i++) {
            reset_player();
            std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
            player.dungeon = 0;
            player.depth = static_cast<std::int16_t>(1 + i % 100);
            game_turn = 100000 + i * 997;
            level_start_turn = 1;
            seed_random(static_cast<std::uint32_t>(7 + i * 7919));
            random_state.quick_mode = 0;
            const double start = now_ms();
            create_level();
            times.push_back(now_ms() - start);
        }
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[times.size() * 99 / 100];
    state.counters["max_ms"] = times.back();
}

}  // namespace

BENCHMARK(BM_GenerateLevels)->Iterations(1)->Unit(benchmark::kMillisecond);
