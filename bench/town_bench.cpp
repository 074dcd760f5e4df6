// Building the town of every location that has one from its seed, as a visit
// does, residents included: the shipped terrain, location, object and race
// files, parsed once from the built library tree.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "data/allocation_tables.h"
#include "data/data_file_descriptor.h"
#include "data/monster_defs.h"
#include "data/monster_parsers.h"
#include "data/object_defs.h"
#include "data/object_parsers.h"
#include "data/world_defs.h"
#include "data/world_parsers.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/town_builder.h"
#include "monsters/monster_record.h"
#include "support/random.h"
#include "support/text_file.h"

namespace {

struct parsed_file {
    data_file_header header{};
    bool ok = false;
};

bool parse_shipped_file(const data_file_descriptor& file, parsed_file* parsed)
{
    const std::string path =
        std::string(BENCH_BINARY_DIR) + "/lib/edit/jp/" + file.file_name + ".txt";
    std::FILE* stream = open_stream(path.c_str(), "r");
    if (stream == nullptr) return false;
    char line[data_line_size];
    parsed->ok = parse_data_stream(file, stream, &parsed->header, line) == 0;
    close_stream(stream);
    return parsed->ok;
}

// The world is loaded once for the whole run and kept.
bool load_world()
{
    static parsed_file limits, terrain, places, kinds, egos, races;
    static bool loaded = false;
    if (loaded) return true;
    if (!parse_shipped_file(limits_file, &limits)) return false;
    limits_record = static_cast<limits_def*>(limits.header.records);
    if (!parse_shipped_file(terrain_file, &terrain) || !parse_shipped_file(dungeon_file, &places) ||
        !parse_shipped_file(object_file, &kinds) || !parse_shipped_file(ego_item_file, &egos) ||
        !parse_shipped_file(monster_file, &races)) {
        return false;
    }
    terrain_defs = static_cast<terrain_def*>(terrain.header.records);
    dungeon_defs = static_cast<dungeon_def*>(places.header.records);
    dungeon_names = places.header.name_pool;
    dungeon_texts = places.header.text_pool;
    object_defs = static_cast<object_def*>(kinds.header.records);
    ego_item_defs = static_cast<ego_item_def*>(egos.header.records);
    monster_defs = static_cast<monster_def*>(races.header.records);
    // The residents are drawn from the race table.
    if (build_allocation_tables() != 0) return false;
    allocate_level_grids();
    allocate_monster_list(limits_record->monster_list_size);
    seed_random(1);
    random_state.quick_mode = 0;
    loaded = true;
    return true;
}

std::vector<int> town_locations()
{
    std::vector<int> towns;
    for (int location = 0; location < limits_record->dungeon_count; location++) {
        if (find_zone_for_depth(location, get_dungeon_top_depth(location)).base_terrain == 0) {
            towns.push_back(location);
        }
    }
    return towns;
}

double now_seconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// What the generator clears before it calls a builder.
void clear_level()
{
    std::memset(grid_info, 0, sizeof(grid_info[0]) * LEVEL_HEIGHT);
    std::memset(grid_terrain, 0, sizeof(grid_terrain[0]) * LEVEL_HEIGHT);
    std::memset(grid_item, 0, sizeof(grid_item[0]) * LEVEL_HEIGHT);
    std::memset(grid_monster, 0, sizeof(grid_monster[0]) * LEVEL_HEIGHT);
    clear_monster_list();
}

// One iteration builds every town 1000 times, each on a cleared level; the
// counter "per_town" is the mean time of one build, and "locationN_us" that
// of each location.
void BM_BuildEveryTown(benchmark::State& state)
{
    if (!load_world()) {
        state.SkipWithError("the built library tree is missing");
        return;
    }
    const std::vector<int> towns = town_locations();
    game_turn = 1;
    town_seed = 0x5EED;
    std::int64_t built = 0;
    std::int64_t residents = 0;
    std::vector<double> seconds(towns.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t t = 0; t < towns.size(); t++) {
            const int location = towns[t];
            player.dungeon = static_cast<std::uint16_t>(location);
            player.depth = static_cast<std::int16_t>(get_dungeon_top_depth(location));
            const double start = now_seconds();
            for (int i = 0; i < 1000; i++) {
                clear_level();
                build_town_level();
                benchmark::DoNotOptimize(grid_terrain[player.grid_y][player.grid_x]);
                residents += monster_count;
                built++;
            }
            seconds[t] += now_seconds() - start;
        }
    }
    state.counters["per_town"] = benchmark::Counter(
        static_cast<double>(built), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["residents"] = static_cast<double>(residents) / static_cast<double>(built);
    // The mean build of each location, in microseconds.
    for (std::size_t t = 0; t < towns.size(); t++) {
        const double builds = static_cast<double>(state.iterations()) * 1000.0;
        state.counters["location" + std::to_string(towns[t]) + "_us"] = seconds[t] / builds * 1e6;
    }
}
BENCHMARK(BM_BuildEveryTown)->Unit(benchmark::kMillisecond);

}  // namespace
