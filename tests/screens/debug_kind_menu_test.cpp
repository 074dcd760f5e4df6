/*
 * Checks the menu that picks an object kind in two steps, first a group and then a kind within it,
 * and the plain names it lists. Keys are scripted before choose_object_kind runs, and the pictures
 * recorded at each key are compared by column and row. A result of 0 means nothing was chosen.
 */
#include "screens/debug_kind_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/inventory_world.h"

namespace {

class DebugKindMenu : public ::testing::Test {
protected:
    inventory_world world;
};

TEST_F(DebugKindMenu, PlainNamesDropTheMarkupButNotHalvesOfCharacters)
{
    struct row {
        const char* name;
        const char* plain;
    } rows[] = {
        {"& Long Sword~", "Long Sword"},
        {"  && Arrow~s", "Arrows"},
        {"ミ~ソ", "ミソ"},  // the second byte of ミ is "~"
        {"", ""},
    };
    for (const row& r : rows) {
        const int kind = world.add_kind(23, 1, r.name);
        char plain[80];
        get_plain_kind_name(plain, sizeof plain, kind);
        EXPECT_EQ(std::string(plain), r.plain) << r.name;
    }
    // Cut on a character boundary.
    const int kind = world.add_kind(23, 2, "ミミミ");
    // Room for five bytes and the terminator: two characters take four, and the fifth stays unused
    // because half a character would not be valid text.
    char small[6];
    get_plain_kind_name(small, sizeof small, kind);
    EXPECT_EQ(std::string(small), "ミミ");
    // An index with no kind behind it must overwrite the old text with an empty string.
    get_plain_kind_name(small, sizeof small, 999);
    EXPECT_EQ(std::string(small), "");
}

TEST_F(DebugKindMenu, TheGroupMenuRunsInColumnsOfTwenty)
{
    world.screen.script_keys("\x1b");
    EXPECT_EQ(choose_object_kind(), 0);
    ASSERT_EQ(world.screen.grid_screens_at_keys.size(), 1u);
    EXPECT_EQ(world.screen.grid_screens_at_keys[0].substr(0, 25), "Get what type of object?\n");
    // Entry n, counted from 0, stands at column 30 * (n / 20) and row 2 + n % 20. "[0]" is entry
    // 40, after a..t and A..T, hence column 60, row 2.
    struct row {
        int column, row;
        const char* text;
    } rows[] = {
        {0, 2, "[a] 剣  "},   {0, 21, "[t] 薬  "}, {30, 2, "[A] 巻物"},
        {60, 2, "[0] 体皮"}, {60, 3, "[1] がらくた"}, {60, 4, "    "},
    };
    for (const row& r : rows) {
        EXPECT_EQ(world.screen.grid_text_at(r.column, r.row, static_cast<int>(std::string(r.text).size())),
                  r.text)
            << r.column << "," << r.row;
    }
}

TEST_F(DebugKindMenu, AGroupsKindsTakeTheMenuLettersInKindOrder)
{
    for (int i = 0; i < 26; ++i) world.add_kind(75, i, "薬");
    world.add_kind(70, 0, "巻物");
    world.screen.script_keys("tF");
    EXPECT_EQ(choose_object_kind(), 26);  // the 26th entry after a..t and A..E
    const std::string& list = world.screen.grid_screens_at_keys.at(1);
    EXPECT_EQ(list.substr(0, 17), "What Kind of 薬?\n");
    // Entry 25 falls in the second column, at row 2 + 5.
    EXPECT_EQ(world.screen.grid_text_at(30, 7, 6), "[F] 薬");
    EXPECT_EQ(world.screen.grid_text_at(60, 2, 4), "    ");

    world.screen.script_keys("tz");  // not a menu letter
    EXPECT_EQ(choose_object_kind(), 0);
}

}  // namespace
