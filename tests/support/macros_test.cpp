/*
 * Checks the global macro table, which pairs trigger strings with actions and is searched in the
 * order of definition. The fixture sets the table up and frees it around each test, so indexes
 * start from 0 every time. Tests fill it through define_macro and check the lookups, which return
 * an index or -1.
 */
#include "support/macros.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Macros : public ::testing::Test {
protected:
    void SetUp() override { init_macro_tables(); }
    void TearDown() override { free_macro_tables(); }
};

TEST_F(Macros, DefineAppendsAndReplacesAnEqualTrigger)
{
    EXPECT_EQ(define_macro("\x1fx41\r", "1"), 0);
    EXPECT_EQ(define_macro("\x1fx42\r", "2"), 0);
    EXPECT_EQ(define_macro("\x1fx41\r", "3"), 0);
    ASSERT_EQ(macro_table.count, 2);
    // The new action takes the old one's slot, so the other indexes stay valid.
    EXPECT_STREQ(macro_table.actions[0], "3");
    EXPECT_STREQ(macro_table.actions[1], "2");
    // The flags are indexed by the first byte of a trigger; 'x' is only a second byte here.
    EXPECT_EQ(macro_table.first_key_flags[0x1f], 1);
    EXPECT_EQ(macro_table.first_key_flags['x'], 0);
}

TEST_F(Macros, DefineRefusesMissingTextsAndAFullTable)
{
    EXPECT_EQ(define_macro(nullptr, "a"), -1);
    EXPECT_EQ(define_macro("a", nullptr), -1);
    EXPECT_EQ(define_macro("", "a"), -1);
    // The triggers all differ, so each takes a new slot and "T7" lands in slot 7.
    for (int i = 0; i < MACRO_MAX; ++i) {
        std::string trigger = "T" + std::to_string(i);
        ASSERT_EQ(define_macro(trigger.c_str(), "x"), 0) << i;
    }
    EXPECT_EQ(define_macro("new", "x"), -1);
    EXPECT_EQ(macro_table.count, MACRO_MAX);
    // Replacing still works in a full table.
    EXPECT_EQ(define_macro("T7", "y"), 0);
    EXPECT_STREQ(macro_table.actions[7], "y");
}

// For "abc", the equal trigger is 2. The first trigger beginning with it is 1, "abcd", because
// that was defined earlier. The longest trigger that begins the text is 2, "abc" itself, which
// beats "ab". An empty text matches nothing, although it begins every trigger.
struct lookup_case {
    const char* text;
    int equal, prefixed_by, longer, longest_prefix;
};

TEST_F(Macros, LookupsFollowDefinitionOrder)
{
    define_macro("ab", "1");    // 0
    define_macro("abcd", "2");  // 1
    define_macro("abc", "3");   // 2
    define_macro("b", "4");     // 3
    // clang-format off
    const lookup_case cases[] = {
        {"a", -1, 0, 0, -1},
        {"ab", 0, 0, 1, 0},
        {"abc", 2, 1, 1, 2},
        {"abcd", 1, 1, -1, 1},
        {"abcde", -1, -1, -1, 1},
        {"abx", -1, -1, -1, 0},
        {"b", 3, 3, -1, 3},
        {"c", -1, -1, -1, -1},
        {"", -1, -1, -1, -1},
    };
    // clang-format on
    for (const lookup_case& c : cases) {
        EXPECT_EQ(lookup_macro_equal(c.text), c.equal) << c.text;
        EXPECT_EQ(lookup_macro_prefixed_by(c.text), c.prefixed_by) << c.text;
        EXPECT_EQ(lookup_macro_longer(c.text), c.longer) << c.text;
        EXPECT_EQ(lookup_longest_macro_prefix(c.text), c.longest_prefix) << c.text;
    }
}

TEST_F(Macros, FreeEmptiesTheTable)
{
    define_macro("q", "w");
    free_macro_tables();
    EXPECT_EQ(macro_table.count, 0);
    EXPECT_EQ(macro_table.first_key_flags['q'], 0);
    EXPECT_EQ(lookup_macro_equal("q"), -1);
}

}  // namespace
