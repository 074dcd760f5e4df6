/*
 * Checks the message log, which keeps message slots in a ring and their texts in a shared buffer,
 * so old messages fall away when either runs out. Tests write with log_message and read back by
 * age, where 0 is the newest. Several also look at text_head, which moves only when a text is
 * really stored, to tell a shared repeat from a new copy. The fixtures create the log before each
 * test and free it after; the type colours live in a table of their own.
 */
#include "support/message_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override { init_message_log(); }
    void TearDown() override { free_message_log(); }

    // Every message still in the log reads back exactly as it was logged.
    static void expect_log_ends_with(const std::vector<std::string>& logged)
    {
        // The log may have dropped old messages, so only the newest count entries of the list are
        // compared, and the list must not be shorter than the log.
        int count = count_logged_messages();
        ASSERT_LE(count, static_cast<int>(logged.size()));
        for (int age = 0; age < count; age++) {
            ASSERT_EQ(get_logged_message_text(age), logged[logged.size() - 1 - age])
                << "age " << age;
        }
    }
};

TEST_F(MessageLogTest, ReadsBackByAgeNewestFirst)
{
    log_message("first", 1);
    log_message("second", 25);
    log_message("third", 0);

    EXPECT_EQ(count_logged_messages(), 3);
    EXPECT_STREQ(get_logged_message_text(0), "third");
    EXPECT_STREQ(get_logged_message_text(2), "first");
    EXPECT_EQ(get_logged_message_type(1), 25);
    EXPECT_EQ(get_logged_message_type(2), 1);

    // With three messages the ages run from 0 to 2, so 3 is the first one past the oldest.
    for (int age : {-1, 3, 1000}) {
        EXPECT_STREQ(get_logged_message_text(age), "") << age;
        EXPECT_EQ(get_logged_message_type(age), 0) << age;
    }
}

TEST_F(MessageLogTest, RepeatedTextSharesOneCopy)
{
    // The look-back covers a quarter of the log, so a few messages come first.
    for (const char* text : {"a", "b", "c", "d"}) log_message(text, 0);
    log_message("the door is locked", 0);
    int head = message_log->text_head;
    log_message("the door is locked", 22);

    EXPECT_EQ(message_log->text_head, head);
    EXPECT_EQ(count_logged_messages(), 6);
    // The four letters fill slots 0 to 3 and the two equal messages slots 4 and 5. They share the
    // text, but each keeps its own type.
    EXPECT_EQ(message_log->text_offsets[5], message_log->text_offsets[4]);
    EXPECT_STREQ(get_logged_message_text(0), "the door is locked");
    EXPECT_EQ(get_logged_message_type(0), 22);
    EXPECT_EQ(get_logged_message_type(1), 0);
}

TEST_F(MessageLogTest, RepeatBeyondTheLookBackIsStoredAgain)
{
    log_message("old news", 0);
    // About 40 messages are in the log by then, so a quarter of them reaches back only some ten
    // entries, well short of the first.
    for (int i = 0; i < 40; i++) log_message(("filler " + std::to_string(i)).c_str(), 0);
    int head = message_log->text_head;
    log_message("old news", 0);
    // Eight characters and the terminator are stored.
    EXPECT_EQ(message_log->text_head, head + 9);
}

TEST_F(MessageLogTest, RepeatIsSharedOnlyWhileItsTextIsRecent)
{
    struct {
        int big_messages;  // 500 bytes each between the two copies
        bool shared;
    } cases[] = {{10, true}, {20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.big_messages);
        init_message_log();
        // These fillers make the look-back by count about 50 messages long, so both 10 and 20
        // messages lie within it and only the distance in bytes decides: 5000 against 10000.
        for (int i = 0; i < 200; i++) log_message(("filler " + std::to_string(i)).c_str(), 0);
        log_message("repeated", 0);
        // Each text uses another letter, or the big messages would share one copy and take up no
        // space.
        for (int i = 0; i < c.big_messages; i++) log_message(std::string(499, 'a' + i).c_str(), 0);
        int head = message_log->text_head;
        log_message("repeated", 0);
        EXPECT_EQ(message_log->text_head == head, c.shared);
        EXPECT_STREQ(get_logged_message_text(0), "repeated");
    }
}

TEST_F(MessageLogTest, OverLongTextIsIgnored)
{
    // The terminator needs a byte too, so the longest text accepted is one shorter than the
    // section.
    std::string longest(MESSAGE_TEXT_SECTION - 1, 'x');
    std::string too_long(MESSAGE_TEXT_SECTION, 'x');
    log_message(too_long.c_str(), 0);
    log_message(nullptr, 0);
    EXPECT_EQ(count_logged_messages(), 0);
    log_message(longest.c_str(), 0);
    EXPECT_EQ(count_logged_messages(), 1);
    EXPECT_EQ(get_logged_message_text(0), longest);
}

TEST_F(MessageLogTest, RingForgetsTheOldestAfterItsCapacity)
{
    std::vector<std::string> logged;
    for (int i = 0; i < 2100; i++) {
        logged.push_back("m" + std::to_string(i));
        log_message(logged.back().c_str(), 0);
    }
    // The ring holds one message fewer than it has slots.
    EXPECT_EQ(count_logged_messages(), MESSAGE_LOG_SLOTS - 1);
    expect_log_ends_with(logged);
}

TEST_F(MessageLogTest, NewestSurviveManyBufferWraps)
{
    // Varied lengths so that wraps fall at different places; some repeats so
    // that shared texts cross the wraps too.
    std::vector<std::string> logged;
    for (int i = 0; i < 3000; i++) {
        // Every seventh message repeats the one before it: message 3 equals message 2, which has
        // 84 letters 'c' after its number, from 10 + 74 % 90.
        std::string text =
            (i % 7 == 3 && !logged.empty())
                ? logged.back()
                : "message " + std::to_string(i) + std::string(10 + (i * 37) % 90, 'a' + i % 26);
        logged.push_back(text);
        log_message(text.c_str(), i % 30);
        // Checked after every message: an overwrite shows only until the
        // overwritten text's slot is dropped.
        ASSERT_NO_FATAL_FAILURE(expect_log_ends_with(logged)) << "after " << i;
    }
    ASSERT_GT(count_logged_messages(), 200);
    EXPECT_EQ(get_logged_message_type(0), 2999 % 30);
}

TEST_F(MessageLogTest, HugeTextsPushOutWhatTheyOverwrite)
{
    std::vector<std::string> logged;
    for (int i = 0; i < 20; i++) {
        // The texts grow from 1000 to 7650 bytes, so one new text may overwrite several old ones,
        // whose slots must go with them. The newest must remain.
        logged.push_back(std::string(1000 + i * 350, 'A' + i));
        log_message(logged.back().c_str(), 0);
        expect_log_ends_with(logged);
        ASSERT_GE(count_logged_messages(), 1);
    }
}

TEST_F(MessageLogTest, MissingLogReadsAsEmpty)
{
    // TearDown frees the log again after this, so a second free has to be harmless.
    free_message_log();
    log_message("lost", 0);
    EXPECT_EQ(count_logged_messages(), 0);
    EXPECT_STREQ(get_logged_message_text(0), "");
}

class MessageTypeColourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The colour table is global and is set to white, 1, for each test.
        for (std::uint8_t& colour : message_type_colours) colour = 1;
        init_message_log();
    }
    void TearDown() override { free_message_log(); }
};

TEST_F(MessageTypeColourTest, SetAndGet)
{
    // Valid types are 0 to 29. A result of 0 means the colour was set, 1 that the type was
    // refused.
    struct {
        int type;
        int colour;
        int result;
    } cases[] = {{0, 4, 0}, {29, 9, 0}, {30, 9, 1}, {-1, 9, 1}, {1000, 9, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(set_message_type_colour(c.type, c.colour), c.result) << c.type;
        if (c.result == 0) {
            EXPECT_EQ(get_message_type_colour(c.type), c.colour);
        }
    }
    EXPECT_EQ(set_message_type_colour(5, 0), 0);
    EXPECT_EQ(get_message_type_colour(5), 1);  // 0 reads as white
    EXPECT_EQ(get_message_type_colour(-1), 1);
    EXPECT_EQ(get_message_type_colour(30), 1);
}

TEST_F(MessageTypeColourTest, LoggedMessageTakesItsTypeColour)
{
    set_message_type_colour(MESSAGE_TYPE_BELL, 6);
    log_message("beep", MESSAGE_TYPE_BELL);
    log_message("plain", 0);
    EXPECT_EQ(get_logged_message_colour(1), 6);
    EXPECT_EQ(get_logged_message_colour(0), 1);
    // There is no message of age 5, so the colour falls back to white.
    EXPECT_EQ(get_logged_message_colour(5), 1);
}

TEST(MessageTypeNamesTest, SoundEventNames)
{
    // The type number is the index into the names, and type 0 has no name.
    EXPECT_STREQ(message_type_names[0], "");
    EXPECT_STREQ(message_type_names[1], "hit");
    EXPECT_STREQ(message_type_names[MESSAGE_TYPE_BELL], "bell");
    EXPECT_STREQ(message_type_names[29], "hitpoint_warn");
}

}  // namespace
