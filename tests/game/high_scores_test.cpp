// The high-score file: the entry's bytes, ordering and insertion, who is
// refused, and the table as it is shown.

#include "game/high_scores.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "game/game_ending.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"
#include "support/strings.h"

namespace fs = std::filesystem;

namespace {

// Attribute numbers that the tests compare with grid_attribute_at to tell a highlighted entry from
// an ordinary one.
constexpr int WHITE = 1;
constexpr int YELLOW = 11;
constexpr int VIOLET = 13;

// Each test works on its own empty temporary file, handed to the game code through the global
// score_file as an open descriptor. The path is kept only to check the size and to remove the
// file. Player, options, message log and new_score_rank are also global, so SetUp puts them back
// to a known start before each test.
class HighScoresTest : public ::testing::Test {
protected:
    fs::path path;
    recording_terminal screen;

    void SetUp() override
    {
        // mkstemp overwrites the six X's in place, so the pattern has to be a writable array and
        // is copied to path only afterwards.
        char pattern[] = "/tmp/scores_XXXXXX";
        int descriptor = mkstemp(pattern);
        ASSERT_GE(descriptor, 0);
        path = pattern;
        score_file = descriptor;
        new_score_rank = -1;
        reset_player();
        player_options = {};
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        // A test may close the file itself and set score_file to -1; the check keeps the
        // descriptor from being closed twice.
        if (score_file >= 0) close(score_file);
        score_file = -1;
        fs::remove(path);
        reset_player();
    }

    // A character worth the points (max_experience alone).
    void set_character(const char* name, long points, const char* cause)
    {
        std::strcpy(player_options.full_name, name);
        player.max_experience = static_cast<std::int32_t>(points);
        player.experience = player.max_experience;
        // Depth adds 100 points per level to the score, so it is zeroed here to make the points
        // equal max_experience. A test that wants a depth must set it after this call.
        player.max_depth = 0;
        copy_text_bounded(player.death_cause, cause, sizeof player.death_cause);
    }

    // Goes straight to insert_score_entry, so the refusals made by record_score play no part in
    // filling the table.
    void add_entry(const char* name, long points)
    {
        set_character(name, points, "オーク");
        score_entry entry;
        build_score_entry(&entry, false);
        ASSERT_GE(insert_score_entry(&entry), 0);
    }

    // Reads from the first entry until a read returns nonzero, so the names come back in file
    // order, best first. A failed seek gives an empty list.
    std::vector<std::string> names_on_file()
    {
        std::vector<std::string> names;
        score_entry entry;
        if (seek_score_entry(0) != 0) return names;
        while (read_score_entry(&entry) == 0) names.emplace_back(entry.name);
        return names;
    }
};

TEST_F(HighScoresTest, AnEntryHoldsItsFieldsAtTheirOffsets)
{
    set_character("Aria", 1234, "");
    // A cause whose 31st and 32nd bytes form one character is cut before it.
    copy_text_bounded(player.death_cause, "abあいうえおかきくけこさしすせそ",
                      sizeof player.death_cause);
    player.max_depth = 7;
    player.depth = 3;
    player.level = 12;
    player.max_level = 14;
    player.race = 2;
    player.class_ = 5;
    player.sex = 0;
    player.gold = 500;
    game_turn = 98765;
    // tm counts years from 1900 and months from 0, so month 11 is December. Noon keeps the date
    // the same even if mktime shifts the time by an hour for daylight saving.
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 11;
    day.tm_mday = 27;
    day.tm_hour = 12;
    death_time = std::mktime(&day);

    score_entry entry;
    build_score_entry(&entry, false);
    // Reading raw bytes pins the file layout, which field names alone would not. The string
    // comparisons also need every field to end in a null inside its own space: the points take 9
    // characters plus the null, bytes 8 to 17, and the next field starts at 18.
    const char* bytes = reinterpret_cast<const char*>(&entry);
    EXPECT_STREQ(bytes + 0, "0.5.5");
    EXPECT_STREQ(bytes + 8, "     1934");  // max_experience + 100 per level of depth
    EXPECT_STREQ(bytes + 18, "      500");
    EXPECT_STREQ(bytes + 28, "    98765");
    EXPECT_STREQ(bytes + 38, "@20261227");
    EXPECT_STREQ(bytes + 48, "Aria");
    EXPECT_STREQ(bytes + 64, "      0");
    EXPECT_STREQ(bytes + 72, "f");
    EXPECT_STREQ(bytes + 74, " 2");
    EXPECT_STREQ(bytes + 77, " 5");
    EXPECT_STREQ(bytes + 80, " 12");
    EXPECT_STREQ(bytes + 84, "  3");
    EXPECT_STREQ(bytes + 88, " 14");
    EXPECT_STREQ(bytes + 92, "  7");
    EXPECT_STREQ(bytes + 96, "abあいうえおかきくけこさしすせ");
    // Two single-byte letters and fourteen two-byte characters make 30. A fifteenth would fill
    // bytes 31 and 32 of the 32-byte field and leave no room for the null at offset 127.
    EXPECT_EQ(std::strlen(bytes + 96), 30u);
    EXPECT_EQ(bytes[127], '\0');

    // With true as second argument the entry is provisional: date and cause become fixed texts,
    // and the death cause set above is not used.
    player.sex = 1;
    build_score_entry(&entry, true);
    EXPECT_STREQ(entry.sex, "m");
    EXPECT_STREQ(entry.date, "今日");
    EXPECT_STREQ(entry.cause, "nobody (yet!)");
}

// The second 500, "c", arrives after "b" and must land below it, so an equal score never pushes an
// older one down.
TEST_F(HighScoresTest, EntriesGoBestFirstAndEqualPointsAfterTheOldOnes)
{
    add_entry("b", 500);
    add_entry("a", 900);
    add_entry("c", 500);
    add_entry("d", 100);
    EXPECT_EQ(names_on_file(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(HighScoresTest, AFullTableTakesEvenTheWorstAtItsLastPlace)
{
    // Points fall by one each time, so every entry is appended and e0 to e99 stand in the order
    // they were added. The later entry with 5 points then replaces e99 at index 99, and the file
    // stays at 100 entries.
    for (int i = 0; i < SCORE_ENTRY_LIMIT; i++)
        add_entry(("e" + std::to_string(i)).c_str(), 100000 - i);
    set_character("last", 5, "オーク");
    score_entry entry;
    build_score_entry(&entry, false);
    EXPECT_EQ(find_score_slot(&entry), 99);
    EXPECT_EQ(insert_score_entry(&entry), 99);
    std::vector<std::string> names = names_on_file();
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names[98], "e98");
    EXPECT_EQ(names[99], "last");
    EXPECT_EQ(fs::file_size(path), 100u * SCORE_ENTRY_SIZE);
}

TEST_F(HighScoresTest, GamesThatDoNotCountAreRefusedWithTheirReason)
{
    struct refusal_case {
        std::uint16_t noscore;
        int score_option;  // -1 for none
        bool winner;
        const char* cause;
        const char* message;  // null: recorded
    };
    // The refused cases come first, while new_score_rank still holds the -1 from SetUp. One placed
    // after a recorded case would find a rank left over unless record_score resets it.
    const refusal_case cases[] = {
        {0x0002, -1, false, "オーク", "ウィザード・モードではスコアが記録されません。"},
        {0x0040, -1, false, "オーク", "ゾルム・モードではスコアが記録されません。"},
        {0, OPT_score_peek, false, "オーク", "詐欺をやった人はスコアが記録されません。"},
        {0, -1, false, "途中終了", "途中終了のためスコアが記録されません。"},
        {0, -1, true, "途中終了", nullptr},
        {0, -1, false, "オーク", nullptr},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.cause);
        set_character("x", 10, c.cause);
        player.noscore = c.noscore;
        player.total_winner = c.winner;
        // Clears the option switched on by an earlier case, which would otherwise get the later
        // ones refused too.
        std::memset(player_options.options, 0, sizeof player_options.options);
        if (c.score_option >= 0) player_options.options[c.score_option] = 1;
        int before = count_logged_messages();
        screen.script_keys(" ");
        record_score();
        if (c.message != nullptr) {
            EXPECT_EQ(new_score_rank, -1);
            EXPECT_STREQ(get_logged_message_text(0), c.message);
        } else {
            EXPECT_GE(new_score_rank, 0);
            EXPECT_EQ(count_logged_messages(), before);
        }
    }
    // Only the two cases without a message reach the file: the winner who stopped midway and the
    // ordinary death.
    EXPECT_EQ(names_on_file().size(), 2u);
}

TEST_F(HighScoresTest, AProvisionalEntryRankingLastIsShownLastInViolet)
{
    add_entry("one", 900);
    add_entry("two", 800);
    add_entry("three", 700);
    set_character("alive", 50, "");
    screen.script_keys(" ");
    show_predicted_rank();

    const std::string page = screen.grid_screens_at_keys.at(0);
    EXPECT_EQ(screen_row(page, 0), "                       ダーンハル : 勇者の殿堂");
    EXPECT_EQ(screen_row(page, 2).substr(0, 14), "  1.      900 ");
    // Entries take four rows each from row 2 on, so the fourth starts at 2 + 4 * 3 = 14, with its
    // ending and its date line on the two rows below.
    EXPECT_EQ(screen_row(page, 14).substr(0, 14), "  4.       50 ");
    EXPECT_EQ(screen_row(page, 15), "               まだ生きている (町)");
    // rfind with position 0 tests for a prefix only, which leaves the turn number at the end of
    // the row unchecked.
    EXPECT_EQ(screen_row(page, 16).rfind("        (ユーザー:0, 日付:今日, 所持金:0, ターン:", 0),
              0u);
    EXPECT_EQ(screen_row(page, 23), "                     [ ESCで中断, その他のキーで続けます ]");
    EXPECT_EQ(screen.grid_attribute_at(0, 14), VIOLET);
    EXPECT_EQ(screen.grid_attribute_at(0, 2), WHITE);
}

TEST_F(HighScoresTest, AProvisionalEntryAboveStoredOnesKeepsEveryStoredOneInView)
{
    struct placing {
        long alive;
        const char* rows[3];  // names at rows 2, 6 and 10
    };
    const placing cases[] = {
        {5000, {"alive", "one", "two"}},
        {500, {"one", "alive", "two"}},
    };
    for (const placing& c : cases) {
        SCOPED_TRACE(c.alive);
        // Empties the file but keeps the same descriptor open, so each case starts from just the
        // two entries added below.
        ASSERT_EQ(ftruncate(score_file, 0), 0);
        add_entry("one", 900);
        add_entry("two", 100);
        set_character("alive", c.alive, "");
        screen.script_keys(" ");
        show_predicted_rank();
        // Screens pile up over the cases, so the latest one is taken rather than the first.
        const std::string page = screen.grid_screens_at_keys.back();
        for (int i = 0; i < 3; i++)
            EXPECT_NE(screen_row(page, 2 + 4 * i).find(std::string(c.rows[i]) + "という名の"),
                      std::string::npos)
                << screen_row(page, 2 + 4 * i);
        // Two stored entries and the provisional one fill rows 2 to 13; text on row 14 would mean
        // a fourth entry.
        EXPECT_EQ(screen_row(page, 14), "");
    }
}

TEST_F(HighScoresTest, TheTableShowsEndingsDatesAndMaximaByPagesOfFive)
{
    for (int i = 0; i < 6; i++) add_entry(("e" + std::to_string(i)).c_str(), 1000 - i);
    // A retired winner, deeper before, on top.
    set_character("king", 5000, "Ripe Old Age");
    // These follow set_character, which zeroes max_depth. Current and maximum values differ so
    // that both get printed, and the depth of 10 lifts the score to 5000 + 1000.
    player.depth = 5;
    player.max_depth = 10;
    player.level = 30;
    player.max_level = 32;
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 2;
    day.tm_hour = 12;
    death_time = std::mktime(&day);
    score_entry entry;
    build_score_entry(&entry, false);
    ASSERT_EQ(insert_score_entry(&entry), 0);

    // Seven entries at five to a page make two pages, with one key for each. The second page
    // therefore starts at rank 6 and is blank from row 10.
    screen.script_keys("  ");
    show_score_range(0, 100, 0, nullptr);
    const std::string first = screen.grid_screens_at_keys.at(0);
    EXPECT_NE(screen_row(first, 2).find("kingという名の"), std::string::npos);
    EXPECT_NE(screen_row(first, 2).find("(レベル 30) (最高32レベル)"), std::string::npos);
    EXPECT_EQ(screen_row(first, 3), "               勝利の後に引退 (5階) (最高10階)");
    EXPECT_NE(screen_row(first, 4).find("日付:2026-01-02, 所持金:0,"), std::string::npos);
    EXPECT_EQ(screen_row(first, 7), "               オークに殺された (町)");
    const std::string second = screen.grid_screens_at_keys.at(1);
    EXPECT_EQ(screen_row(second, 0).substr(52), "( 6 位以下 )");
    EXPECT_EQ(screen_row(second, 2).substr(0, 4), "  6.");
    EXPECT_EQ(screen_row(second, 6).substr(0, 4), "  7.");
    EXPECT_EQ(screen_row(second, 10), "");

    screen.script_keys(" ");
    // grid_attribute_at takes no page, so the first five entries are shown again on a single page
    // before the colours are checked. The top entry is expected highlighted and the one below it
    // plain.
    show_score_range(0, 5, 0, nullptr);
    EXPECT_EQ(screen.grid_attribute_at(0, 2), YELLOW);
    EXPECT_EQ(screen.grid_attribute_at(0, 6), WHITE);
}

TEST_F(HighScoresTest, WithoutAFileNothingIsRecordedAndTheViewsSaySo)
{
    close(score_file);
    // A negative score_file stands for no file. record_score must then leave the rank at -1, and
    // the message is looked for only after show_predicted_rank, as the newest in the log.
    score_file = -1;
    set_character("x", 10, "オーク");
    record_score();
    EXPECT_EQ(new_score_rank, -1);
    screen.script_keys(" ");
    show_predicted_rank();
    EXPECT_STREQ(get_logged_message_text(0), "スコア・ファイルが使用できません。");
}

}  // namespace
