/*
 * Checks the ring that holds typed keys for the active terminal: push_key adds at the end,
 * push_key_front at the start, and take_key reads from the start. When the ring is empty, take_key
 * asks the terminal for events, once when polling or repeatedly when waiting. Pushing returns 1
 * for a full ring and -1 for a key that cannot be stored, while take_key returns 1 and sets the
 * key to 0 when it has none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_queue.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"

namespace {

using request_list = std::vector<std::pair<int, int>>;

class KeyQueue : public ::testing::Test {
protected:
    // Clears pointers to terminals that belonged to earlier tests and no longer exist.
    void SetUp() override
    {
        active_terminal = nullptr;
        for (terminal_record*& w : terminal_windows) w = nullptr;
    }
};

// Empties the ring without waiting: the 0 asks for a poll and the 1 removes the key that was read.
std::string take_all()
{
    std::string keys;
    char key;
    while (take_key(&key, 0, 1) == 0) keys += key;
    return keys;
}

TEST_F(KeyQueue, FullRingRefusesAndKeepsWhatItHolds)
{
    // Equal read and write indexes mean an empty ring, so one byte stays free and 16 bytes hold 15
    // keys.
    recording_terminal screen(80, 24, 0, 16);
    const std::string keys = "abcdefghijklmno";
    for (char k : keys) EXPECT_EQ(push_key(k), 0);
    EXPECT_EQ(push_key('p'), 1);
    EXPECT_EQ(push_key_front('q'), 1);
    EXPECT_EQ(take_all(), keys);
}

TEST_F(KeyQueue, RingWrapsAroundItsEnd)
{
    recording_terminal screen(80, 24, 0, 4);
    std::string taken;
    // Seven keys pass through four bytes, so the indexes must wrap, though the ring holds only one
    // key at a time.
    for (char k : std::string("abcdefg")) {
        ASSERT_EQ(push_key(k), 0);
        char key;
        ASSERT_EQ(take_key(&key, 0, 1), 0);
        taken += key;
    }
    EXPECT_EQ(taken, "abcdefg");
    EXPECT_EQ(push_key('x'), 0);
    EXPECT_EQ(push_key_front('w'), 0);
    EXPECT_EQ(take_all(), "wx");
}

TEST_F(KeyQueue, KeyZeroNeverEnters)
{
    recording_terminal screen;
    EXPECT_EQ(push_key(0), -1);
    EXPECT_EQ(push_key_front(0), -1);
    EXPECT_EQ(screen.queued_keys(), "");
}

TEST_F(KeyQueue, PushFrontOnAFreshRingUsesTheLastByte)
{
    recording_terminal screen(80, 24, 0, 16);
    push_key('b');
    // Equal indexes drop the "b". Pushing in front must now step from 0 back to 15, not to -1.
    screen.term.key_read = 0;
    screen.term.key_write = 0;
    EXPECT_EQ(push_key_front('a'), 0);
    EXPECT_EQ(screen.term.key_read, 15);
    EXPECT_EQ(screen.term.key_buffer[15], 'a');
    push_key('c');
    push_key_front('\x8A');  // a Shift-JIS lead byte is a key like any other
    EXPECT_EQ(take_all(),
              "\x8A"
              "ac");
}

TEST_F(KeyQueue, PollingAnEmptyRingSendsIdleThenOnePoll)
{
    recording_terminal screen;
    screen.clear_calls();
    char key = 'z';
    EXPECT_EQ(take_key(&key, 0, 1), 1);
    EXPECT_EQ(key, 0);
    // The value 0 with the event request means do not wait; a waiting read sends 1.
    EXPECT_EQ(screen.requests(), (request_list{{request_idle, 0}, {request_process_events, 0}}));

    // With a key queued the poll is not sent.
    push_key('k');
    screen.clear_calls();
    EXPECT_EQ(take_key(&key, 0, 1), 0);
    EXPECT_EQ(key, 'k');
    EXPECT_EQ(screen.requests(), (request_list{{request_idle, 0}}));
}

TEST_F(KeyQueue, PeekLeavesTheKeyQueued)
{
    recording_terminal screen;
    push_key('p');
    push_key('q');
    char key;
    // With 0 as last argument the key is copied out but stays first in the ring, whether or not
    // waiting is allowed.
    EXPECT_EQ(take_key(&key, 0, 0), 0);
    EXPECT_EQ(key, 'p');
    EXPECT_EQ(take_key(&key, 1, 0), 0);
    EXPECT_EQ(key, 'p');
    EXPECT_EQ(take_all(), "pq");
}

TEST_F(KeyQueue, WaitingPumpsEventsUntilAKeyArrives)
{
    recording_terminal screen;
    screen.script_keys("xy");
    screen.clear_calls();
    char key;
    EXPECT_EQ(take_key(&key, 1, 1), 0);
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(screen.requests(), (request_list{{request_idle, 0}, {request_process_events, 1}}));
    // One event request delivers one scripted key, and the wait ends as soon as the ring has
    // something.
    EXPECT_EQ(screen.scripted_keys_left(), 1u);
}

int events_before_key;
int pumped_events;
int push_after_some_events(int code, int)
{
    // Delivers nothing until the chosen request, so the wait loop has to keep asking.
    if (code == request_process_events && ++pumped_events == events_before_key) push_key('!');
    return 0;
}

TEST_F(KeyQueue, WaitingRepeatsTheEventRequest)
{
    recording_terminal screen;
    screen.term.handle_request = push_after_some_events;
    events_before_key = 5;
    pumped_events = 0;
    char key;
    EXPECT_EQ(take_key(&key, 1, 1), 0);
    EXPECT_EQ(key, '!');
    EXPECT_EQ(pumped_events, 5);
}

terminal_record* switch_target;
int switch_and_push(int code, int)
{
    if (code == request_process_events) {
        // Switches terminals in the middle of the wait, so the key lands in the other ring.
        activate_terminal(switch_target);
        push_key('s');
    }
    return 0;
}

TEST_F(KeyQueue, WaitEndsOnTheRingOfTheTerminalActiveAtTheTest)
{
    recording_terminal main_screen;
    recording_terminal side(20, 5, 1);
    switch_target = &side.term;
    main_screen.term.handle_request = switch_and_push;
    char key;
    // The loop must look up the active terminal again after each request. Watching only the first
    // ring, it would miss the key and never end.
    EXPECT_EQ(take_key(&key, 1, 1), 0);
    EXPECT_EQ(key, 's');
    EXPECT_EQ(active_terminal, &side.term);
    EXPECT_EQ(side.queued_keys(), "");
}

TEST_F(KeyQueue, WaitingWithoutARequestSlotGivesUp)
{
    recording_terminal screen;
    // With no handler nothing can deliver a key, so waiting would last forever.
    screen.term.handle_request = nullptr;
    char key = 'z';
    EXPECT_EQ(take_key(&key, 1, 1), 1);
    EXPECT_EQ(key, 0);
}

int push_during_drain(int code, int)
{
    if (code == request_handle_pending_events) push_key('d');
    return 0;
}

TEST_F(KeyQueue, FlushDrainsPendingEventsFirstThenEmptiesTheRing)
{
    recording_terminal screen;
    push_key('a');
    push_key('b');
    char key;
    // Moves the read index on, so the zeros checked below come from the flush.
    take_key(&key, 0, 1);
    screen.clear_calls();
    EXPECT_EQ(flush_terminal_keys(), 0);
    EXPECT_EQ(screen.requests(), (request_list{{request_handle_pending_events, 0}}));
    EXPECT_EQ(screen.term.key_read, 0);
    EXPECT_EQ(screen.term.key_write, 0);

    // A key the drain delivers is thrown away with the rest.
    screen.term.handle_request = push_during_drain;
    // Events are drained before the ring is emptied; in the opposite order the "d" would remain.
    push_key('c');
    flush_terminal_keys();
    EXPECT_EQ(screen.queued_keys(), "");
}

TEST_F(KeyQueue, NoActiveTerminalHasNoKeys)
{
    char key = 'z';
    // Without a terminal, pushing and flushing report -1, but take_key answers as if the ring were
    // empty, even when told to wait.
    EXPECT_EQ(push_key('a'), -1);
    EXPECT_EQ(take_key(&key, 1, 1), 1);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(flush_terminal_keys(), -1);
}

}  // namespace
