/*
 * Checks the colour lookups by letter, name and number, the vowel test, the gamma tables and the
 * built-in palette. The lookups are compared with one table of expected rows. The gamma tests
 * share the global `gamma_ramp`, which compute_gamma_ramp rewrites, so each computes the ramp it
 * needs before reading it.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>

#include "support/colours.h"

namespace {

struct colour_row {
    int number;
    char letter;
    const char* name;
    const char* label;
};

// clang-format off
const colour_row colour_table[] = {
    {0, 'd', "dark", "Dark"},          {1, 'w', "white", "White"},
    {2, 's', "slate", "Slate"},        {3, 'o', "orange", "Orange"},
    {4, 'r', "red", "Red"},            {5, 'g', "green", "Green"},
    {6, 'b', "blue", "Blue"},          {7, 'u', "umber", "Umber"},
    {8, 'D', "lightdark", "L.Dark"},   {9, 'W', "lightwhite", "L.Slate"},
    {10, 'v', "violet", "Violet"},     {11, 'y', "yellow", "Yellow"},
    {12, 'R', "lightred", "L.Red"},    {13, 'G', "lightgreen", "L.Green"},
    {14, 'B', "lightblue", "L.Blue"},  {15, 'U', "lightumber", "L.Umber"},
};
// clang-format on

TEST(Colours, LettersNamesAndLabelsAgreeWithTheColourTable)
{
    // A letter's index is its colour number, and case counts: 'd' is 0 but 'D', at index 8, is 8.
    EXPECT_STREQ(colour_letters, "dwsorgbuDWvyRGBU");
    for (const colour_row& row : colour_table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(colour_from_letter(row.letter), row.number);
        EXPECT_EQ(colour_from_name(row.name), row.number);
        EXPECT_STREQ(get_colour_label(row.number), row.label);
    }
}

TEST(Colours, UnknownLettersAndNamesGiveMinusOne)
{
    // A search that took in the terminator of `colour_letters` would find '\0' at index 16 instead
    // of failing.
    for (char c : {'x', 'a', ' ', '\0', static_cast<char>(0x82)}) {
        EXPECT_EQ(colour_from_letter(c), -1) << static_cast<int>(c);
    }
    // Names ignore case, unlike letters, but must match in full: "light" and "lightbluex" both
    // fail.
    EXPECT_EQ(colour_from_name("LightBlue"), 14);
    EXPECT_EQ(colour_from_name("DARK"), 0);
    for (const char* name : {"light", "lightbluex", "", "Icky"}) {
        EXPECT_EQ(colour_from_name(name), -1) << name;
    }
    EXPECT_EQ(colour_from_name(nullptr), -1);
}

TEST(Colours, NumbersOutsideTheTableAreIcky)
{
    // -1 is also what a failed lookup returns, so that result can be passed on for a label.
    EXPECT_STREQ(get_colour_label(-1), "Icky");
    EXPECT_STREQ(get_colour_label(16), "Icky");
}

TEST(Colours, VowelsInEitherCase)
{
    for (int c = 0; c < 256; c++) {
        // strchr also finds the terminator, so without the first test 0 would count as a vowel.
        const bool vowel = c != 0 && std::strchr("AEIOUaeiou", c) != nullptr;
        EXPECT_EQ(is_vowel(c), vowel) << c;
    }
}

TEST(GammaRamp, LogTableKeepsItsFixedEntries)
{
    const int low[] = {-1420, -1242, -1138, -1065, -1007};
    for (int i = 1; i <= 5; i++) EXPECT_EQ(gamma_log_table[i], low[i - 1]) << i;
    const int high[] = {-4, -3, -2, -1};
    for (int i = 252; i <= 255; i++) EXPECT_EQ(gamma_log_table[i], high[i - 252]) << i;
    EXPECT_EQ(gamma_log_table[29], -577);
}

TEST(GammaRamp, NoCorrectionIsTheIdentity)
{
    // 256 stands for a gamma of 1.0.
    compute_gamma_ramp(256);
    for (int i = 0; i < 256; i++) EXPECT_EQ(gamma_ramp[i], i) << i;
}

TEST(GammaRamp, SmallerGammaBrightensAndLargerDarkens)
{
    // For entry 1, 256 * (1/256)^(200/256) is about 3.4, stored as 3.
    compute_gamma_ramp(200);
    const int bright[] = {3, 5, 7, 9, 11};
    for (int i = 1; i <= 5; i++) EXPECT_EQ(gamma_ramp[i], bright[i - 1]) << i;
    for (int i = 0; i < 256; i++) EXPECT_GE(gamma_ramp[i], i) << i;
    EXPECT_EQ(gamma_ramp[255], 255);

    compute_gamma_ramp(320);
    for (int i = 1; i < 255; i++) EXPECT_LE(gamma_ramp[i], i) << i;
    EXPECT_EQ(gamma_ramp[0], 0);
    EXPECT_EQ(gamma_ramp[255], 255);
}

// The front end takes the gamma from the INI file as it stands; values far
// outside the sensible range must neither wrap a component nor overflow.
TEST(GammaRamp, ExtremeGammaStaysInRange)
{
    // The exponent is -1 here: entry 128 would come to 512 and must be held at 255.
    compute_gamma_ramp(-256);
    for (int i = 128; i < 256; i++) EXPECT_EQ(gamma_ramp[i], 255) << i;

    // With an exponent of 4096 even 255/256 shrinks to almost nothing, yet the top entry must stay
    // 255.
    compute_gamma_ramp(1 << 20);
    for (int i = 1; i < 200; i++) EXPECT_EQ(gamma_ramp[i], 0) << i;
    EXPECT_EQ(gamma_ramp[255], 255);

    compute_gamma_ramp(-(1 << 20));
    for (int i = 1; i < 256; i++) EXPECT_EQ(gamma_ramp[i], 255) << i;
}

}  // namespace

TEST(Colours, BuiltInDefaultsShowEveryColourButDarkOnBlack)
{
    // The screens drawn before any preference file is read use these.
    for (int i = 0; i < colour_count; i++) {
        SCOPED_TRACE(i);
        const colour_value& c = default_colour_values[i];
        int brightest = std::max({c.red, c.green, c.blue});
        if (i == 0)
            EXPECT_EQ(brightest, 0);
        else
            EXPECT_GE(brightest, 64);
        // Looking only at earlier colours compares each pair once; two colours may share
        // components but not all three.
        for (int j = 0; j < i; j++) {
            const colour_value& d = default_colour_values[j];
            EXPECT_FALSE(c.red == d.red && c.green == d.green && c.blue == d.blue) << j;
        }
    }
    EXPECT_EQ(default_colour_values[1].red + default_colour_values[1].green +
                  default_colour_values[1].blue,
              3 * 255);  // white is white
}
