/*
 * Draws text, tiles, cursor frames and the tile map into a window's cairo surface and judges the
 * result by reading pixels back. The fixture supplies a window of 10 by 4 cells, each 8 by 16
 * pixels, inside 2-pixel borders. Its picture starts grey, so grey later means untouched and black
 * means cleared or background. Display modes, the tile set and the level tables are globals, so a
 * test sets them before it draws, and the fixture resets the modes and releases the tiles. Tests
 * that change the cell size work out their expected boxes from the new size.
 */
#include "win/term_slots.h"

#include <string>

#include <gtest/gtest.h>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "screens/option_table.h"
#include "support/key_queue.h"
#include "win/drawing_fixture.h"
#include "win/fonts.h"
#include "win/tiles.h"

namespace {

constexpr pixel grey = {90, 90, 90};
constexpr pixel black = {0, 0, 0};
constexpr pixel yellow = {255, 240, 32};  // colour 11, the cursor's
constexpr pixel floor_red = {200, 0, 0};
constexpr pixel thing_green = {0, 200, 0};

// A tile set of 16-pixel tiles, two rows of two: (0, 0) the empty tile,
// (0, 1) a red floor, (1, 0) a green square in the middle of nothing,
// (1, 1) blue all over.
pixel test_tiles(int x, int y)
{
    int column = x / 16, row = y / 16, u = x % 16, v = y % 16;
    if (row == 0) return column == 0 ? black : floor_red;
    if (column == 1) return {0, 0, 255};
    bool middle = u >= 4 && u < 12 && v >= 4 && v < 12;
    return middle ? thing_green : black;
}

// White marks the transparent part, which is only the surround of the green square. Pixel (0, 16)
// has u = 0, v = 0 and is white; pixel (4, 20) has u = 4, v = 4 and is black, so opaque. The other
// three tiles are opaque throughout, so the empty tile covers what lies under it.
pixel test_mask(int x, int y)
{
    int column = x / 16, row = y / 16, u = x % 16, v = y % 16;
    if (row == 1 && column == 0 && !(u >= 4 && u < 12 && v >= 4 && v < 12)) return {255, 255, 255};
    return black;
}

class Slots : public testing::Test {
protected:
    void SetUp() override
    {
        record_warnings();
        // These globals outlive a test, and some tests end with doubling switched on, so they are
        // reset here. Mode 0 means that a test draws in text mode until it calls use_test_tiles.
        graphics_mode = graphics_mode_active = 0;
        double_tile = big_tile = false;
        window = make_drawing_window(1, 10, 4, 8, 16);
    }
    void TearDown() override
    {
        free_drawing_window(window);
        release_tile_graphics();
    }
    // Loads the test tile set as mode 2 (16-pixel tiles with a mask) or as
    // mode 1 (no mask), whatever the set's own size.
    void use_test_tiles(int mode)
    {
        // The ASSERT macros return from the function they stand in, so this helper has to return
        // void and a failure ends the helper, not the test that called it.
        graphics_dir = fresh_test_directory("slot-tiles");
        ASSERT_TRUE(write_test_bmp(graphics_dir + "/16X16.BMP", 32, 32, test_tiles));
        ASSERT_TRUE(write_test_bmp(graphics_dir + "/mask.bmp", 32, 32, test_mask));
        ASSERT_TRUE(write_test_bmp(graphics_dir + "/8X8.BMP", 32, 32, test_tiles));
        graphics_mode = 2;
        ASSERT_TRUE(load_tile_graphics())
            << (recorded_warnings().empty() ? "" : recorded_warnings()[0]);
        // The set is first loaded with its mask in either mode. For mode 1 the same picture is
        // read again without the mask and takes its place. The assignment comes after the release,
        // so that the release acts on the masked set and not on the new picture.
        if (mode == 1) {
            dib_image opaque{};
            ASSERT_TRUE(load_bmp_file(nullptr, (graphics_dir + "/16X16.BMP").c_str(), &opaque));
            release_tile_graphics();
            tile_image = opaque;
            tile_source_size = 16;
        }
        graphics_mode = graphics_mode_active = mode;
    }
    // Draws a run of one cell: fa and fc choose the foreground tile, ba and bc the background.
    // With the high bit set, the rest of the first byte is the tile's row and of the second its
    // column: 0x81, 0x80 is row 1, column 0, the green square, and 0x80, 0x81 is the red floor.
    void draw_tile(int column, int row, unsigned char fa, unsigned char fc, unsigned char ba,
                   unsigned char bc)
    {
        draw_tile_cells(column, row, 1, &fa, &fc, &ba, &bc);
    }
    // Pixel box of a block of cells, with right and bottom just past the last pixel. At 8 by 16,
    // cells(1, 1, 1, 1) is {10, 18, 18, 34}. It reads the tile size at the time of the call, so a
    // box taken before the size changes no longer fits.
    box cells(int column, int row, int across, int down) const
    {
        return {2 + column * window->tile_width, 2 + row * window->tile_height,
                2 + (column + across) * window->tile_width, 2 + (row + down) * window->tile_height};
    }
    term_window* window = nullptr;
};

}  // namespace

TEST_F(Slots, RequestsTheFrontEndDoesNotHandleReturnOneAndChangeNothing)
{
    for (int code : {5, 6, 12, 0, 4, 11, 15, -1}) {
        EXPECT_EQ(handle_terminal_request(code, 1), 1) << code;
        EXPECT_EQ(window->drawing_mode, drawing_mode_restored) << code;
    }
    EXPECT_EQ(pixel_at(window, 5, 5), grey);
    // A request that is handled returns 0, and the mode really changes, which shows that the
    // checks above could have seen a change.
    EXPECT_EQ(handle_terminal_request(request_drawing_mode, drawing_mode_reduced_map), 0);
    EXPECT_EQ(window->drawing_mode, drawing_mode_reduced_map);
    EXPECT_EQ(handle_terminal_request(request_sleep, 1), 0);
}

TEST_F(Slots, ClearingFillsTheCellAreaAndLeavesTheBorder)
{
    EXPECT_EQ(handle_terminal_request(request_clear_window, 0), 0);
    // The bounds cover the pixels that differ from the given colour, so an empty box means the
    // whole area is black.
    EXPECT_TRUE(bounds_of_other_pixels(window, cells(0, 0, 10, 4), black).empty());
    EXPECT_EQ(pixel_at(window, 1, 1), grey);
    // Ten cells of 8 pixels and four of 16 end at 82 and 66, so this is the first border pixel
    // diagonally past the last cell.
    EXPECT_EQ(pixel_at(window, 2 + 80, 2 + 64), grey);
}

TEST_F(Slots, AGlyphIsCentredInACellLargerThanTheFont)
{
    // The same letter drawn where the cell is the font cell, and where it is
    // larger: the glyph moves by half the difference.
    window->tile_width = window->font_cell_width;
    window->tile_height = window->font_cell_height;
    draw_text_cells(0, 0, 1, 1, "W");
    box tight = bounds_of_other_pixels(window, cells(0, 0, 1, 1), black);
    ASSERT_FALSE(tight.empty());
    // Offsets of the glyph inside its cell, with the 2-pixel border taken off, to compare with
    // those in the larger cell.
    int left = tight.left - 2, top = tight.top - 2;

    // Even differences halve exactly: 6 extra pixels move the glyph 3 to the right and 10 move it
    // 5 down.
    window->tile_width = window->font_cell_width + 6;
    window->tile_height = window->font_cell_height + 10;
    fill_picture(window, grey);
    draw_text_cells(1, 1, 1, 1, "W");
    box wide = bounds_of_other_pixels(window, cells(1, 1, 1, 1), black);
    EXPECT_EQ(wide.left - (2 + window->tile_width), left + 3);
    EXPECT_EQ(wide.top - (2 + window->tile_height), top + 5);
    // An equal width shows that the glyph was moved and not stretched to the larger cell.
    EXPECT_EQ(wide.right - wide.left, tight.right - tight.left);
}

TEST_F(Slots, ADoubleByteCharacterFillsTwoCellsAndTheRunIsClipped)
{
    draw_text_cells(2, 1, 2, 1, "田");
    box drawn = bounds_of_other_pixels(window, cells(2, 1, 2, 1), black);
    ASSERT_FALSE(drawn.empty());
    // A glyph wider than one cell must reach into the second, so the character was drawn whole and
    // not as two separate bytes.
    EXPECT_GT(drawn.right - drawn.left, window->tile_width);
    // Nothing outside the two cells, and the cells around are untouched.
    EXPECT_EQ(pixel_at(window, cells(1, 1, 1, 1).left + 3, cells(1, 1, 1, 1).top + 3), grey);
    EXPECT_EQ(pixel_at(window, cells(4, 1, 1, 1).left + 3, cells(4, 1, 1, 1).top + 3), grey);
}

TEST_F(Slots, TextTakesItsColourAndByte127PaintsTheWallPattern)
{
    // The hex escape ends at the #, which is no hex digit, so the string is three bytes and the
    // middle one lands in cell 1. Its pattern must show both the run's colour and black.
    draw_text_cells(0, 0, 3, 13, "#\x7F#");
    box wall = cells(1, 0, 1, 1);
    bool green_seen = false, black_seen = false;
    for (int y = wall.top; y < wall.bottom; ++y)
        for (int x = wall.left; x < wall.right; ++x) {
            pixel p = pixel_at(window, x, y);
            green_seen = green_seen || p == pixel{40, 232, 40};
            black_seen = black_seen || p == black;
        }
    EXPECT_TRUE(green_seen);
    EXPECT_TRUE(black_seen);
    EXPECT_FALSE(bounds_of_other_pixels(window, cells(0, 0, 1, 1), black).empty());
}

TEST_F(Slots, InTextModeATileRunIsDrawnAsBlackCells)
{
    draw_tile(3, 2, 0x81, 0x80, 0x80, 0x81);
    EXPECT_TRUE(bounds_of_other_pixels(window, cells(3, 2, 1, 1), black).empty());
    // The neighbour's first pixel is the one a run drawn too wide would paint over first.
    EXPECT_EQ(pixel_at(window, cells(4, 2, 1, 1).left, cells(4, 2, 1, 1).top), grey);
}

TEST_F(Slots, AMaskedTileStandsOnItsBackgroundTile)
{
    use_test_tiles(2);
    // Cells of the tiles' own size keep tile pixels and cell pixels one to one. Offset (1, 1) is
    // then outside the square, which spans 4 to 11, and (8, 8) is inside it.
    window->tile_width = window->tile_height = 16;
    draw_tile(1, 1, 0x81, 0x80, 0x80, 0x81);
    box cell = cells(1, 1, 1, 1);
    EXPECT_EQ(pixel_at(window, cell.left + 1, cell.top + 1), floor_red);
    EXPECT_EQ(pixel_at(window, cell.left + 8, cell.top + 8), thing_green);
    // A background that is not a tile leaves the cleared cell.
    draw_tile(2, 1, 0x81, 0x80, 0x01, 0x20);
    cell = cells(2, 1, 1, 1);
    EXPECT_EQ(pixel_at(window, cell.left + 1, cell.top + 1), black);
    EXPECT_EQ(pixel_at(window, cell.left + 8, cell.top + 8), thing_green);
}

TEST_F(Slots, WithoutAMaskTheTileIsCopiedStraightAndStretched)
{
    use_test_tiles(1);
    draw_tile(1, 1, 0x81, 0x80, 0x80, 0x81);
    box cell = cells(1, 1, 1, 1);  // 8 x 16 from 16 x 16
    // The background asked for is the red floor, yet the corner is black: without a mask the
    // foreground tile's own black is copied too.
    EXPECT_EQ(pixel_at(window, cell.left, cell.top), black);
    // Halving the width moves the square from columns 4 to 11 to columns 2 to 5, while its rows
    // stay 4 to 11. So column 4 is green and column 1 is black.
    EXPECT_EQ(pixel_at(window, cell.left + 4, cell.top + 8), thing_green);
    EXPECT_EQ(pixel_at(window, cell.left + 1, cell.top + 8), black);
    double_tile = big_tile = true;
    // With both flags set, one tile covers 4 by 2 cells, here 32 by 32 pixels, and the all-blue
    // tile must fill them completely.
    draw_tile(0, 0, 0x81, 0x81, 0x80, 0x80);
    EXPECT_TRUE(bounds_of_other_pixels(window, cells(0, 0, 4, 2), pixel{0, 0, 255}).empty());
}

TEST_F(Slots, AStretchedTileComesFromTheTileSetNowLoaded)
{
    use_test_tiles(1);
    draw_tile(1, 1, 0x81, 0x80, 0x80, 0x81);
    box cell = cells(1, 1, 1, 1);
    // The first draw has to succeed before the set is exchanged, so that a stretched copy kept
    // from it would show up in the second.
    ASSERT_EQ(pixel_at(window, cell.left + 4, cell.top + 8), thing_green);

    // Another set of the same size, every pixel one colour.
    ASSERT_TRUE(write_test_bmp(graphics_dir + "/plain.bmp", 32, 32,
                               [](int, int) { return pixel{200, 40, 0}; }));
    dib_image plain{};
    ASSERT_TRUE(load_bmp_file(nullptr, (graphics_dir + "/plain.bmp").c_str(), &plain));
    release_tile_graphics();
    tile_image = plain;
    tile_source_size = 16;
    draw_tile(1, 1, 0x81, 0x80, 0x80, 0x81);
    EXPECT_EQ(pixel_at(window, cell.left + 4, cell.top + 8), (pixel{200, 40, 0}));
}

TEST_F(Slots, IsometricTilesGoToTheirDiamondPlaces)
{
    use_test_tiles(2);
    graphics_mode_active = graphics_mode_isometric;
    tile_source_size = 16;
    window->tile_width = 8;
    window->tile_height = 8;
    // The places are written out as the terms of the formula. For column 5, row 3 they give x = 12
    // + 12 - 8 + 2 = 18 and y = 8 + 14 + 2 = 24.
    struct {
        int column, row;
        bool sidebar, dbl, big;
        int x, y;  // the formula's place for a 10 x 4 window with 2-pixel borders
    } cases[] = {
        {0, 1, false, false, false, 8 * 3 / 2 + 0 - 8 + 2, 8 + 0 + 2},
        {5, 3, false, false, false, 12 + (8 * (5 - 2)) / 2 - 8 + 2, 8 + 8 * 7 / 4 + 2},
        {14, 1, true, false, false, 12 + 4 + 96 + 2, 8 + 2 + 2},
        {4, 3, false, true, false, 16 * 3 / 4 + (16 * (2 - 1)) / 2 - 8 + 2, 8 + 16 * 3 / 4 + 2},
        {4, 1, false, false, true, 16 * 3 / 2 + 16 - 8 + 2, 8 + 8 * 2 / 4 + 2},
    };
    for (const auto& c : cases) {
        player_options.options[OPT_show_sidebar] = c.sidebar;
        double_tile = c.dbl;
        big_tile = c.big;
        // Either flag doubles the width and both make it four times, but only double_tile doubles
        // the height. An 8 by 8 cell gives 16 by 16 for double_tile, 16 by 8 for big_tile and 32
        // by 16 for both.
        int w = 8 * ((c.dbl && c.big) ? 4 : (c.dbl || c.big) ? 2 : 1);
        int h = 8 * (c.dbl ? 2 : 1);
        // The larger picture leaves room for tiles that land outside the 10 by 4 grid, such as the
        // one at x = 114. The old surface goes first, because the window's pointer to it is about
        // to be overwritten.
        cairo_surface_destroy(window->surface);
        window->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 200);
        fill_picture(window, black);
        // The blue tile has no black pixels, so the bounds found on a black picture are exactly
        // its outline.
        draw_tile(c.column, c.row, 0x81, 0x81, 0x80, 0x80);
        box drawn = bounds_of_other_pixels(window, {0, 0, 400, 200}, black);
        EXPECT_EQ(drawn.left, c.x) << c.column << "," << c.row;
        EXPECT_EQ(drawn.top, c.y) << c.column << "," << c.row;
        EXPECT_EQ(drawn.right - drawn.left, w) << c.column << "," << c.row;
        EXPECT_EQ(drawn.bottom - drawn.top, h) << c.column << "," << c.row;
    }
    // With the screen saved (a menu), tiles keep to the cell grid.
    window->drawing_mode = drawing_mode_saved;
    // The last case leaves big_tile set, which would widen the tile drawn below.
    double_tile = big_tile = false;
    fill_picture(window, black);
    draw_tile(3, 2, 0x81, 0x81, 0x80, 0x80);
    box drawn = bounds_of_other_pixels(window, {0, 0, 400, 200}, black);
    EXPECT_EQ(drawn.left, 2 + 24);
    EXPECT_EQ(drawn.top, 2 + 16);
}

TEST_F(Slots, CursorFramesOutlineOneCellOrAWideBox)
{
    struct {
        bool dbl, big;
        int across, down;
    } cases[] = {
        {false, false, 2, 1}, {true, false, 2, 2}, {false, true, 2, 1}, {true, true, 4, 2}};
    fill_picture(window, black);
    draw_cursor_frame(1, 1);
    // The search covers the whole picture, 10 * 8 + 4 by 4 * 16 + 4 pixels, so a stray mark
    // anywhere would widen the box.
    box one = bounds_of_other_pixels(window, {0, 0, 84, 68}, black);
    EXPECT_EQ(one.left, cells(1, 1, 1, 1).left);
    EXPECT_EQ(one.right, cells(1, 1, 1, 1).right);
    EXPECT_EQ(one.bottom, cells(1, 1, 1, 1).bottom);
    EXPECT_EQ(pixel_at(window, one.left, one.top), yellow);
    EXPECT_EQ(pixel_at(window, one.left + 3, one.top + 3), black);
    for (const auto& c : cases) {
        double_tile = c.dbl;
        big_tile = c.big;
        fill_picture(window, black);
        // Even without doubling the wide frame spans two cells; only both flags together make it
        // four.
        draw_wide_cursor_frame(1, 1);
        box frame = bounds_of_other_pixels(window, {0, 0, 84, 68}, black);
        box expected = cells(1, 1, c.across, c.down);
        EXPECT_EQ(frame.left, expected.left) << c.across << "x" << c.down;
        EXPECT_EQ(frame.top, expected.top) << c.across << "x" << c.down;
        EXPECT_EQ(frame.right, expected.right) << c.across << "x" << c.down;
        EXPECT_EQ(frame.bottom, expected.bottom) << c.across << "x" << c.down;
    }
}

TEST_F(Slots, RefreshSendsTextAndTilesThroughTheSlots)
{
    use_test_tiles(2);
    window->tile_width = window->tile_height = 16;
    cairo_surface_destroy(window->surface);
    // The picture has to grow with the cells: 10 * 16 + 4 = 164 by 4 * 16 + 4 = 68.
    window->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 164, 68);
    queue_cell(0, 0, 0x81, 0x80, 0x80, 0x81);
    queue_text(2, 0, 2, 11, "Hi");
    refresh_terminal();
    EXPECT_EQ(pixel_at(window, 2 + 8, 2 + 8), thing_green);
    EXPECT_EQ(pixel_at(window, 2 + 1, 2 + 1), floor_red);
    box text = bounds_of_other_pixels(window, cells(2, 0, 2, 1), black);
    EXPECT_FALSE(text.empty());
}

TEST_F(Slots, TheTileMapNeedsGraphicsAndPutsEverythingBack)
{
    term_window* main_window = make_drawing_window(0, 80, 24, 8, 15);
    show_level_tile_map();  // text mode: nothing happens
    EXPECT_EQ(main_window->drawing_mode, drawing_mode_restored);

    use_test_tiles(2);
    front_end_ready = true;
    player.grid_y = 10;
    player.grid_x = 20;
    // The key is queued beforehand because the map takes one before it returns.
    push_key('x');
    show_level_tile_map();
    // Whole-pixel division rounds down: 640 / 198 gives 3 and 360 / 66 gives 5.
    EXPECT_EQ(main_window->map_tile_width, 8 * 80 / 198);
    EXPECT_EQ(main_window->map_tile_height, 15 * 24 / 66);
    EXPECT_EQ(main_window->drawing_mode, drawing_mode_restored);
    EXPECT_TRUE(front_end_ready);
    char key = 0;
    EXPECT_NE(take_key(&key, 0, 1), 0);  // the key was taken and the rest flushed
    // TearDown frees only the fixture's window, so this second one is freed here.
    free_drawing_window(main_window);
}

TEST_F(Slots, TheTileMapShowsTheTileOfEveryGrid)
{
    term_window* main_window = make_drawing_window(0, 80, 24, 8, 15);
    limits_def limits{};
    limits.terrain_count = 2;
    terrain_def terrains[2]{};
    terrains[1].colour = 0x81;  // the blue tile
    terrains[1].symbol = 0x81;
    terrains[1].flags1 = 1u << 7;  // REMEMBER
    // Each terrain mimics itself, so the map shows its own tile and not another's.
    terrains[0].mimic = 0;
    terrains[1].mimic = 1;
    limits_record = &limits;
    terrain_defs = terrains;
    allocate_level_grids();
    // Grids are indexed row first: this is row 30, column 100, which the checks below look up at
    // 100 * w across and 30 * h down.
    grid_terrain[30][100] = 1;
    grid_info[30][100] = GRID_REMEMBERED;
    player.grid_y = 10;
    player.grid_x = 20;

    use_test_tiles(2);
    front_end_ready = true;
    push_key('x');
    show_level_tile_map();
    // The map was drawn and then cleared away; draw it again to look at it.
    main_window->drawing_mode = drawing_mode_tile_map;
    draw_level_tile_map();
    const int w = main_window->map_tile_width, h = main_window->map_tile_height;
    const pixel blue = {0, 0, 255};
    // The middle of the grid is sampled. With 3 by 5 pixel tiles that is 301 across and 152 down
    // from the borders.
    EXPECT_EQ(pixel_at(main_window, main_window->border_left + 100 * w + w / 2,
                       main_window->border_top + 30 * h + h / 2),
              blue);
    EXPECT_EQ(pixel_at(main_window, main_window->border_left + 102 * w + w / 2,
                       main_window->border_top + 30 * h + h / 2),
              black);
    main_window->drawing_mode = drawing_mode_restored;

    free_level_grids();
    // Both globals point at locals of this test, so they must be cleared before it returns.
    terrain_defs = nullptr;
    limits_record = nullptr;
    free_drawing_window(main_window);
}

TEST_F(Slots, ANewFontIsDrawnWithItsOwnGlyphs)
{
    fill_picture(window, black);
    draw_text_cells(0, 0, 1, 1, "W");
    box small = bounds_of_other_pixels(window, cells(0, 0, 1, 1), black);
    // A positive height asks for the whole cell, and create_window_font reads it from the request,
    // so it is set before the call.
    window->font_description.height = 30;
    ASSERT_EQ(create_window_font(window), 0);
    // create_window_font changes only the font cell; the drawing cell has to be set to match it.
    window->tile_width = window->font_cell_width;
    window->tile_height = window->font_cell_height;
    cairo_surface_destroy(window->surface);
    window->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
    fill_picture(window, black);
    draw_text_cells(0, 0, 1, 1, "W");
    box large = bounds_of_other_pixels(window, cells(0, 0, 1, 1), black);
    // The product is taken before the division, so a small glyph 9 rows high needs a large one of
    // at least 14, as 27 / 2 is 13.
    EXPECT_GT(large.bottom - large.top, (small.bottom - small.top) * 3 / 2);
}
