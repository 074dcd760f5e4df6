/*
 * Starts the front end on prepared INI files and checks which settings reach the global window
 * table, how they are clamped and what is saved again. A test writes its INI beside the program
 * before start_front_end reads it. Runs that end in an exit go into EXPECT_EXIT child processes,
 * so their changes to globals die with the child. What comes back is the exit code, the stderr
 * text and the INI on disk, and a nonzero code tells which step failed.
 */
#include "win/front_end.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/runtime.h"
#include "win/front_end_harness.h"
#include "win/gtk_layer.h"
#include "win/ini_file.h"
#include "win/menus.h"

namespace fs = std::filesystem;

namespace {

// Swaps the extension of the program path: "home/game.exe" gives "home/game.INI", and a name
// without an extension gets one appended.
std::string ini_path_of(const std::string& program)
{
    return fs::path(program).replace_extension(".INI").string();
}

// Replaces earlier contents. The temporary stream closes at the end of the statement, so the text
// is written out before the front end starts.
void write_ini(const std::string& program, const char* text)
{
    std::ofstream(ini_path_of(program), std::ios::binary) << text;
}

// The item's handler runs before this returns. A missing item fails the assertion, which leaves
// only this helper, so the caller still goes on to its next step.
void choose(int identifier)
{
    GtkWidget* item = find_menu_item(identifier);
    ASSERT_NE(item, nullptr) << identifier;
    gtk_menu_item_activate(GTK_MENU_ITEM(item));
}

}  // namespace

TEST(FrontEndSettings, IniValuesAreReadAndKeptInRange)
{
    std::string program = make_program_home("settings-ranges");
    // The lower-case [term-1] section and keys must be found just like the mixed-case ones.
    write_ini(program,
              "[Term-0]\r\nNumCols=60\r\nNumRows=10\r\nTileWid=9\r\nTileHgt=16\r\n"
              "[term-1]\r\nnumcols=0\r\nnumrows=300\r\nTileWid=0\r\nTileHgt=-3\r\n"
              "[Term-2]\r\nFont=IPAGothic\r\nBizarre=0\r\nFontHgt=12\r\nPositionX=-5\r\n"
              "[Term-3]\r\nVisible=1\r\nNumCols=40\r\nNumRows=5\r\nTileWid=99999\r\n"
              "[Durnhal]\r\nGraphics=0\r\nDbltile=1\r\nBigtile=7\r\nGamma=300\r\n");
    answer_message_boxes();
    ASSERT_EQ(start_front_end(program.c_str(), ""), 0);

    const term_window& main = term_windows[0];
    EXPECT_EQ(main.columns, 80);  // never below 80 by 24
    EXPECT_EQ(main.rows, 24);
    EXPECT_EQ(main.terminal.width, 80);
    EXPECT_EQ(main.terminal.height, 24);
    EXPECT_EQ(main.tile_width, 9);
    EXPECT_EQ(main.tile_height, 16);
    EXPECT_EQ(term_windows[1].tile_width, 1);
    EXPECT_EQ(term_windows[1].tile_height, 1);
    // Zero columns rise to 1 and 300 rows drop to 255, the two ends of the range for a window
    // other than the main one.
    EXPECT_EQ(term_windows[1].columns, 1);
    EXPECT_EQ(term_windows[1].rows, 255);
    EXPECT_STREQ(term_windows[2].font_name, "IPAGothic");
    EXPECT_STREQ(term_windows[2].font_description.face_name, "IPAGothic");
    EXPECT_EQ(term_windows[2].font_description.height, 12);
    EXPECT_FALSE(term_windows[2].bizarre);
    // A negative position is kept as it is, unlike the negative tile height above.
    EXPECT_EQ(term_windows[2].position_x, -5);
    EXPECT_TRUE(term_windows[3].visible);
    // 40 cells of 255 pixels are more than the 1600 pixels of the display:
    // the window keeps as many as it can show.
    EXPECT_EQ(term_windows[3].terminal.width, 6);
    // The rows fit unchanged: 5 rows of the default 15 pixels need only 75.
    EXPECT_EQ(term_windows[3].terminal.height, 5);
    EXPECT_EQ(term_windows[3].tile_width, 255);
    EXPECT_TRUE(
        pump_until([] { return gtk_widget_get_mapped(term_windows[3].window_handle) != 0; }, 3000));
    // A flag is on for a nonzero number, so Bigtile=7 counts like 1.
    EXPECT_TRUE(double_tile);
    EXPECT_TRUE(big_tile);
    EXPECT_EQ(gamma_setting, 300);
    // Defaults for what the file leaves out.
    EXPECT_TRUE(term_windows[1].bizarre);
    EXPECT_FALSE(term_windows[4].visible);
    // Default positions step 30 pixels left and 20 up per window: window 4 lies at 210 - 120 = 90
    // and 140 - 80 = 60.
    EXPECT_EQ(term_windows[4].position_x, 210 - 30 * 4);
    EXPECT_EQ(term_windows[4].position_y, 140 - 20 * 4);
    EXPECT_EQ(term_windows[4].tile_height, 15);
}

TEST(FrontEndSettings, MenuChangesAreWrittenWhenTheWindowClosesAndReadBack)
{
    std::string program = make_program_home("settings-round-trip");
    // A menu identifier plus a window index picks that window's item. Closing the main window must
    // save and exit with 0 within the five seconds of pumping; code 3 means that it did not.
    EXPECT_EXIT(
        {
            answer_message_boxes();
            if (start_front_end(program.c_str(), "") != 0) std::_Exit(2);
            choose(menu_window_visibility + 3);
            choose(menu_window_bizarre + 3);
            choose(menu_window_tile_taller + 3);
            choose(menu_window_tile_narrower + 3);
            choose(menu_window_tile_wider + 0);
            choose(menu_window_tile_wider + 0);
            gtk_window_close(GTK_WINDOW(term_windows[0].window_handle));
            pump_for(5000);
            std::_Exit(3);
        },
        testing::ExitedWithCode(0), "");

    ini_file ini;
    // Window 0 was widened twice, from 8 to 10. Window 3 went one narrower, 8 to 7, and one
    // taller, 15 to 16. Term-7 was not touched, so its PositionX is the default 210 - 30 * 7 = 0.
    ASSERT_EQ(load_ini_file(&ini, ini_path_of(program)), 0);
    // clang-format off
    struct { const char* section; const char* key; const char* value; } cases[] = {
        {"Durnhal", "Graphics", "2"}, {"Durnhal", "Dbltile", "0"}, {"Durnhal", "Bigtile", "0"},
        {"Durnhal", "Sound", "0"},
        {"Term-0", "Visible", "1"}, {"Term-0", "TileWid", "10"}, {"Term-0", "TileHgt", "15"},
        {"Term-0", "NumCols", "80"}, {"Term-0", "NumRows", "24"}, {"Term-0", "Maximized", "0"},
        {"Term-0", "Font", "ＭＳ ゴシック"}, {"Term-0", "FontHgt", "15"}, {"Term-0", "Bizarre", "1"},
        {"Term-1", "Visible", "0"},
        {"Term-3", "Visible", "1"}, {"Term-3", "Bizarre", "0"}, {"Term-3", "TileWid", "7"},
        {"Term-3", "TileHgt", "16"}, {"Term-7", "PositionX", "0"},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(read_ini_text(ini, c.section, c.key, "(missing)"), c.value)
            << c.section << " " << c.key;

    // A new process begins without the changes made in the first, so the values can only come from
    // the INI.
    EXPECT_EXIT(
        {
            answer_message_boxes();
            if (start_front_end(program.c_str(), "") != 0) std::_Exit(2);
            const term_window& sub = term_windows[3];
            bool read_back = sub.visible && !sub.bizarre && sub.tile_width == 7 &&
                             sub.tile_height == 16 && term_windows[0].tile_width == 10 &&
                             term_windows[0].columns == 80 &&
                             gtk_widget_get_visible(sub.window_handle);
            if (!read_back) std::_Exit(4);
            quit_program(nullptr);
        },
        testing::ExitedWithCode(0), "");
}

TEST(FrontEndSettings, WindowTooLargeForTheDisplayIsShrunkBeforeItIsMadeAndSavedSoundly)
{
    // Each value inside its own clamp, together 65,025 pixels a side.
    std::string program = make_program_home("settings-too-large");
    write_ini(program,
              "[Term-0]\r\nTileWid=255\r\nTileHgt=255\r\nNumCols=255\r\nNumRows=255\r\n"
              "[Term-1]\r\nVisible=1\r\nTileWid=255\r\nTileHgt=255\r\nNumCols=255\r\n"
              "NumRows=255\r\n");
    EXPECT_EXIT(
        {
            answer_message_boxes();
            if (start_front_end(program.c_str(), "") != 0) std::_Exit(2);
            int width = 0;
            int height = 0;
            if (!get_display_area(&width, &height)) std::_Exit(3);
            for (int i : {0, 1}) {
                const term_window& w = term_windows[i];
                // Code 4 stands for the main window and 5 for the first sub-window.
                if (w.outer_width > width || w.outer_height > height) std::_Exit(4 + i);
            }
            const term_window& main = term_windows[0];
            if (main.columns != 80 || main.rows != 24 || main.terminal.width != 80) std::_Exit(6);
            if (!pump_until([&] { return gtk_widget_get_mapped(main.window_handle) != 0; }, 5000))
                std::_Exit(7);
            quit_program(nullptr);
        },
        testing::ExitedWithCode(0), "");

    // The next start reads settings the display can show.
    ini_file ini;
    // quit_program in the child has written the shrunken values by now.
    ASSERT_EQ(load_ini_file(&ini, ini_path_of(program)), 0);
    EXPECT_EQ(read_ini_number(ini, "Term-0", "NumCols", 0), 80);
    EXPECT_EQ(read_ini_number(ini, "Term-0", "NumRows", 0), 24);
    // The main window has to keep 80 by 24 cells, so its tiles give way: at most 1600 / 80 = 20
    // pixels wide and 1200 / 24 = 50 high.
    EXPECT_LE(80 * read_ini_number(ini, "Term-0", "TileWid", 0), 1600);
    EXPECT_LE(24 * read_ini_number(ini, "Term-0", "TileHgt", 0), 1200);
    // A sub-window may lose columns or tile width, so only the product is checked.
    EXPECT_LE(
        read_ini_number(ini, "Term-1", "NumCols", 0) * read_ini_number(ini, "Term-1", "TileWid", 0),
        1600);
}

TEST(FrontEndSettings, AnIniThatMayNotBeWrittenIsLeftAloneAndSaidSoOnce)
{
    const std::string message = utf8(u8"に書き込めないため、設定を保存できません。");
    // The second search starts one byte after the first hit, so a repeated message makes this
    // false.
    auto said_once = [message](const std::string& output) {
        std::size_t first = output.find(message);
        return first != std::string::npos && output.find(message, first + 1) == std::string::npos;
    };
    const char* const contents = "[Term-0]\r\nTileWid=9\r\n";
    struct Case {
        const char* home;
        void (*prepare)(const std::string& ini);
    } cases[] = {
        {"settings-read-only",
         [](const std::string& ini) { fs::permissions(ini, fs::perms(0444)); }},
        // Larger than the reader takes: read as empty, so never written back.
        {"settings-too-large",
         [](const std::string& ini) {
             // Appending keeps the 21 bytes of settings in front, which puts the file 21 bytes
             // over the limit.
             std::ofstream(ini, std::ios::binary | std::ios::app)
                 << std::string(ini_file_size_limit, ';');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.home);
        std::string program = make_program_home(c.home);
        std::string ini = ini_path_of(program);
        // Prepared only once per home: a second pass over the same home, as in the threadsafe
        // death test style, would otherwise write to the read-only file or append the filler
        // again.
        if (!fs::exists(ini)) {
            write_ini(program, contents);
            c.prepare(ini);
        }
        // Taken after prepare, so the comparison at the end covers the filler too.
        std::string before;
        {
            std::ifstream in(ini, std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The wider tile gives the program a changed setting to save, and the refusal must still
        // leave the exit code at 0.
        EXPECT_EXIT(
            {
                answer_message_boxes();
                if (start_front_end(program.c_str(), "") != 0) std::_Exit(2);
                handle_menu_command(menu_window_tile_wider);
                quit_program(nullptr);
            },
            testing::ExitedWithCode(0), testing::Truly(said_once));
        std::ifstream in(ini, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    }
}
