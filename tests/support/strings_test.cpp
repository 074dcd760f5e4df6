#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/strings.h"

namespace {

TEST(TextHelpers, EqualityAndPrefix)
{
    EXPECT_TRUE(texts_equal("abc", "abc"));
    EXPECT_FALSE(texts_equal("abc", "abd"));
    EXPECT_TRUE(texts_equal(nullptr, ""));
    EXPECT_TRUE(starts_with("N:1:name", "N:"));
    EXPECT_TRUE(starts_with("abc", ""));
    EXPECT_FALSE(starts_with("N", "N:"));
}

TEST(TextHelpers, CompareNocaseUpperCasesBeforeSubtracting)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},
        {"a", "b", 'A' - 'B'},
        {"abc", "ab", 'C'},
        // Upper-casing (not lower-casing) puts '[' after the letters.
        {"[", "a", '[' - 'A'},
        {"\x82\xa0", "\x82\xa1", 0xa0 - 0xa1},
        // Second bytes are compared as they are.
        {"ア", "ヂ", 0x41 - 0x61},
        {"xアb", "XアB", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_text_nocase(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(TextHelpers, CopyBoundedReportsTheSourceLength)
{
    char out[5];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(copy_text_bounded(out, "0123456789", sizeof out), 10u);
    EXPECT_STREQ(out, "0123");

    EXPECT_EQ(copy_text_bounded(out, "abcd", sizeof out), 4u);
    EXPECT_STREQ(out, "abcd");

    out[0] = 'q';
    EXPECT_EQ(copy_text_bounded(out, "abc", 0), 3u);
    EXPECT_EQ(out[0], 'q');
}

TEST(TextHelpers, AppendBoundedReportsTheWholeLength)
{
    char out[8] = "abc";
    EXPECT_EQ(append_text_bounded(out, "de", sizeof out), 5u);
    EXPECT_STREQ(out, "abcde");
    EXPECT_EQ(append_text_bounded(out, "fghij", sizeof out), 10u);
    EXPECT_STREQ(out, "abcdefg");

    // A buffer without a terminator inside its size is left alone.
    char full[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(append_text_bounded(full, "ab", sizeof full), 6u);
    EXPECT_EQ(std::string(full, 4), "wxyz");
}

TEST(TextHelpers, FindCharNeverMatchesATrailByte)
{
    // "表" is 0x95 0x5C: its trail byte is an ASCII backslash.
    const char* only_trail = "a表b";
    EXPECT_EQ(find_char_sjis(only_trail, '\\'), nullptr);

    const char* real = "表\\";
    EXPECT_EQ(find_char_sjis(real, '\\'), real + 2);

    // "ポ" (0x83 0x7C) hides a bar.
    const char* bar = "ポ|";
    EXPECT_EQ(find_char_sjis(bar, '|'), bar + 2);

    // A lone lead byte at the end is a single byte.
    const char* dangling = "ab\x95";
    EXPECT_EQ(find_char_sjis(dangling, 0x95), dangling + 2);

    EXPECT_EQ(find_char_sjis("abc", 'z'), nullptr);
    EXPECT_EQ(find_char_sjis(static_cast<const char*>(nullptr), 'a'), nullptr);
}

}  // namespace
