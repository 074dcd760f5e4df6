// File New end to end: the shipped library, the start-up, character
// creation, the town of a new game, a few steps, a run, a rest and the
// reduced map, then Ctrl-X ends the program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/lib_paths.h"
#include "data/startup.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "game/savefile_reader.h"
#include "level/level_grids.h"
#include "support/recording_terminal.h"
#include "support/runtime.h"

namespace fs = std::filesystem;

namespace {

// The program ends here: 0 when a played game was quit with Ctrl-X.
void check_the_end(const char* text)
{
    bool played =
        text == nullptr && character_ready && !player.playing && player.leaving && game_turn > 10;
    // The character made by the creation screens, in the town of the first location.
    bool created = std::strcmp(player_options.full_name, "Tester") == 0 &&
                   std::strcmp(player_options.base_name, "Tester") == 0 && player.dungeon == 0 &&
                   player.depth == 0 && player.pack_count > 0 && player.max_hit_points > 0;
    played = played && created;
    std::_Exit(played ? 0 : 5);
}

void play_a_new_game(const fs::path& root, const std::string& keys)
{
    set_lib_directories((root.string() + "/").c_str());
    recording_terminal screen;
    initialize_game_data();
    runtime_hooks.quit_function = check_the_end;
    screen.script_keys(keys);
    screen.set_out_of_keys_key(0x18);
    run_game(true);
}

// What the savefile held, read before the game loads it.
int saved_y, saved_x, saved_turn;
std::int16_t saved_terrain;

void check_the_continued_game(const char* text)
{
    bool continued = text == nullptr && has_saved_character && character_ready &&
                     std::strcmp(player_options.full_name, "Tester") == 0 &&
                     player.grid_y == saved_y && player.grid_x == saved_x && game_turn >= saved_turn &&
                     grid_terrain[0][0] == saved_terrain && player.pack_count > 0;
    std::_Exit(continued ? 0 : 6);
}

void continue_the_saved_game(const fs::path& root)
{
    set_lib_directories((root.string() + "/").c_str());
    recording_terminal screen;
    initialize_game_data();
    std::snprintf(savefile_path, SAVEFILE_PATH_SIZE, "%s", (root / "save" / "Tester").c_str());
    std::FILE* file = std::fopen(savefile_path, "rb");
    if (!file) std::_Exit(7);
    std::string bytes;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
    std::fclose(file);
    if (read_save_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != 0) std::_Exit(8);
    saved_y = player.grid_y;
    saved_x = player.grid_x;
    saved_turn = game_turn;
    saved_terrain = grid_terrain[0][0];
    runtime_hooks.quit_function = check_the_continued_game;
    screen.set_out_of_keys_key(0x18);
    run_game(false);
}

TEST(NewGame, ANewGameWalksTheTownAndEndsWithCtrlX)
{
    char pattern[] = "/tmp/new_game_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = fs::path(pattern) / "lib";
    fs::copy(fs::path(TEST_BINARY_DIR) / "lib", root, fs::copy_options::recursive);
    // Creation: female, the first race, class and style, the first roll, a
    // name and the key that starts the game; then the walk.
    EXPECT_EXIT(play_a_new_game(root, "aaaa\rTester\r ;6;4;2;8.6R\b5\rM\x1b"),
                testing::ExitedWithCode(0), "");
    // Ctrl-X saved the character under its base name in the save directory.
    EXPECT_TRUE(fs::exists(root / "save" / "Tester"));
    // Opening that savefile goes on where the character stood.
    EXPECT_EXIT(continue_the_saved_game(root), testing::ExitedWithCode(0), "");
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

}  // namespace
