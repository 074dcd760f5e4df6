// The help browser: menus and anchors, paging, searching and highlighting,
// line jumps, nested browses and files that cannot be opened.

#include "screens/help_browser.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Runs browse_text_file with scripted keys on files written to a temporary directory, then checks
// the pictures it drew. The terminal records its grid whenever a key is read, so grid i shows the
// result of keys 0 to i-1, before key i is handled. Row 0 holds the title with the top line and
// line count, rows 2 to 21 the text and row 23 the prompt. The browser returns false when ESC
// ended it, and true after "?" or when the file was not found. The fixture points the global help
// and info directories into the temporary one, and message 0 in the log is the newest.
constexpr int YELLOW = 11;
constexpr int WHITE = 1;

// Row r of a screen text as grid_screen_text gives it.
std::string numbered_lines(int count)
{
    std::string text;
    for (int i = 0; i < count; i++) text += "line " + std::to_string(i) + "\n";
    return text;
}

class HelpBrowserTest : public ::testing::Test {
protected:
    temp_directory temp{"help_browser"};
    // A reference into temp, so temp has to be declared first: members are built in declaration
    // order.
    const fs::path& dir = temp.path;
    recording_terminal screen;

    void SetUp() override
    {
        help_dir = temp.sub("help");
        info_dir = temp.sub("info");
        init_message_log();
    }

    void TearDown() override
    {
        free_message_log();
        help_dir.clear();
        info_dir.clear();
    }

    void write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the browser opens it. Binary mode keeps the line ends and the bytes of the
        // Japanese text as given.
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    std::string at_key(std::size_t index, int row) const
    {
        // at() throws when fewer keys were read than the test expects, which fails the test
        // instead of reading past the recorded grids.
        return screen_row(screen.grid_screens_at_keys.at(index), row);
    }
};

TEST_F(HelpBrowserTest, AMenuOpensItsEntriesAtTheirAnchorsAndQuestionMarkComesBack)
{
    // Six lines are written but the three starting with ***** are not counted, which gives the 0/3
    // in the title and leaves row 5 empty.
    write("help/help.hlp",
          "目次\n***** [1] one.txt\n***** [2] two.txt#Here\n***** other marker\n1 一つ目\n2 "
          "二つ目\n");
    write("help/one.txt", "first of one\nsecond of one\n");
    write("help/two.txt", "before\n***** <Else>\nelse\n***** <Here>\nafter the anchor\nlast\n");
    screen.script_keys("1?2\x1b");

    EXPECT_FALSE(browse_text_file("help.hlp", nullptr, 0));

    // The menu: marker lines hidden, the number prompt at the bottom.
    EXPECT_EQ(at_key(0, 0),
              "[日本語版Gloamdeep 0.5.5-J0.1.4 の ヘルプ・ファイル'help.hlp' 0/3 行]");
    EXPECT_EQ(at_key(0, 2), "目次");
    EXPECT_EQ(at_key(0, 3), "1 一つ目");
    EXPECT_EQ(at_key(0, 5), "");
    EXPECT_EQ(at_key(0, 23), "[ 番号を入力して下さい( ESCで終了 ) ]");
    // Key 1 opened one.txt at its first line; "?" went back to the menu.
    EXPECT_EQ(at_key(1, 2), "first of one");
    EXPECT_EQ(at_key(1, 23), "[ ESC で終了 ]");
    EXPECT_EQ(at_key(2, 2), "目次");
    // Key 2 opened two.txt after its matching anchor; ESC there ended both.
    EXPECT_EQ(at_key(3, 0), "[日本語版Gloamdeep 0.5.5-J0.1.4 の ヘルプ・ファイル'two.txt' 2/4 行]");
    EXPECT_EQ(at_key(3, 2), "after the anchor");
    EXPECT_EQ(at_key(3, 3), "last");
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(HelpBrowserTest, PagesForwardAndStartsOverPastTheEnd)
{
    write("help/long.txt", numbered_lines(30));
    // The top line goes 0, 20, 0, 0, 1, 0, 0, 10. The second space would reach 40, past the 30
    // lines, and starts over at 0; "-" at the top stays there. Enter moves down one line and "+"
    // ten.
    screen.script_keys("  -\r=_+\x1b");

    EXPECT_FALSE(browse_text_file("long.txt", nullptr, 0));

    struct page {
        int top;
        const char* first;
        const char* last;  // row 21
    };
    const page pages[] = {
        {0, "line 0", "line 19"}, {20, "line 20", ""},        {0, "line 0", "line 19"},
        {0, "line 0", "line 19"}, {1, "line 1", "line 20"},   {0, "line 0", "line 19"},
        {0, "line 0", "line 19"}, {10, "line 10", "line 29"},
    };
    // One grid for each of the eight keys; the assertion stops the test before the loop could
    // index a missing one.
    ASSERT_EQ(screen.grid_screens_at_keys.size(), std::size(pages));
    for (std::size_t i = 0; i < std::size(pages); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at_key(i, 0), "[日本語版Gloamdeep 0.5.5-J0.1.4 の ヘルプ・ファイル'long.txt' " +
                                    std::to_string(pages[i].top) + "/30 行]");
        EXPECT_EQ(at_key(i, 2), pages[i].first);
        EXPECT_EQ(at_key(i, 21), pages[i].last);
    }
    EXPECT_EQ(at_key(0, 23),
              " [キー:(RET/スペース)↓ (-)↑ (?)メニュー (/)検索 (#)行 (%)ファイル (ESC)終了]");
}

TEST_F(HelpBrowserTest, SearchIgnoresCaseAndHighlightsEveryOccurrence)
{
    std::string text = numbered_lines(25);
    text += "A Word, a WORD and a word\nword again\n";
    write("help/find.txt", text);
    screen.script_keys("/WORD\r\x1b");

    EXPECT_FALSE(browse_text_file("find.txt", nullptr, 0));

    EXPECT_EQ(at_key(6, 2), "A Word, a WORD and a word");
    EXPECT_EQ(at_key(6, 3), "word again");
    // Start columns of the three matches on the found line, each four columns wide: the second
    // covers 10 to 13. The colours are read from the current grid, which still holds the page
    // after the browser has returned.
    const std::vector<int> yellow_columns = {2, 10, 21};
    for (int column = 0; column < 25; column++) {
        bool in_word = false;
        for (int start : yellow_columns) in_word |= column >= start && column < start + 4;
        EXPECT_EQ(screen.grid_attribute_at(column, 2), in_word ? YELLOW : WHITE) << column;
    }
    EXPECT_EQ(screen.grid_attribute_at(0, 3), YELLOW);
}

TEST_F(HelpBrowserTest, CaseSensitiveSearchSkipsOtherCases)
{
    write("help/find.txt", "start\nA WORD here\nword there\nWord last\n");
    screen.script_keys("!/Word\r\x1b");

    EXPECT_FALSE(browse_text_file("find.txt", nullptr, 0));
    EXPECT_EQ(at_key(7, 2), "Word last");
}

TEST_F(HelpBrowserTest, ASearchWithoutAMatchRingsAndKeepsThePage)
{
    write("help/long.txt", numbered_lines(30));
    screen.script_keys(" /nothing\r\x1b");

    EXPECT_FALSE(browse_text_file("long.txt", nullptr, 0));

    EXPECT_EQ(get_logged_message_text(0), std::string("検索対象文字列は見つかりませんでした！"));
    const std::string last = screen.grid_screens_at_keys.back();
    EXPECT_EQ(screen_row(last, 2), "line 20");
    EXPECT_NE(screen_row(last, 0).find(" 20/30 行]"), std::string::npos);
}

TEST_F(HelpBrowserTest, SearchingForKanaNeverMatchesAnotherKana)
{
    // "ア" has the trail byte 'A'; lower-casing it would make it "ッ"'s bytes.
    write("help/kana.txt", "top\nッの行\nアの行\n");
    screen.script_keys("/ア\r\x1b");

    EXPECT_FALSE(browse_text_file("kana.txt", nullptr, 0));
    EXPECT_EQ(screen_row(screen.grid_screens_at_keys.back(), 2), "アの行");
}

TEST_F(HelpBrowserTest, LineJumpsTakeTheTypedNumberAndANegativeOneShowsTheTop)
{
    write("help/long.txt", numbered_lines(30));
    screen.script_keys("#\b12\r#\b-5\r\x1b");

    EXPECT_FALSE(browse_text_file("long.txt", nullptr, 0));
    const auto& screens = screen.grid_screens_at_keys;
    std::size_t after_first_jump = 5;  // '#', backspace, '1', '2', Enter typed
    EXPECT_EQ(screen_row(screens.at(after_first_jump), 2), "line 12");
    EXPECT_EQ(screen_row(screens.back(), 2), "line 0");
}

TEST_F(HelpBrowserTest, AFileNamedAtThePromptIsBrowsedAndItsEscapeEndsBoth)
{
    write("help/a.txt", "in a\n");
    write("help/b.txt", "in b\n");
    // The "?" leaves b.txt and returns to a.txt, where the same file is opened again. The single
    // ESC then has to end both browsers: if a.txt had waited for another key, the last grid would
    // show "in a".
    screen.script_keys("%b.txt\r?%b.txt\r\x1b");

    EXPECT_FALSE(browse_text_file("a.txt", nullptr, 0));
    EXPECT_EQ(at_key(7, 2), "in b");
    EXPECT_EQ(at_key(8, 2), "in a");
    EXPECT_EQ(screen_row(screen.grid_screens_at_keys.back(), 2), "in b");
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(HelpBrowserTest, NamesAreTriedAsGivenThenInHelpThenInInfo)
{
    write("info/spoil.txt", "spoiler text\n");
    write("dumped.txt", "written for display\n");

    screen.script_keys("\x1b");
    EXPECT_FALSE(browse_text_file("spoil.txt", nullptr, 0));
    EXPECT_EQ(at_key(0, 0),
              "[日本語版Gloamdeep 0.5.5-J0.1.4 の スポイラー・ファイル'spoil.txt' 0/1 行]");
    EXPECT_EQ(at_key(0, 2), "spoiler text");

    // A second script in the same test adds to the recorded grids, so this browse is found at
    // index 1. The title passed in replaces the usual caption with the file name.
    screen.script_keys("?");
    EXPECT_TRUE(browse_text_file((dir / "dumped.txt").c_str(), "一覧", 0));
    EXPECT_EQ(at_key(1, 0), "[日本語版Gloamdeep 0.5.5-J0.1.4 の 一覧 0/1 行]");
    EXPECT_EQ(at_key(1, 2), "written for display");
}

TEST_F(HelpBrowserTest, AFileFoundNowhereIsReportedAndTheCallerGoesOn)
{
    screen.set_out_of_keys_key(' ');
    // The message names the file without its "#tag", so the anchor is split off before the name is
    // reported.
    EXPECT_TRUE(browse_text_file("nothing.txt#tag", nullptr, 0));
    EXPECT_EQ(get_logged_message_text(0), std::string("'nothing.txt'をオープンできません。"));
}

TEST(LowercaseTextTest, LowersAsciiCapitalsAndLeavesDoubleByteCharactersWhole)
{
    // An array, because the text is changed in place. The second byte of "ア" equals 'A', so
    // lowering byte by byte would turn it into another character.
    char text[] = "ABC アイ xYz";
    lowercase_text(text);
    EXPECT_STREQ(text, "abc アイ xyz");
}

}  // namespace
