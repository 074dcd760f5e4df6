/*
 * Drives the message line against a recording terminal whose keys are scripted, then checks the
 * top row, the message log and the requests sent to the terminal. The fixture resets the global
 * message, option and player state before each test and puts its own handler in front of the
 * terminal's. That handler photographs the top row at each new key wait, which is how text already
 * cleared by a prompt can still be examined. Tests of long messages join those snapshots with what
 * is left on the row and compare the result with the original text. Keys must be scripted before
 * the call that will wait for them.
 */
#include "support/message_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "support/japanese.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/terminal.h"
#include "support/recording_terminal.h"

namespace {

const std::string more_prompt = "-続く-";

// Records the top row each time the player is asked for a key at the prompt.
class MessageLineTest : public ::testing::Test {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        // These are globals that outlive a single test, so whatever the previous test left on the
        // row or in the nesting counts has to be cleared here.
        message_line_busy = 0;
        message_column = 0;
        screen_save_nesting = 0;
        screen_busy_count = 0;
        std::memset(player_options.options, 0, sizeof player_options.options);
        // With every other option off, any key dismisses a prompt, so most tests can script plain
        // spaces.
        player_options.options[OPT_quick_messages] = 1;
        player.is_dead = 0;
        player.pending_window = 0;
        init_message_log();

        // Set before the handler is installed, because the handler reads through this pointer.
        watched = &screen;
        prompts.clear();
        prompt_colours.clear();
        // A count of keys left cannot be -1, so the first wait always differs from it and is
        // recorded.
        last_keys_left = -1;
        forward_request = screen.term.handle_request;
        screen.term.handle_request = watch_request;
    }

    void TearDown() override
    {
        // The terminal gets its own handler back before the pointer used by the replacement is
        // cleared.
        screen.term.handle_request = forward_request;
        watched = nullptr;
        free_message_log();
    }

    // The handler is a plain function with no argument for the fixture, so everything it needs is
    // static.
    static inline recording_terminal* watched = nullptr;
    static inline handle_request_slot forward_request = nullptr;
    static inline std::vector<std::string> prompts;
    static inline std::vector<std::vector<int>> prompt_colours;
    static inline long last_keys_left = -1;

    // Every key wait types one scripted key, so a new count of keys left
    // marks a new wait.
    static int watch_request(int code, int value)
    {
        long left = static_cast<long>(watched->scripted_keys_left());
        // One wait may ask for events repeatedly while the count stays the same; comparing counts
        // keeps it to one snapshot. Once the script is empty the count stays at 0, so several
        // waits in a row then add one snapshot at most.
        if (code == request_process_events && left != last_keys_left) {
            prompts.push_back(watched->grid_row_text(0));
            std::vector<int> colours;
            for (int x = 0; x < watched->width(); x++)
                colours.push_back(watched->grid_attribute_at(x, 0) & 0x0F);
            prompt_colours.push_back(colours);
            last_keys_left = left;
        }
        // Forwarded last, so that the snapshot shows the row as it was before the key arrives and
        // the prompt is cleared.
        return forward_request(code, value);
    }

    // The pieces shown before each prompt, then the piece left on the row.
    std::vector<std::string> shown_pieces() const
    {
        std::vector<std::string> pieces;
        for (const std::string& row : prompts) {
            // Searching from the right finds the prompt itself even if the message contains the
            // same text.
            std::size_t at = row.rfind(" " + more_prompt);
            EXPECT_NE(at, std::string::npos) << row;
            // The prompt must be the last thing on the row: offset, separating blank and prompt
            // length together give the row's size.
            EXPECT_EQ(at + 1 + more_prompt.size(), row.size()) << row;
            pieces.push_back(row.substr(0, at));
        }
        // The last piece has no prompt after it, so there is one more piece than there are
        // prompts.
        pieces.push_back(screen.grid_row_text(0));
        return pieces;
    }
};

// A piece must not end on a lone lead byte.
bool is_whole_sjis(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); i++) {
        if (is_sjis_lead_byte(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= text.size()) return false;
            // Steps over the trail byte, which may itself have a value in the lead byte range and
            // must not be tested as one.
            i++;
        }
    }
    return true;
}

TEST_F(MessageLineTest, ShortMessagesJoinUntilTheRowIsFull)
{
    show_message("aaa");
    show_message("bbb");
    show_message("ccc");
    EXPECT_EQ(screen.grid_row_text(0), "aaa bbb ccc");
    // Each message takes three cells and one blank, so three of them leave the next free column at
    // 3 * 4 = 12.
    EXPECT_EQ(message_column, 12);
    EXPECT_TRUE(prompts.empty());

    // Exactly reaching width - 8 still fits.
    std::string filler(60, 'f');
    // Twelve columns used plus 60 make 72, the limit on this 80-column row; the "x" that follows
    // no longer fits and forces the prompt.
    show_message(filler.c_str());
    EXPECT_EQ(screen.grid_row_text(0), "aaa bbb ccc " + filler);
    EXPECT_TRUE(prompts.empty());

    screen.script_keys(" ");
    show_message("x");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "aaa bbb ccc " + filler + " " + more_prompt);
    EXPECT_EQ(screen.grid_row_text(0), "x");
    EXPECT_EQ(message_column, 2);
    EXPECT_EQ(message_line_busy, 1);
}

TEST_F(MessageLineTest, PromptColourAndMessageTypeColour)
{
    set_message_type_colour(3, 12);
    show_message_typed(3, "run");
    EXPECT_EQ(screen.grid_attribute_at(0, 0), 12);
    screen.script_keys(" ");
    flush_message_line();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "run " + more_prompt);
    // "run" and its blank fill columns 0 to 3, so the prompt starts at column 4. It has its own
    // colour, while the message keeps the colour of its type.
    for (int x = 4; x < 4 + static_cast<int>(more_prompt.size()); x++)
        EXPECT_EQ(prompt_colours[0][x], 14) << x;
    EXPECT_EQ(prompt_colours[0][0], 12);
    refresh_terminal();
    EXPECT_EQ(screen.grid_row_text(0), "");
}

TEST_F(MessageLineTest, LongMessageIsShownInPiecesWithPrompts)
{
    std::string text;
    for (int i = 0; text.size() < 200; i++) text += "word" + std::to_string(i) + " ";
    text.resize(200);
    text.back() = 'z';  // row texts drop trailing blanks
    // More keys than the message needs, so the test does not depend on the exact number of
    // prompts.
    screen.script_keys(std::string(20, ' '));
    show_message(text.c_str());

    std::vector<std::string> pieces = shown_pieces();
    // Two pieces of at most 72 characters cannot hold 200, so fewer than three would mean lost
    // text.
    ASSERT_GE(pieces.size(), 3u);
    std::string joined = pieces[0];
    for (std::size_t i = 0; i < pieces.size(); i++) {
        EXPECT_LE(pieces[i].size(), 72u) << i;
        if (i > 0) {
            // Each continuation is indented by one blank that is not part of the message, so it is
            // dropped before joining.
            EXPECT_EQ(pieces[i][0], ' ') << i;
            joined += pieces[i].substr(1);
        }
    }
    EXPECT_EQ(joined, text);
    // The log keeps the message as one entry, not as the pieces shown.
    EXPECT_EQ(get_logged_message_text(0), text);
}

TEST_F(MessageLineTest, JapaneseMessageNeverStartsAPieceWithAFullStop)
{
    // Each round adds 16 bytes, so twelve rounds give 192 and the four kana after the loop bring
    // the text to 200.
    std::string text;
    while (text.size() < 192) text += "あいうえおかき。";
    text += "さしすせ";
    ASSERT_EQ(text.size(), 200u);
    screen.script_keys(std::string(20, ' '));
    show_message(text.c_str());

    std::vector<std::string> pieces = shown_pieces();
    ASSERT_GE(pieces.size(), 3u);
    const std::string full_stop = "。";
    std::string joined = pieces[0];
    for (std::size_t i = 0; i < pieces.size(); i++) {
        EXPECT_LE(pieces[i].size(), 72u) << i;
        EXPECT_TRUE(is_whole_sjis(pieces[i])) << i;
        if (i == 0) continue;
        ASSERT_EQ(pieces[i][0], ' ') << i;
        // Position 1 is the first character after the indent, where a break made without the
        // line-start rule could put the full stop.
        EXPECT_NE(pieces[i].compare(1, full_stop.size(), full_stop), 0) << i;
        joined += pieces[i].substr(1);
    }
    EXPECT_EQ(joined, text);
}

TEST_F(MessageLineTest, UnbreakableRemainderIsCutHard)
{
    // After the first piece the remainder is " (bbb...": the only rule break
    // would be right after the leading space.
    std::string text = std::string(71, 'a') + " (" + std::string(150, 'b');
    screen.script_keys(std::string(20, ' '));
    show_message(text.c_str());

    std::vector<std::string> pieces = shown_pieces();
    // The text is 71 + 2 + 150 = 223 bytes. Three pieces hold at most 72 + 71 + 71 = 214, so a
    // fourth is needed.
    ASSERT_GE(pieces.size(), 4u);
    std::string joined = pieces[0];
    for (std::size_t i = 1; i < pieces.size(); i++) {
        EXPECT_LE(pieces[i].size(), 72u) << i;
        // A break right after the indent would move the text forward by nothing; more than two
        // characters per piece shows that it advances.
        EXPECT_GT(pieces[i].size(), 2u) << i;
        joined += pieces[i].substr(1);
    }
    EXPECT_EQ(joined, text);
}

TEST_F(MessageLineTest, NullTextOnlySettlesTheLine)
{
    // With nothing on the row there is nothing to confirm, so neither call may prompt or add a log
    // entry.
    show_message(nullptr);
    flush_message_line();
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(count_logged_messages(), 0);

    show_message("pending");
    screen.script_keys("\r");
    show_message(nullptr);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(message_line_busy, 0);
    EXPECT_EQ(message_column, 0);
    EXPECT_EQ(screen.grid_row_text(0), "");
    // The one entry is "pending"; the null call settled it without logging anything itself.
    EXPECT_EQ(count_logged_messages(), 1);
}

TEST_F(MessageLineTest, ClearedBusyFlagRestartsTheRow)
{
    show_message("first");
    // The column is still 6 after "first", so without the restart the second message would be
    // joined to the first.
    message_line_busy = 0;  // as the command reader does
    show_message("second");
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(screen.grid_row_text(0), "second");
}

TEST_F(MessageLineTest, WithoutQuickMessagesOnlyConfirmingKeysContinue)
{
    player_options.options[OPT_quick_messages] = 0;
    player_options.options[OPT_ring_bell] = 1;
    for (const char* key : {"\n", "\r", "\x1b", " "}) {
        // Forgets the requests of the previous round, so the bell count below belongs to this key
        // alone.
        screen.clear_calls();
        show_message("hello");
        screen.script_keys(std::string("xq") + key);
        flush_message_line();
        // All three keys must be read: x and q are refused with a bell each, and the third ends
        // the wait. If x were accepted, two keys would be left over.
        EXPECT_EQ(screen.scripted_keys_left(), 0u) << int(key[0]);
        EXPECT_EQ(screen.count_requests(request_bell), 2) << int(key[0]);
        EXPECT_EQ(message_line_busy, 0);
    }
}

TEST_F(MessageLineTest, QuickMessagesTakeAnyKey)
{
    show_message("hello");
    screen.script_keys("x");
    flush_message_line();
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
    EXPECT_EQ(screen.count_requests(request_bell), 0);
}

TEST_F(MessageLineTest, AutoMoreLogsAndShowsOnlyInTheMessageWindow)
{
    recording_terminal side(60, 4, 1);
    player_options.window_flags[1] = WINDOW_MESSAGES;
    // Another terminal has just been created, so the main one is made active again before messages
    // are shown.
    screen.activate();
    player_options.options[OPT_auto_more] = 1;
    // Each message is 45 characters long, so without the option the second one would already need
    // a prompt.
    for (int i = 0; i < 30; i++) show_message("a rather long message that would fill the row");
    show_message("the newest");
    EXPECT_EQ(screen.grid_row_text(0), "");
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(count_logged_messages(), 31);
    // The window is brought up to date at once, with no handler run between.
    EXPECT_EQ(side.row_text(3), "the newest");
    EXPECT_EQ(player.pending_window & WINDOW_MESSAGES, 0u);
    // SetUp does not reset the window flags, so the test clears the one it set.
    player_options.window_flags[1] = 0;
}

// Creation and start-up notes come before the character is ready, the death
// screens after it dies: both are shown, and the log keeps neither.
TEST_F(MessageLineTest, OnlyAReadyLivingCharactersMessagesAreLogged)
{
    struct state {
        std::uint8_t ready, dead;
        bool logged;
    };
    // All four combinations are tried. The ready and living one comes last, which leaves
    // character_ready at 1 afterwards.
    for (state s :
         {state{0, 0, false}, state{1, 1, false}, state{0, 1, false}, state{1, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "ready " << int(s.ready) << " dead " << int(s.dead));
        // Starts each round with an empty log, so the count below covers just the two messages of
        // that round.
        init_message_log();
        character_ready = s.ready;
        player.is_dead = s.dead;
        player.pending_window = 0;
        message_line_busy = 0;

        show_message("You die.");
        EXPECT_EQ(screen.grid_row_text(0), "You die.");
        // The message window is marked for redrawing even when the log did not take the message.
        EXPECT_NE(player.pending_window & WINDOW_MESSAGES, 0u);
        alert_with_bell("oops");
        EXPECT_EQ(count_logged_messages(), s.logged ? 2 : 0);
    }
    player.is_dead = 0;
}

TEST_F(MessageLineTest, OverLongMessageIsNeitherShownNorLogged)
{
    // One character over the limit: 1001 is dropped entirely, while the 1000 tried below is
    // accepted.
    std::string too_long(1001, 'z');
    show_message(too_long.c_str());
    EXPECT_EQ(screen.grid_row_text(0), "");
    EXPECT_EQ(count_logged_messages(), 0);
    EXPECT_EQ(player.pending_window, 0u);

    std::string longest(1000, 'z');
    // A thousand characters need at least 15 pieces and so 14 prompts; a standing answer replaces
    // a script of that length.
    screen.set_out_of_keys_key(' ');
    show_message(longest.c_str());
    EXPECT_EQ(count_logged_messages(), 1);
    EXPECT_FALSE(prompts.empty());
}

TEST_F(MessageLineTest, TextIsNeverUsedAsAFormat)
{
    // Used as a format, this text would make the formatter fetch arguments that were not passed.
    show_message("100%s %d%%");
    EXPECT_EQ(screen.grid_row_text(0), "100%s %d%%");
    message_line_busy = 0;
    // The "%d" passed as an argument must come out literally, which shows that the finished text
    // is not formatted a second time.
    show_message_format("%d gold pieces (%s)", 42, "%d");
    EXPECT_EQ(screen.grid_row_text(0), "42 gold pieces (%d)");
    EXPECT_STREQ(get_logged_message_text(0), "42 gold pieces (%d)");
}

TEST_F(MessageLineTest, TypedMessagesPlayTheirSoundAndKeepTheirType)
{
    show_message_with_sound(13, "step");
    show_message_format_typed(25, "%s!", "ding");
    // Index 0 is the newest entry, so the earlier message, type 13, is at index 1.
    EXPECT_EQ(get_logged_message_type(1), 13);
    EXPECT_EQ(get_logged_message_type(0), 25);
    EXPECT_STREQ(get_logged_message_text(0), "ding!");
    std::vector<int> sounds;
    for (auto [code, value] : screen.requests()) {
        if (code == request_play_sound) sounds.push_back(value);
    }
    EXPECT_EQ(sounds, (std::vector<int>{13, 25}));
}

TEST_F(MessageLineTest, FreshAfterRefreshesAtOnce)
{
    show_message("unseen");
    // The grid already holds the text, but row_text shows what has been drawn, and nothing has
    // been refreshed yet.
    EXPECT_EQ(screen.row_text(0), "");
    player_options.options[OPT_fresh_after] = 1;
    show_message("seen");
    EXPECT_EQ(screen.row_text(0), "unseen seen");
}

TEST_F(MessageLineTest, NestedScreensSaveAndRestoreOnce)
{
    put_text(5, 5, -1, 1, "map");
    push_screen();
    EXPECT_EQ(screen_busy_count, 1);
    put_text(5, 5, -1, 1, "one");
    push_screen();
    EXPECT_EQ(screen_save_nesting, 2);
    EXPECT_EQ(screen_busy_count, 2);
    put_text(5, 5, -1, 1, "two");
    pop_screen();
    // The inner pop only lowers the counts. The screen was saved by the first push, so "map"
    // returns with the outer pop.
    EXPECT_EQ(screen.grid_text_at(5, 5, 3), "two");
    EXPECT_EQ(screen_busy_count, 1);
    pop_screen();
    EXPECT_EQ(screen.grid_text_at(5, 5, 3), "map");
    EXPECT_EQ(screen_save_nesting, 0);
    EXPECT_EQ(screen_busy_count, 0);
}

TEST_F(MessageLineTest, UnmatchedPopDoesNotUnbalanceLaterSaves)
{
    // If the nesting fell to -1 here, the next push would bring it to 0 instead of 1 and might not
    // save the screen.
    pop_screen();
    EXPECT_EQ(screen_save_nesting, 0);
    EXPECT_EQ(screen_busy_count, 0);
    put_text(0, 3, -1, 1, "kept");
    push_screen();
    put_text(0, 3, -1, 1, "gone");
    pop_screen();
    EXPECT_EQ(screen.grid_text_at(0, 3, 4), "kept");
}

TEST_F(MessageLineTest, PushScreenSettlesPendingMessagesFirst)
{
    show_message("news");
    screen.script_keys(" ");
    push_screen();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "news " + more_prompt);
    pop_screen();
    // The saved screen was taken after the prompt cleared the row.
    EXPECT_EQ(screen.grid_row_text(0), "");
}

TEST_F(MessageLineTest, PlaceCursorTakesRowFirst)
{
    place_cursor(4, 10);
    // Both start at -1 so that a value left unwritten shows up. The query gives the column first,
    // the reverse of place_cursor.
    int column = -1;
    int row = -1;
    get_cursor_position(&column, &row);
    EXPECT_EQ(column, 10);
    EXPECT_EQ(row, 4);
}

}  // namespace
