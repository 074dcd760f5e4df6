/*
 * Times two kinds of monster work on a hand-made level, with no data files read. Both benchmarks
 * build a crowded_level, whose constructor fills small terrain and race tables, points the game's
 * global pointers at them and sets out grids, player and monsters; its destructor undoes this. The
 * timed functions work through those globals, so the object must live until the loop ends.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/monster_terrain.h"
#include "monsters/monster_visibility.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_record.h"
#include "player/bonus_calculation.h"

// The per-turn monster work of this layer on an open, lit 66 x 198 level
// with 150 monsters around the player: one visibility pass with distances,
// and the movement codes of every monster's eight neighbours.

namespace {

constexpr int FLOOR = 1;
constexpr int WATER = 2;
constexpr int MONSTERS = 150;

// The global pointers refer to limits, terrains and races, so the object must not be copied or
// moved, and the vectors must not grow once data() has been taken.
struct crowded_level {
    limits_def limits{};
    std::vector<terrain_def> terrains;
    std::vector<monster_def> races;

    crowded_level()
    {
        terrains.assign(4, terrain_def{});
        terrains[FLOOR].flags1 = terrain_flag_bit(TF_LOS) | terrain_flag_bit(TF_MOVE);
        terrains[WATER].flags1 = terrain_flag_bit(TF_LOS) | terrain_flag_bit(TF_MOVE);
        terrains[WATER].flags2 = terrain_flag_bit(TF_CAN_SWIM) | terrain_flag_bit(TF_HIDE_SWIM);
        races.assign(4, monster_def{});
        races[1].flags3 = RF3_ORC;
        races[2].flags2 = RF2_CAN_SWIM | RF2_WEIRD_MIND;
        races[3].flags2 = RF2_CAN_FLY | RF2_INVISIBLE;
        limits.terrain_count = 4;
        limits.race_count = 4;
        limits_record = &limits;
        terrain_defs = terrains.data();
        monster_defs = races.data();
        allocate_level_grids();
        allocate_item_list(16);
        allocate_monster_list(512);
        allocate_lore_table(4);
        reset_player();
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                grid_terrain[y][x] = static_cast<std::int16_t>((x % 7 == 0) ? WATER : FLOOR);
                grid_info[y][x] = GRID_IN_VIEW | GRID_SEEN;
            }
        }
        player.grid_y = 33;
        player.grid_x = 99;
        grid_monster[33][99] = -1;
        player.abilities[ABILITY_TELEPATHY] = 1;
        player.infravision = 3;
        // Rows are 20, 26, 32, 38 and 44, columns 70 to 128 in steps of two: i = 149 gives row 44,
        // column 128. Even rows keep the crowd off the player's row 33. Races cycle through 1, 2
        // and 3, so entry 0 is not used.
        for (int i = 0; i < MONSTERS; i++) {
            monster record{};
            record.race = static_cast<std::int16_t>(1 + i % 3);
            install_monster_record(20 + (i / 30) * 6, 70 + (i % 30) * 2, record);
        }
    }

    ~crowded_level()
    {
        // Releases in the reverse of the allocation order, then clears the pointers, because their
        // tables die with the members right after this body.
        free_lore_table();
        free_monster_list();
        free_item_list();
        free_level_grids();
        monster_defs = nullptr;
        terrain_defs = nullptr;
        limits_record = nullptr;
    }
};

void BM_RefreshAllMonsterVisibility(benchmark::State& state)
{
    crowded_level level;
    for (auto _ : state) {
        refresh_all_monster_visibility(true);
        benchmark::DoNotOptimize(monster_list[1].visible);
    }
}
BENCHMARK(BM_RefreshAllMonsterVisibility);

void BM_ClassifyNeighboursOfEveryMonster(benchmark::State& state)
{
    crowded_level level;
    for (auto _ : state) {
        int sum = 0;
        for (int i = 1; i < monster_list_top; i++) {
            const monster& m = monster_list[i];
            for (int d = 0; d < 8; d++) {
                // With 150 monsters this makes 1200 calls an iteration; the sum keeps their
                // results in use.
                sum +=
                    classify_monster_passage(m.y + neighbour_dy[d], m.x + neighbour_dx[d], m.race);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ClassifyNeighboursOfEveryMonster);

}  // namespace
