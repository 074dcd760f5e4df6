// Screen dumps: the text picture written and read back, the HTML page and
// its glyph swap.

#include "screens/screen_dumps.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/lib_paths.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/command_dispatch.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "objects/inventory_world.h"
#include "support/message_line.h"
#include "support/screen_text.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

constexpr int WHITE = 1;
constexpr int RED = 4;
constexpr int VIOLET = 10;

class ScreenDumps : public ::testing::Test {
protected:
    inventory_world world;
    recording_terminal& screen = world.screen;
    temp_directory temp{"screen_dumps"};

    void SetUp() override
    {
        user_dir = temp.sub("user");
        pref_dir = temp.sub("pref");
        player_options.options[OPT_auto_more] = 0;
        screen.set_out_of_keys_key('\x1b');
    }
    void TearDown() override
    {
        character_ready = false;
        user_dir.clear();
        pref_dir.clear();
    }

    std::string read_user_file(const char* name) const
    {
        return read_file_text(temp.path / "user" / name);
    }
    void write_user_file(const char* name, const std::string& text) const
    {
        std::ofstream(temp.path / "user" / name, std::ios::binary) << text;
    }
    static void command(char key)
    {
        player.command_key = key;
        dispatch_command();
    }
    // Every cell a white blank, so only what a test draws stands out.
    static void whiten_screen()
    {
        for (int y = 0; y < 24; ++y) put_text(0, y, 80, WHITE, std::string(80, ' ').c_str());
    }
};

TEST_F(ScreenDumps, SavedPictureLoadsBackWithItsColours)
{
    put_coloured_text_at(WHITE, "記念撮影<テスト>", 2, 0);
    put_coloured_text_at(RED, "赤い文字", 2, 20);
    put_coloured_text_at(VIOLET, "v", 23, 5);
    put_coloured_text_at(WHITE, "端", 5, 78);  // a pair over the dump's last column
    put_coloured_text_at(WHITE, "!", 6, 79);   // outside the dump
    const std::string before = screen.grid_screen_text();
    command(')');

    const std::string text = read_user_file("dump.txt");
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[2], "記念撮影<テスト>    赤い文字" + std::string(79 - 28, ' '));
    EXPECT_EQ(rows[5], std::string(79, ' '));  // a blank, never a lone lead byte
    EXPECT_EQ(rows[24], "");
    EXPECT_EQ(rows[25 + 2].substr(0, 28), std::string(16, 'w') + std::string(4, 'd') +
                                              std::string(8, 'r'));
    EXPECT_EQ(rows[25 + 23][5], 'v');
    EXPECT_EQ(rows[49], "");
    EXPECT_EQ(screen.grid_screen_text(), before);  // the screen comes back after the message

    clear_terminal();
    screen.script_keys(" ");
    command('(');
    // While the more prompt waits, the picture stands on the screen.
    ASSERT_EQ(screen.grid_screens_at_keys.size(), 1u);
    const std::string shown = screen.grid_screens_at_keys[0];
    EXPECT_EQ(screen_row(shown, 2), "記念撮影<テスト>    赤い文字");
    EXPECT_EQ(screen_row(shown, 5), "");
    EXPECT_EQ(screen_row(shown, 6), "");
    EXPECT_EQ(screen_row(shown, 23), "     v");
    EXPECT_EQ(screen.grid_row_text(2), "");  // and goes once acknowledged
}

TEST_F(ScreenDumps, LoadingTakesColoursWherePresentAndWhiteElsewhere)
{
    auto loaded = [&](const std::string& file) {
        write_user_file("dump.txt", file);
        screen.reset();
        screen.script_keys(" ");
        push_screen();  // keep the loaded picture on the grid after the command
        load_screen_dump();
    };
    // Row 0 is the message line's.  No colour part; a short row; a pair
    // whose second half lies past the dump's columns.
    loaded("\nabc\n日本語\n" + std::string(78, 'x') + "日\n");
    EXPECT_EQ(screen.grid_row_text(1), "abc");
    EXPECT_EQ(screen.grid_row_text(2), "日本語");
    EXPECT_EQ(screen.grid_row_text(3), std::string(78, 'x'));
    for (int x : {0, 2, 5}) EXPECT_EQ(screen.grid_attribute_at(x, 2) & 0x0F, WHITE) << x;
    EXPECT_EQ(screen.grid_row_text(4), "");
    pop_screen();

    // Colour letters: a pair takes its first half's colour; a byte that is no
    // letter leaves the cell as it was.
    std::string file = "\nab日本\n";
    for (int y = 2; y < 24; ++y) file += "\n";
    file += "\n\nr?Gw\n";
    loaded(file);
    EXPECT_EQ(screen.grid_row_text(1), "ab日本");
    EXPECT_EQ(screen.grid_attribute_at(0, 1) & 0x0F, RED);
    EXPECT_EQ(screen.grid_attribute_at(1, 1) & 0x0F, WHITE);
    EXPECT_EQ(screen.grid_attribute_at(2, 1) & 0x0F, 13);
    EXPECT_EQ(screen.grid_attribute_at(3, 1) & 0x0F, 13);
    EXPECT_EQ(screen.grid_attribute_at(4, 1) & 0x0F, WHITE);
    EXPECT_EQ(screen.grid_attribute_at(5, 1) & 0x0F, WHITE);
    pop_screen();

    // No file: nothing happens.
    fs::remove(temp.path / "user" / "dump.txt");
    screen.reset();
    put_text_at("そのまま", 3, 0);
    load_screen_dump();
    EXPECT_EQ(screen.grid_row_text(3), "そのまま");
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(ScreenDumps, PageEscapesMarkupKeepsPairsAndCarriesColours)
{
    whiten_screen();
    put_coloured_text_at(WHITE, "<&>\"'", 0, 0);
    put_coloured_text_at(WHITE, "日本", 0, 10);
    put_coloured_text_at(RED, "赤", 0, 20);
    put_coloured_text_at(RED, "x", 0, 78);  // the row ends red ...
    put_coloured_text_at(RED, "y", 1, 0);   // ... and the next begins so
    put_coloured_text_at(VIOLET, "z", 1, 1);
    put_coloured_text_at(WHITE, "表", 2, 77);  // a lead byte in column 77
    put_coloured_text_at(VIOLET, "end", 23, 76);
    ASSERT_TRUE(dump_screen_html());

    const std::string page = read_user_file("dump.htm");
    const std::string head =
        "<html>\n<head>\n"
        "<meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>\n"
        "<meta name='generator' content='Gloamdeep 0.5.5'>\n"
        "<title>Gloamdeep 0.5.5 Screen Dump</title>\n</head>\n"
        "<body text='#ffffff' bgcolor='#000000'><pre><tt>";
    ASSERT_EQ(page.substr(0, head.size()), head);
    std::istringstream rows(page.substr(head.size()));
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "&lt;&amp;&gt;&quot;&#39;" + std::string(5, ' ') + "日本" + std::string(6, ' ') +
                       "<font color='#c81010'>赤</font>" + std::string(56, ' ') +
                       "<font color='#c81010'>x");
    std::getline(rows, row);
    EXPECT_EQ(row, "y</font><font color='#e030e0'>z</font>" + std::string(77, ' '));
    std::getline(rows, row);
    EXPECT_EQ(row, std::string(77, ' ') + "表");
    for (int y = 3; y < 23; ++y) {
        std::getline(rows, row);
        EXPECT_EQ(row, std::string(79, ' ')) << y;
    }
    std::getline(rows, row);
    EXPECT_EQ(row, std::string(76, ' ') + "<font color='#e030e0'>end");
    std::string rest((std::istreambuf_iterator<char>(rows)), std::istreambuf_iterator<char>());
    EXPECT_EQ(rest, "</tt></pre>\n</body>\n</html>\n");  // the last colour stays open
}

TEST_F(ScreenDumps, HtmlDumpUsesDefaultGlyphsAndPutsTheCustomOnesBack)
{
    auto& limits = world.names.objects.limits;
    ASSERT_GT(limits.terrain_count, 0);
    // The walls around the room: default '<' in red, customised to 'X' white.
    terrain_def& wall = terrain_defs[fixture::PERMANENT_WALL];
    wall.default_symbol = '<';
    wall.default_colour = RED;
    wall.symbol = 'X';
    wall.colour = WHITE;
    wall.mimic = fixture::PERMANENT_WALL;  // the map shows what a terrain mimics
    terrain_def& tree = terrain_defs[fixture::TREE];  // not on the map
    tree.flags2 |= terrain_attr_lite_bit;
    tree.symbol = 'Y';
    const int kind = world.add_kind(70, 1, "巻物");
    object_defs[kind].default_symbol = '?';
    object_defs[kind].symbol = 'Q';
    object_defs[kind].colour = object_defs[kind].default_colour = WHITE;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) grid_info[y][x] |= GRID_REMEMBERED;
    character_ready = true;  // so the redraw draws the map

    screen.script_keys(" ");
    command(']');

    EXPECT_EQ(wall.symbol, 'X');
    EXPECT_EQ(wall.colour, WHITE);
    EXPECT_TRUE(tree.flags2 & terrain_attr_lite_bit);
    EXPECT_EQ(tree.symbol, 'Y');
    EXPECT_EQ(object_defs[kind].symbol, 'Q');
    EXPECT_FALSE(fs::exists(temp.path / "user" / "dump.prf"));
    const std::string page = read_user_file("dump.htm");
    EXPECT_NE(page.find("<font color='#c81010'>&lt;"), std::string::npos) << page;
    EXPECT_EQ(page.find('X'), std::string::npos);
    EXPECT_NE(world.messages().find("画面(記念撮影)をHTMLファイルに書き出しました。"),
              std::string::npos);
}

TEST_F(ScreenDumps, HtmlDumpThatCannotBeWrittenSaysNothingAndStillRestores)
{
    fs::create_directory(temp.path / "user" / "dump.htm");  // cannot be opened for writing
    terrain_def& wall = terrain_defs[fixture::PERMANENT_WALL];
    wall.default_symbol = '<';
    wall.symbol = 'X';
    save_html_screen_dump();
    EXPECT_EQ(wall.symbol, 'X');
    EXPECT_EQ(world.messages().find("HTMLファイル"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp.path / "user" / "dump.prf"));

    // No user directory to write in: nothing at all happens.
    user_dir = (temp.path / "missing").string();
    save_screen_dump();
    save_html_screen_dump();
    EXPECT_EQ(wall.symbol, 'X');
    EXPECT_EQ(world.messages().find("記念撮影"), std::string::npos);
}

}  // namespace
