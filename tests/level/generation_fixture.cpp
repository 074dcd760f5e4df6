/*
 * Gives level generator tests real game data, repeatable levels and a printable picture of the
 * result. load_generation_data has to succeed first, since generate_seeded_level builds from the
 * global tables and arrays it fills. level_as_text then reads the finished grids and the player's
 * position from those same globals.
 */
#include "level/generation_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/allocation_tables.h"
#include "data/cache_file.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_flags.h"
#include "support/random.h"
#include "screens/option_table.h"

namespace {

// Empty until the first load; later reloads in the same process reuse the directory.
std::string scratch_directory;

void remove_scratch()
{
    // Passing an error code keeps a failed removal from throwing, which would end the process from
    // inside an exit handler.
    std::error_code ignored;
    std::filesystem::remove_all(scratch_directory, ignored);
}

}  // namespace

// One null pointer among those tested is enough to load everything again. A failed assertion
// returns from this function only, so the caller carries on unless it checks for the failure.
void load_generation_data()
{
    // Other suites of the same process may have replaced what was loaded.
    if (limits_record != nullptr && room_defs != nullptr && terrain_defs != nullptr &&
        vault_defs != nullptr && dungeon_defs != nullptr && terrain_allocation != nullptr &&
        grid_terrain != nullptr) {
        return;
    }
    if (scratch_directory.empty()) {
        // mkdtemp writes the final name over the X characters, so this must be a writable array,
        // not a pointer to a literal.
        char pattern[] = "/tmp/generation_test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch_directory = pattern;
        std::atexit(remove_scratch);
    }
    const std::string edit = std::string(TEST_BINARY_DIR) + "/lib/edit/jp";
    set_data_file_directories(edit.c_str(), scratch_directory.c_str());
    for (int (*load)() : {load_limits, load_room, load_terrain, load_object, load_ego_item,
                          load_monster, load_vault, load_dungeon}) {
        ASSERT_EQ(load(), 0);
    }
    ASSERT_EQ(allocate_game_arrays(), 0);
    ASSERT_EQ(build_allocation_tables(), 0);
}

void generate_seeded_level(std::uint32_t seed, int location, int depth)
{
    reset_player();
    player.dungeon = static_cast<std::uint16_t>(location);
    player.depth = static_cast<std::int16_t>(depth);
    // Taken from the seed so that a seed repeats its level in full; the turn lies between 50000
    // and 89999, for example 51234 for seed 41234.
    game_turn = 50000 + static_cast<std::int32_t>(seed % 40000);
    level_start_turn = 1;
    // Seeding comes after the reset and right before the build, so earlier random draws cannot
    // alter the level.
    seed_random(seed);
    random_state.quick_mode = 0;
    create_level();
}

std::string level_as_text()
{
    std::string text;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int t = grid_terrain[y][x];
            char c = '?';
            // The first match wins, so the order matters: the player hides the terrain below, and
            // a wall that is also permanent shows as 'X', not '#'.
            if (y == player.grid_y && x == player.grid_x)
                c = '@';
            else if (terrain_has(t, TF_STAIRS))
                c = terrain_has(t, TF_LESS) ? '<' : '>';
            else if (terrain_has(t, TF_DOOR))
                c = '+';
            else if (terrain_has(t, TF_TRAP))
                c = '^';
            else if (terrain_has(t, TF_PERMANENT))
                c = 'X';
            else if (terrain_has(t, TF_WALL))
                c = '#';
            else if (terrain_has(t, TF_WATER) || terrain_has(t, TF_LAVA) ||
                     terrain_has(t, TF_ICE) || terrain_has(t, TF_ACID) || terrain_has(t, TF_OIL))
                c = '~';
            else if (terrain_has(t, TF_CHASM))
                c = ' ';
            else if (terrain_has(t, TF_MOVE))
                c = (grid_info[y][x] & GRID_IN_ROOM) ? '.' : ',';
            else if (terrain_has(t, TF_TUNNEL))
                c = ':';
            text += c;
        }
        text += '\n';
    }
    return text;
}
