#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/shipped_world.h"
#include "data/cache_file.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/object_generation.h"
#include "support/random.h"

namespace {

// The shipped world plus its artifacts, which the level benches do without.
bool load_item_world()
{
    static bool loaded = false;
    if (loaded) return true;
    if (!load_shipped_world()) return false;
    char pattern[] = "/tmp/object_generation_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string edit = std::string(BENCH_BINARY_DIR) + "/lib/edit/jp";
    set_data_file_directories(edit.c_str(), pattern);
    const bool ok = load_artifact() == 0;
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    loaded = ok;
    return ok;
}

// One random item after another, the depth going round 1..100 as a rich
// level's 200 items would be made at their depths.
void BM_CreateRandomItemOverDepths(benchmark::State& state)
{
    if (!load_item_world()) {
        state.SkipWithError("the shipped data did not load");
        return;
    }
    reset_player();
    seed_random(20261227);
    random_state.quick_mode = 0;
    int depth = 1;
    for (auto _ : state) {
        player.depth = static_cast<std::int16_t>(depth);
        object_generation_depth = depth;
        item made{};
        benchmark::DoNotOptimize(create_random_item(made, false, false));
        benchmark::DoNotOptimize(made);
        // Artifacts stay to be made, so the draws keep their cost.
        if (made.name1 != 0) artifact_defs[made.name1].created = 0;
        depth = depth % 100 + 1;
        level_rating = 0;
    }
}
BENCHMARK(BM_CreateRandomItemOverDepths);

}  // namespace
