/*
 * Checks that intern_string hands out indexes counting up from 1, gives equal texts the same
 * index, and returns 0 when it cannot store a text. The fixture builds the table before each test
 * and frees it afterwards, so numbering starts again at 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/interned_strings.h"

namespace {

class InternedStrings : public ::testing::Test {
protected:
    void SetUp() override { init_interned_strings(); }
    void TearDown() override { free_interned_strings(); }
};

TEST_F(InternedStrings, EqualTextsShareOneIndex)
{
    int first = intern_string("@r1");
    int second = intern_string("!*");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(intern_string("@r1"), first);
    EXPECT_STREQ(get_interned_string(first), "@r1");
    EXPECT_STREQ(get_interned_string(second), "!*");
}

TEST_F(InternedStrings, UnknownIndexesGiveTheEmptyText)
{
    intern_string("x");
    for (int index : {0, -1, 2, 511, 512, 100000}) {
        EXPECT_STREQ(get_interned_string(index), "") << index;
    }
}

TEST_F(InternedStrings, HoldsAtMost511Texts)
{
    // Index 0 stays unused, which leaves 511 places, 1 to 511.
    for (int i = 1; i < INTERNED_STRING_SLOTS; i++) {
        ASSERT_EQ(intern_string(("t" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(intern_string("one too many"), 0);
    // Texts already held are still found when the table is full.
    EXPECT_EQ(intern_string("t7"), 7);
    EXPECT_STREQ(get_interned_string(511), "t511");
}

TEST_F(InternedStrings, RestartingEmptiesTheTable)
{
    intern_string("a");
    intern_string("b");
    free_interned_strings();
    // A freed table refuses texts until the next init call.
    EXPECT_EQ(intern_string("a"), 0);
    init_interned_strings();
    EXPECT_EQ(intern_string("b"), 1);
}

}  // namespace
