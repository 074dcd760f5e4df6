// A new game's random artifacts saved and loaded in fresh processes: the
// savefile holds the seed, the load rebuilds the table from it and lays the
// stored fields over, and every record and name comes back the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/lib_paths.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/savefile.h"
#include "game/savefile_reader.h"
#include "support/recording_terminal.h"
#include "support/runtime.h"

namespace fs = std::filesystem;

namespace {

fs::path dump_path;

// Every slot's record and both names, as bytes.
void dump_artifacts(const char*)
{
    std::FILE* out = std::fopen(dump_path.c_str(), "wb");
    if (out == nullptr || limits_record == nullptr || limits_record->artifact_count != 256) std::_Exit(3);
    for (int i = 0; i < 256; i++) {
        const artifact_def& a = artifact_defs[i];
        std::fwrite(&a, sizeof a, 1, out);
        for (std::uint32_t offset : {a.name, a.display_name}) {
            const char* text = artifact_names + offset;
            std::fwrite(text, 1, std::strlen(text) + 1, out);
        }
    }
    std::fwrite(&artifact_seed, sizeof artifact_seed, 1, out);
    std::_Exit(std::fclose(out) == 0 ? 0 : 4);
}

// The game ends here once Ctrl-X has saved it; any other end fails.
void end_of_new_game(const char* text)
{
    if (text != nullptr || !character_ready) std::_Exit(2);
    dump_artifacts(text);
}

void start_new_game(const fs::path& root)
{
    set_lib_directories((root.string() + "/").c_str());
    recording_terminal screen;
    initialize_game_data();
    dump_path = root / "made.bin";
    runtime_hooks.quit_function = end_of_new_game;
    screen.script_keys("aaaa\rTester\r ");
    screen.set_out_of_keys_key(0x18);  // Ctrl-X saves and ends
    run_game(true);
}

void load_saved_game(const fs::path& root)
{
    set_lib_directories((root.string() + "/").c_str());
    recording_terminal screen;
    initialize_game_data();
    std::ifstream file(root / "save" / "Tester", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) std::_Exit(7);
    if (read_save_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) != 0) std::_Exit(8);
    dump_path = root / "loaded.bin";
    dump_artifacts(nullptr);
}

std::string contents(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(RandomArtifactsSavefile, ALoadRebuildsTheNewGamesArtifacts)
{
    char pattern[] = "/tmp/random_artifacts_savefile_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path root = fs::path(pattern) / "lib";
    fs::copy(fs::path(TEST_BINARY_DIR) / "lib", root, fs::copy_options::recursive);
    EXPECT_EXIT(start_new_game(root), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(load_saved_game(root), testing::ExitedWithCode(0), "");
    std::string made = contents(root / "made.bin");
    EXPECT_GT(made.size(), 256 * sizeof(artifact_def));
    EXPECT_TRUE(made == contents(root / "loaded.bin"));
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
}

}  // namespace
