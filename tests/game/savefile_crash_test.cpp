// Saving killed at random moments: a child process saves over and over and
// is killed with SIGKILL after a random delay; what is left under the
// savefile's name must always load whole, and a copy cut short by the kill
// must never load.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "game/savefile.h"
#include "game/savefile_character.h"
#include "game/savefile_reader.h"
#include "game/savefile_world.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

using namespace savefile_world;

namespace {

constexpr int KILLS = 200;
constexpr int FIRST_TURN = 1000;
// The child stops by itself should no kill come.
constexpr int SAVES_PER_CHILD = 100000;

long long microseconds_now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

std::vector<std::uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game turn of the file once read into a fresh world; -1 when the
// reader refuses it.
long loaded_turn(const std::vector<std::uint8_t>& bytes)
{
    world fresh;
    if (read_save_bytes(bytes.data(), bytes.size()) != 0) return -1;
    if (std::strcmp(player_options.full_name, "往復") != 0) return -1;
    return static_cast<long>(game_turn);
}

// Saves with the game turn counting up from `turn` until killed.
[[noreturn]] void save_until_killed(std::int32_t turn)
{
    for (int n = 0; n < SAVES_PER_CHILD; ++n) {
        game_turn = turn + n;
        if (!write_savefile_safely()) _exit(2);
    }
    _exit(0);
}

TEST(SavefileCrash, AKilledSaveLeavesTheLastGoodFileOrTheNewOne)
{
    recording_terminal screen;
    temp_directory temp{"savefile_crash"};
    const std::string path = (temp.path / "crash").string();
    ASSERT_LT(path.size(), sizeof savefile_path);
    std::strcpy(savefile_path, path.c_str());

    // The first good file, and how long one save takes.
    long long one_save = 0;
    {
        world before;
        build_character(1);
        game_turn = FIRST_TURN;
        const long long start = microseconds_now();
        ASSERT_TRUE(write_savefile_safely());
        one_save = microseconds_now() - start;
    }
    const std::size_t whole_size = file_bytes(path).size();
    ASSERT_EQ(loaded_turn(file_bytes(path)), FIRST_TURN);

    const unsigned seed = std::random_device{}();
    std::printf("savefile crash test seed %u, one save %lld us\n", seed, one_save);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to three saves' time, so a kill falls before, inside and between
    // saves.
    const long long longest = std::max<long long>(3 * one_save, 200);
    std::uniform_int_distribution<long long> delay(0, longest);

    long last_turn = FIRST_TURN;
    int torn_left = 0;
    for (int kill_count = 0; kill_count < KILLS; ++kill_count) {
        const std::int32_t next_turn = static_cast<std::int32_t>(last_turn + 1);
        const long long wait = delay(random);
        pid_t child;
        {
            world before;
            build_character(1);
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) save_until_killed(next_turn);
        }
        usleep(static_cast<useconds_t>(wait));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child saved " << SAVES_PER_CHILD << " times or failed, status " << status;

        const long turn = loaded_turn(file_bytes(path));
        ASSERT_GE(turn, last_turn) << "kill " << kill_count << " after " << wait << " us";
        last_turn = turn;

        // A copy the kill cut short is never taken for a good one.
        const std::string spare = path + ".new";
        if (std::filesystem::exists(spare)) {
            const std::vector<std::uint8_t> bytes = file_bytes(spare);
            const bool whole = bytes.size() == whole_size;
            torn_left += whole ? 0 : 1;
            EXPECT_EQ(loaded_turn(bytes) >= 0, whole)
                << "kill " << kill_count << ", " << bytes.size() << " of " << whole_size
                << " bytes";
        }
    }
    savefile_path[0] = '\0';
    // Some kills must have fallen inside a save, or the test proved nothing.
    std::printf("savefile crash test: %d kills left a torn copy, last turn %ld\n", torn_left,
                last_turn);
    EXPECT_GT(last_turn, FIRST_TURN);
}

}  // namespace
