// The small interface commands: the message history browser, the previous
// message, notes, preference lines, the version and the level feeling.

#include "screens/interface_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/command_dispatch.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

constexpr int YELLOW = 11;

class InterfaceCommandsTest : public ::testing::Test {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        player_options = {};
        std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
        player_options.options[OPT_ring_bell] = 1;
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        player_options = {};
        player.depth = 0;
        level_feeling = 0;
    }

    // Messages go straight into the log, oldest first.
    static void log_all(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) log_message(text, MESSAGE_TYPE_GENERIC);
    }

    // Columns drawn yellow on a row of the current grid.
    std::vector<int> yellow_columns(int row) const
    {
        std::vector<int> columns;
        for (int column = 0; column < screen.width(); column++)
            if ((screen.grid_attribute_at(column, row) & 15) == YELLOW) columns.push_back(column);
        return columns;
    }

    // The browser inside an outer saved screen, so that its last picture
    // stays on the grid to be looked at.
    static void browse_and_keep_screen()
    {
        push_screen();
        browse_message_history();
    }

    std::string at_key(std::size_t index, int row) const
    {
        return screen_row(screen.grid_screens_at_keys.at(index), row);
    }
};

TEST_F(InterfaceCommandsTest, HistoryShowsFewMessagesAtTheBottomAndRefusesBothEnds)
{
    log_all({"first", "second", "third"});
    // "p" (20 older) and "n" at the newest are refused; "8" steps one older;
    // "+" would pass the oldest and is refused rather than cut short.
    screen.script_keys("pn8+\x1b");
    browse_message_history();

    EXPECT_EQ(at_key(0, 21), "third");
    EXPECT_EQ(at_key(0, 20), "second");
    EXPECT_EQ(at_key(0, 19), "first");
    EXPECT_EQ(at_key(0, 0), "以前のメッセージ 0-2 全部で(3) オフセット(0)");
    EXPECT_EQ(at_key(0, 23),
              "[ 'p' で更に古いもの, 'n' で更に新しいもの, '/' で検索, ESC で中断 ]");
    EXPECT_EQ(at_key(2, 21), "third");  // still after "p" and "n"
    EXPECT_EQ(at_key(3, 21), "second");
    EXPECT_EQ(at_key(3, 0), "以前のメッセージ 1-2 全部で(3) オフセット(0)");
    EXPECT_EQ(at_key(4, 21), "second");
    EXPECT_EQ(screen.count_requests(request_bell), 3);
}

TEST_F(InterfaceCommandsTest, HistoryShiftNeverShowsATrailByte)
{
    // Width 10: "6" shifts by 5 bytes, which falls inside "い".
    recording_terminal narrow(10, 24);
    log_all({"abあいう"});
    narrow.script_keys("6\x1b");
    browse_message_history();

    EXPECT_EQ(screen_row(narrow.grid_screens_at_keys.at(0), 21), "abあいう");
    EXPECT_EQ(screen_row(narrow.grid_screens_at_keys.at(1), 21), " う");
}

TEST_F(InterfaceCommandsTest, HighlightMatchesWholeCharactersOnly)
{
    // The trail byte of "ア" is "A"; only the real "A" is highlighted.
    log_all({"アA xA"});
    screen.script_keys("=A\r\x1b");
    browse_and_keep_screen();

    const std::string& last = screen.grid_screens_at_keys.back();
    EXPECT_EQ(screen_row(last, 21), "アA xA");
    EXPECT_EQ(yellow_columns(21), (std::vector<int>{2, 5}));
    EXPECT_EQ(screen.count_requests(request_bell), 0);
}

TEST_F(InterfaceCommandsTest, SearchStartsAboveTheBottomAndRingsWhenNothingMatches)
{
    // Newest last: the bottom line holds "key" itself, so the search must skip it.
    log_all({"old key", "middle", "newest key"});
    screen.script_keys("/key\r\x1b");
    browse_and_keep_screen();

    EXPECT_EQ(screen.grid_row_text(21), "old key");
    EXPECT_EQ(yellow_columns(21), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(screen.count_requests(request_bell), 0);
    pop_screen();

    // A second search finds nothing older: the view stays and the bell sounds.
    screen.script_keys("/key\r/zzz\r\x1b");
    browse_and_keep_screen();
    EXPECT_EQ(screen.grid_row_text(21), "old key");
    EXPECT_EQ(screen.count_requests(request_bell), 1);
}

TEST_F(InterfaceCommandsTest, PreviousMessageRewritesTheNewestOnTheTopLine)
{
    log_all({"older", "newest"});
    show_previous_message();
    EXPECT_EQ(screen.grid_row_text(0), "> newest");
}

TEST_F(InterfaceCommandsTest, NoteIsLoggedUnlessEmptyOrBlankLed)
{
    struct {
        const char* typed;
        const char* newest;
    } cases[] = {
        {"found a trap\r", "メモ: found a trap"},
        {" hidden\r", ""},
        {"\r", ""},
        {"abc\x1b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        free_message_log();
        init_message_log();
        message_line_busy = 0;
        screen.script_keys(c.typed);
        write_note();
        std::string newest = count_logged_messages() ? get_logged_message_text(0) : "";
        EXPECT_EQ(newest, c.newest);
    }
}

TEST_F(InterfaceCommandsTest, PrefLineTypedInIsApplied)
{
    ASSERT_EQ(player_options.options[OPT_rogue_like_commands], 0);
    screen.script_keys("Y:rogue_like_commands\r");
    enter_pref_line();
    EXPECT_EQ(player_options.options[OPT_rogue_like_commands], 1);
}

TEST_F(InterfaceCommandsTest, LevelFeelingIsLimitedAndTheTownHasItsOwn)
{
    struct {
        int depth;
        int feeling;
        const char* text;
        int stored;
    } cases[] = {
        {0, 5, "典型的な町のようだ。", 5},
        {3, 0, "この階の雰囲気を感じとれなかった...", 0},
        {3, 2, "この階はこの上なく素晴らしい感じがする。", 2},
        {3, 10, "なんて退屈なところだ...", 10},
        {3, 14, "なんて退屈なところだ...", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feeling);
        player.depth = static_cast<std::int16_t>(c.depth);
        level_feeling = c.feeling;
        message_line_busy = 0;
        show_level_feeling();
        EXPECT_STREQ(get_logged_message_text(0), c.text);
        EXPECT_EQ(level_feeling, c.stored);
    }
}

TEST_F(InterfaceCommandsTest, CommandKeysReachTheirCommands)
{
    player.depth = 0;
    struct {
        int key;
        const char* newest;
    } cases[] = {
        {'V', "日本語版Gloamdeep 0.5.5-J0.1.4"},
        {0x06, "典型的な町のようだ。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        player.command_key = static_cast<decltype(player.command_key)>(c.key);
        message_line_busy = 0;
        dispatch_command();
        EXPECT_STREQ(get_logged_message_text(0), c.newest);
    }
    message_line_busy = 0;
    screen.script_keys("\x1b");
    player.command_key = 0x10;
    dispatch_command();
    EXPECT_EQ(screen_row(screen.grid_screens_at_keys.at(0), 21), "典型的な町のようだ。");
}

}  // namespace
