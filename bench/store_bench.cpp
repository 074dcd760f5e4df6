// Shop turnover on the shipped data: one `turn_over_stock` of each shop of
// every town (the world tick's and a sold-out shop's step), and the restock
// of a whole town that entering a new town makes (seven shops, ten
// turnovers each).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/shipped_world.h"
#include "data/cache_file.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/store_model.h"
#include "support/random.h"

namespace {

// The flag is set from the final result, so a failed load is tried again by the next bench and a
// good one is reused.
bool load_store_world()
{
    static bool loaded = false;
    if (loaded) return true;
    if (!load_shipped_world()) return false;
    // mkdtemp writes the real directory name over the X's, so this must be a writable array and
    // not a literal.
    char pattern[] = "/tmp/store_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string edit = std::string(BENCH_BINARY_DIR) + "/lib/edit/jp";
    // Both paths are copied, so the local buffers may go. The setting outlives the directory
    // removed below, so a later data file load needs its own call first.
    set_data_file_directories(edit.c_str(), pattern);
    // The result is kept instead of returned at once, so the directory is removed after a failure
    // too.
    bool ok = load_store() == 0 && load_shop_own() == 0 && load_cost_adj() == 0;
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    loaded = ok;
    return ok;
}

// The town is written after reset_player so that the reset cannot undo it.
void enter_town(int town)
{
    reset_player();
    player.dungeon = static_cast<std::uint16_t>(town);
    player.stocked_town = static_cast<std::uint16_t>(town);
    player.stat_table_row[STAT_CHR] = 15;
}

// Argument: town × 8 + slot.
void BM_TurnOverStock(benchmark::State& state)
{
    if (!load_store_world()) {
        state.SkipWithError("shipped data missing");
        return;
    }
    // For example 35 with eight slots to a town is town 4, slot 3.
    const int town = static_cast<int>(state.range(0)) / STORE_COUNT;
    const int slot = static_cast<int>(state.range(0)) % STORE_COUNT;
    // Checked before the town number is used as the player's location.
    if (town >= limits_record->dungeon_count) {
        state.SkipWithError("no such town");
        return;
    }
    enter_town(town);
    if (!select_store_slot(slot) || current_store_is_home_like()) {
        state.SkipWithError("not a shop that turns over");
        return;
    }
    current_store = current_store_state{};
    // The seed is fixed per argument, so a shop repeats the same draws in a later run: argument 10
    // seeds 4252.
    seed_random(4242 + static_cast<std::uint32_t>(state.range(0)));
    reset_store(slot);
    // Ten untimed turnovers stock the shop just reset, so the loop does not time the filling of
    // empty shelves.
    for (int i = 0; i < 10; i++) turn_over_stock(slot);
    for (auto _ : state) {
        turn_over_stock(slot);
        benchmark::DoNotOptimize(stores[slot].stock_count);
    }
}

void shop_arguments(benchmark::internal::Benchmark* bench)
{
    // The shops of the shipped towns (Vern, Reedford, Starwatch Cape).
    for (int slot = 0; slot < 7; slot++) bench->Arg(0 * STORE_COUNT + slot);
    for (int slot = 0; slot < 5; slot++) bench->Arg(1 * STORE_COUNT + slot);
    for (int slot : {0, 3, 4, 5}) bench->Arg(4 * STORE_COUNT + slot);
}
BENCHMARK(BM_TurnOverStock)->Apply(shop_arguments)->Unit(benchmark::kMicrosecond);

void BM_RestockNewTown(benchmark::State& state)
{
    if (!load_store_world()) {
        state.SkipWithError("shipped data missing");
        return;
    }
    // Seeded once outside the loop: successive passes draw different stock, but the whole sequence
    // repeats from run to run. The reset in enter_town is part of the measured time.
    seed_random(99);
    for (auto _ : state) {
        enter_town(0);
        restock_new_town();
        benchmark::DoNotOptimize(stores[0].stock_count);
    }
}
BENCHMARK(BM_RestockNewTown)->Unit(benchmark::kMillisecond);

}  // namespace
