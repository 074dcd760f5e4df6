/*
 * Each test starts the window with a graphics mode from the INI file and plays a scripted game in
 * a child process through EXPECT_EXIT. Steps run while the game waits for a key and compare three
 * layers: the front end's mode settings, the glyph pairs in the main terminal's cells, and the
 * pixels of a picture of the window. count_map_cells gathers the cell side for the whole panel,
 * and the checks of the town and of mode switching build on it. Further scripts change the mode in
 * play and show the level map over the game.
 */
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "game/player_record.h"
#include "level/display_modes.h"
#include "level/map_display.h"
#include "screens/pref_conditions.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/front_end_harness.h"
#include "win/game_driver.h"
#include "win/menus.h"
#include "win/tiles.h"

// The town of a new character in the real window, in text mode and in every
// graphics mode chosen by the INI file, with and without doubled tiles: the
// map is drawn with the mode's tiles, each grid's tile takes its block of
// cells, and the picture matches the reference of its case.

namespace {

// The reference pictures show the town that this seed and the fixed creation keys give; another
// seed needs new references.
constexpr unsigned seed = 20240611;

// The reference serves three purposes: the picture to compare with, the name of the program's
// home, and the source of the test's name.
struct tile_case {
    int mode;
    bool big;
    bool twice;  // Dbltile
    const char* reference;
};

void PrintTo(const tile_case& c, std::ostream* out)
{
    *out << c.reference;
}

// A tile has the high bit set in both bytes: 0x81 with 0x85 is one, 0x81 with '@' (0x40) is text.
// The filler pair marks a cell covered by its neighbour's tile and must not count as a tile of its
// own.
bool is_tile_glyph(unsigned char attribute, unsigned char character)
{
    return (attribute & 0x80) && (character & 0x80) &&
           !(attribute == WIDE_FILLER && character == WIDE_FILLER);
}

// read_cell works on the active terminal, so the main one is made active and the former one
// restored. The character comes back as unsigned, so that values from 0x80 up compare and print as
// positive numbers.
void read_main_cell(int column, int row, unsigned char* attribute, unsigned char* character)
{
    terminal_record* saved = active_terminal;
    activate_terminal(terminal_windows[main_window_index]);
    char c = 0;
    read_cell(column, row, attribute, &c);
    *character = static_cast<unsigned char>(c);
    activate_terminal(saved);
}

// Pixels of the cell brighter than near black, in the picture.
int lit_pixels_in_cell(GdkPixbuf* shot, int column, int row)
{
    const term_window& main = term_windows[main_window_index];
    const guchar* p = gdk_pixbuf_read_pixels(shot);
    int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    int lit = 0;
    for (int y = 0; y < main.tile_height; ++y)
        for (int x = 0; x < main.tile_width; ++x) {
            // Cell to pixel: with tiles 8 wide, column 3 covers the pixels from border_left + 24
            // to border_left + 31. The cell must lie inside the picture, as nothing is clipped
            // here.
            int px = main.border_left + column * main.tile_width + x;
            int py = main.border_top + row * main.tile_height + y;
            const guchar* at = p + py * stride + px * channels;
            if (at[0] > 24 || at[1] > 24 || at[2] > 24) ++lit;
        }
    return lit;
}

// All three count grids, not cells, so tiles can be compared with grids directly, and a block with
// several wrong cells adds one to bad_blocks.
struct map_census {
    int grids = 0;        // grids of the level shown on the panel
    int tiles = 0;        // of them drawn as a tile glyph
    int bad_blocks = 0;   // tile grids whose other cells are not fillers
};

// Walks the level grids of the current panel and looks up the cell where each one starts. In text
// mode no tile glyphs are expected, so the block check is passed over.
map_census count_map_cells()
{
    map_census census;
    for (int y = player.panel_row; y < player.panel_row + visible_rows(); ++y)
        for (int x = player.panel_col; x < player.panel_col + visible_cols(); ++x) {
            int column = 0, row = 0;
            // Grids without a cell on the panel are left out of every count.
            if (!grid_panel_cell(y, x, &column, &row)) continue;
            ++census.grids;
            unsigned char a = 0, c = 0;
            read_main_cell(column, row, &a, &c);
            if (!is_tile_glyph(a, c)) continue;
            ++census.tiles;
            for (int dy = 0; dy < map_cell_height(); ++dy)
                for (int dx = 0; dx < map_cell_width(); ++dx) {
                    // The first cell holds the tile itself; the rest of the block must be fillers.
                    if (dx == 0 && dy == 0) continue;
                    unsigned char fa = 0, fc = 0;
                    read_main_cell(column + dx, row + dy, &fa, &fc);
                    if (fa != WIDE_FILLER || fc != WIDE_FILLER) {
                        ++census.bad_blocks;
                        // The break leaves just the inner loop; setting dy to the height ends the
                        // outer one too, so the grid is counted once.
                        dy = map_cell_height();
                        break;
                    }
                }
        }
    return census;
}

// Runs as one step at a key wait. A failed check ends the process, so reaching the end means that
// everything held, and returning true finishes the step.
bool check_town(const tile_case& c)
{
    check_in_play(graphics_mode_active == c.mode,
                  "graphics mode in effect " + std::to_string(graphics_mode_active));
    // Each option doubles the width, but only Dbltile doubles the height: Bigtile alone gives 2 by
    // 1, Dbltile alone 2 by 2, both together 4 by 2.
    check_in_play(map_cell_width() == (c.big && c.twice ? 4 : c.big || c.twice ? 2 : 1) &&
                      map_cell_height() == (c.twice ? 2 : 1),
                  "grid block of " + std::to_string(map_cell_width()) + " by " +
                      std::to_string(map_cell_height()));
    map_census census = count_map_cells();
    // Without a lower bound, an empty panel would pass the later comparison of tiles with grids as
    // 0 of 0.
    check_in_play(census.grids > 100, "only " + std::to_string(census.grids) + " grids shown");

    int column = 0, row = 0;
    // The call also fills in column and row, so it has to succeed before the player's cell is
    // read.
    check_in_play(grid_panel_cell(player.grid_y, player.grid_x, &column, &row),
                  "the player is off the panel");
    unsigned char a = 0, ch = 0;
    read_main_cell(column, row, &a, &ch);
    GdkPixbuf* shot = take_main_picture();
    check_in_play(shot != nullptr, "no picture");
    if (c.mode == 0) {
        check_in_play(census.tiles == 0, std::to_string(census.tiles) + " tile grids in text mode");
        check_in_play(ch == '@', "the player's cell holds " + std::to_string(ch));
    } else {
        // Every grid must be a tile, since a glyph left as text would mean that the mode's
        // preferences missed it.
        check_in_play(census.tiles == census.grids,
                      std::to_string(census.tiles) + " of " + std::to_string(census.grids) +
                          " grids drawn as tiles");
        check_in_play(census.bad_blocks == 0,
                      std::to_string(census.bad_blocks) + " tile grids without their fillers");
        check_in_play(is_tile_glyph(a, ch), "the player's cell holds no tile");
        check_in_play(std::strcmp(graphics_name, graphics_modes[c.mode].tile_set_name) == 0,
                      std::string("tile set ") + (graphics_name ? graphics_name : "none"));
        // The player's tile is drawn over its whole block: the filler cells
        // show the rest of it rather than staying black.
        if (c.mode != graphics_mode_isometric) {
            // Goes along the top row of the block: one cell in plain modes, four when Bigtile and
            // Dbltile are both on. Lit pixels in the first cell alone would mean that the tile was
            // not widened.
            for (int dx = 0; dx < map_cell_width(); ++dx)
                check_in_play(lit_pixels_in_cell(shot, column + dx, row) > 0,
                              "cell " + std::to_string(dx) + " of the player's tile is black");
        }
    }
    check_picture_in_play(shot, c.reference);
    // The picture belongs to this step, which releases it after the comparison.
    g_object_unref(shot);
    return true;
}

class GameTiles : public testing::TestWithParam<tile_case> {};

// For mode 3 with both options this gives Graphics=3, Bigtile=1 and Dbltile=1 under the main
// section.
std::string ini_for(const tile_case& c)
{
    return "[Durnhal]\r\nGraphics=" + std::to_string(c.mode) + "\r\nBigtile=" +
           (c.big ? "1" : "0") + "\r\nDbltile=" + (c.twice ? "1" : "0") + "\r\n";
}

}  // namespace

TEST_P(GameTiles, TheTownIsDrawnWithTheModesTilesInBlocksOfCells)
{
    const tile_case c = GetParam();
    std::string program;
    ASSERT_TRUE(start_game_window(c.reference, ini_for(c), &program));
    EXPECT_EXIT(
        {
            queue_creation();
            queue_step([c] { return check_town(c); });
            play_new_game(seed);
        },
        testing::ExitedWithCode(0), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EveryMode, GameTiles, testing::Values(
    tile_case{0, false, false, "game_mode_0.png"},
    tile_case{1, false, false, "game_mode_1.png"},
    tile_case{2, false, false, "game_mode_2.png"},
    tile_case{3, false, false, "game_mode_3.png"},
    tile_case{4, false, false, "game_mode_4.png"},
    tile_case{2, true, false, "game_mode_2_big.png"},
    tile_case{3, true, true, "game_mode_3_big_double.png"},
    tile_case{1, false, true, "game_mode_1_double.png"}),
    [](const testing::TestParamInfo<tile_case>& info) {
        std::string name = info.param.reference;
        // Test names cannot hold a dot, so the extension goes, and underscores become X:
        // "game_mode_2_big.png" turns into "gameXmodeX2Xbig".
        name = name.substr(0, name.find('.'));
        for (char& ch : name) if (ch == '_') ch = 'X';
        return name;
    });
// clang-format on

namespace {

// Text mode, then another tile set, chosen from the menu at the prompt.
[[noreturn]] void switch_modes_in_play()
{
    queue_creation();
    // Makes a step from a menu identifier. The identifier is captured by copy because the step
    // runs long after this call has returned.
    auto choose = [](int identifier) {
        return [identifier] {
            handle_menu_command(identifier);
            return true;
        };
    };
    // Reads the glyph pair afresh at each call, so every step sees the cell as the mode in effect
    // has drawn it.
    auto player_cell = [] {
        int column = 0, row = 0;
        grid_panel_cell(player.grid_y, player.grid_x, &column, &row);
        unsigned char a = 0, c = 0;
        read_main_cell(column, row, &a, &c);
        return std::pair<unsigned char, unsigned char>(a, c);
    };
    // Text mode: the glyphs of "font.prf", drawn as text.
    queue_step(choose(menu_graphics_none));
    // Lets the game get back to its command prompt before the next step looks at the cells.
    queue_wait_for_command();
    queue_step([player_cell] {
        check_in_play(graphics_mode_active == 0, "still in a graphics mode");
        check_in_play(player_cell().second == '@', "no @ in text mode");
        // The whole panel is counted, because the player's cell alone would not show glyphs left
        // over from the old mode.
        check_in_play(count_map_cells().tiles == 0, "tile glyphs left in text mode");
        return true;
    });
    // Back to tiles, of another set: "graf.prf" again.
    queue_step(choose(menu_graphics_none + 3));
    queue_wait_for_command();
    queue_step([player_cell] {
        check_in_play(graphics_mode_active == 3, "mode 3 not in effect");
        check_in_play(std::strcmp(graphics_name, "tessaly") == 0, "not the tessaly set");
        auto cell = player_cell();
        check_in_play(is_tile_glyph(cell.first, cell.second), "no tile for the player");
        map_census census = count_map_cells();
        check_in_play(census.tiles == census.grids, "text glyphs left among the tiles");
        return true;
    });
    play_new_game(seed);
}

}  // namespace

TEST(GameTilesSwitch, ChangingTheModeInPlayReloadsTheGlyphsOfTheNewMode)
{
    std::string program;
    // Starts in mode 2, so that both the step to text and the one to mode 3 are real changes.
    ASSERT_TRUE(start_game_window("switch", ini_for({2, false, false, ""}), &program));
    EXPECT_EXIT(switch_modes_in_play(), testing::ExitedWithCode(0), "");
}

namespace {

// Lit pixels in the box of the main window's picture.
int lit_pixels_in(GdkPixbuf* shot, int left, int top, int width, int height)
{
    const guchar* p = gdk_pixbuf_read_pixels(shot);
    int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    int lit = 0;
    // The box is clipped at the right and bottom edges of the picture, so one lying beyond them
    // counts 0; left and top must not be negative.
    for (int y = top; y < top + height && y < gdk_pixbuf_get_height(shot); ++y)
        for (int x = left; x < left + width && x < gdk_pixbuf_get_width(shot); ++x) {
            const guchar* at = p + y * stride + x * channels;
            if (at[0] > 24 || at[1] > 24 || at[2] > 24) ++lit;
        }
    return lit;
}

// The map of the whole level from the menu, over the game, until a key.
[[noreturn]] void show_the_level_map_in_play()
{
    queue_creation();
    queue_step([] {
        handle_menu_command(menu_level_map);
        return true;
    });
    queue_step([] {
        const term_window& main = term_windows[main_window_index];
        // The window is in its map drawing mode and the front end not ready for commands, which
        // shows that this step runs while the map is up.
        check_in_play(main.drawing_mode == drawing_mode_tile_map && !front_end_ready,
                      "the level map is not showing");
        check_in_play(main.map_tile_width > 0 && main.map_tile_height > 0, "no map cell size");
        GdkPixbuf* shot = take_main_picture();
        check_in_play(shot != nullptr, "no picture");
        // The map starts at the level's first grid, so no panel offset is taken off: with map
        // tiles 4 wide, grid column 10 begins 40 pixels right of the border.
        int px = main.border_left + player.grid_x * main.map_tile_width;
        int py = main.border_top + player.grid_y * main.map_tile_height;
        check_in_play(lit_pixels_in(shot, px, py, main.map_tile_width, main.map_tile_height) > 0,
                      "the player's grid is black on the level map");
        check_picture_in_play(shot, "game_level_map.png");
        g_object_unref(shot);
        // The key that closes the map; it is sent last, as the picture must be taken while the map
        // is still showing.
        send_key(' ', 0);
        return true;
    });
    queue_wait_for_command();
    queue_step([] {
        check_in_play(term_windows[main_window_index].drawing_mode == drawing_mode_restored &&
                          front_end_ready,
                      "the level map did not give the window back");
        // The map was painted over the panel, so tiles in the cells again show that the game's own
        // screen is back in place.
        check_in_play(count_map_cells().tiles > 0, "the map panel was not drawn again");
        return true;
    });
    play_new_game(seed);
}

}  // namespace

TEST(GameLevelMap, TheMenuShowsTheWholeLevelInSmallTilesUntilAKey)
{
    std::string program;
    ASSERT_TRUE(start_game_window("level-map", ini_for({2, false, false, ""}), &program));
    EXPECT_EXIT(show_the_level_map_in_play(), testing::ExitedWithCode(0), "");
}
