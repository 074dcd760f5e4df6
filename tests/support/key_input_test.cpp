/*
 * Drives read_key and read_command with a recording terminal that supplies keys and notes the
 * requests made of it. Keys pushed into the ring are there at once, while scripted keys arrive
 * only when the reader asks for events, so the choice between the two decides whether a test
 * reaches the waiting path. read_key expands macros and drops special keys; read_command builds on
 * it with counts, keymaps, store translations and inscription questions. Both work through global
 * state, which the fixture resets before each test.
 */
#include "support/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/player_record.h"
#include "objects/item_record.h"
#include "support/interned_strings.h"
#include "support/key_queue.h"
#include "support/key_text.h"
#include "support/keymaps.h"
#include "support/macros.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/screen_text.h"

namespace {

// The sequence the front end sends for a key without a character.
const std::string up_arrow =
    "\x1f"
    "x48\r";
// The literal is split because a hex escape takes in as many hex digits as follow it, and the "C"
// would become part of "\x1f".
const std::string page_down =
    "\x1f"
    "Cx51\r";

class KeyInput : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so a terminal exists for
    // as long as the tables and the log do.
    recording_terminal screen;

    void SetUp() override
    {
        init_macro_tables();
        // Freeing is enough to start without keymaps; set_keymap_action can be called straight
        // after it.
        free_keymap_tables();
        // These globals outlive a test, so a macro or keymap left half read would otherwise carry
        // over into the next one.
        key_reader_modes = {};
        pending_keymap_next = nullptr;
        macro_running = false;
        trigger_mode = false;
        player = {};
        player_options = {};
        player_options.options[OPT_ring_bell] = 1;
        player_options.options[OPT_quick_messages] = 1;
        free_message_log();
        init_message_log();
    }
    void TearDown() override
    {
        free_message_log();
        free_macro_tables();
        free_keymap_tables();
    }

    // Reads keys until the script and the ring are empty.
    std::string read_all_keys()
    {
        std::string keys;
        while (screen.scripted_keys_left() > 0 || !screen.queued_keys().empty()) {
            // Has to be set again on each round because read_key clears the modes. Without it, a
            // read that swallowed the last key would go on waiting; with it, that read returns 0,
            // which is not collected.
            key_reader_modes.no_wait_mode = true;
            int key = read_key();
            if (key != 0) keys.push_back(static_cast<char>(key));
        }
        return keys;
    }

    // The values of the sleep requests, in the order they were made.
    std::vector<int> sleeps() const
    {
        std::vector<int> values;
        for (auto [code, value] : screen.requests())
            if (code == request_sleep) values.push_back(value);
        return values;
    }
};

// The nine pauses the reader makes while a longer trigger is still possible, and also in raw
// no-wait mode before it gives up.
const std::vector<int> full_wait = {10, 20, 30, 40, 50, 60, 70, 80, 90};

TEST_F(KeyInput, AMacroTurnsASpecialKeyIntoTheActionOnce)
{
    define_macro(up_arrow.c_str(), ";8");
    screen.script_keys(up_arrow + "a");
    EXPECT_EQ(read_key(), ';');
    EXPECT_EQ(read_key(), '8');
    // The closing key ends the expansion and is never seen.
    EXPECT_EQ(read_key(), 'a');
    EXPECT_FALSE(macro_running);
}

TEST_F(KeyInput, ASpecialKeyWithoutAMacroIsSwallowed)
{
    define_macro(up_arrow.c_str(), "8");
    // Only up_arrow has a macro. The other sequences are read up to their closing byte and
    // dropped, so the caller gets the next ordinary key from the same call.
    screen.script_keys(page_down + "b" +
                       "\x1f"
                       "SAx3B\r" +
                       "c");
    EXPECT_EQ(read_key(), 'b');
    EXPECT_FALSE(trigger_mode);
    EXPECT_EQ(read_key(), 'c');
    // A byte from 0x80 up also closes the sequence (it is swallowed too).
    screen.script_keys(
        "\x1f"
        "x\x82"
        "d");
    EXPECT_EQ(read_key(), 'd');
}

TEST_F(KeyInput, AShorterTriggerWaitsForTheLongerOne)
{
    define_macro("a", "1");
    define_macro("ab", "2");
    screen.push_keys("a");
    // "a" alone could still become "ab", so the reader sits through all the pauses before it
    // settles for "1".
    EXPECT_EQ(read_key(), '1');
    EXPECT_EQ(sleeps(), full_wait);

    screen.clear_calls();
    screen.push_keys("ab");
    EXPECT_EQ(read_key(), '2');
    // With both keys queued the longer trigger is complete and there is nothing to wait for.
    EXPECT_TRUE(sleeps().empty());
}

// Types a key into the main ring during the pause of the given length.
int key_during_pause = 0;
int pause_for_key = 0;
// Keeps the terminal's own request handler so that the replacements below can pass requests on and
// have them recorded.
handle_request_slot recorder_slot = nullptr;

int request_typing_in_pause(int code, int value)
{
    int result = recorder_slot(code, value);
    if (code == request_sleep && value == pause_for_key && key_during_pause != 0) {
        push_key(static_cast<char>(key_during_pause));
        // Makes the key arrive once; the pause of 30 comes round again after the restart.
        key_during_pause = 0;
    }
    return result;
}

TEST_F(KeyInput, AKeyArrivingDuringThePausesRestartsThem)
{
    define_macro("a", "1");
    define_macro("abc", "3");
    recorder_slot = screen.term.handle_request;
    screen.term.handle_request = request_typing_in_pause;
    key_during_pause = 'b';
    pause_for_key = 30;
    screen.push_keys("a");
    // "ab" matches no trigger whole: the shorter one is taken and "b" is
    // put back behind its action.
    EXPECT_EQ(read_key(), '1');
    EXPECT_EQ(read_key(), 'b');
    // The "b" comes during the pause of 30. Since "ab" may still grow into "abc", the pauses begin
    // again at 10 and this time run to the end.
    std::vector<int> expected = {10, 20, 30};
    expected.insert(expected.end(), full_wait.begin(), full_wait.end());
    EXPECT_EQ(sleeps(), expected);
}

TEST_F(KeyInput, UnmatchedKeysComeBackInTheirOrder)
{
    // With triggers "x" and "xyz", typing "xyq" fails at the "q". The reader falls back to "x",
    // gives its "1", and returns "y" and "q" in typed order. Without a shorter trigger, "xyq"
    // comes back unchanged. In "xx" the second "x" expands as well, because the first expansion
    // has ended by then.
    struct put_back_case {
        std::vector<std::pair<const char*, const char*>> macros;
        const char* typed;
        const char* read;
    };
    const put_back_case cases[] = {
        {{{"xyz", "!"}}, "xyq", "xyq"},
        {{{"x", "1"}, {"xyz", "3"}}, "xyq", "1yq"},
        {{{"x", "1"}, {"xyz", "3"}}, "xyzq", "3q"},
        {{{"x", "12"}}, "xx", "1212"},
        {{{"x", "x"}}, "xx", "xx"},  // an action is not expanded again
    };
    for (const put_back_case& c : cases) {
        // Clears the macros of the previous case, whose triggers could match this one's keys.
        init_macro_tables();
        for (auto [trigger, action] : c.macros) define_macro(trigger, action);
        screen.push_keys(c.typed);
        EXPECT_EQ(read_all_keys(), c.read) << c.typed;
    }
}

TEST_F(KeyInput, ReservedKeysAndBackQuote)
{
    // Four keys give two results: 0x1d and 0x1e are dropped, and the back quote reads as escape,
    // 27.
    screen.script_keys(std::string("\x1d") + "`" + "\x1e" + "z");
    EXPECT_EQ(read_key(), 27);
    EXPECT_EQ(read_key(), 'z');
}

TEST_F(KeyInput, AFullQueueCutsTheExpansionShort)
{
    // A ring of 4 bytes holds 3 keys. The closing key takes one place and the action goes in from
    // its last byte, so "8" and "7" fit and the rest is lost.
    recording_terminal small(80, 24, 0, 4);
    define_macro("a", "12345678");
    small.push_keys("a");
    small.script_keys("q");
    // Room for the closing key and two bytes of the action.
    EXPECT_EQ(read_key(), '7');
    EXPECT_EQ(read_key(), '8');
    EXPECT_EQ(read_key(), 'q');
}

TEST_F(KeyInput, RawModeTakesKeysAsTheyAre)
{
    define_macro(up_arrow.c_str(), "8");
    screen.push_keys("\x1f`\x1d");
    for (int expected : {0x1f, int('`'), 0x1d}) {
        // The mode lasts for one read. Without it 0x1f would start a special key sequence and the
        // back quote would become escape.
        key_reader_modes.raw_key_mode = true;
        EXPECT_EQ(read_key(), expected);
    }
}

TEST_F(KeyInput, NoWaitModeGivesUpAtOnceOrAfterTheRawPauses)
{
    key_reader_modes.no_wait_mode = true;
    EXPECT_EQ(read_key(), 0);
    EXPECT_TRUE(sleeps().empty());

    key_reader_modes.no_wait_mode = true;
    // In raw mode a missing key is not final at once: the reader runs through the pauses to give
    // one time to arrive, then returns 0.
    key_reader_modes.raw_key_mode = true;
    EXPECT_EQ(read_key(), 0);
    EXPECT_EQ(sleeps(), full_wait);
}

// A mode is a request for a single read, so callers set it again before each read that needs it.
TEST_F(KeyInput, EveryReadClearsTheModes)
{
    screen.push_keys("ab");
    key_reader_modes = {true, false, true, true};
    read_key();
    EXPECT_FALSE(key_reader_modes.raw_key_mode || key_reader_modes.no_wait_mode ||
                 key_reader_modes.command_mode || key_reader_modes.key_flush_request);
}

TEST_F(KeyInput, AFlushDropsQueuedKeysAndEndsMacroAndTriggerState)
{
    screen.push_keys("xyz");
    screen.script_keys("k");
    macro_running = true;
    trigger_mode = true;
    request_input_flush();
    // The flush discards "xyz" from the ring, but the scripted "k" had not been delivered yet and
    // survives.
    EXPECT_EQ(read_key(), 'k');
    EXPECT_FALSE(macro_running);
    EXPECT_FALSE(trigger_mode);
}

TEST_F(KeyInput, KeysComeFromTheMainTerminalWhateverIsActive)
{
    recording_terminal side(40, 10, 3);
    screen.push_keys("k");
    side.activate();
    EXPECT_EQ(read_key(), 'k');
    // The reader switches to the main terminal for its keys and must put the caller's terminal
    // back.
    EXPECT_EQ(active_terminal, side.record());
}

TEST_F(KeyInput, TheScreenIsRefreshedOnlyBeforeAWait)
{
    put_text_at("hello", 5, 0);
    screen.push_keys("k");
    read_key();
    // row_text shows what has reached the display, not what is waiting in the grid. A key was
    // already queued, so no refresh took place.
    EXPECT_EQ(screen.row_text(5), "");

    // Found empty: the reader refreshes before it waits.
    screen.set_out_of_keys_key('k');
    read_key();
    EXPECT_EQ(screen.row_text(5), "hello");
}

TEST_F(KeyInput, TheCursorShowsDuringTheWaitUnlessTheCommandPromptHidesIt)
{
    // The cursor is drawn in a wait unless command_mode is on and hilite_player is off. Either way
    // the earlier visibility, hidden here, must be restored.
    struct cursor_case {
        bool command_mode;
        bool hilite_player;
        bool drawn;
    };
    const cursor_case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    for (const cursor_case& c : cases) {
        screen.reset();
        set_cursor_visible(0);
        player_options.options[OPT_hilite_player] = c.hilite_player;
        key_reader_modes.command_mode = c.command_mode;
        // Supplies a key only once the reader has run out, which forces it into the wait.
        screen.set_out_of_keys_key('k');
        read_key();
        EXPECT_EQ(screen.calls_of(recorded_slot::draw_cursor).empty(), !c.drawn) << c.command_mode;
        int visible = 1;
        get_cursor_visible(&visible);
        EXPECT_EQ(visible, 0);
    }
}

TEST_F(KeyInput, AlertRingsFlushesAndRefreshes)
{
    put_text_at("shown", 3, 0);
    alert_with_bell("oops");
    EXPECT_EQ(screen.row_text(3), "shown");
    EXPECT_EQ(screen.count_requests(request_bell), 1);
    // The alert only raises the flag; dropping the keys is left to a later read_key.
    EXPECT_TRUE(key_reader_modes.key_flush_request);
    ASSERT_EQ(count_logged_messages(), 1);
    EXPECT_STREQ(get_logged_message_text(0), "oops");
    EXPECT_EQ(get_logged_message_type(0), MESSAGE_TYPE_BELL);

    player_options.options[OPT_ring_bell] = 0;
    // A null text is accepted and logs nothing. With the option off no bell is requested, so both
    // totals stay at 1.
    alert_with_bell(nullptr);
    EXPECT_EQ(screen.count_requests(request_bell), 1);
    EXPECT_EQ(count_logged_messages(), 1);
}

TEST_F(KeyInput, SoundRequestCarriesTheEvent)
{
    request_sound(13);
    ASSERT_EQ(screen.count_requests(request_play_sound), 1);
    for (auto [code, value] : screen.requests())
        if (code == request_play_sound) {
            EXPECT_EQ(value, 13);
        }
}

// Commands.

class ReadCommand : public KeyInput {
protected:
    // Runs a single read_command on the given keys. Keys it does not use stay in the script and
    // would be seen by the next read, so each case should use up its keys or clear the rest.
    void command(const std::string& keys, bool store = false)
    {
        screen.script_keys(keys);
        read_command(store);
    }
};

TEST_F(ReadCommand, ASpecialKeyMacroBecomesACommandWithItsDirection)
{
    define_macro(up_arrow.c_str(), ";8");
    command(up_arrow);
    EXPECT_EQ(player.command_key, ';');
    EXPECT_EQ(player.command_count, 0);
    // The direction prompt of the walk command reads the rest.
    EXPECT_EQ(read_key(), '8');
}

TEST_F(ReadCommand, KeymapsOfBothSets)
{
    // The same key has a different action in each set, and "j" is mapped in one set only, so in
    // the other it passes through as itself.
    set_keymap_action(KEY_SET_ORIGINAL, 'h', "?");
    set_keymap_action(KEY_SET_ROGUELIKE, 'h', ";4");
    set_keymap_action(KEY_SET_ROGUELIKE, 'j', ";2");
    struct keymap_case {
        bool roguelike;
        const char* keys;
        int command;
        int next_key;  // 0: nothing left of the action
    };
    // clang-format off
    const keymap_case cases[] = {
        {false, "h", '?', 0},
        {false, "j", 'j', 0},
        {true, "h", ';', '4'},
        {true, "j", ';', '2'},
        {true, "\\h", 'h', 0},  // a literal command skips the keymap
    };
    // clang-format on
    for (const keymap_case& c : cases) {
        player_options.options[OPT_rogue_like_commands] = c.roguelike;
        command(c.keys);
        EXPECT_EQ(player.command_key, c.command) << c.keys;
        if (c.next_key != 0) {
            EXPECT_EQ(read_key(), c.next_key) << c.keys;
        }
        EXPECT_EQ(screen.grid_row_text(0), "") << c.keys;
    }
}

TEST_F(ReadCommand, AKeymapToEscapeYieldsEscape)
{
    char action[8];
    decode_key_text(action, sizeof action, "\\e");
    // The action is the single byte 27. In Counts an escape typed at the command prompt is
    // followed by another read, but one that comes from an action is itself the command.
    set_keymap_action(KEY_SET_ORIGINAL, 'q', action);
    command("q");
    EXPECT_EQ(player.command_key, 27);
}

TEST_F(ReadCommand, AMappedKeyIsNotMappedAgain)
{
    // A key mapped to itself would never finish if actions were looked up again.
    set_keymap_action(KEY_SET_ORIGINAL, 'a', "a");
    set_keymap_action(KEY_SET_ORIGINAL, 'b', "a");
    command("a");
    EXPECT_EQ(player.command_key, 'a');
    command("b");
    EXPECT_EQ(player.command_key, 'a');
}

TEST_F(ReadCommand, ControlKeys)
{
    // The caret keeps the low five bits of the next key: "a" gives 1 and "S", 0x53, gives 19.
    // Escape stays 27, and this keymap shows that the result is still looked up.
    set_keymap_action(KEY_SET_ORIGINAL, 27, "z");
    struct control_case {
        const char* keys;
        int command;
    };
    const control_case cases[] = {{"^a", 1}, {"^S", 19}, {"^\x1b", 'z'}};
    for (const control_case& c : cases) {
        command(c.keys);
        EXPECT_EQ(player.command_key, c.command) << c.keys;
    }
}

TEST_F(ReadCommand, Counts)
{
    // A leading "0" opens the count. In "012\b3s" the backspace takes off the 2, so 1 and then 3
    // make 13, and deleting past the first digit does no harm. A count that ends at zero becomes
    // 99. Return, newline or space closes the count without becoming the command.
    struct count_case {
        const char* keys;
        int count;
        int command;
        // One bell for each digit that goes over the limit: after 1234 the 5 rings and sets 9999,
        // and the 6 rings again.
        int bells;
    };
    // clang-format off
    const count_case cases[] = {
        {"015s", 15, 's', 0},
        {"0s", 99, 's', 0},
        {"00s", 99, 's', 0},
        {"012\b3s", 13, 's', 0},
        {"012\x7f\x7f\x7f" "4D", 4, 'D', 0},
        {"012345s", 9999, 's', 1},
        {"0123456s", 9999, 's', 2},
        {"010005s", 9999, 's', 1},
        {"07\rT", 7, 'T', 0},
        {"07 T", 7, 'T', 0},
        {"07\n\x1bs", 0, 's', 0},  // escape at the command prompt drops the count
        {"05\\s", 5, 's', 0},
        {"05^a", 5, 1, 0},
    };
    // clang-format on
    for (const count_case& c : cases) {
        screen.clear_calls();
        command(c.keys);
        EXPECT_EQ(player.command_count, c.count) << c.keys;
        EXPECT_EQ(player.command_key, c.command) << c.keys;
        EXPECT_EQ(screen.count_requests(request_bell), c.bells) << c.keys;
    }
}

// What the top line held each time the reader looked for a key.
std::vector<std::string> top_lines;
// The request function is a free function and reaches the fixture's screen through this pointer,
// so set it before installing that function.
recording_terminal* watched = nullptr;

int request_noting_top_line(int code, int value)
{
    // The idle request is sent whenever a key is looked for, which makes it a sample of the line
    // between two keys. Repeats are left out.
    if (code == request_idle) {
        std::string line = watched->grid_row_text(0);
        if (top_lines.empty() || top_lines.back() != line) top_lines.push_back(line);
    }
    return recorder_slot(code, value);
}

TEST_F(ReadCommand, TheCountPromptShowsEachChange)
{
    watched = &screen;
    recorder_slot = screen.term.handle_request;
    screen.term.handle_request = request_noting_top_line;
    command("0123456\b\bs");
    // After 1234 the 5 gives 9999. The 6 changes nothing visible and adds no entry, then each
    // backspace removes one digit.
    const std::vector<std::string> expected = {"",           "回数:",     "回数: 1",
                                               "回数: 12",   "回数: 123", "回数: 1234",
                                               "回数: 9999", "回数: 999", "回数: 99"};
    EXPECT_EQ(top_lines, expected);
    EXPECT_EQ(screen.grid_row_text(0), "");
}

TEST_F(ReadCommand, AUserCountOutranksTheCountOfAKeymap)
{
    set_keymap_action(KEY_SET_ORIGINAL, 'x', "05s");
    command("x");
    EXPECT_EQ(player.command_count, 5);
    EXPECT_EQ(player.command_key, 's');
    // The typed 12 wins over the 5 inside the action, while the command still comes from the
    // action.
    command("012x");
    EXPECT_EQ(player.command_count, 12);
    EXPECT_EQ(player.command_key, 's');
}

TEST_F(ReadCommand, AlwaysRepeatGivesTheRepeatableCommandsACount)
{
    player_options.options[OPT_always_repeat] = 1;
    struct repeat_case {
        const char* keys;
        int count;
    };
    // The option fills in 99 only for commands that can repeat and only when no count was typed,
    // so "s" stays at 0 and "05T" keeps 5.
    const repeat_case cases[] = {{"T", 99}, {"B", 99}, {"D", 99}, {"o", 99},
                                 {"c", 99}, {"+", 99}, {"s", 0},  {"05T", 5}};
    for (const repeat_case& c : cases) {
        command(c.keys);
        EXPECT_EQ(player.command_count, c.count) << c.keys;
    }
    player_options.options[OPT_always_repeat] = 0;
    command("T");
    EXPECT_EQ(player.command_count, 0);
}

TEST_F(ReadCommand, StoreTranslations)
{
    // Only a read for a store translates these keys; the same keys read elsewhere stay as typed.
    const std::pair<char, char> cases[] = {
        {'m', 'g'}, {'p', 'g'}, {'s', 'd'}, {'d', 'd'}, {'x', 'x'}};
    for (auto [typed, stored] : cases) {
        command(std::string(1, typed), true);
        EXPECT_EQ(player.command_key, stored) << typed;
        command(std::string(1, typed), false);
        EXPECT_EQ(player.command_key, typed) << typed;
    }
}

TEST_F(ReadCommand, EquipmentInscriptionsAskBeforeTheirCommand)
{
    // The fixture does not build this table, and the inscriptions below are stored as indexes into
    // it.
    init_interned_strings();
    struct inscription_case {
        const char* inscription;
        const char* typed;  // the command, then the answer if one is asked
        bool asked;
        int command;
    };
    // "^w" asks before that one command and "^*" before any command. The answer "n" turns the
    // command into a newline, and "y" lets it through. "タw" is 0x83 0x5E 0x77, so a search by
    // bytes would wrongly find "^w" in it.
    const inscription_case cases[] = {
        {"@w1^w", "wn", true, '\n'},
        {"@w1^w", "wy", true, 'w'},
        {"^*", "qn", true, '\n'},
        {"^w", "qn", false, 'q'},
        // The second byte of this character is "^": it never counts.
        {"タw", "wn", false, 'w'},
    };
    for (const inscription_case& c : cases) {
        SCOPED_TRACE(c.inscription);
        carried_items[INVEN_BODY] = {};
        carried_items[INVEN_BODY].kind = 1;
        carried_items[INVEN_BODY].inscription =
            static_cast<std::int16_t>(intern_string(c.inscription));
        // Also drops an answer the previous case left unread, which would otherwise be taken as
        // this case's command.
        screen.reset();
        command(c.typed);
        EXPECT_EQ(player.command_key, c.command);
        // An unread "n" in the script means that no question was asked.
        EXPECT_EQ(screen.scripted_keys_left() == 0, c.asked);
    }
    // Emptied before the table goes, so no item keeps an index into freed texts.
    carried_items[INVEN_BODY] = {};
    free_interned_strings();
}

TEST_F(ReadCommand, AQueuedCommandIsTakenWithoutReadingKeys)
{
    player.queued_command = 'i';
    player.command_count = 3;
    player.command_direction = 6;
    // No keys are scripted, so the command can come only from the queue. It is used once, and the
    // old count and direction are cleared with it.
    read_command(false);
    EXPECT_EQ(player.command_key, 'i');
    EXPECT_EQ(player.queued_command, 0);
    EXPECT_EQ(player.command_count, 0);
    EXPECT_EQ(player.command_direction, 0);
}

TEST_F(ReadCommand, WaitsInCommandModeWithTheMessageLineSettled)
{
    message_line_busy = 1;
    screen.script_keys("k");
    read_command(false);
    EXPECT_EQ(message_line_busy, 0);
    EXPECT_FALSE(key_reader_modes.command_mode);
}

}  // namespace
