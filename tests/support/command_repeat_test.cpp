/*
 * Checks that a command and the answers given to it are recorded in `repeat_buffer` and handed
 * back on REPEAT_COMMAND_KEY. dispatch() puts a key in the player record and calls the recorder,
 * which starts a new record, leaves the old one alone, or swaps the repeat key for the recorded
 * command. Answers are pushed after the command and pulled in the same order during a replay.
 */
#include "support/command_repeat.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/player_record.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/prompts.h"
#include "support/recording_terminal.h"

namespace {

class CommandRepeat : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals outlive a test, so a record left by one would be replayed in the next.
        repeat_buffer = {};
        player = {};
        player_options = {};
    }

    // Lets the recorder see a command as the dispatcher would.
    int dispatch(int key)
    {
        player.command_key = static_cast<std::int16_t>(key);
        record_command_for_repeat();
        return player.command_key;
    }

    std::vector<int> pull_all()
    {
        std::vector<int> values;
        int value = 0;
        while (pull_repeat_value(&value)) values.push_back(value);
        return values;
    }
};

TEST_F(CommandRepeat, ReplayGivesTheAnswersInOrder)
{
    EXPECT_EQ(dispatch('d'), 'd');
    push_repeat_value(3);  // the item
    push_repeat_value(5);  // the quantity
    // While recording, nothing is left to read back.
    int value = 0;
    EXPECT_FALSE(pull_repeat_value(&value));

    // The second round shows that a replay does not use up the record.
    for (int replay = 0; replay < 2; replay++) {
        EXPECT_EQ(dispatch(REPEAT_COMMAND_KEY), 'd');
        EXPECT_EQ(pull_all(), (std::vector<int>{3, 5}));
    }
}

TEST_F(CommandRepeat, TheRecordHoldsTwentyValues)
{
    dispatch('v');
    // The command takes one of the twenty places, so 101 to 119 are kept and 120 to 124 dropped.
    for (int i = 1; i <= 24; i++) push_repeat_value(100 + i);
    EXPECT_EQ(repeat_buffer.count, 20);

    dispatch(REPEAT_COMMAND_KEY);
    std::vector<int> expected;
    for (int i = 1; i <= 19; i++) expected.push_back(100 + i);
    EXPECT_EQ(pull_all(), expected);
}

TEST_F(CommandRepeat, WhichKeysTouchTheRecord)
{
    struct key_case {
        const char* name;
        int key;
        int command;
        bool restarts;
    };
    // clang-format off
    const key_case cases[] = {
        {"escape", 27, 27, false},
        {"space", ' ', ' ', false},
        {"line feed", 10, 10, false},
        {"carriage return", 13, 13, false},
        {"another command", 'q', 'q', true},
        {"a control command", 1, 1, true},
    };
    // clang-format on
    for (const key_case& c : cases) {
        repeat_buffer = {};
        dispatch('d');
        push_repeat_value(7);
        EXPECT_EQ(dispatch(c.key), c.command) << c.name;
        // A restarted record holds just the new key; otherwise 'd' and its answer 7 survive.
        std::vector<int> expected = c.restarts ? std::vector<int>{c.key} : std::vector<int>{'d', 7};
        EXPECT_EQ(
            std::vector<int>(repeat_buffer.values, repeat_buffer.values + repeat_buffer.count),
            expected)
            << c.name;
        // With the position at the end there is nothing to pull, so stale answers cannot reach the
        // next prompt.
        EXPECT_EQ(repeat_buffer.position, repeat_buffer.count) << c.name;
    }
}

TEST_F(CommandRepeat, CtrlVWithNothingRecordedStaysCtrlV)
{
    EXPECT_EQ(dispatch(REPEAT_COMMAND_KEY), REPEAT_COMMAND_KEY);
    EXPECT_EQ(repeat_buffer.count, 0);
    // Nor does it become a command that could be repeated.
    EXPECT_EQ(dispatch(REPEAT_COMMAND_KEY), REPEAT_COMMAND_KEY);
}

TEST_F(CommandRepeat, AReplayedQuantityIsNotAskedAgain)
{
    recording_terminal screen;
    init_message_log();
    player_options.options[OPT_allow_quantity] = 1;

    dispatch('d');
    push_repeat_value(4);  // the item, as the item chooser records it
    screen.script_keys("6\r");
    // The prompt has to record the 6 itself, since the test pushes only the item.
    EXPECT_EQ(prompt_for_quantity(nullptr, 10), 6);

    EXPECT_EQ(dispatch(REPEAT_COMMAND_KEY), 'd');
    int item = 0;
    // The item must be pulled first, or the prompt would take 4 as the quantity.
    ASSERT_TRUE(pull_repeat_value(&item));
    EXPECT_EQ(item, 4);
    // No key is scripted: asking would fail the test.
    EXPECT_EQ(prompt_for_quantity(nullptr, 10), 6);
    free_message_log();
}

}  // namespace
