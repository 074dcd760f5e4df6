/*
 * Checks the table that gives a key, in either of two key sets, an action string. The tables and
 * the player options are global, so the fixture clears both before a test and frees the tables
 * after it. The tests write with set_keymap_action and read back by key with get_keymap_action, or
 * in the other direction, from a command to its key, with find_key_for_command.
 */
#include "support/keymaps.h"

#include <gtest/gtest.h>

#include "game/player_record.h"

namespace {

class Keymaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        free_keymap_tables();
        player_options = {};
    }
    void TearDown() override { free_keymap_tables(); }
};

TEST_F(Keymaps, TheRoguelikeOptionChoosesTheSet)
{
    // SetUp zeroed the options, so this is the set chosen while the option is off.
    EXPECT_EQ(current_key_set(), KEY_SET_ORIGINAL);
    player_options.options[OPT_rogue_like_commands] = 1;
    EXPECT_EQ(current_key_set(), KEY_SET_ROGUELIKE);
}

TEST_F(Keymaps, EachSetKeepsItsOwnCopyOfTheAction)
{
    char action[] = ";4";
    ASSERT_EQ(set_keymap_action(KEY_SET_ROGUELIKE, 'h', action), 0);
    // Changing the caller's array after the call would turn the stored action into ";6" if the
    // table had kept the pointer.
    action[1] = '6';
    EXPECT_STREQ(get_keymap_action(KEY_SET_ROGUELIKE, 'h'), ";4");
    EXPECT_EQ(get_keymap_action(KEY_SET_ORIGINAL, 'h'), nullptr);

    ASSERT_EQ(set_keymap_action(KEY_SET_ROGUELIKE, 'h', "x"), 0);
    EXPECT_STREQ(get_keymap_action(KEY_SET_ROGUELIKE, 'h'), "x");
    // An empty action is kept (the key then does nothing); null clears.
    ASSERT_EQ(set_keymap_action(KEY_SET_ORIGINAL, 0xE0, ""), 0);
    EXPECT_STREQ(get_keymap_action(KEY_SET_ORIGINAL, 0xE0), "");
    ASSERT_EQ(set_keymap_action(KEY_SET_ROGUELIKE, 'h', nullptr), 0);
    EXPECT_EQ(get_keymap_action(KEY_SET_ROGUELIKE, 'h'), nullptr);
}

TEST_F(Keymaps, RefusesASetOutOfRange)
{
    EXPECT_EQ(set_keymap_action(2, 'a', "b"), -1);
    EXPECT_EQ(set_keymap_action(-1, 'a', "b"), -1);
    EXPECT_EQ(get_keymap_action(2, 'a'), nullptr);
}

TEST_F(Keymaps, FindsTheFirstKeyMappedToExactlyTheCommand)
{
    set_keymap_action(KEY_SET_ORIGINAL, 'a', "wx");  // longer: not this command
    set_keymap_action(KEY_SET_ORIGINAL, 'q', "w");
    set_keymap_action(KEY_SET_ORIGINAL, 'z', "w");
    set_keymap_action(KEY_SET_ROGUELIKE, 'b', "w");
    EXPECT_EQ(find_key_for_command(KEY_SET_ORIGINAL, 'w'), 'q');
    EXPECT_EQ(find_key_for_command(KEY_SET_ROGUELIKE, 'w'), 'b');
    // No key is mapped to 'v', so the command itself comes back as the key.
    EXPECT_EQ(find_key_for_command(KEY_SET_ORIGINAL, 'v'), 'v');
}

TEST_F(Keymaps, FreeReleasesBothSets)
{
    set_keymap_action(KEY_SET_ORIGINAL, 'a', "b");
    set_keymap_action(KEY_SET_ROGUELIKE, 'a', "c");
    free_keymap_tables();
    EXPECT_EQ(get_keymap_action(KEY_SET_ORIGINAL, 'a'), nullptr);
    EXPECT_EQ(get_keymap_action(KEY_SET_ROGUELIKE, 'a'), nullptr);
}

}  // namespace
