/*
 * Drives edit_text_line with scripted keys on a recording terminal and checks the returned text,
 * the result, the bells and what the row shows. Most tests go through the fixture's edit(), which
 * places the cursor, scripts the keys, runs the editor and gathers the outcome. The field begins
 * where the cursor stands, so the move has to come before the call. Texts are Shift-JIS, where a
 * double-byte character takes two bytes and two columns. The drawing tests attach a
 * prompt_wait_watch first, which keeps a picture of the row for each key the editor waits for.
 */
#include "support/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/player_record.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/prompt_waits.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"

namespace {

constexpr int FIELD_ROW = 5;

class LineEditor : public ::testing::Test {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        // The key reader's state, the player and the options are globals, so they are reset for
        // each test. The bell option is then turned on because the tests count bell requests.
        key_reader_modes = {};
        pending_keymap_next = nullptr;
        player = {};
        player_options = {};
        player_options.options[OPT_ring_bell] = 1;
        init_message_log();
    }
    void TearDown() override { free_message_log(); }

    struct outcome {
        bool result;
        std::string text;
        int bells;
    };

    // Edits a copy of the proposed text in a buffer of exactly length bytes
    // (so that the sanitizer sees any write past it) unless the proposal
    // needs more, the field starting at the column of FIELD_ROW.
    outcome edit(const std::string& proposed, int length, const std::string& keys, int column = 0)
    {
        // With "Frodo" and length 16 the buffer has 16 bytes; with "abcdef" and length 4 it has 7,
        // since the proposal and its terminator must fit before the editor cuts them.
        std::vector<char> buffer(std::max(static_cast<std::size_t>(length), proposed.size() + 1));
        std::memcpy(buffer.data(), proposed.c_str(), proposed.size() + 1);
        move_terminal_cursor(column, FIELD_ROW);
        screen.script_keys(keys);
        // The screen counts requests over the whole test, so only the difference belongs to this
        // edit.
        int bells_before = screen.count_requests(request_bell);
        bool result = edit_text_line(buffer.data(), length);
        // A script has to end with the key that ends the edit; a leftover key would be read by the
        // next edit on the same screen.
        EXPECT_EQ(screen.scripted_keys_left(), 0u) << "keys left unread: " << keys;
        return {result, buffer.data(), screen.count_requests(request_bell) - bells_before};
    }
};

TEST_F(LineEditor, KeysEditTheProposedText)
{
    // The text is checked even when the result is false, as escape must empty the buffer. In the
    // case that retypes over a second half, the first backspace removes both bytes of the
    // character, then 'a' and 'b' take their places; the last backspace must remove only 'b',
    // although that position held a second byte before.
    struct edit_case {
        const char* name;
        const char* proposed;
        int length;
        const char* keys;
        bool result;
        const char* text;
        int bells;
    };
    // clang-format off
    const edit_case cases[] = {
        {"enter keeps the proposal", "Frodo", 16, "\r", true, "Frodo", 0},
        {"line feed keeps it too", "Frodo", 16, "\n", true, "Frodo", 0},
        {"a first letter replaces it whole", "Frodo", 16, "S\r", true, "S", 0},
        {"a first backspace clears it", "Frodo", 16, "\b\r", true, "", 0},
        {"escape leaves nothing", "Frodo", 16, "ab\x1b", false, "", 0},
        {"back-quote is escape", "Frodo", 16, "`", false, "", 0},
        {"typing into an empty field", "", 16, "abc\r", true, "abc", 0},
        {"mixed text", "", 16, "aあb\r", true, "aあb", 0},
        {"half-width katakana", "", 16, "\xb1\xdf\r", true, "\xb1\xdf", 0},
        {"backspace removes a double-byte character whole", "", 16, "aあ\b\r", true, "a", 0},
        {"delete does the same", "", 16, "aいう\x7f\r", true, "aい", 0},
        {"backspace at the start stays there", "", 16, "\b\ba\r", true, "a", 0},
        {"a byte retyped over a second half is single", "", 16, "あ\bab\b\r", true, "a", 0},
        {"a bad key signals and is not stored", "", 16, "a\x01" "b\r", true, "ab", 1},
        {"a bad first key still clears the proposal", "Frodo", 16, "\x01\r", true, "", 1},
        {"a byte that is neither is refused", "", 16, "\x80\xfd\r", true, "", 2},
        {"the last byte is kept for the terminator", "", 4, "abcd\r", true, "abc", 1},
        {"a double-byte character needs two free bytes", "", 4, "abあ\r", true, "ab", 1},
        {"a double-byte character fits with two left", "", 4, "aあ\r", true, "aあ", 0},
        {"a long proposal is cut to the field", "abcdef", 4, "\r", true, "abc", 0},
        {"the cut never halves a character", "abあ", 4, "\r", true, "ab", 0},
    };
    // clang-format on
    for (const edit_case& c : cases) {
        outcome got = edit(c.proposed, c.length, c.keys);
        EXPECT_EQ(got.result, c.result) << c.name;
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.bells, c.bells) << c.name;
    }
}

TEST_F(LineEditor, TheFieldEndsAtColumnEighty)
{
    // Only columns 76 to 79 are left, so the length of 10 shrinks to 4. One byte goes to the
    // terminator, "abc" fits, and 'd' and 'e' each ring the bell.
    outcome got = edit("", 10, "abcde\r", 76);
    EXPECT_EQ(got.text, "abc");
    EXPECT_EQ(got.bells, 2);
    EXPECT_EQ(screen.grid_text_at(76, FIELD_ROW, 4), "abc ");
}

TEST_F(LineEditor, ACursorPastTheRowEndStartsTheFieldAtColumnZero)
{
    // Writing all 80 columns leaves the cursor past the end of the row, and it is not moved again
    // before the edit.
    put_text(0, FIELD_ROW, -1, 1, std::string(80, '-').c_str());
    screen.script_keys("ok\r");
    char buffer[8] = "";
    EXPECT_TRUE(edit_text_line(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "ok");
    // The field is the buffer's 8 cells; the rest of the row stays.
    EXPECT_EQ(screen.grid_text_at(0, FIELD_ROW, 8), "ok      ");
    EXPECT_EQ(screen.grid_text_at(8, FIELD_ROW, 3), "---");
}

TEST_F(LineEditor, ABufferWithoutRoomIsNeverTouched)
{
    // With no byte even for the terminator, the result can only tell how the edit ended: true for
    // enter, false for escape.
    for (int length : {0, -3}) {
        // A zero-sized block: the sanitizer reports any access to it.
        std::unique_ptr<char[]> buffer(new char[0]);
        move_terminal_cursor(0, FIELD_ROW);
        screen.script_keys("aあ\r");
        EXPECT_TRUE(edit_text_line(buffer.get(), length)) << length;
        screen.script_keys("\x1b");
        EXPECT_FALSE(edit_text_line(buffer.get(), length)) << length;
    }
}

TEST_F(LineEditor, TheProposalShowsInYellowAndTheEditsInWhite)
{
    put_text(0, FIELD_ROW, -1, 1, "xxxxxxxxxxxxxxxxxxxx");
    // The watch must exist before the edit starts, or the first wait, which shows the proposal, is
    // missed.
    prompt_wait_watch watch(screen, FIELD_ROW);
    outcome got = edit("Frodo", 10, "Sa\r", 2);
    EXPECT_EQ(got.text, "Sa");

    // There is one wait for each of 'S', 'a' and enter, and each is recorded before its key takes
    // effect. So the first holds the untouched proposal and the second the field after 'S'.
    ASSERT_EQ(watch.waits.size(), 3u);
    // The field is wiped over its whole length before the text is drawn.
    EXPECT_EQ(watch.waits[0].row_text, "xxFrodo" + std::string(5, ' ') + "xxxxxxxx");
    // Columns 2 and 6 are the first and last letters of "Frodo".
    EXPECT_EQ(watch.waits[0].colours[2], 11);
    EXPECT_EQ(watch.waits[0].colours[6], 11);
    EXPECT_EQ(watch.waits[1].row_text, "xxS" + std::string(9, ' ') + "xxxxxxxx");
    EXPECT_EQ(watch.waits[1].colours[2], 1);
    // The field covers columns 2 to 11, so "Sa" is followed by eight blanks and the old text from
    // column 12 on is kept.
    EXPECT_EQ(screen.grid_row_text(FIELD_ROW), "xxSa" + std::string(8, ' ') + "xxxxxxxx");
}

TEST_F(LineEditor, TheCursorStepsOverWholeCharacters)
{
    prompt_wait_watch watch(screen, FIELD_ROW);
    // These are seven key bytes, so seven waits: 'a' moves from 3 to 4, the double-byte character
    // from 4 to 6 and 'b' to 7, then the backspaces return to 6 and to 4.
    edit("", 16, "aあb\b\b\r", 3);
    std::vector<int> columns;
    for (const prompt_wait& w : watch.waits) {
        EXPECT_EQ(w.cursor_row, FIELD_ROW);
        columns.push_back(w.cursor_column);
    }
    // The second byte of a character is read where its first one was.
    const std::vector<int> expected = {3, 4, 4, 6, 7, 6, 4};
    EXPECT_EQ(columns, expected);
}

TEST_F(LineEditor, TheSecondByteIsTakenAsItIs)
{
    // The second byte of "Ａ" is the back-quote, which an ordinary read
    // turns into escape; that of "ソ" is the backslash.
    char buffer[8] = "";
    screen.script_keys("Ａソ\r");
    ASSERT_TRUE(edit_text_line(buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), "Ａソ");
    // Checks the stored byte itself: it must still be the back-quote and not an escape.
    EXPECT_EQ(static_cast<unsigned char>(buffer[1]), 0x60);
}

}  // namespace
