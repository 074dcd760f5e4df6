/*
 * Drives the top line prompts for text, quantities, yes/no answers and single keys with scripted
 * keys on a recording terminal. A test scripts its keys, calls the prompt, then checks the
 * returned value, the keys left over, the bell requests and the values noted in the repeat buffer.
 * Where the look of a prompt matters, a prompt_wait_watch captures the row at each key wait, since
 * the prompts blank their row before they return. The prompts work on global state, which the
 * fixture resets before each test.
 */
#include "support/prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/player_record.h"
#include "support/command_repeat.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/message_log.h"
#include "support/prompt_waits.h"
#include "support/recording_terminal.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

class Prompts : public ::testing::Test {
protected:
    recording_terminal screen;

    // The prompts read these globals, so values left by an earlier test would change the outcome.
    // The bell option is on so that refused keys can be counted, and the quantity option is on so
    // that prompt_for_quantity really asks.
    void SetUp() override
    {
        key_reader_modes = {};
        pending_keymap_next = nullptr;
        message_line_busy = 0;
        message_column = 0;
        player = {};
        player_options = {};
        player_options.options[OPT_ring_bell] = 1;
        player_options.options[OPT_allow_quantity] = 1;
        repeat_buffer = {};
        init_message_log();
    }
    void TearDown() override { free_message_log(); }

    // Counts from the creation of the terminal, so a test with several cases has to compare
    // differences.
    int bells() const { return screen.count_requests(request_bell); }

    // Copies the stored values from the start of the buffer, including those a prompt has already
    // read back as an answer.
    std::vector<int> recorded() const
    {
        return {repeat_buffer.values, repeat_buffer.values + repeat_buffer.count};
    }
};

TEST_F(Prompts, TextIsEditedRightAfterThePromptOnTheTopLine)
{
    // A pending message is settled at its more prompt first.
    show_message("ようこそ");
    // The watch starts after show_message, so its first wait is the more prompt. The leading blank
    // of the script answers that prompt and never reaches the name; the rest is typed into the
    // field, where the first letter replaces the proposed "Frodo".
    prompt_wait_watch watch(screen, 0);
    screen.script_keys(" Sam\r");
    char name[16] = "Frodo";
    EXPECT_TRUE(prompt_for_text("名前: ", name, sizeof name));
    EXPECT_STREQ(name, "Sam");

    // One wait for each of the five scripted keys: the blank, S, a, m and return. Wait 1 is
    // therefore the field before anything was typed, with the cursor on the first letter of the
    // proposal: two double-width characters, a colon and a blank make column 6.
    ASSERT_EQ(watch.waits.size(), 5u);
    EXPECT_EQ(watch.waits[0].row_text, "ようこそ -続く-");
    EXPECT_EQ(watch.waits[1].row_text, "名前: Frodo");
    EXPECT_EQ(watch.waits[1].cursor_column, 6);
    EXPECT_EQ(watch.waits[1].cursor_row, 0);
    EXPECT_EQ(screen.grid_row_text(0), "");

    // Escape empties the buffer as well as returning false, so the earlier "Sam" does not survive.
    screen.script_keys("\x1b");
    EXPECT_FALSE(prompt_for_text("名前: ", name, sizeof name));
    EXPECT_STREQ(name, "");
}

TEST_F(Prompts, QuantityAnswers)
{
    struct quantity_case {
        const char* name;
        int maximum;
        const char* keys;
        int amount;
    };
    const quantity_case cases[] = {
        {"enter takes the proposed one", 20, "\r", 1},
        {"a typed amount", 20, "7\r", 7},
        {"more than the maximum", 20, "500\r", 20},
        {"a letter means all", 20, "a\r", 20},
        {"a capital letter too", 20, "Z\r", 20},
        {"leading blanks are skipped", 20, " 5\r", 5},
        {"a negative amount", 20, "-5\r", 0},
        {"none", 20, "0\r", 0},
        {"escape", 20, "12\x1b", 0},
        {"the field holds six characters", 32767, "12345678\r", 32767},
        {"a maximum of one never asks", 1, "", 1},
        {"a maximum of zero still asks", 0, "5\r", 0},
    };
    for (const quantity_case& c : cases) {
        // Each amount is appended to the buffer, so without this the values of earlier cases would
        // show up in recorded(), or be taken as answers.
        repeat_buffer = {};
        screen.script_keys(c.keys);
        std::int16_t got = prompt_for_quantity(nullptr, static_cast<std::int16_t>(c.maximum));
        EXPECT_EQ(got, c.amount) << c.name;
        // Nothing left over shows that the prompt consumed its whole script. In the field case
        // 12345678 is cut to 123456, which is then limited to 32767.
        EXPECT_EQ(screen.scripted_keys_left(), 0u) << c.name;
        // Only an amount that does something is remembered for Ctrl-V.
        std::vector<int> expected;
        if (c.amount != 0) expected.push_back(c.amount);
        EXPECT_EQ(recorded(), expected) << c.name;
    }
}

TEST_F(Prompts, TheQuantityPromptShowsTheRangeAndTheProposal)
{
    struct shown_case {
        const char* prompt;
        const char* shown;
    };
    const shown_case cases[] = {
        {nullptr, "いくつですか (0-20): 1"},
        // A caller's prompt is shown as it is, never formatted.
        {"100%s 買いますか? ", "100%s 買いますか? 1"},
    };
    for (const shown_case& c : cases) {
        // The watch must die before the next one is made: its hook and target are static, and a
        // second live watch would save on_request as its own forward and call itself without end.
        prompt_wait_watch watch(screen, 0);
        screen.script_keys("\r");
        prompt_for_quantity(c.prompt, 20);
        ASSERT_EQ(watch.waits.size(), 1u);
        EXPECT_EQ(watch.waits[0].row_text, c.shown);
    }
}

TEST_F(Prompts, QuantityTakesACountOrARepeatedAnswerWithoutAsking)
{
    struct given_case {
        const char* name;
        int count;
        std::vector<int> waiting;  // repeat values still to be read
        int maximum;
        bool allow;
        int amount;
    };
    const given_case cases[] = {
        {"a command count", 5, {}, 20, true, 5},
        {"a count above the maximum", 50, {}, 20, true, 20},
        {"a count even with a maximum of one", 3, {}, 1, true, 1},
        {"a count outranks a repeated answer", 4, {9}, 20, true, 4},
        {"a repeated answer", 0, {12}, 20, true, 12},
        {"a repeated answer is limited too", 0, {30}, 20, true, 20},
        {"without the option one is taken", 0, {}, 20, false, 1},
        {"without the option a repeat waits on", 0, {12}, 20, false, 1},
    };
    for (const given_case& c : cases) {
        // Clears the whole record, so that the values placed next are read from the start.
        repeat_buffer = {};
        for (int value : c.waiting) repeat_buffer.values[repeat_buffer.count++] = value;
        player.command_count = static_cast<std::int16_t>(c.count);
        // With the option off, the waiting 12 is neither used nor removed: the amount is 1 and the
        // buffer ends as 12, 1.
        player_options.options[OPT_allow_quantity] = c.allow ? 1 : 0;

        EXPECT_EQ(prompt_for_quantity(nullptr, static_cast<std::int16_t>(c.maximum)), c.amount)
            << c.name;
        // The count is used up even when it is cut to the maximum, so it cannot carry over into a
        // later command.
        EXPECT_EQ(player.command_count, 0) << c.name;
        std::vector<int> expected = c.waiting;
        // Reading a repeated answer leaves it in place and the limited amount is added behind it:
        // a waiting 30 with maximum 20 gives 30, 20.
        expected.push_back(c.amount);
        EXPECT_EQ(recorded(), expected) << c.name;
    }
}

TEST_F(Prompts, YesNoAnswers)
{
    struct yes_no_case {
        const char* name;
        bool quick;
        const char* keys;
        bool answer;
        int bells;
    };
    const yes_no_case cases[] = {
        {"y", false, "y", true, 0},
        {"Y", false, "Y", true, 0},
        {"n", false, "n", false, 0},
        {"N", false, "N", false, 0},
        {"escape", false, "\x1b", false, 0},
        {"other keys are refused", false, "q\ry", true, 2},
        {"quick messages take any key", true, "q", false, 0},
        {"quick messages still know yes", true, "y", true, 0},
    };
    for (const yes_no_case& c : cases) {
        player_options.options[OPT_quick_messages] = c.quick ? 1 : 0;
        // In the refused case q and return ring one bell each before y is accepted, which makes a
        // difference of 2.
        int bells_before = bells();
        screen.script_keys(c.keys);
        EXPECT_EQ(ask_yes_no("本当ですか? "), c.answer) << c.name;
        EXPECT_EQ(screen.scripted_keys_left(), 0u) << c.name;
        EXPECT_EQ(bells() - bells_before, c.bells) << c.name;
        EXPECT_EQ(screen.grid_row_text(0), "") << c.name;
    }
}

TEST_F(Prompts, TheQuestionIsCutToSeventyBytesOnACharacterBoundary)
{
    struct question_case {
        std::string question;
        std::string shown;
    };
    std::string forty(80, 'x');
    // The expected cuts count on two bytes per kana: 70 bytes are 35 whole characters. With the
    // "a" in front, 34 characters end at byte 69 and the next would need bytes 70 and 71, so only
    // 69 bytes remain.
    std::string kana;
    for (int i = 0; i < 40; i++) kana += "あ";
    const question_case cases[] = {
        {"本当ですか? ", "本当ですか? [y/n] "},
        {forty, std::string(70, 'x') + "[y/n] "},
        {kana, kana.substr(0, 70) + "[y/n] "},
        // A character straddling byte 70 is left out whole.
        {"a" + kana, "a" + kana.substr(0, 68) + "[y/n] "},
    };
    for (const question_case& c : cases) {
        prompt_wait_watch watch(screen, 0);
        screen.script_keys("n");
        ask_yes_no(c.question.c_str());
        ASSERT_EQ(watch.waits.size(), 1u);
        // Row texts drop trailing blanks.
        std::string shown = c.shown.substr(0, c.shown.size() - 1);
        EXPECT_EQ(watch.waits[0].row_text, shown) << c.question;
    }
}

TEST_F(Prompts, AKeyPromptStoresEveryKeyEscapeIncluded)
{
    prompt_wait_watch watch(screen, 0);
    int key = 0;
    screen.script_keys("a");
    EXPECT_TRUE(prompt_for_key("CTRL: ", &key));
    EXPECT_EQ(key, 'a');
    ASSERT_EQ(watch.waits.size(), 1u);
    EXPECT_EQ(watch.waits[0].row_text, "CTRL:");
    // The row text has lost its trailing blank, so only the cursor at column 6 shows that the
    // blank after the colon was printed.
    EXPECT_EQ(watch.waits[0].cursor_column, 6);
    EXPECT_EQ(screen.grid_row_text(0), "");

    screen.script_keys("\x1b");
    EXPECT_FALSE(prompt_for_key("コマンド: ", &key));
    // The result is false, yet the key is stored, so a caller can tell escape by its code 27.
    EXPECT_EQ(key, 27);
}

TEST_F(Prompts, AnyKeyLineWaitsOnItsRow)
{
    // Old text on the row shows that the prompt replaces the whole row and leaves it blank
    // afterwards.
    put_text_at("old text on the row", 23, 0);
    prompt_wait_watch watch(screen, 23);
    screen.script_keys("x");
    wait_for_any_key(23);
    ASSERT_EQ(watch.waits.size(), 1u);
    EXPECT_EQ(watch.waits[0].row_text, std::string(26, ' ') + "[ 何かキーを押して下さい ]");
    EXPECT_EQ(screen.grid_row_text(23), "");
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

}  // namespace
