/*
 * Loads the built tree's edit files into the game's global tables, once per process, through a
 * temporary cache directory, and supplies the clock the benchmarks time with.
 */
#include "bench/shipped_world.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/player_defs.h"
#include "data/startup.h"
#include "game/startup.h"

bool load_shipped_world()
{
    static bool loaded = false;
    if (loaded) return true;
    // Caches go to a directory of our own, so the built tree is left alone.
    char pattern[] = "/tmp/shipped_world_bench.XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; afterwards it
    // holds the real path.
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string edit = std::string(BENCH_BINARY_DIR) + "/lib/edit/jp";
    set_data_file_directories(edit.c_str(), pattern);
    for (int (*load)() : {load_limits, load_room, load_terrain, load_object, load_artifact, load_ego_item,
                          load_monster, load_vault, load_dungeon}) {
        // Leaves the loaded flag false, so the next call runs the loaders again from load_limits.
        if (load() != 0) return false;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    if (allocate_game_arrays() != 0 || build_allocation_tables() != 0) return false;
    loaded = true;
    return true;
}

bool load_shipped_character_files()
{
    // The class table itself marks the work as done, so one filled elsewhere counts too.
    if (p_class_defs) return true;
    char pattern[] = "/tmp/shipped_world_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string edit = std::string(BENCH_BINARY_DIR) + "/lib/edit/jp";
    set_data_file_directories(edit.c_str(), pattern);
    const bool loaded = load_p_race() == 0 && load_p_class() == 0;
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return loaded;
}

double monotonic_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // 2 s and 500000000 ns give 2.5; only differences between two readings mean anything.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
