/*
 * Feeds scripted keys to the confirmation prompts and the command dispatcher, then checks the
 * answers, the player record and the message log. Accepted warnings leave a bit in player.noscore,
 * and together with the verify option that bit decides whether a later call asks again. Every test
 * starts from a reset player with all options off except auto_more.
 */
#include "game/command_dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

class CommandDispatch : public ::testing::Test {
protected:
    recording_terminal screen;

    void SetUp() override
    {
        reset_player();
        // The options are kept outside the player record, so they are cleared separately.
        std::memset(player_options.options, 0, sizeof player_options.options);
        player_options.options[OPT_auto_more] = 1;
        init_message_log();
    }

    bool asked(const char* question)
    {
        for (int age = 0; age < count_logged_messages(); ++age) {
            if (std::string(get_logged_message_text(age)).find(question) == 0) return true;
        }
        return screen.grid_row_text(0).find(question) != std::string::npos;
    }
};

TEST_F(CommandDispatch, WizardWarningWithoutVerifySpecialIsShownOnlyOnce)
{
    screen.script_keys("y");
    EXPECT_TRUE(confirm_wizard_mode());
    EXPECT_EQ(player.noscore, NOSCORE_WIZARD_MODE);
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
    // Asked no more: nothing is scripted, so a question would abort the test.
    EXPECT_TRUE(confirm_wizard_mode());
}

TEST_F(CommandDispatch, WizardWarningWithVerifySpecialIsShownEveryTime)
{
    player_options.options[OPT_verify_special] = 1;
    // One key for each call: the refusal makes the second call fail but does not take back the
    // mark left by the first.
    screen.script_keys("yn");
    EXPECT_TRUE(confirm_wizard_mode());
    EXPECT_FALSE(confirm_wizard_mode());
    EXPECT_EQ(player.noscore, NOSCORE_WIZARD_MODE);
}

TEST_F(CommandDispatch, DebugWarningAsksOnlyUntilAcceptedAndOnlyWithVerifySpecial)
{
    EXPECT_TRUE(confirm_debug_commands());  // never asks without the option
    // Drops any mark from the call above, which would otherwise count as an earlier acceptance.
    player.noscore = 0;
    player_options.options[OPT_verify_special] = 1;
    screen.script_keys("ny");
    EXPECT_FALSE(confirm_debug_commands());
    EXPECT_EQ(player.noscore, 0);
    EXPECT_TRUE(confirm_debug_commands());
    EXPECT_EQ(player.noscore, NOSCORE_DEBUG_COMMANDS);
    EXPECT_TRUE(confirm_debug_commands());  // accepted once: no more questions
}

TEST_F(CommandDispatch, WizardToggleAndQuit)
{
    // Only entering wizard mode asks; leaving it needs no key.
    screen.script_keys("y");
    // Ctrl-W; Ctrl-X further down is 0x18.
    player.command_key = 0x17;
    dispatch_command();
    EXPECT_TRUE(player.wizard);
    EXPECT_TRUE(player.pending_update & UPDATE_MONSTER_VISIBILITY);
    EXPECT_TRUE(player.pending_redraw & REDRAW_TITLE);
    player.command_key = 0x17;
    dispatch_command();
    EXPECT_FALSE(player.wizard);
    EXPECT_STREQ(get_logged_message_text(0), "ウィザードモード解除。");

    // Set beforehand so that the check below shows the command cleared it.
    player.playing = 1;
    player.command_key = 0x18;
    dispatch_command();
    EXPECT_FALSE(player.playing);
    EXPECT_TRUE(player.leaving);
}

}  // namespace
