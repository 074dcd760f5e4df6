/*
 * Exercises the terminal layer from drawing call to window call: text and cells go into a grid,
 * the grid keeps track of changed columns, and a refresh turns those changes into calls of the
 * slots in a terminal record. Nearly all tests build a recording_terminal, draw through free
 * functions that act on the active terminal, refresh, and compare the recorded calls. The grid
 * changes at once and can be read back before a refresh, so stored cells and sent output are
 * checked separately. The active terminal and the window table are globals, so they are reset
 * before each test, and loops over cases drop the active terminal before they build the next
 * screen.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "support/recording_terminal.h"
#include "support/terminal.h"

namespace {

// "漢" in Shift-JIS; its second byte 0xBF is not a lead byte.
const char kanji[] = "\x8A\xBF";
// "表": its second byte is an ASCII backslash.
const char table_kanji[] = "\x95\x5C";

class Terminal : public ::testing::Test {
protected:
    // Both globals outlive a test. A pointer left in them would refer to a record that went out of
    // scope with the test that built it.
    void SetUp() override
    {
        active_terminal = nullptr;
        for (terminal_record*& w : terminal_windows) w = nullptr;
    }

    // A terminal whose first full refresh is already done, so that a test
    // sees only the calls its own drawing causes.
    struct settled_screen : recording_terminal {
        settled_screen(int w = 10, int h = 4) : recording_terminal(w, h)
        {
            // The order matters: clear_terminal leaves a full erase pending, the refresh uses it
            // up, and only then are the recorded calls dropped. Without the refresh, the test's
            // own first refresh would begin with a clear-window request and send every row.
            clear_terminal();
            refresh_terminal();
            clear_calls();
        }
    };

    // Reads the stored grid, not what was sent, and keeps the blanks at the end of the row.
    // Expected strings must therefore be as long as the screen is wide, unlike those compared with
    // grid_row_text.
    static std::string row_of(const recording_terminal& s, int row)
    {
        return s.grid_text_at(0, row, s.width());
    }
};

TEST_F(Terminal, FirstRefreshClearsWindowAndSendsEveryRow)
{
    recording_terminal screen(6, 3);
    // Building the screen already activated it, and that records calls of its own. With those
    // dropped, the first request seen below comes from the refresh.
    screen.clear_calls();
    ASSERT_EQ(refresh_terminal(), 0);
    auto requests = screen.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), std::make_pair(request_clear_window, 0));
    EXPECT_EQ(requests.back(), std::make_pair(request_frame_done, 0));
    // One row-drawn request goes out per row, between the clear at the front and the frame-done at
    // the back. Each untouched row of the 6 by 3 screen goes out as a single wipe of six cells
    // from column 0.
    EXPECT_EQ(screen.count_requests(request_row_drawn), 3);
    auto wipes = screen.calls_of(recorded_slot::wipe_run);
    ASSERT_EQ(wipes.size(), 3u);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(wipes[y].row, y);
        EXPECT_EQ(wipes[y].column, 0);
        EXPECT_EQ(wipes[y].count, 6);
    }
}

// A refresh returns 1 when it sent nothing and 0 when it did its work. Writing a cell with the
// attribute and character it already holds counts as no change.
TEST_F(Terminal, RefreshWithNothingToDoReturnsOneAndCallsNoSlot)
{
    settled_screen screen;
    EXPECT_EQ(refresh_terminal(), 1);
    // Storing what a cell already holds marks nothing.
    put_text(0, 0, -1, 0, "");
    draw_cell(2, 1, 0, ' ');
    draw_cell(2, 1, 0, ' ');
    // Takes up whatever the two writes above may have marked. The write that follows then surely
    // repeats a stored cell, so the result 1 comes from the comparison alone.
    refresh_terminal();
    screen.clear_calls();
    draw_cell(2, 1, 0, ' ');
    EXPECT_EQ(refresh_terminal(), 1);
    EXPECT_TRUE(screen.calls.empty()) << screen.describe_calls();

    // With the window unmapped even a real change is held back: the refresh reports 1 and calls no
    // slot.
    screen.term.mapped = 0;
    draw_cell(3, 1, 1, 'x');
    EXPECT_EQ(refresh_terminal(), 1);
    EXPECT_TRUE(screen.calls.empty());
}

// Building a second terminal registers it in its window place but neither starts it nor takes the
// active place from the first.
TEST_F(Terminal, ActivationStartsOnceAndMovesFocus)
{
    recording_terminal main_screen(10, 4);
    recording_terminal side(10, 4, 2);
    EXPECT_EQ(active_terminal, &main_screen.term);
    EXPECT_EQ(terminal_windows[2], &side.term);
    EXPECT_FALSE(side.term.started);
    main_screen.clear_calls();

    // Switching tells the old terminal it lost the focus (0), then starts the new one and tells it
    // that it has the focus (1). The start has to come first, as calls[0] shows.
    EXPECT_EQ(activate_terminal(&side.term), 0);
    EXPECT_EQ(main_screen.requests(), (std::vector<std::pair<int, int>>{{request_focus, 0}}));
    ASSERT_EQ(side.calls.size(), 2u);
    EXPECT_EQ(side.calls[0].slot, recorded_slot::start_window);
    EXPECT_EQ(side.requests(), (std::vector<std::pair<int, int>>{{request_focus, 1}}));
    EXPECT_TRUE(side.term.started && side.term.mapped);

    side.clear_calls();
    // Activating the terminal that is already active returns 1. Going away and coming back moves
    // only the focus, since the terminal stays started.
    EXPECT_EQ(activate_terminal(&side.term), 1);
    activate_terminal(&main_screen.term);
    activate_terminal(&side.term);
    EXPECT_TRUE(side.calls_of(recorded_slot::start_window).empty());

    // A null pointer is a valid argument: it leaves no terminal active, and asking for that twice
    // returns 1 as any repeated choice does.
    EXPECT_EQ(activate_terminal(nullptr), 0);
    EXPECT_EQ(active_terminal, nullptr);
    EXPECT_EQ(activate_terminal(nullptr), 1);
}

TEST_F(Terminal, DestroyStopsAStartedTerminalAndForgetsIt)
{
    // On the heap, so that the test picks the moment the destructor runs. destroy_terminal ends
    // only the record, and the recorder with its list of calls stays readable until the delete.
    auto* screen = new recording_terminal(10, 4);
    std::vector<recorded_call>* calls = &screen->calls;
    destroy_terminal(&screen->term);
    ASSERT_FALSE(calls->empty());
    // The stop must be the last call the window gets. After it the record is neither started nor
    // mapped, and both globals have let go of it.
    EXPECT_EQ(calls->back().slot, recorded_slot::stop_window);
    EXPECT_FALSE(screen->term.started || screen->term.mapped);
    EXPECT_EQ(active_terminal, nullptr);
    EXPECT_EQ(terminal_windows[0], nullptr);
    delete screen;  // destroying twice must be harmless
}

// Zero sizes, a width of 256 and a zero last argument give -1. The same record can still be set up
// by a later call with sizes that fit.
TEST_F(Terminal, InitRefusesSizesThatDoNotFitTheRecord)
{
    terminal_record t{};
    EXPECT_EQ(init_terminal(&t, 0, 24, 16), -1);
    EXPECT_EQ(init_terminal(&t, 256, 24, 16), -1);
    EXPECT_EQ(init_terminal(&t, 80, 0, 16), -1);
    EXPECT_EQ(init_terminal(&t, 80, 24, 0), -1);
    ASSERT_EQ(init_terminal(&t, 80, 24, 16), 0);
    // A new record starts wholly dirty, so its first refresh sends everything: for 80 by 24 that
    // is rows 0 to 23 and columns up to 79.
    EXPECT_TRUE(t.full_erase_pending);
    EXPECT_EQ(t.blank_character, ' ');
    EXPECT_EQ(t.first_dirty_row, 0);
    EXPECT_EQ(t.last_dirty_row, 23);
    EXPECT_EQ(t.dirty_last_column[23], 79);
    destroy_terminal(&t);
}

// Writing over one half of a two-byte character leaves the other half without its partner. That
// half must turn into a space, or a later refresh would send a broken pair.
TEST_F(Terminal, QueueTextRepairsOrphanedHalves)
{
    struct Case {
        const char* name;
        int first_column;
        const char* first;
        int second_column;
        const char* second;
        std::string row;  // the ten character bytes afterwards
        // For colour 3 the first cell of a pair holds 0x13 and the second 0x23. A half that lost
        // its partner goes back to plain 3. In the first case the new pair takes columns 2 and 3,
        // so column 1 becomes a space with attribute 3.
        unsigned char attributes[10];
    } cases[] = {
        {"pair over a second half",
         1,
         kanji,
         2,
         kanji,
         std::string(" ") + " " + kanji + "      ",
         {0, 3, 0x13, 0x23, 0, 0, 0, 0, 0, 0}},
        {"byte over a first half", 1, kanji, 1, "a", " a        ", {0, 3, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"pair over a first half",
         1,
         kanji,
         0,
         table_kanji,
         std::string(table_kanji) + "        ",
         {0x13, 0x23, 3, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active_terminal = nullptr;
        recording_terminal screen(10, 1);
        clear_terminal();
        queue_text(c.first_column, 0, 10, 3, c.first);
        queue_text(c.second_column, 0, 10, 3, c.second);
        EXPECT_EQ(row_of(screen, 0), c.row);
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(screen.grid_attribute_at(x, 0), c.attributes[x]) << "column " << x;
    }
}

// A pair goes in only when both its bytes lie within the count, the text and the row. At column 4
// of a five-wide row there is room for one byte, so nothing is stored.
TEST_F(Terminal, QueueTextStoresAPairWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        int column;
        // Counts bytes, not characters: 2 for "a" and a pair covers only the pair's first byte, so
        // just "a" is stored. A count of 99 from column 2 is cut to the three cells left in the
        // row.
        int count;
        const char* text;
        // An attribute with the high bit set, such as 0x81, marks tiles. Their characters may look
        // like the bytes of a pair, yet each fills its cell on its own.
        int attribute;
        std::string row;
    } cases[] = {
        {"first byte in the last column", 4, 2, kanji, 1, "     "},
        {"count ends inside the pair", 0, 2, "a\x8A\xBF", 1, "a    "},
        {"text ends inside the pair", 0, 5, "ab\x8A", 1, "ab   "},
        {"tile attribute never pairs", 0, 2, kanji, 0x81, "\x8A\xBF   "},
        {"count cut at the edge", 2, 99, "abcdef", 1, "  abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active_terminal = nullptr;
        recording_terminal screen(5, 1);
        clear_terminal();
        queue_text(c.column, 0, c.count, c.attribute, c.text);
        EXPECT_EQ(row_of(screen, 0), c.row);
    }
}

// Each row keeps one range from its first to its last changed column. Writes at columns 3 and 7
// give the range 3 to 7, although the cells between are unchanged.
TEST_F(Terminal, ChangedColumnsAreTrackedPerRow)
{
    settled_screen screen;
    draw_cell(3, 1, 1, 'a');
    draw_cell(7, 1, 1, 'b');
    draw_cell(5, 2, 1, 'c');
    EXPECT_EQ(screen.term.first_dirty_row, 1);
    EXPECT_EQ(screen.term.last_dirty_row, 2);
    EXPECT_EQ(screen.term.dirty_first_column[1], 3);
    EXPECT_EQ(screen.term.dirty_last_column[1], 7);
    EXPECT_EQ(screen.term.dirty_first_column[2], 5);
    EXPECT_EQ(screen.term.dirty_last_column[2], 5);
    // An untouched row has an empty range, written as a first column greater than the last.
    EXPECT_GT(screen.term.dirty_first_column[0], screen.term.dirty_last_column[0]);

    ASSERT_EQ(refresh_terminal(), 0);
    auto texts = screen.calls_of(recorded_slot::draw_text_run);
    // The range only bounds the search. Cells 4 to 6 of row 1 match what was sent before, so the
    // row gives two runs of one character instead of one run of five.
    ASSERT_EQ(texts.size(), 3u) << screen.describe_calls();
    EXPECT_EQ(texts[0].column, 3);
    EXPECT_EQ(texts[0].text, "a");
    EXPECT_EQ(texts[1].column, 7);
    EXPECT_EQ(texts[2].row, 2);
    EXPECT_EQ(screen.requests(),
              (std::vector<std::pair<int, int>>{
                  {request_row_drawn, 1}, {request_row_drawn, 2}, {request_frame_done, 0}}));
    EXPECT_EQ(screen.row_text(1), "   a   b");
    // The refresh empties the row range too, again by leaving the first above the last.
    EXPECT_GT(screen.term.first_dirty_row, screen.term.last_dirty_row);
}

// Neighbouring cells share one call only while their colour is the same. Each add_text goes on
// where the text before it ended, so the four pieces start at columns 0, 2, 4 and 5.
TEST_F(Terminal, RunsSplitOnColourAndColourZeroIsAWipe)
{
    settled_screen screen;
    put_text(0, 0, -1, 1, "ab");
    add_text(-1, 2, "cd");
    add_text(-1, 0, "e");
    add_text(-1, 2, kanji);
    refresh_terminal();
    auto drawn = screen.drawing_calls();
    ASSERT_EQ(drawn.size(), 4u) << screen.describe_calls();
    EXPECT_EQ(drawn[0].slot, recorded_slot::draw_text_run);
    EXPECT_EQ(drawn[0].text, "ab");
    EXPECT_EQ(drawn[0].colour, 1);
    EXPECT_EQ(drawn[1].text, "cd");
    EXPECT_EQ(drawn[1].colour, 2);
    // Text of colour 0 is not visible, so the "e" in column 4 is sent as a wipe of one cell and
    // its character is not passed on.
    EXPECT_EQ(drawn[2].slot, recorded_slot::wipe_run);
    EXPECT_EQ(drawn[2].column, 4);
    EXPECT_EQ(drawn[2].count, 1);
    // The pair's two cells travel in one run.
    EXPECT_EQ(drawn[3].column, 5);
    EXPECT_EQ(drawn[3].text, kanji);
}

// A cell has a character and attribute on top and a second pair for the tile underneath. A change
// in any of the four must make the refresh send the cell again.
TEST_F(Terminal, EveryPlaneCountsInTheChangeTest)
{
    settled_screen screen;
    queue_cell(2, 0, 0x81, 0x82, 0x83, 0x84);
    refresh_terminal();
    screen.clear_calls();

    // Same cell, other tile underneath: sent again.
    queue_cell(2, 0, 0x81, 0x82, 0x85, 0);
    ASSERT_EQ(refresh_terminal(), 0);
    auto tiles = screen.calls_of(recorded_slot::draw_tile_run);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].column, 2);
    EXPECT_EQ(tiles[0].count, 1);
    EXPECT_EQ(tiles[0].tile_attributes[0], 0x85);
    EXPECT_EQ(tiles[0].tile_characters[0], 0x84);  // 0 kept the stored value

    screen.clear_calls();
    // Zero for both underlying values keeps the stored 0x85 and 0x84. The cell is thus the same as
    // before and nothing goes out.
    queue_cell(2, 0, 0x81, 0x82, 0, 0);
    EXPECT_EQ(refresh_terminal(), 1);

    // A pair whose second cell alone changed is sent whole.
    put_text(5, 1, -1, 1, kanji);
    refresh_terminal();
    screen.clear_calls();
    // Replaces only the second half of the pair at columns 5 and 6; 0x21 marks a second half in
    // colour 1. The run must still start at column 5, because a second byte alone is no character.
    queue_cell(6, 1, 0x21, 0xC0, 0, 0);
    refresh_terminal();
    auto texts = screen.calls_of(recorded_slot::draw_text_run);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].column, 5);
    EXPECT_EQ(texts[0].text, "\x8A\xC0");
}

// A wide tile owns two cells: the tile itself and a WIDE_FILLER on its right. The filler gets no
// call of its own, so the row gives one tile at column 2 and then the text at column 4.
TEST_F(Terminal, WideTilesDrawOnceAndEraseWhole)
{
    settled_screen screen;
    queue_cell(2, 0, 0x81, 0x82, 0, 0);
    queue_cell(3, 0, WIDE_FILLER, WIDE_FILLER, 0, 0);
    put_text(4, 0, -1, 1, "x");
    refresh_terminal();
    auto drawn = screen.drawing_calls();
    ASSERT_EQ(drawn.size(), 2u) << screen.describe_calls();
    EXPECT_EQ(drawn[0].slot, recorded_slot::draw_tile_run);
    EXPECT_EQ(drawn[0].column, 2);
    EXPECT_EQ(drawn[1].column, 4);
    EXPECT_EQ(drawn[1].text, "x");

    // Erasing from the filler takes the tile on its left too.
    screen.clear_calls();
    // Asks for column 3 alone, yet the wipe covers columns 2 and 3. Erasing only the filler would
    // leave half of the wide tile standing.
    EXPECT_EQ(erase_terminal_cells(3, 0, 1), 0);
    EXPECT_EQ(row_of(screen, 0), "    x     ");
    refresh_terminal();
    auto wipes = screen.calls_of(recorded_slot::wipe_run);
    ASSERT_EQ(wipes.size(), 1u);
    EXPECT_EQ(wipes[0].column, 2);
    EXPECT_EQ(wipes[0].count, 2);
}

// Here the filler follows plain text, with no tile to its left. It must break the text run,
// because its byte 0xFF would otherwise reach the text slot as a character.
TEST_F(Terminal, AFillerAfterTextIsNeverSentAsText)
{
    settled_screen screen;
    put_text(0, 0, -1, 1, "ab");
    queue_cell(2, 0, WIDE_FILLER, WIDE_FILLER, 0, 0);
    put_text(3, 0, -1, 1, "c");
    refresh_terminal();
    for (const recorded_call& call : screen.calls_of(recorded_slot::draw_text_run))
        EXPECT_EQ(call.text.find('\xFF'), std::string::npos) << screen.describe_calls();
}

// Moving the cursor changes no cell, so comparing cells would not send the old place again and the
// cursor's image would stay there. The refresh redraws that cell through the slot its content
// calls for, and only then draws the new cursor.
TEST_F(Terminal, OldCursorCellIsRedrawnBeforeTheNewCursor)
{
    struct Case {
        const char* name;
        int attribute;
        int character;
        recorded_slot expected;
    } cases[] = {
        {"text", 3, 'x', recorded_slot::draw_text_run},
        {"blank", 0, ' ', recorded_slot::wipe_run},
        {"tile", 0x81, 0x82, recorded_slot::draw_tile_run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active_terminal = nullptr;
        settled_screen screen;
        queue_cell(1, 0, c.attribute, c.character, 0, 0);
        set_cursor_visible(1);
        move_terminal_cursor(1, 0);
        refresh_terminal();
        // Drops the first drawing of the cell and of the cursor, leaving just what the move
        // causes.
        screen.clear_calls();

        move_terminal_cursor(5, 2);
        ASSERT_EQ(refresh_terminal(), 0);
        auto drawn = screen.drawing_calls();
        // Exactly two calls: the one cell at column 1 and the cursor. Nothing else on the screen
        // is touched.
        ASSERT_EQ(drawn.size(), 2u) << screen.describe_calls();
        EXPECT_EQ(drawn[0].slot, c.expected);
        EXPECT_EQ(drawn[0].column, 1);
        EXPECT_EQ(drawn[0].count, 1);
        if (c.expected == recorded_slot::draw_text_run) {
            EXPECT_EQ(drawn[0].colour, 3);
        }
        EXPECT_EQ(drawn[1].slot, recorded_slot::draw_cursor);
        EXPECT_EQ(drawn[1].column, 5);
        EXPECT_EQ(drawn[1].row, 2);
    }
}

// The cursor is wide when its cell is followed by a filler, or holds the first half of a pair in
// colour 0. The pair at column 7 has colour 1 and takes the normal cursor. Column 9 has no cell on
// its right.
TEST_F(Terminal, CursorIsWideOverAFillerOrAColourZeroFirstHalf)
{
    struct Case {
        const char* name;
        int column;
        bool wide;
    } cases[] = {
        {"before a filler", 2, true},
        {"first half of colour 0", 5, true},
        {"first half of colour 1", 7, false},
        {"plain cell", 0, false},
        {"last column", 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active_terminal = nullptr;
        settled_screen screen;
        queue_cell(2, 0, 0x81, 0x82, 0, 0);
        queue_cell(3, 0, WIDE_FILLER, WIDE_FILLER, 0, 0);
        put_text(5, 0, -1, 0, kanji);
        put_text(7, 0, -1, 1, kanji);
        set_cursor_visible(1);
        move_terminal_cursor(c.column, 0);
        refresh_terminal();
        // One of the two cursor slots is called once and the other not at all.
        EXPECT_EQ(screen.calls_of(recorded_slot::draw_wide_cursor).size(), c.wide ? 1u : 0u);
        EXPECT_EQ(screen.calls_of(recorded_slot::draw_cursor).size(), c.wide ? 0u : 1u);
    }
}

// This record is set up directly, without the recorder, so none of its slots is filled. Requests
// and user actions then answer -1, while drawing goes on through the default hooks.
TEST_F(Terminal, EmptySlotsGetDoNothingFallbacks)
{
    terminal_record t{};
    ASSERT_EQ(init_terminal(&t, 10, 2, 16), 0);
    activate_terminal(&t);
    EXPECT_EQ(send_terminal_request(request_bell, 0), -1);
    EXPECT_EQ(call_user_action(3), -1);
    put_text(0, 0, -1, 1, "ab");
    queue_cell(4, 0, 0x81, 0x82, 0, 0);
    set_cursor_visible(1);
    EXPECT_EQ(refresh_terminal(), 0);
    // By the end of the refresh the empty drawing slots hold real functions, so drawing needs no
    // null test at each call. Both cursor slots take the same hook.
    EXPECT_EQ(t.draw_cursor, &default_cursor_hook);
    EXPECT_EQ(t.draw_wide_cursor, &default_cursor_hook);
    EXPECT_EQ(t.wipe_run, &default_wipe_hook);
    EXPECT_EQ(t.draw_text_run, &default_text_hook);
    EXPECT_EQ(t.draw_tile_run, &default_tile_hook);
    // The cells count as sent although the hooks drew nothing, so a second refresh finds no
    // change.
    EXPECT_EQ(refresh_terminal(), 1);
    // The record is a local variable. Destroying it takes it out of the active place before it
    // goes out of scope.
    destroy_terminal(&t);
}

TEST_F(Terminal, EmptyWideCursorSlotTakesTheCursorSlot)
{
    settled_screen screen;
    // Emptied after the first refresh, while draw_cursor is still filled. The wide slot then takes
    // over that function, not the do-nothing hook, so a cursor on a wide tile is still drawn.
    screen.term.draw_wide_cursor = nullptr;
    queue_cell(2, 0, 0x81, 0x82, 0, 0);
    queue_cell(3, 0, WIDE_FILLER, WIDE_FILLER, 0, 0);
    set_cursor_visible(1);
    move_terminal_cursor(2, 0);
    refresh_terminal();
    EXPECT_EQ(screen.calls_of(recorded_slot::draw_cursor).size(), 1u);
}

// The caller gets back what the slot returned, unchanged: 1 is the result set for this request.
// The code handed to call_user_action arrives at the slot as given.
TEST_F(Terminal, SlotResultsPassThrough)
{
    settled_screen screen;
    screen.set_request_result(request_play_sound, 1);
    EXPECT_EQ(send_terminal_request(request_play_sound, 4), 1);
    EXPECT_EQ(call_user_action(7), 0);
    auto actions = screen.calls_of(recorded_slot::user_action);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].code, 7);
}

// Adding text starts at the cursor and stops at the row end; it does not wrap to the next row.
TEST_F(Terminal, AddTextCutsAtTheRowEnd)
{
    struct Case {
        const char* name;
        int start;
        int count;
        const char* text;
        // 0 when the cursor still stands in the row afterwards, otherwise the number of cells from
        // the start to the row end. "abcdef" from column 3 of five gives 2. The dropped pair gives
        // 2 as well, though only "a" was stored and column 4 stays blank.
        int result;
        bool past_end;
        std::string row;
    } cases[] = {
        {"fits with room", 0, -1, "abc", 0, false, "abc  "},
        {"exactly the rest", 2, -1, "abc", 3, true, "  abc"},
        {"too long", 3, -1, "abcdef", 2, true, "   ab"},
        {"count shorter than text", 0, 2, "abcdef", 0, false, "ab   "},
        {"pair at the last column dropped", 3, -1, "a\x8A\xBF", 2, true, "   a "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        active_terminal = nullptr;
        recording_terminal screen(5, 1);
        clear_terminal();
        move_terminal_cursor(c.start, 0);
        EXPECT_EQ(add_text(c.count, 1, c.text), c.result);
        int x, y;
        EXPECT_EQ(get_cursor_position(&x, &y), c.past_end ? 1 : 0);
        EXPECT_EQ(row_of(screen, 0), c.row);
        // Filling the last cell exactly already puts the cursor past the end. From then on adding
        // is refused with -1, and get_cursor_position keeps answering 1, until the cursor is
        // moved.
        if (c.past_end) {
            EXPECT_EQ(add_char(1, 'z'), -1);
            EXPECT_EQ(add_text(-1, 1, "z"), -1);
        }
    }
}

// -1 stands for a place outside the terminal and -2 for a zero character at a valid place. Columns
// and rows count from 0, so on a 5 by 2 screen column 5 and row 2 are already outside.
TEST_F(Terminal, CellAndCharacterErrors)
{
    recording_terminal screen(5, 2);
    clear_terminal();
    EXPECT_EQ(draw_cell(5, 0, 1, 'a'), -1);
    EXPECT_EQ(draw_cell(0, 2, 1, 'a'), -1);
    EXPECT_EQ(draw_cell(-1, 0, 1, 'a'), -1);
    EXPECT_EQ(draw_cell(0, 0, 1, 0), -2);
    EXPECT_EQ(move_terminal_cursor(5, 0), -1);
    EXPECT_EQ(put_text(0, 2, -1, 1, "a"), -1);
    EXPECT_EQ(put_char(-1, 0, 1, 'a'), -1);
    EXPECT_EQ(add_char(1, 0), -2);
    unsigned char a;
    char ch;
    EXPECT_EQ(read_cell(5, 0, &a, &ch), -1);

    // The cursor is parked away from the cell drawn next, so that any move made by draw_cell would
    // show.
    move_terminal_cursor(1, 1);
    EXPECT_EQ(draw_cell(0, 0, 4, 'q'), 0);
    int x, y;
    get_cursor_position(&x, &y);
    EXPECT_EQ(x, 1);  // draw_cell leaves the cursor alone
    ASSERT_EQ(read_cell(0, 0, &a, &ch), 0);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(ch, 'q');

    // Leaves the cursor in column 4, the last one. The next add_char fills that cell and returns 1
    // to say that the cursor has now left the row.
    EXPECT_EQ(put_char(3, 1, 1, 'a'), 0);
    EXPECT_EQ(add_char(1, 'b'), 1);
    EXPECT_EQ(get_cursor_position(&x, &y), 1);
}

// Setting the state it already has returns 1. Any nonzero value means visible and is stored as 1,
// so 5 after 1 is no change.
TEST_F(Terminal, CursorVisibilityReportsNoChange)
{
    recording_terminal screen(5, 2);
    int flag = -1;
    get_cursor_visible(&flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(set_cursor_visible(0), 1);
    EXPECT_EQ(set_cursor_visible(1), 0);
    EXPECT_EQ(set_cursor_visible(5), 1);
    get_cursor_visible(&flag);
    EXPECT_EQ(flag, 1);
}

TEST_F(Terminal, EraseCutsAtTheEdgeAndMarksOnlyChangedCells)
{
    settled_screen screen;
    put_text(0, 1, -1, 1, "abcdefghij");
    refresh_terminal();
    screen.clear_calls();
    // Column 10 is the first one outside, which is an error; a count that is too long is not. From
    // column 7 the 99 is cut to three cells, and the cursor moves to where the erasing began.
    EXPECT_EQ(erase_terminal_cells(10, 1, 2), -1);
    EXPECT_EQ(erase_terminal_cells(7, 1, 99), 0);
    int x, y;
    get_cursor_position(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(row_of(screen, 1), "abcdefg   ");
    EXPECT_EQ(screen.term.dirty_first_column[1], 7);
    EXPECT_EQ(screen.term.dirty_last_column[1], 9);
    // Blank cells stay unmarked.
    EXPECT_EQ(screen.term.dirty_first_column[2], screen.term.width);
    // Row 2 is blank already, so erasing all ten cells must leave its range empty.
    erase_terminal_cells(0, 2, 10);
    EXPECT_GT(screen.term.dirty_first_column[2], screen.term.dirty_last_column[2]);
    // "Everything to the row end" may be asked with any large count.
    put_text(0, 3, -1, 1, "abcdefghij");
    // 4 + INT_MAX does not fit an int, so this works only when the count is cut to the six cells
    // left in the row without forming that sum.
    EXPECT_EQ(erase_terminal_cells(4, 3, INT_MAX), 0);
    EXPECT_EQ(row_of(screen, 3), "abcd      ");
}

TEST_F(Terminal, ClearHomesTheCursorAndErasesFully)
{
    settled_screen screen;
    // Differs from the attribute of the text below, so the check at column 4 shows that cleared
    // cells take the blank attribute.
    screen.term.blank_attribute = 1;
    put_text(3, 2, -1, 5, "hello");
    set_cursor_visible(1);
    EXPECT_EQ(clear_terminal(), 0);
    int x, y, visible;
    EXPECT_EQ(get_cursor_position(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    get_cursor_visible(&visible);
    // Clearing moves the cursor to 0,0 but leaves its visibility as it was.
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(screen.grid_row_text(2), "");
    EXPECT_EQ(screen.grid_attribute_at(4, 2), 1);
    EXPECT_TRUE(screen.term.full_erase_pending);
    refresh_terminal();
    EXPECT_EQ(screen.requests().front(), std::make_pair(request_clear_window, 0));
}

// The arguments are left, top, right and bottom, all inclusive. On the 6 by 3 screen the area
// becomes columns 0 to 5 and rows 1 to 2, so "abcdef" in row 0 is not sent again.
TEST_F(Terminal, RedrawAreaIsClampedToTheTerminal)
{
    settled_screen screen(6, 3);
    put_text(0, 0, -1, 1, "abcdef");
    put_text(0, 2, -1, 1, "uvwxyz");
    refresh_terminal();
    screen.clear_calls();
    EXPECT_EQ(redraw_terminal_area(-5, 1, 100, 100), 0);
    auto texts = screen.calls_of(recorded_slot::draw_text_run);
    ASSERT_EQ(texts.size(), 1u) << screen.describe_calls();
    EXPECT_EQ(texts[0].row, 2);
    EXPECT_EQ(texts[0].column, 0);
    EXPECT_EQ(texts[0].text, "uvwxyz");
    auto wipes = screen.calls_of(recorded_slot::wipe_run);
    ASSERT_EQ(wipes.size(), 1u);
    EXPECT_EQ(wipes[0].row, 1);
    EXPECT_EQ(wipes[0].count, 6);
    // Drawing a part again must not clear the window, or the rows outside the area would be lost
    // from it.
    EXPECT_EQ(screen.count_requests(request_clear_window), 0);
}

TEST_F(Terminal, RedrawAreaKeepsChangesOutsideIt)
{
    settled_screen screen;
    draw_cell(9, 3, 1, 'z');
    draw_cell(0, 0, 1, 'y');
    // Holds neither of the changed cells. They are sent all the same, because the call ends in a
    // normal refresh, and marking the area must widen the pending changes, not replace them.
    redraw_terminal_area(2, 1, 4, 1);
    EXPECT_EQ(screen.row_text(3), "         z");
    EXPECT_EQ(screen.row_text(0), "y");

    // An area wholly outside the terminal still ends in the refresh.
    draw_cell(5, 2, 1, 'w');
    redraw_terminal_area(20, 0, 30, 2);
    EXPECT_EQ(screen.row_text(2), "     w");
}

// An area edge that falls inside a pair or a wide tile moves outward to take in the whole
// character. An area starting at column 3 thus sends the pair from column 2.
TEST_F(Terminal, RedrawAreaNeverSplitsACell)
{
    settled_screen screen;
    put_text(2, 0, -1, 1, kanji);
    queue_cell(5, 0, 0x81, 0x82, 0, 0);
    queue_cell(6, 0, WIDE_FILLER, WIDE_FILLER, 0, 0);
    refresh_terminal();

    struct Case {
        const char* name;
        int left;
        int right;
        int column;
        recorded_slot slot;
        std::string text;
    } cases[] = {
        {"ends on a first half", 0, 2, 2, recorded_slot::draw_text_run, kanji},
        {"starts on a second half", 3, 3, 2, recorded_slot::draw_text_run, kanji},
        {"starts on a filler", 6, 6, 5, recorded_slot::draw_tile_run, "\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one screen whose cells no longer change, so what is recorded after this
        // comes from the redraw alone.
        screen.clear_calls();
        redraw_terminal_area(c.left, 0, c.right, 0);
        auto drawn = screen.calls_of(c.slot);
        ASSERT_EQ(drawn.size(), 1u) << screen.describe_calls();
        EXPECT_EQ(drawn[0].column, c.column);
        EXPECT_EQ(drawn[0].text, c.text);
    }
}

TEST_F(Terminal, ResizeKeepsTheOverlapOfEveryGrid)
{
    recording_terminal screen(10, 4);
    refresh_terminal();
    put_text(0, 0, -1, 1, "abcdefghij");
    put_text(0, 3, -1, 1, "last");
    // The saved copy has small letters and the current grid capitals, so after the resize each can
    // be told from the other.
    save_terminal_screen();
    put_text(0, 0, -1, 1, "ABCDEFGHIJ");
    set_cursor_visible(1);
    move_terminal_cursor(8, 1);

    // The same size returns 1 and a zero size -1. Both leave the terminal as it is, so the real
    // resize starts from 10 by 4.
    EXPECT_EQ(resize_terminal(10, 4), 1);
    EXPECT_EQ(resize_terminal(0, 4), -1);
    EXPECT_EQ(resize_terminal(10, 0), -1);
    ASSERT_EQ(screen.resize(6, 3), 0);
    EXPECT_EQ(screen.width(), 6);
    EXPECT_EQ(screen.grid_row_text(0), "ABCDEF");
    int x, y;
    EXPECT_EQ(get_cursor_position(&x, &y), 1);  // column 8 fell outside
    // After the resize the whole new area counts as dirty and a full erase is pending, since the
    // window's old picture no longer fits the grid.
    EXPECT_TRUE(screen.term.full_erase_pending);
    EXPECT_EQ(screen.term.last_dirty_row, 2);
    EXPECT_EQ(screen.term.dirty_last_column[2], 5);
    ASSERT_EQ(refresh_terminal(), 0);
    EXPECT_EQ(screen.row_text(0), "ABCDEF");

    // The saved copy was cut to 6 by 3 as well: row 0 keeps six letters, and row 3 with "last" is
    // gone.
    load_terminal_screen();
    EXPECT_EQ(screen.grid_row_text(0), "abcdef");
    EXPECT_EQ(screen.grid_row_text(2), "");

    // A terminal of fixed size refuses any other size and keeps the one it has.
    screen.term.fixed_size = 1;
    EXPECT_EQ(resize_terminal(80, 24), -1);
    EXPECT_EQ(screen.width(), 6);
}

TEST_F(Terminal, SaveAndLoadRestoreCellsAndCursor)
{
    settled_screen screen;
    // With this flag on, saving sends a drawing-mode request with 0 and loading one with 1.
    screen.term.notify_screen_saves = 1;
    put_text(0, 0, -1, 1, "keep");
    move_terminal_cursor(4, 0);
    save_terminal_screen();
    EXPECT_EQ(screen.requests(), (std::vector<std::pair<int, int>>{{request_drawing_mode, 0}}));
    refresh_terminal();
    clear_terminal();
    put_text(0, 1, -1, 1, "overlay");
    // Uses up the full erase that clear_terminal asked for. The check after loading then shows
    // that loading asks for none itself.
    refresh_terminal();
    screen.clear_calls();

    load_terminal_screen();
    EXPECT_EQ(screen.requests(), (std::vector<std::pair<int, int>>{{request_drawing_mode, 1}}));
    EXPECT_FALSE(screen.term.full_erase_pending);
    // Loading marks all rows, so the refresh compares the whole grid. That brings back "keep" and
    // removes "overlay" without clearing the window.
    EXPECT_EQ(screen.term.first_dirty_row, 0);
    EXPECT_EQ(screen.term.last_dirty_row, 3);
    int x, y;
    get_cursor_position(&x, &y);
    EXPECT_EQ(x, 4);
    refresh_terminal();
    EXPECT_EQ(screen.row_text(0), "keep");
    EXPECT_EQ(screen.row_text(1), "");

    // Without the flag nothing is announced.
    screen.term.notify_screen_saves = 0;
    screen.clear_calls();
    save_terminal_screen();
    load_terminal_screen();
    EXPECT_EQ(screen.count_requests(request_drawing_mode), 0);
}

TEST_F(Terminal, RedrawTerminalSendsEverythingAgain)
{
    settled_screen screen(4, 2);
    put_text(0, 0, -1, 2, "ab");
    refresh_terminal();
    screen.clear_calls();
    // No cell has changed since the last refresh, so the clear and both rows are sent only because
    // a full redraw was asked for.
    redraw_terminal();
    EXPECT_EQ(screen.count_requests(request_clear_window), 1);
    EXPECT_EQ(screen.count_requests(request_row_drawn), 2);
    EXPECT_EQ(screen.row_text(0), "ab");
}

}  // namespace
