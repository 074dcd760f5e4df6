/*
 * Compares two ways of bringing the noise map up to date while the player steps back and forth
 * between two neighbouring grids. Each benchmark builds its own open_level, which installs a
 * terrain table and grids in the game's globals and fills the map once, so the incremental update
 * has a complete map to start from.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/noise_scent.h"
#include "level/terrain_flags.h"

// The incremental noise update after a one-step move against a full
// rebuild, on a fully open 66 x 198 level (the rebuild's worst case: every
// grid within 45 steps is filled).

namespace {

constexpr int FLOOR = 1;
constexpr int BORDER = 63;

struct open_level {
    limits_def limits{};
    std::vector<terrain_def> terrains;

    open_level()
    {
        // The table needs 64 entries for BORDER, index 63, to be valid.
        terrains.assign(64, terrain_def{});
        terrains[FLOOR].flags1 = terrain_flag_bit(TF_LOS) | terrain_flag_bit(TF_PROJECT) |
                                 terrain_flag_bit(TF_MOVE) | terrain_flag_bit(TF_FLOOR);
        terrains[BORDER].flags1 = terrain_flag_bit(TF_WALL) | terrain_flag_bit(TF_PERMANENT);
        limits.terrain_count = 64;
        limits_record = &limits;
        terrain_defs = terrains.data();
        allocate_level_grids();
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                bool edge = y == 0 || x == 0 || y == LEVEL_HEIGHT - 1 || x == LEVEL_WIDTH - 1;
                grid_terrain[y][x] = static_cast<std::int16_t>(edge ? BORDER : FLOOR);
                // Flags only the outermost rows and columns, the same grids that get BORDER
                // terrain.
                if (edge) grid_info[y][x] |= GRID_BLOCKS_SIGHT;
            }
        }
        player.grid_y = 33;
        player.grid_x = 99;
        rebuild_noise_map();
    }

    ~open_level()
    {
        free_level_grids();
        terrain_defs = nullptr;
        limits_record = nullptr;
    }
};

void bench_noise_incremental_one_step(benchmark::State& state)
{
    open_level level;
    int step = 0;
    for (auto _ : state) {
        // Columns go 99, 100, 99 and so on. The first pass leaves the player where the constructor
        // did; from the second on, every pass is a one-step move.
        player.grid_x = static_cast<std::int16_t>(99 + (step++ & 1));
        noise_base = NOISE_BASE_START;  // keep the base from running out
        refresh_noise_near_player();
        benchmark::DoNotOptimize(noise_map[33][99]);
    }
}
BENCHMARK(bench_noise_incremental_one_step);

void bench_noise_full_rebuild(benchmark::State& state)
{
    open_level level;
    int step = 0;
    for (auto _ : state) {
        // The same walk as in the incremental benchmark, so the two times can be compared.
        player.grid_x = static_cast<std::int16_t>(99 + (step++ & 1));
        rebuild_noise_map();
        benchmark::DoNotOptimize(noise_map[33][99]);
    }
}
BENCHMARK(bench_noise_full_rebuild);

}  // namespace
