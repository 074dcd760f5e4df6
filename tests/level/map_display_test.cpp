/*
 * Checks which colour and character the map shows for a grid, and how those glyphs reach the
 * terminal's cells. The glyph tests write info bits, items and monsters into the shared level
 * arrays and ask compute_grid_glyph for the result. The drawing tests attach a recording_terminal
 * and read back the cells that redraw_grid, redraw_map_panel and the removal functions leave
 * there. Options, display modes and the player record are globals, so a setting made in one step
 * holds for the next ones in the same test, and the order of steps matters.
 */
#include "level/map_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "level/display_modes.h"
#include "level/disturbance.h"
#include "screens/option_table.h"
#include "support/interned_strings.h"
#include "support/recording_terminal.h"
#include "tests/level/view_fixture.h"

namespace {

class MapDisplay : public ::testing::Test {
protected:
    view_world world;
    void SetUp() override
    {
        graphics_mode_active = 0;
        double_tile = false;
        big_tile = false;
        game_turn = 1;
    }
    // The display modes are globals, and a failed ASSERT leaves a test before its own cleanup.
    // Resetting them here keeps a large tile size from reaching tests of other fixtures.
    void TearDown() override
    {
        graphics_mode_active = 0;
        double_tile = false;
        big_tile = false;
    }
    // Switches options on and leaves the others as they are, so calls add up within a test. A step
    // that needs an option off again has to clear it by hand.
    static void set_options(std::initializer_list<int> options)
    {
        for (int o : options) player_options.options[o] = 1;
    }
    // Returns the topmost glyph and drops the terrain glyph beneath it. Tests that want the
    // terrain call compute_grid_glyph with a null first output instead.
    static grid_glyph glyph_at(int y, int x)
    {
        grid_glyph shown{}, terrain{};
        compute_grid_glyph(y, x, &shown, &terrain);
        return shown;
    }
};

// One row of the terrain table: the state of grid (20, 20) and its surroundings going in, and the
// glyph expected out.
struct terrain_case {
    const char* name;
    int terrain;
    std::uint8_t info;
    std::vector<int> options;
    int graphics;    // graphics mode; a tile glyph for the terrain when non-zero
    bool near_glow;  // a lit brazier next to the grid
    bool outside;
    bool blind;
    bool night;
    int colour;  // expected
    // An int, so a tile value such as 0x91 is compared as 145 and not as a negative char.
    int character;
};

TEST_F(MapDisplay, TerrainGlyphFollowsMemoryLightAndTheViewOptions)
{
    const std::uint8_t seen = GRID_SEEN | GRID_IN_VIEW;
    const std::uint8_t remembered = GRID_REMEMBERED;
    const std::uint8_t glowing = GRID_GLOWING;
    // Floor is white (1): dimmed once slate (2), twice light dark (8), by
    // torch yellow (11).  Tiles: floor 0x81/0x90.
    // clang-format off
    const terrain_case cases[] = {
        {"unknown", T_FLOOR, 0, {}, 0, false, false, false, false, 1, ' '},
        {"unknown unsafe", T_FLOOR, 0, {OPT_view_unsafe_grids}, 0, false, false, false, false, 8, 'x'},
        {"unknown but known safe", T_FLOOR, GRID_KNOWN_SAFE, {OPT_view_unsafe_grids}, 0, false, false,
         false, false, 1, ' '},
        {"seen floor", T_FLOOR, seen, {}, 0, false, false, false, false, 1, '.'},
        {"trap shows its mimic", T_UNKNOWN_TRAP, seen, {}, 0, false, false, false, false, 1, '.'},
        {"seen by torch", T_FLOOR, seen, {OPT_view_special_lite, OPT_view_yellow_lite}, 0, false,
         false, false, false, 11, '.'},
        {"seen glowing, no torch", T_FLOOR, seen | glowing,
         {OPT_view_special_lite, OPT_view_yellow_lite}, 0, false, false, false, false, 1, '.'},
        {"glowing beside a brazier", T_FLOOR, seen | glowing,
         {OPT_view_special_lite, OPT_view_glowing_lite}, 0, true, false, false, false, 11, '.'},
        {"seen under open sky from outside", T_FLOOR, seen,
         {OPT_view_special_lite, OPT_view_surface_lite, OPT_view_yellow_lite}, 0, false, true,
         false, false, 2, '.'},
        {"remembered dark", T_FLOOR, remembered, {OPT_view_special_lite}, 0, false, false, false,
         false, 8, '.'},
        {"remembered glowing, bright", T_FLOOR, remembered | glowing,
         {OPT_view_special_lite, OPT_view_bright_lite}, 0, false, false, false, false, 2, '.'},
        {"remembered glowing", T_FLOOR, remembered | glowing, {OPT_view_special_lite}, 0, false,
         false, false, false, 1, '.'},
        {"remembered glowing, blind", T_FLOOR, remembered | glowing,
         {OPT_view_special_lite, OPT_view_bright_lite}, 0, false, false, true, false, 8, '.'},
        {"remembered, no special lite", T_FLOOR, remembered, {}, 0, false, false, false, false, 1,
         '.'},
        {"wall seen, not remembered", T_GRANITE, seen, {}, 0, false, false, false, false, 1, ' '},
        {"wall remembered, dark", T_GRANITE, remembered, {OPT_view_granite_lite}, 0, false, false,
         false, false, 8, '#'},
        {"wall remembered, seen", T_GRANITE, remembered | seen, {OPT_view_granite_lite}, 0, false,
         false, false, false, 1, '#'},
        {"wall remembered glowing, bright", T_GRANITE, remembered | glowing,
         {OPT_view_granite_lite, OPT_view_bright_lite}, 0, false, false, false, false, 2, '#'},
        {"tile remembered dark", T_FLOOR, remembered, {OPT_view_special_lite}, 2, false, false,
         false, false, 0x81, 0x91},
        {"tile remembered dark, isometric", T_FLOOR, remembered, {OPT_view_special_lite}, 4, false,
         false, false, false, 0x81, 0x90},
        {"tile by torch", T_FLOOR, seen, {OPT_view_special_lite, OPT_view_yellow_lite}, 2, false,
         false, false, false, 0x81, 0x92},
        {"tile by torch, mode 3", T_FLOOR, seen, {OPT_view_special_lite, OPT_view_yellow_lite}, 3,
         false, false, false, false, 0x81, 0x8F},
        {"tile granite glowing", T_GRANITE, remembered | glowing, {OPT_view_granite_lite}, 2,
         false, false, false, false, 0x81, 0x92},
        {"unknown outside by day", T_FLOOR, 0, {}, 0, false, true, false, false, 1, '.'},
        {"unknown outside at night", T_FLOOR, 0, {}, 0, false, true, false, true, 8, '.'},
        {"unknown outside, bright", T_FLOOR, 0, {OPT_view_bright_lite}, 0, false, true, false,
         false, 2, '.'},
        {"unknown outside, saved feats", T_UNKNOWN_TRAP, 0, {OPT_variant_save_feats}, 0, false,
         true, false, false, 8, 'x'},
    };
    // clang-format on
    for (const terrain_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the brazier that an earlier row may have put at (20, 21); left there, it would
        // light this row's grid too.
        world.fill(T_FLOOR);
        std::memset(player_options.options, 0, sizeof player_options.options);
        for (int o : c.options) player_options.options[o] = 1;
        // Rows without graphics follow rows with tiles, so the letters and colours must be
        // restored before the graphics check below replaces them again.
        world.terrains[T_FLOOR].colour = 1;
        world.terrains[T_FLOOR].symbol = '.';
        world.terrains[T_GRANITE].colour = 1;
        world.terrains[T_GRANITE].symbol = '#';
        graphics_mode_active = c.graphics;
        if (c.graphics) {
            world.terrains[T_FLOOR].colour = 0x81;
            world.terrains[T_FLOOR].symbol = 0x90;
            world.terrains[T_GRANITE].colour = 0x81;
            world.terrains[T_GRANITE].symbol = 0x90;
        }
        view_world::put(20, 20, c.terrain);
        // The bits are added to those already on the grid, so whatever placing the terrain set
        // there is kept.
        grid_info[20][20] = static_cast<std::uint8_t>(grid_info[20][20] | c.info);
        if (c.near_glow) view_world::put(20, 21, T_BRAZIER);
        player.outside = c.outside;
        player.blind_timer = c.blind ? 3 : 0;
        // The turn selects day or night, which matters outside: the unknown floor there is
        // expected in colour 1 at turn 10000 and in colour 8 at turn 60000.
        game_turn = c.night ? 60000 : 10000;
        grid_glyph terrain{};
        grid_glyph shown = glyph_at(20, 20);
        // Asks for the terrain alone. With no item or monster on the grid, both outputs must
        // agree, lighting included.
        compute_grid_glyph(20, 20, nullptr, &terrain);
        EXPECT_EQ(shown.colour, c.colour);
        EXPECT_EQ(shown.character, c.character);
        EXPECT_EQ(terrain.colour, shown.colour);
        EXPECT_EQ(terrain.character, shown.character);
    }
}

TEST_F(MapDisplay, NoticedItemsShowOverTheTerrain)
{
    grid_info[5][5] |= GRID_SEEN | GRID_IN_VIEW;
    view_world::add_item(5, 5, 2, false);
    EXPECT_EQ(glyph_at(5, 5).character, '.') << "an unnoticed item does not show";

    view_world::add_item(5, 5, 2);
    EXPECT_EQ(glyph_at(5, 5).character, '|');
    EXPECT_EQ(glyph_at(5, 5).colour, 4);
    grid_glyph terrain{};
    compute_grid_glyph(5, 5, nullptr, &terrain);
    EXPECT_EQ(terrain.character, '.') << "the terrain glyph lies beneath";

    // A flavored kind shows its flavor until it is known, or always with
    // view_flavors.
    world.kinds[1].colour = 7;
    // Kind 1 now has colour 7 of its own while its flavor has colour 4, so the colour alone tells
    // which of the two was drawn.
    view_world::add_item(6, 6, 1);
    EXPECT_EQ(glyph_at(6, 6).colour, 4);
    world.kinds[1].aware = 1;
    EXPECT_EQ(glyph_at(6, 6).colour, 7);
    set_options({OPT_view_flavors});
    EXPECT_EQ(glyph_at(6, 6).colour, 4);

    // Two noticed items are a pile only with show_piles.
    view_world::add_item(5, 5, 1, false);
    EXPECT_EQ(glyph_at(5, 5).character, '|') << "one noticed item among unnoticed ones";
    view_world::add_item(5, 5, 1);
    // Without show_piles the noticed item added last is the one shown, here kind 1 with its '!'
    // over the earlier '|'.
    EXPECT_EQ(glyph_at(5, 5).character, '!');
    set_options({OPT_show_piles});
    EXPECT_EQ(glyph_at(5, 5).character, '&');
}

TEST_F(MapDisplay, MonstersAndThePlayerShowOnTop)
{
    struct case_ {
        const char* name;
        int race;
        bool visible;
        int colour;
        int character;
    };
    // Beneath: a noticed '|' in colour 4.
    // clang-format off
    const case_ cases[] = {
        {"plain", 1, true, 3, 'o'},
        {"not visible", 1, false, 4, '|'},
        {"clear colour", 3, true, 4, 'G'},
        {"clear character", 4, true, 6, '|'},
        {"clear both", 5, true, 4, '|'},
    };
    // clang-format on
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        world.fill(T_FLOOR);
        // Empties the grid's item list by hand, so that one '|' lies beneath the monster instead
        // of one more with every row.
        grid_item[9][9] = 0;
        view_world::add_item(9, 9, 2);
        int index = view_world::add_monster(9, 9, c.race);
        ASSERT_NE(index, 0);
        monster_list[index].visible = c.visible;
        EXPECT_EQ(glyph_at(9, 9).colour, c.colour);
        EXPECT_EQ(glyph_at(9, 9).character, c.character);
        remove_monster(index);
    }

    // With avoid_other a clear race shows its own glyph.
    int index = view_world::add_monster(9, 9, 5);
    set_options({OPT_avoid_other});
    EXPECT_EQ(glyph_at(9, 9).character, 'I');
    remove_monster(index);
    // Must be off again before the tile check below: with it on, a clear race shows its own glyph
    // anyway, and that check would pass without testing the tile rule.
    player_options.options[OPT_avoid_other] = 0;

    // Over a tile a clear race shows whole.
    world.kinds[2].colour = 0x85;
    // The graphics mode is still 0, so it is these values that make the item beneath a tile. Half
    // of a tile cannot be borrowed: race 4, which showed '|' in the table above, must now show its
    // own 'C'.
    world.kinds[2].symbol = 0x85;
    index = view_world::add_monster(9, 9, 4);
    EXPECT_EQ(glyph_at(9, 9).character, 'C');
    remove_monster(index);

    // A shimmering race keeps its letter in a colour 1..15.
    world.races[1].flags1 = race_flag1_attr_multi;
    index = view_world::add_monster(9, 9, 1);
    // The colour is drawn at random, so the range is checked over many draws instead of one
    // expected value.
    for (int i = 0; i < 50; i++) {
        grid_glyph g = glyph_at(9, 9);
        ASSERT_EQ(g.character, 'o');
        ASSERT_GE(g.colour, 1);
        ASSERT_LE(g.colour, 15);
    }
    remove_monster(index);

    // A metallic race glints: its own colour, or one time in three the
    // torch-lit one.
    world.races[1].flags1 = race_flag1_attr_metal;
    index = view_world::add_monster(9, 9, 1);
    // One glint in three gives about 100 of the 300 draws. The bounds checked below, more plain
    // than glint and over 30 glints, are wide enough for chance, yet fail if the glint disappears
    // or takes over.
    int plain = 0, glint = 0;
    for (int i = 0; i < 300; i++) {
        grid_glyph g = glyph_at(9, 9);
        ASSERT_EQ(g.character, 'o');
        // Colour 3 is race 1's own, as in the table above; its torch-lit form is looked up in
        // torch_colours.
        if (g.colour == 3)
            plain++;
        else if (g.colour == torch_colours[3])
            glint++;
        else
            FAIL() << int(g.colour);
    }
    EXPECT_GT(plain, glint);
    EXPECT_GT(glint, 30);
    remove_monster(index);

    // The player, hidden while running with hidden_player.
    world.place_player(12, 12);
    EXPECT_EQ(glyph_at(12, 12).character, '@');
    // Running alone does not hide the player, and neither does the option alone; both are needed.
    // The grid beneath is neither seen nor remembered, so hiding the player leaves a blank.
    player.run_steps = 3;
    EXPECT_EQ(glyph_at(12, 12).character, '@');
    set_options({OPT_hidden_player});
    EXPECT_EQ(glyph_at(12, 12).character, ' ');
}

TEST_F(MapDisplay, HallucinationDrawsFromTheRandomSets)
{
    // The two sets share no character and neither holds '#', so a glyph from the wrong set, or a
    // disguised wall, is caught at the first draw that shows it.
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string symbols = "?/|\\\"!$()_-=[]{},~";
    player.hallucination_timer = 10;
    view_world::add_item(3, 3, 2);
    int index = view_world::add_monster(4, 4, 1);
    ASSERT_NE(index, 0);
    view_world::put(5, 5, T_PERMANENT);
    // Walls are drawn from memory, so without this bit the permanent wall would be blank and the
    // check for '#' could not hold.
    grid_info[5][5] |= GRID_REMEMBERED;
    for (int i = 0; i < 300; i++) {
        grid_glyph item_glyph = glyph_at(3, 3);
        ASSERT_NE(symbols.find(static_cast<char>(item_glyph.character)), std::string::npos);
        grid_glyph monster_glyph = glyph_at(4, 4);
        ASSERT_NE(letters.find(static_cast<char>(monster_glyph.character)), std::string::npos);
        ASSERT_GE(monster_glyph.colour, 1);
        ASSERT_LE(monster_glyph.colour, 15);
        ASSERT_EQ(glyph_at(5, 5).character, '#') << "the permanent wall is never disguised";
    }
}

TEST_F(MapDisplay, RememberingASeenGrid)
{
    // Three unnoticed items of one kind share the grid and differ in their ident bit or
    // inscription, so those must decide which of them gets noticed.
    int hidden = view_world::add_item(7, 7, 2, false);
    item_list[hidden].ident = IDENT_SHOWN;
    int plain = view_world::add_item(7, 7, 2, false);
    // The string table has to exist before intern_string is called, and it is freed only after the
    // last remember_seen_grid call on the grid with the inscribed item.
    init_interned_strings();
    int ignored = view_world::add_item(7, 7, 2, false);
    // The mark comes after other, multibyte text, so it must be found inside a longer inscription
    // and not just at its start.
    item_list[ignored].inscription = static_cast<std::int16_t>(intern_string("無視=i"));
    remember_seen_grid(7, 7);
    EXPECT_FALSE(grid_info[7][7] & (GRID_KNOWN_SAFE | GRID_REMEMBERED)) << "not seen: nothing";
    EXPECT_FALSE(item_list[plain].noticed);

    grid_info[7][7] |= GRID_SEEN;
    remember_seen_grid(7, 7);
    EXPECT_TRUE(grid_info[7][7] & GRID_KNOWN_SAFE);
    EXPECT_TRUE(item_list[plain].noticed);
    EXPECT_FALSE(item_list[hidden].noticed);
    EXPECT_FALSE(item_list[ignored].noticed) << "\"=i\" is never noticed";
    free_interned_strings();
    EXPECT_TRUE(world.kinds[2].aware) << "a kind without flavor is known on sight";
    EXPECT_FALSE(grid_info[7][7] & GRID_REMEMBERED) << "dark floor is not remembered";

    struct case_ {
        int terrain;
        std::uint8_t info;
        int option;
        bool remembered;
    };
    // Granite is remembered with no option set (-1). Floor needs one: view_perma_grids covers it
    // if it glows, while view_torch_grids covers seen floor that does not glow.
    const case_ cases[] = {
        {T_GRANITE, GRID_SEEN, -1, true},
        {T_FLOOR, GRID_SEEN | GRID_GLOWING, -1, false},
        {T_FLOOR, GRID_SEEN | GRID_GLOWING, OPT_view_perma_grids, true},
        {T_FLOOR, GRID_SEEN, OPT_view_perma_grids, false},
        {T_FLOOR, GRID_SEEN, OPT_view_torch_grids, true},
    };
    for (const case_& c : cases) {
        std::memset(player_options.options, 0, sizeof player_options.options);
        if (c.option >= 0) player_options.options[c.option] = 1;
        view_world::put(8, 8, c.terrain);
        // Assigns the info instead of adding to it, so a remembered bit from the row before cannot
        // make this one pass. The sight-blocking bit belongs to the terrain just placed and is
        // kept.
        grid_info[8][8] = static_cast<std::uint8_t>((grid_info[8][8] & GRID_BLOCKS_SIGHT) | c.info);
        remember_seen_grid(8, 8);
        EXPECT_EQ((grid_info[8][8] & GRID_REMEMBERED) != 0, c.remembered)
            << c.terrain << " " << int(c.info) << " " << c.option;
    }
}

TEST_F(MapDisplay, GridsFillTheirCellsInEveryTileSize)
{
    struct case_ {
        bool dbl, big;
        int width, height;
    };
    // double_tile doubles a cell in both directions and big_tile doubles the width once more, so
    // both together give 4 by 2.
    const case_ cases[] = {
        {false, false, 1, 1}, {false, true, 2, 1}, {true, false, 2, 2}, {true, true, 4, 2}};
    for (const case_& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        recording_terminal screen(80, 24);
        double_tile = c.dbl;
        big_tile = c.big;
        set_options({OPT_show_sidebar});
        player.panel_row = 10;
        player.panel_col = 20;
        EXPECT_EQ(map_cell_width(), c.width);
        EXPECT_EQ(map_cell_height(), c.height);
        // Two of the 24 rows and, with the sidebar, 13 of the 80 columns are not map. At 4 by 2
        // that leaves 22 / 2 = 11 rows and 67 / 4 = 16 columns; a block that would not fit whole
        // is not counted.
        EXPECT_EQ(visible_rows(), 22 / c.height);
        EXPECT_EQ(visible_cols(), (80 - 13) / c.width);

        // Text: the glyph, then white blanks in the rest of the block.
        grid_info[12][23] |= GRID_SEEN;
        redraw_grid(12, 23);
        // Grid (12, 23) lies 2 rows and 3 columns into a panel that starts at (10, 20). At 4 by 2
        // its block therefore begins at column 13 + 12 = 25 and row 1 + 4 = 5.
        const int column = 13 + 3 * c.width;
        const int row = 1 + 2 * c.height;
        EXPECT_EQ(screen.grid_text_at(column, row, 1), ".");
        for (int dy = 0; dy < c.height; dy++) {
            for (int dx = 0; dx < c.width; dx++) {
                if (dx == 0 && dy == 0) continue;
                EXPECT_EQ(screen.grid_text_at(column + dx, row + dy, 1), " ");
                EXPECT_EQ(screen.grid_attribute_at(column + dx, row + dy), 1);
            }
        }
        // Tiles: the rest of the block holds filler cells.
        print_glyph_at_grid(0x90, 0x81, 12, 24);
        // The tile goes on the next grid to the right, so its block starts one cell width further
        // on, at column 29 in the 4 by 2 case.
        const int tile_column = column + c.width;
        EXPECT_EQ(screen.grid_attribute_at(tile_column, row), 0x81);
        for (int dy = 0; dy < c.height; dy++) {
            for (int dx = 0; dx < c.width; dx++) {
                if (dx == 0 && dy == 0) continue;
                EXPECT_EQ(screen.grid_attribute_at(tile_column + dx, row + dy), 0xFF);
                EXPECT_EQ(screen.grid_text_at(tile_column + dx, row + dy, 1), "\xFF");
            }
        }
        // Outside the panel nothing is drawn and the cursor stays.
        int cursor_column = -1, cursor_row = -1;
        move_cursor_to_grid(12, 23);
        get_cursor_position(&cursor_column, &cursor_row);
        EXPECT_EQ(cursor_column, column);
        EXPECT_EQ(cursor_row, row);
        // Row 9 is just above the panel and column 19 just left of it; neither call may move the
        // cursor from where the valid one put it.
        move_cursor_to_grid(9, 23);
        move_cursor_to_grid(12, 19);
        get_cursor_position(&cursor_column, &cursor_row);
        EXPECT_EQ(cursor_column, column);
        EXPECT_EQ(cursor_row, row);
        refresh_terminal();
        std::string before = screen.screen_text();
        // Marked seen so that a mistaken redraw would print a '.' and change the screen text; an
        // unknown grid would draw a blank and hide the mistake.
        grid_info[9][25] |= GRID_SEEN;
        redraw_grid(9, 25);
        // The first column past the right edge, 20 + 16 = 36 at 4 by 2. The call after it passes a
        // row that is off the level, which must be turned away before the level arrays are
        // indexed.
        redraw_grid(12, 20 + visible_cols());
        redraw_grid(-1, 25);
        refresh_terminal();
        EXPECT_EQ(screen.screen_text(), before);
        double_tile = big_tile = false;
    }
}

TEST_F(MapDisplay, PanelRedrawKeepsToTheLevel)
{
    recording_terminal screen(255, 80);  // wider and taller than the level
    // With every grid seen, the dots show exactly how far the redraw reached.
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] |= GRID_SEEN;
    }
    player.panel_row = 10;
    player.panel_col = 100;
    redraw_map_panel();
    // No sidebar is set, so the map starts at column 0. From panel column 100 the level has 98
    // columns left, and from panel row 10 it has 56 rows, which fill screen rows 1 to 56; row 57
    // and the cells from column 98 on must stay empty.
    EXPECT_EQ(screen.grid_text_at(0, 1, 98), std::string(98, '.'));
    EXPECT_EQ(screen.grid_text_at(98, 1, 1), " ");
    EXPECT_EQ(screen.grid_row_text(1 + 55), std::string(98, '.'));
    EXPECT_EQ(screen.grid_row_text(1 + 56), "");

    // A terminal too small for any grid draws nothing.
    recording_terminal tiny(1, 2);
    // Two terminal rows less the two that are not map leave none, so the panel redraw has to cope
    // with a count of zero.
    EXPECT_EQ(visible_rows(), 0);
    redraw_map_panel();
    EXPECT_EQ(tiny.grid_row_text(0), "");
    EXPECT_EQ(tiny.grid_row_text(1), "");
}

TEST_F(MapDisplay, RemovalsAndStoppingARunRedrawTheirGrids)
{
    recording_terminal screen(80, 24);  // panel at (0, 0): grid (y, x) in cell (x, 1 + y)
    // The floor under the monster and the item is seen, so removing them should bring back a '.';
    // unseen floor would leave a blank.
    grid_info[5][5] |= GRID_SEEN;
    grid_info[6][6] |= GRID_SEEN;
    int monster_index = view_world::add_monster(5, 5, 1);
    int item_index = view_world::add_item(6, 6, 2);
    redraw_map_panel();
    ASSERT_EQ(screen.grid_text_at(5, 6, 1), "o");
    ASSERT_EQ(screen.grid_text_at(6, 7, 1), "|");
    // No redraw is asked for after the removals: both functions must redraw the grid themselves,
    // after taking the monster or item off it.
    remove_monster(monster_index);
    remove_listed_item(item_index);
    EXPECT_EQ(screen.grid_text_at(5, 6, 1), ".");
    EXPECT_EQ(screen.grid_text_at(6, 7, 1), ".");

    // A player hidden while running shows again when the run stops.
    set_options({OPT_hidden_player});
    world.place_player(8, 8);
    player.run_steps = 4;
    redraw_grid(8, 8);
    ASSERT_EQ(screen.grid_text_at(8, 9, 1), " ");
    // The run count has to be cleared before the player's grid is redrawn. In the opposite order
    // the player would still count as running and the cell would stay blank.
    interrupt_player(false);
    EXPECT_EQ(screen.grid_text_at(8, 9, 1), "@");
}

}  // namespace
