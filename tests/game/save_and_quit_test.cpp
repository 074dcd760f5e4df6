// The Q command and the score points.

#include "game/save_and_quit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "game/command_dispatch.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

// Gives each test a scriptable terminal, a wiped player who is in play and a message log of its
// own.
class QuitTest : public ::testing::Test {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        reset_player();
        // reset_player() leaves the option block alone, so it is cleared here or settings would
        // carry over between tests.
        player_options = {};
        player.playing = 1;
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        reset_player();
    }
};

TEST_F(QuitTest, QuittingNeedsAYesAndTheAtKey)
{
    struct quit_case {
        bool winner;
        const char* keys;
        bool ends;
    };
    // A player who has not won must answer y and then @, so "yx" stops at the second prompt. A
    // winner is asked once, and "y" alone ends the game.
    const quit_case cases[] = {
        {false, "n", false}, {false, "y@", true}, {false, "yx", false},
        {true, "n", false},  {true, "y", true},
    };
    for (const quit_case& c : cases) {
        SCOPED_TRACE(c.keys);
        reset_player();
        player.playing = 1;
        player.total_winner = c.winner;
        std::strcpy(player.death_cause, "(元気に生きている)");
        screen.script_keys(c.keys);
        quit_or_retire();
        // A skipped prompt would leave its key in the script: with "y@", the @ would remain.
        EXPECT_EQ(screen.scripted_keys_left(), 0u);
        EXPECT_EQ(player.is_dead, c.ends ? 1 : 0);
        EXPECT_EQ(player.playing, c.ends ? 0 : 1);
        EXPECT_EQ(player.leaving, c.ends ? 1 : 0);
        EXPECT_STREQ(player.death_cause, c.ends ? "途中終了" : "(元気に生きている)");
        // The confirmation line never stays behind.
        EXPECT_EQ(screen.grid_row_text(0), "");
    }
}

TEST_F(QuitTest, TheAtPromptFollowsTheQuestion)
{
    screen.script_keys("y@");
    quit_or_retire();
    // The terminal keeps one screen for each key read, here one for the y and one for the @. The
    // prompt is the part before the first newline, the top row.
    ASSERT_EQ(screen.grid_screens_at_keys.size(), 2u);
    EXPECT_EQ(screen.grid_screens_at_keys[0].substr(0, screen.grid_screens_at_keys[0].find('\n')),
              "本当に途中終了するのですか? [y/n]");
    EXPECT_EQ(screen.grid_screens_at_keys[1].substr(0, screen.grid_screens_at_keys[1].find('\n')),
              "途中終了の確認のため '@' を押して下さい:");
}

class SaveCommandTest : public QuitTest {
protected:
    // mkdtemp() writes the unique name over the X characters, so this has to be a writable array.
    char directory[64] = "/tmp/save_command_test_XXXXXX";

    void SetUp() override
    {
        QuitTest::SetUp();
        ASSERT_NE(mkdtemp(directory), nullptr);
        std::strcpy(player.death_cause, "(元気に生きている)");
    }
    void TearDown() override
    {
        std::string command = std::string("rm -rf ") + directory;
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The path is a global and would otherwise go on naming the directory just removed.
        savefile_path[0] = '\0';
        QuitTest::TearDown();
    }

    // The plain bytes of the savefile, the chain undone.
    std::string saved_plain_text()
    {
        std::ifstream in(savefile_path, std::ios::binary);
        std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string plain = stored;
        // A stored byte is the plain byte xored with the stored byte before it; the first 4 bytes
        // are plain. Both operands must come from stored: 0x51 after 0x10 gives 0x41.
        for (std::size_t i = 4; i < stored.size(); ++i) plain[i] = static_cast<char>(stored[i] ^ stored[i - 1]);
        return plain;
    }
};

TEST_F(SaveCommandTest, ASaveSaysSoAndStoresTheSavingStateAsTheCause)
{
    std::snprintf(savefile_path, sizeof savefile_path, "%s/Tester", directory);
    player.rest_count = 50;
    EXPECT_TRUE(save_game_command());
    EXPECT_EQ(screen.grid_row_text(0), "ゲームをセーブしています... 終了");
    EXPECT_STREQ(player.death_cause, "(元気に生きている)");
    EXPECT_EQ(player.rest_count, 0);
    // The terminating null is part of the search, so the cause must match to its end. In memory
    // the living text is back by now, so the saving text stands in the file only.
    EXPECT_NE(saved_plain_text().find(std::string("(セーブ)") + '\0'), std::string::npos);
}

TEST_F(SaveCommandTest, AFailedSaveSaysSoAndTheCharacterStillLives)
{
    // The subdirectory is never created, so the file cannot be opened for writing.
    std::snprintf(savefile_path, sizeof savefile_path, "%s/missing/Tester", directory);
    EXPECT_FALSE(save_game_command());
    EXPECT_EQ(screen.grid_row_text(0), "ゲームをセーブしています... 失敗！");
    EXPECT_STREQ(player.death_cause, "(元気に生きている)");
}

TEST_F(SaveCommandTest, CtrlSSavesAtTheCommandPrompt)
{
    std::snprintf(savefile_path, sizeof savefile_path, "%s/Tester", directory);
    player.command_key = 0x13;
    dispatch_command();
    EXPECT_EQ(screen.grid_row_text(0), "ゲームをセーブしています... 終了");
    EXPECT_FALSE(saved_plain_text().empty());
}

TEST(ScorePointsTest, MaximumExperienceAndAHundredPerLevelOfDepth)
{
    reset_player();
    player.max_experience = 1234;
    player.experience = 10;
    player.max_depth = 12;
    // 1234 + 100 * 12 = 2434; the current experience of 10 has no share in it.
    EXPECT_EQ(score_points(), 2434u);
    reset_player();
}

}  // namespace
