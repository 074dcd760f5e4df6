// Saving a character standing on a full generated level from the shipped
// data, as a save on every level change would: the whole file through
// ".new" onto the disk, and the body alone into memory.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/shipped_world.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "level/level_generator.h"
#include "level/level_summary.h"
#include "screens/option_table.h"
#include "support/random.h"

namespace {

// Both benchmarks save the same level: the first successful call builds it and later calls return
// at once. If the world fails to load, built stays false and the next call tries again.
bool stand_on_a_level()
{
    static bool built = false;
    if (built) return true;
    if (!load_shipped_world()) return false;
    reset_player();
    std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
    std::strcpy(player_options.full_name, "Bench");
    player.dungeon = 0;
    // Depth and seed are set before create_level, so the level is built for depth 30 from a fixed
    // sequence.
    player.depth = 30;
    player.level = 25;
    game_turn = 500000;
    seed_random(31337);
    random_state.quick_mode = 0;
    create_level();
    built = true;
    return true;
}

void BM_SaveToDisk(benchmark::State& state)
{
    if (!stand_on_a_level()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char directory[] = "/tmp/savefile_bench_XXXXXX";
    if (!mkdtemp(directory)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::snprintf(savefile_path, sizeof savefile_path, "%s/Bench", directory);
    for (auto _ : state) {
        if (!write_savefile_safely()) state.SkipWithError("the save failed");
    }
    // The file goes first because a directory that still holds it cannot be removed; the global
    // path is then cleared so it no longer names something deleted.
    std::remove(savefile_path);
    std::remove(directory);
    savefile_path[0] = '\0';
}

void BM_SaveBodyToMemory(benchmark::State& state)
{
    if (!stand_on_a_level()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        char* bytes = nullptr;
        std::FILE* stream = open_memstream(&bytes, &size);
        benchmark::DoNotOptimize(write_savefile_body(stream));
        // Closing the stream settles bytes and size. The buffer then belongs to the caller and is
        // freed in each pass, while size stays for the counter.
        std::fclose(stream);
        std::free(bytes);
    }
    state.counters["bytes"] = static_cast<double>(size);
}

}  // namespace

BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBodyToMemory)->Unit(benchmark::kMillisecond);
