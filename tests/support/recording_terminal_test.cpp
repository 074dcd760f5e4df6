/*
 * Tests the headless terminal used in place of a real window. Keys go in through the script or the
 * ring and come out through take_key, while text drawn with put_text reaches the grid at once and
 * the picture after refresh_terminal. The cases share the globals active_terminal and
 * terminal_windows, so the fixture clears both before a terminal is built.
 */
#include <gtest/gtest.h>

#include "support/key_queue.h"
#include "support/recording_terminal.h"

namespace {

class RecordingTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        active_terminal = nullptr;
        for (terminal_record*& w : terminal_windows) w = nullptr;
    }
};

TEST_F(RecordingTerminal, ScriptedKeysArriveOnePerEventRequest)
{
    recording_terminal screen;
    screen.script_keys("ab");
    screen.push_keys("z");
    // A flush and an idle request type nothing: the script is still to come.
    flush_terminal_keys();
    send_terminal_request(request_idle, 0);
    EXPECT_EQ(screen.queued_keys(), "");
    EXPECT_EQ(screen.scripted_keys_left(), 2u);
    send_terminal_request(request_process_events, 0);
    EXPECT_EQ(screen.queued_keys(), "a");
    char key;
    // The first call removes the 'a' already in the ring; the second gets 'b', the last scripted
    // key.
    take_key(&key, 1, 1);
    take_key(&key, 1, 1);
    EXPECT_EQ(key, 'b');
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(RecordingTerminal, WaitingWithNoKeysLeft)
{
    recording_terminal screen;
    screen.set_out_of_keys_key('\x1b');
    char key;
    EXPECT_EQ(take_key(&key, 1, 1), 0);
    EXPECT_EQ(key, '\x1b');
    screen.set_out_of_keys_key(0);
    // This wait aborts the process, so it runs in a child process and its message is matched.
    EXPECT_DEATH(take_key(&key, 1, 1), "none scripted");
}

TEST_F(RecordingTerminal, PictureFollowsWhatTheSlotsDrew)
{
    recording_terminal screen(8, 2);
    // Seven columns remain from column 1: three double-byte characters fill columns 1 to 6, and
    // the fourth, which the edge would split, is left out.
    put_text(1, 0, -1, 3, "ようこそ");
    EXPECT_EQ(screen.grid_row_text(0), " ようこ");
    EXPECT_EQ(screen.row_text(0), "");
    refresh_terminal();
    EXPECT_EQ(screen.row_text(0), " ようこ");
    EXPECT_EQ(screen.colour_at(1, 0), 3);
    EXPECT_EQ(screen.screen_text(), " ようこ\n\n");
    // The count runs past the width of 8, so columns 3 to 7 are wiped and the character in columns
    // 1 and 2 survives.
    erase_terminal_cells(3, 0, 99);
    refresh_terminal();
    EXPECT_EQ(screen.row_text(0), " よ");
    EXPECT_EQ(screen.text_at(0, 0, 4), " よ ");
}

TEST_F(RecordingTerminal, ResetStartsOver)
{
    recording_terminal screen(8, 2);
    put_text(0, 0, -1, 1, "abc");
    refresh_terminal();
    screen.script_keys("k");
    screen.push_keys("q");
    screen.reset();
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_EQ(screen.row_text(0), "");
    EXPECT_EQ(screen.grid_row_text(0), "");
    EXPECT_EQ(screen.queued_keys(), "");
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
    EXPECT_EQ(active_terminal, &screen.term);
    EXPECT_EQ(terminal_windows[0], &screen.term);
    put_text(0, 1, -1, 1, "new");
    refresh_terminal();
    EXPECT_EQ(screen.row_text(1), "new");
}

TEST_F(RecordingTerminal, DestructionLeavesNothingBehind)
{
    {
        recording_terminal screen;
        recording_terminal side(10, 4, 5);
    }
    EXPECT_EQ(active_terminal, nullptr);
    EXPECT_EQ(terminal_windows[0], nullptr);
    EXPECT_EQ(terminal_windows[5], nullptr);
}

}  // namespace
