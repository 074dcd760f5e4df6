// The end of a game: the tombstone's texts, the winner's retirement, the
// death menu and the score entry it makes.

#include "game/game_ending.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "data/lib_paths.h"
#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/high_scores.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "objects/item_world.h"
#include "objects/store_record.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"
#include "support/strings.h"

namespace fs = std::filesystem;

namespace {

// Returns all 31 columns, blanks on both sides included, so a test can check the padding as well
// as the text. The 128-byte buffer leaves the cut to the stone's width, not to the buffer's size.
std::string centred(const char* text)
{
    char out[128];
    center_tombstone_text(out, sizeof out, text);
    return out;
}

// Row 14 and 15 of the tombstone, trimmed of the centring blanks.
std::string trimmed(std::string text)
{
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // A row of blanks only comes back empty, which is how the retired case can expect "" on row
    // 15.
    return text;
}

// Gives each test a temporary directory tree, a recording screen and a fresh player. The code
// under test reads its paths and state from globals, so SetUp points them into the tree and
// TearDown puts them back to empty.
class GameEndingTest : public ::testing::Test {
protected:
    // Declared before dir, which binds to its path; members are initialised in declaration order.
    temp_directory temp{"game_ending"};
    const fs::path& dir = temp.path;
    recording_terminal screen;

    void SetUp() override
    {
        file_dir = temp.sub("file");
        apex_dir = temp.sub("apex");
        copy_text_bounded(savefile_path, (temp.sub("save") + "/Aria").c_str(),
                          sizeof savefile_path);
        reset_player();
        player_options = {};
        // The name must follow the wipe of player_options, which would otherwise erase it.
        std::strcpy(player_options.full_name, "Aria");
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        // A test can end with the score file still open. The descriptor is global, with -1 meaning
        // closed, so it is closed and reset before the next test.
        if (score_file >= 0) close(score_file);
        score_file = -1;
        savefile_path[0] = '\0';
        file_dir.clear();
        apex_dir.clear();
        reset_player();
    }

    // Reads the 31 columns from column 11, the same width the centring fills, and drops the
    // padding so that tests compare the bare text.
    std::string tombstone_row(int row) const { return trimmed(screen.grid_text_at(11, row, 31)); }
};

TEST(TombstoneTextTest, CentresInThirtyOneColumns)
{
    // Three characters leave 28 blanks, 14 on each side. With two characters 29 remain, and the
    // odd one goes to the right.
    EXPECT_EQ(centred("abc"), std::string(14, ' ') + "abc" + std::string(14, ' '));
    EXPECT_EQ(centred("ab"), std::string(14, ' ') + "ab" + std::string(15, ' '));
    EXPECT_EQ(centred(""), std::string(31, ' '));
    // Longer than the stone: cut to 31 bytes, never inside a character.
    EXPECT_EQ(centred(std::string(40, 'x').c_str()), std::string(31, 'x'));
    // One column for the letter and two for each kana: fifteen kana make 1 + 30 = 31, so the
    // sixteenth is dropped whole.
    const std::string kana = "a" + std::string("あいうえおかきくけこさしすせそた");
    EXPECT_EQ(centred(kana.c_str()), "aあいうえおかきくけこさしすせそ");
}

TEST_F(GameEndingTest, TheTombstoneTellsHowAndWhereTheCharacterDied)
{
    struct death_case {
        const char* cause;
        int depth;
        const char* row14;
        const char* row15;
    };
    // Row 14 takes the killer or the kind of death and row 15 the rest of the sentence. Depth 0
    // reads as the town, and a quitter's cause is replaced by a suicide label.
    const death_case cases[] = {
        {"オーク", 0, "オーク", "に町で殺された"},
        {"途中終了", 0, "<自殺>", "町で死んだ"},
        {"途中終了", 4, "<自殺>", "地下 4 階で死んだ"},
        {"オーク", 12, "オーク", "に地下 12 階で殺された"},
        {"Ripe Old Age", 0, "引退後に天寿を全う", ""},
    };
    for (const death_case& c : cases) {
        SCOPED_TRACE(c.cause);
        copy_text_bounded(player.death_cause, c.cause, sizeof player.death_cause);
        player.depth = static_cast<std::int16_t>(c.depth);
        player.level = 7;
        player.experience = 321;
        player.gold = 45;
        show_tombstone();
        EXPECT_EQ(tombstone_row(6), "Aria");
        EXPECT_EQ(tombstone_row(11), "レベル: 7");
        EXPECT_EQ(tombstone_row(12), "経験値: 321");
        EXPECT_EQ(tombstone_row(13), "所持金: 45");
        EXPECT_EQ(tombstone_row(14), c.row14);
        EXPECT_EQ(tombstone_row(15), c.row15);
    }
}

TEST_F(GameEndingTest, ThePictureIsDrawnUnderTheTexts)
{
    // The unnamed stream is destroyed at the end of the statement, so the picture is flushed and
    // closed before show_tombstone reads it.
    std::ofstream(dir / "file" / "dead.txt") << "   ____\n  /    \\\n";
    copy_text_bounded(player.death_cause, "オーク", sizeof player.death_cause);
    player.total_winner = 1;
    show_tombstone();
    EXPECT_EQ(screen.grid_row_text(0), "   ____");
    EXPECT_EQ(screen.grid_row_text(1), "  /    \\");
    // A winner gets this title on row 8 in place of a class title.
    EXPECT_EQ(tombstone_row(8), "偉大");
}

TEST_F(GameEndingTest, TheTitleIsTheClassTitleOfTheLevel)
{
    // One class whose titles live in the text pool and names in the name pool.
    static char names[] = "\0Fighter\0闘士";
    // Titles are byte offsets into this pool and hold only with two-byte kanji: the first title
    // fills bytes 1 to 4, its terminator is byte 5, and the second starts at 6.
    static char texts[] = "\0新兵\0古参兵";
    p_class_def fighter{};
    fighter.name = 1;
    fighter.display_name = 9;
    fighter.titles[0] = 1;
    fighter.titles[1] = 6;
    limits_def limits{};
    limits.class_count = 1;
    p_class_defs = &fighter;
    p_class_names = names;
    p_class_texts = texts;
    limits_record = &limits;

    copy_text_bounded(player.death_cause, "オーク", sizeof player.death_cause);
    // Level 7 falls in the second title's range, so titles[1] is expected on row 8. Row 10 shows
    // the display name, not the plain name.
    player.level = 7;
    show_tombstone();
    EXPECT_EQ(tombstone_row(8), "古参兵");
    EXPECT_EQ(tombstone_row(10), "闘士");

    // The tables point at locals of this test and would dangle once it returns.
    p_class_defs = nullptr;
    p_class_names = nullptr;
    p_class_texts = nullptr;
    limits_record = nullptr;
}

TEST_F(GameEndingTest, AWinnerRetiresRichAtTheSurface)
{
    player.total_winner = 1;
    player.depth = 30;
    player.gold = 100;
    player.experience = 10;
    player.max_experience = 5000;
    player.level = 20;
    player.max_level = 28;
    player.sex = 1;
    screen.script_keys(" ");
    retire_winner();
    EXPECT_EQ(player.depth, 0);
    EXPECT_STREQ(player.death_cause, "Ripe Old Age");
    // Retirement adds ten million to the 100 already held. Experience and level rise to their
    // recorded maximums, 5000 and 28.
    EXPECT_EQ(player.gold, 10000100);
    EXPECT_EQ(player.experience, 5000);
    EXPECT_EQ(player.level, 28);
    const std::string& shown = screen.grid_screens_at_keys.at(0);
    EXPECT_NE(shown.find("Veni, Vidi, Vici!"), std::string::npos);
    EXPECT_NE(shown.find("偉大なるKing万歳！"), std::string::npos);
}

TEST_F(GameEndingTest, TheDeathMenuRecordsTheScoreAndAsksBeforeLeaving)
{
    // Creates an empty score file, so its size afterwards counts the entries written: 128 bytes is
    // one entry.
    std::ofstream(dir / "apex" / "scores.raw");
    player.is_dead = 1;
    player.max_experience = 77;
    copy_text_bounded(player.death_cause, "オーク", sizeof player.death_cause);
    // The score table around the new entry; escape, "no" keeps the menu;
    // escape, "yes" leaves.
    screen.script_keys("v \x1bn\x1by");
    finish_game();
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
    EXPECT_EQ(score_file, -1);
    EXPECT_EQ(fs::file_size(dir / "apex" / "scores.raw"), 128u);
    EXPECT_EQ(new_score_rank, 0);
    EXPECT_TRUE(fs::exists(dir / "save" / "Aria"));
    // Screens are captured as each key is read. Index 0 is the menu at 'v', 1 the score table at
    // the space, 2 the menu at escape, 3 the question at 'n', and 4 the menu again, which proves
    // that "no" returned to it.
    EXPECT_NE(screen.grid_screens_at_keys.at(1).find("オークに殺された (町)"), std::string::npos);
    EXPECT_NE(screen.grid_screens_at_keys.at(4).find("['i'情報, 'm'メッセージ, 'f'ファイル, "
                                                     "'v'スコア, 'x' アイテム, or ESC]"),
              std::string::npos);
}

TEST_F(GameEndingTest, AFailedLastSaveIsToldBeforeTheTombstone)
{
    std::ofstream(dir / "apex" / "scores.raw");
    // Without its directory the savefile cannot be created, which forces the failure. The leading
    // space in the script answers the failure message.
    fs::remove_all(dir / "save");
    player.is_dead = 1;
    copy_text_bounded(player.death_cause, "オーク", sizeof player.death_cause);
    screen.script_keys(" v \x1by");
    finish_game();
    EXPECT_NE(screen.grid_screens_at_keys.at(0).find("セーブ失敗！"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "save"));
}

TEST_F(GameEndingTest, AQuitterIsNotRecordedAndAWinnerWhoQuitsRetires)
{
    std::ofstream(dir / "apex" / "scores.raw");
    player.is_dead = 1;
    copy_text_bounded(player.death_cause, "途中終了", sizeof player.death_cause);
    screen.script_keys(" \x1by");
    finish_game();
    EXPECT_EQ(fs::file_size(dir / "apex" / "scores.raw"), 0u);

    // The second character starts from a clean record but shares the score file, still empty, so
    // the 128 bytes below are the winner's entry alone.
    reset_player();
    player.is_dead = 1;
    player.total_winner = 1;
    player.depth = 9;
    copy_text_bounded(player.death_cause, "途中終了", sizeof player.death_cause);
    screen.script_keys(" \x1by");
    finish_game();
    EXPECT_EQ(fs::file_size(dir / "apex" / "scores.raw"), 128u);
    EXPECT_EQ(player.depth, 0);
    EXPECT_GE(player.gold, 10000000);
}

TEST_F(GameEndingTest, ALivingCharacterIsShownWhereItWouldRank)
{
    std::ofstream(dir / "apex" / "scores.raw");
    player.max_experience = 10;
    screen.script_keys("\r ");
    finish_game();
    // The prompt starts at byte 40 of the top row, after the saving message, and is 39 bytes long
    // with two-byte characters.
    EXPECT_EQ(screen.grid_screens_at_keys.at(0).substr(40, 39),
              "リターンキーか ESC キーを押して下さい。");
    // Saved first, and still alive in the savefile.
    EXPECT_EQ(screen.grid_screens_at_keys.at(0).rfind("ゲームをセーブしています... 終了", 0), 0u);
    EXPECT_TRUE(fs::exists(dir / "save" / "Aria"));
    EXPECT_STREQ(player.death_cause, "(元気に生きている)");
    EXPECT_NE(screen.grid_screens_at_keys.at(1).find("まだ生きている (町)"), std::string::npos);
}

}  // namespace

// The home is identified with the pack at death and listed after it, a
// page of twelve at a time.
TEST_F(GameEndingTest, TheHomeIsIdentifiedAndListedByPages)
{
    item_world objects;
    objects.set_up();
    std::strcpy(player_options.full_name, "Aria");
    int potion = objects.add_kind(75, 1);
    store_record& home = stores[STORE_HOME];
    // One more than a page holds, so the thirteenth potion falls alone on the second page.
    home.stock_count = 13;
    for (int i = 0; i < 13; i++) init_item_from_kind(home.stock[i], potion);
    ASSERT_FALSE(objects.kinds[potion].aware);

    identify_all_at_death();
    EXPECT_TRUE(objects.kinds[potion].aware);
    for (int i = 0; i < 13; i++) {
        // Comparing with the whole mask demands both bits; testing the masked value for non-zero
        // would pass with just one.
        EXPECT_EQ(home.stock[i].ident & (IDENT_KNOWN | IDENT_ALL_FLAGS),
                  IDENT_KNOWN | IDENT_ALL_FLAGS);
    }

    screen.script_keys("   ");
    show_death_info();
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
    // The first key is read before the home's list appears, so its pages are screens 1 and 2.
    // Letters restart on each page: the twelfth item is l) and the thirteenth is a) again.
    const std::string& first = screen.grid_screens_at_keys.at(1);
    EXPECT_NE(first.find("我が家に置いてあったアイテム ( 1 ページ): -続く-"), std::string::npos);
    EXPECT_NE(first.find("l) "), std::string::npos);
    const std::string& second = screen.grid_screens_at_keys.at(2);
    EXPECT_NE(second.find("( 2 ページ)"), std::string::npos);
    EXPECT_NE(second.find("a) "), std::string::npos);
    EXPECT_EQ(second.find("b) "), std::string::npos);

    // The stores are global and the fixture does not clear them, so the stock is emptied here
    // before the item kinds it refers to are torn down.
    home = store_record{};
    objects.tear_down();
}
