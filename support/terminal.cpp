/*
 * Keeps a terminal as two grids of cells, the current one that drawing calls change and the shown
 * one that records what the window was last sent, and paints where they differ. Drawing calls act
 * on active_terminal and widen a range of dirty rows and a column range per row. refresh_terminal
 * walks those ranges, hands runs of cells to the drawing hooks and brings the shown grid up to
 * date. A terminal goes through init_terminal, then activate_terminal, before a refresh can paint
 * it. One saved grid, made on first use, serves save and load.
 */
#include "support/terminal.h"

#include <cstring>

#include "support/japanese.h"
#include "support/runtime.h"

terminal_record* terminal_windows[terminal_window_count] = {};
terminal_record* active_terminal = nullptr;

namespace {

bool is_tile(unsigned char attribute, unsigned char character)
{
    // Both bytes need the bit; an attribute with it beside a plain character is still drawn as
    // text.
    return (attribute & TILE_CELL_BIT) && (character & TILE_CELL_BIT);
}

// Tile attributes use all eight bits, so the pair flags mean something only
// below the tile bit.
bool is_second_half(unsigned char attribute)
{
    return attribute < TILE_CELL_BIT && (attribute & SJIS_SECOND_HALF);
}

// One zeroed block holds the cells and a second array points at its rows, so plane[y][x] works
// while the cells stay contiguous. Row 0's pointer is also the block's own address, which
// free_plane and fill_plane rely on, so the row pointers must not be reordered.
unsigned char** allocate_plane(int width, int height)
{
    std::size_t size = static_cast<std::size_t>(width) * height;
    auto* block = static_cast<unsigned char*>(allocate_memory(size));
    std::memset(block, 0, size);
    auto** rows = static_cast<unsigned char**>(allocate_memory(sizeof(unsigned char*) * height));
    for (int y = 0; y < height; ++y) rows[y] = block + static_cast<std::size_t>(y) * width;
    return rows;
}

void free_plane(unsigned char**& plane)
{
    // A freed plane is left null, so freeing the same grid again does nothing.
    if (!plane) return;
    free_memory(plane[0]);
    free_memory(plane);
    plane = nullptr;
}

void fill_plane(unsigned char** plane, int width, int height, unsigned char value)
{
    std::memset(plane[0], value, static_cast<std::size_t>(width) * height);
}

// Reads the terminal's current width and height, so after a resize it may run only once both are
// stored and the dirty arrays have the new height.
void mark_all_dirty(terminal_record* t)
{
    for (int y = 0; y < t->height; ++y) {
        t->dirty_first_column[y] = 0;
        t->dirty_last_column[y] = t->width - 1;
    }
    t->first_dirty_row = 0;
    t->last_dirty_row = t->height - 1;
}

// Ranges only grow here. A clean row holds first = width and last = 0, so any mark replaces both
// ends: at width 80, marking column 5 turns 80..0 into 5..5, and column 9 then makes it 5..9. The
// row must be inside the terminal, as it indexes the arrays unchecked.
void mark_dirty(terminal_record* t, int row, int first, int last)
{
    if (row < t->first_dirty_row) t->first_dirty_row = row;
    if (row > t->last_dirty_row) t->last_dirty_row = row;
    if (first < t->dirty_first_column[row]) t->dirty_first_column[row] = first;
    if (last > t->dirty_last_column[row]) t->dirty_last_column[row] = last;
}

bool inside(const terminal_record* t, int column, int row)
{
    return column >= 0 && row >= 0 && column < t->width && row < t->height;
}

void allocate_dirty_arrays(int height, unsigned char*& first, unsigned char*& last)
{
    first = static_cast<unsigned char*>(allocate_memory(height));
    last = static_cast<unsigned char*>(allocate_memory(height));
}

}  // namespace

int init_screen_grid(screen_grid* grid, int width, int height)
{
    *grid = {};
    // The old plane pointers are already overwritten at this point, so a grid that still owns
    // planes has to be freed before it is initialised again.
    grid->attribute_plane = allocate_plane(width, height);
    grid->character_plane = allocate_plane(width, height);
    grid->tile_attribute_plane = allocate_plane(width, height);
    grid->tile_character_plane = allocate_plane(width, height);
    return 0;
}

int free_screen_grid(screen_grid* grid)
{
    free_plane(grid->attribute_plane);
    free_plane(grid->character_plane);
    free_plane(grid->tile_attribute_plane);
    free_plane(grid->tile_character_plane);
    return 0;
}

// Copies the top left width by height cells and the cursor state. Both grids must be at least that
// large; resize_grid passes the smaller of the old and new sizes for this reason.
int copy_screen_grid(screen_grid* target, const screen_grid* source, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        std::memcpy(target->attribute_plane[y], source->attribute_plane[y], width);
        std::memcpy(target->character_plane[y], source->character_plane[y], width);
        std::memcpy(target->tile_attribute_plane[y], source->tile_attribute_plane[y], width);
        std::memcpy(target->tile_character_plane[y], source->tile_character_plane[y], width);
    }
    target->past_row_end = source->past_row_end;
    target->cursor_visible = source->cursor_visible;
    target->cursor_x = source->cursor_x;
    target->cursor_y = source->cursor_y;
    return 0;
}

int init_terminal(terminal_record* terminal, int width, int height, int key_capacity)
{
    // Sizes are stored in bytes and the ring positions in 16 bits.
    if (width < 1 || width > 255 || height < 1 || height > 255) return -1;
    if (key_capacity < 1 || key_capacity > 0xFFFF) return -1;
    *terminal = {};
    // The whole record was just reset, so hooks and flags have to be set after this call, and
    // calling it on a live terminal would drop its buffers without freeing them.
    terminal->key_buffer = static_cast<char*>(allocate_memory(key_capacity));
    terminal->key_capacity = static_cast<std::uint16_t>(key_capacity);
    terminal->width = static_cast<unsigned char>(width);
    terminal->height = static_cast<unsigned char>(height);
    allocate_dirty_arrays(height, terminal->dirty_first_column, terminal->dirty_last_column);
    init_screen_grid(&terminal->shown_grid, width, height);
    init_screen_grid(&terminal->current_grid, width, height);
    mark_all_dirty(terminal);
    terminal->full_erase_pending = 1;
    terminal->blank_attribute = 0;
    terminal->blank_character = ' ';
    return 0;
}

// Returns 1 when the terminal is already active. Null is allowed and leaves no terminal active,
// after which the drawing calls return -1.
int activate_terminal(terminal_record* terminal)
{
    if (terminal == active_terminal) return 1;
    // Requests go to whatever active_terminal points at, so focus is taken from the old terminal
    // before the pointer moves and given to the new one after.
    if (active_terminal) send_terminal_request(request_focus, 0);
    // The window is started once, on the first activation. The old terminal is still the active
    // one while start_window runs, so that hook must use its argument.
    if (terminal && !terminal->started) {
        if (terminal->start_window) terminal->start_window(terminal);
        terminal->started = 1;
        // refresh_terminal returns without drawing until this is set.
        terminal->mapped = 1;
    }
    active_terminal = terminal;
    if (terminal) send_terminal_request(request_focus, 1);
    return 0;
}

// Releases what the terminal owns but not the record itself, which stays with the caller. The
// window is stopped first, while the grids still exist for the hook to use.
int destroy_terminal(terminal_record* terminal)
{
    if (terminal->started) {
        if (terminal->stop_window) terminal->stop_window(terminal);
        terminal->started = 0;
        terminal->mapped = 0;
    }
    free_screen_grid(&terminal->shown_grid);
    free_screen_grid(&terminal->current_grid);
    if (terminal->saved_grid) {
        // The saved grid is a separately allocated record, so its planes go first and then the
        // record that holds their pointers.
        free_screen_grid(terminal->saved_grid);
        free_memory(terminal->saved_grid);
        terminal->saved_grid = nullptr;
    }
    terminal->dirty_first_column =
        static_cast<unsigned char*>(free_memory(terminal->dirty_first_column));
    terminal->dirty_last_column =
        static_cast<unsigned char*>(free_memory(terminal->dirty_last_column));
    terminal->key_buffer = static_cast<char*>(free_memory(terminal->key_buffer));
    terminal->key_capacity = 0;
    terminal->key_read = terminal->key_write = 0;
    // Nothing may keep pointing at a terminal whose grids are gone.
    if (active_terminal == terminal) active_terminal = nullptr;
    for (terminal_record*& window : terminal_windows) {
        if (window == terminal) window = nullptr;
    }
    return 0;
}

namespace {

// Builds a grid of the new size, keeps the part common to both sizes and replaces the old grid.
// Cells gained by growing stay zero.
void resize_grid(screen_grid* grid, int old_width, int old_height, int width, int height)
{
    screen_grid fresh;
    init_screen_grid(&fresh, width, height);
    int w = old_width < width ? old_width : width;
    int h = old_height < height ? old_height : height;
    copy_screen_grid(&fresh, grid, w, h);
    // The copied cursor may now lie outside: at column 60 of a grid cut from 80 to 40 it is
    // flagged as past the end, so add_char and add_text refuse to write until the cursor is moved.
    if (fresh.cursor_x >= width || fresh.cursor_y >= height) fresh.past_row_end = 1;
    // The old planes can go only after the copy. The structure assignment that follows hands over
    // the new plane pointers, so fresh must not be freed.
    free_screen_grid(grid);
    *grid = fresh;
}

}  // namespace

// Resizes the active terminal without repainting it; the next refresh does that. Returns 1 when
// the size is unchanged and -1 when it is fixed or out of range.
int resize_terminal(int width, int height)
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    if (t->fixed_size || width < 1 || height < 1 || width > 255 || height > 255) return -1;
    if (width == t->width && height == t->height) return 1;
    // These arrays have one entry per row and are rebuilt for the new height; their old contents
    // are not needed, since everything is marked dirty below.
    free_memory(t->dirty_first_column);
    free_memory(t->dirty_last_column);
    allocate_dirty_arrays(height, t->dirty_first_column, t->dirty_last_column);
    resize_grid(&t->shown_grid, t->width, t->height, width, height);
    resize_grid(&t->current_grid, t->width, t->height, width, height);
    if (t->saved_grid) resize_grid(t->saved_grid, t->width, t->height, width, height);
    // Stored only now because the grid copies above still needed the old size, while
    // mark_all_dirty below needs the new one.
    t->width = static_cast<unsigned char>(width);
    t->height = static_cast<unsigned char>(height);
    t->full_erase_pending = 1;
    mark_all_dirty(t);
    return 0;
}

// Changes one cell of the current grid and leaves the cursor alone. The bytes are stored without
// touching neighbouring pair halves, unlike in queue_text.
int queue_cell(int column, int row, int attribute, int character, int tile_attribute,
               int tile_character)
{
    terminal_record* t = active_terminal;
    if (!t || !inside(t, column, row)) return -1;
    screen_grid& g = t->current_grid;
    unsigned char& a = g.attribute_plane[row][column];
    unsigned char& c = g.character_plane[row][column];
    unsigned char& ta = g.tile_attribute_plane[row][column];
    unsigned char& tc = g.tile_character_plane[row][column];
    auto na = static_cast<unsigned char>(attribute);
    auto nc = static_cast<unsigned char>(character);
    // A tile value of 0 means keep what the cell has, so draw_cell and add_char, which pass 0,
    // leave the tile planes as they were.
    auto nta = tile_attribute ? static_cast<unsigned char>(tile_attribute) : ta;
    auto ntc = tile_character ? static_cast<unsigned char>(tile_character) : tc;
    // A cell rewritten with the same values is not marked, so redrawing an unchanged screen costs
    // no window output.
    if (a == na && c == nc && ta == nta && tc == ntc) return 0;
    a = na;
    c = nc;
    ta = nta;
    tc = ntc;
    mark_dirty(t, row, column, column);
    return 0;
}

// Writes up to count bytes into one row, clipped at the right edge, with no effect on the cursor.
// It stops early at the terminator and clears the tile planes of the cells it writes. Old pairs
// cut at either end of the text lose their remaining half, so no lone half stays behind.
int queue_text(int column, int row, int count, int attribute, const char* text)
{
    terminal_record* t = active_terminal;
    if (!t || !inside(t, column, row)) return -1;
    if (count <= 0 || !text || !*text) return 0;
    screen_grid& g = t->current_grid;
    unsigned char* ap = g.attribute_plane[row];
    unsigned char* cp = g.character_plane[row];
    unsigned char* tap = g.tile_attribute_plane[row];
    unsigned char* tcp = g.tile_character_plane[row];
    auto a = static_cast<unsigned char>(attribute);
    auto s = reinterpret_cast<const unsigned char*>(text);
    int x = column;
    int n = count;
    // This starts as an empty range, and if nothing changes last stays below first and the row is
    // not marked.
    int first = t->width;
    int last = -1;
    auto changed = [&](int from, int to) {
        if (from < first) first = from;
        if (to > last) last = to;
    };

    // Writing over the second half of a pair leaves its first half alone.
    if (x > 0 && is_second_half(ap[x])) {
        cp[x - 1] = ' ';
        ap[x - 1] &= 0x0F;
        changed(x - 1, x - 1);
    }

    while (n > 0 && *s && x < t->width) {
        // With the tile bit in the attribute the bytes are tile numbers, and one that looks like a
        // lead byte must not swallow its neighbour.
        if (!is_sjis_lead_byte(*s) || (a & TILE_CELL_BIT)) {
            if (ap[x] != a || cp[x] != *s || tap[x] || tcp[x]) {
                ap[x] = a;
                cp[x] = *s;
                tap[x] = 0;
                tcp[x] = 0;
                changed(x, x);
            }
            ++x;
            ++s;
            --n;
            continue;
        }
        // A pair is stored whole or not at all.
        if (n == 1 || s[1] == 0 || x + 1 >= t->width) break;
        // The flags sit above the colour in the low four bits and tell later writes which half of
        // a pair they land on; masking with 0x0F removes them again.
        unsigned char a1 = a | SJIS_FIRST_HALF;
        unsigned char a2 = a | SJIS_SECOND_HALF;
        // Both halves are compared and written together, so a change in one byte marks both
        // columns.
        if (ap[x] != a1 || cp[x] != s[0] || tap[x] || tcp[x] || ap[x + 1] != a2 ||
            cp[x + 1] != s[1] || tap[x + 1] || tcp[x + 1]) {
            ap[x] = a1;
            cp[x] = s[0];
            ap[x + 1] = a2;
            cp[x + 1] = s[1];
            tap[x] = tcp[x] = tap[x + 1] = tcp[x + 1] = 0;
            changed(x, x + 1);
        }
        x += 2;
        s += 2;
        n -= 2;
    }

    // The text ended on the first half of an old pair: its second half goes.
    if (x < t->width && is_second_half(ap[x])) {
        cp[x] = ' ';
        ap[x] &= 0x0F;
        changed(x, x);
    }

    if (last >= first) mark_dirty(t, row, first, last);
    return 0;
}

// Draws without moving the cursor. Character 0 is refused with -2, because redraw_terminal_area
// uses 0 in the shown grid to force a difference.
int draw_cell(int column, int row, int attribute, int character)
{
    terminal_record* t = active_terminal;
    if (!t || !inside(t, column, row)) return -1;
    if (static_cast<unsigned char>(character) == 0) return -2;
    return queue_cell(column, row, attribute, character, 0, 0);
}

int move_terminal_cursor(int column, int row)
{
    terminal_record* t = active_terminal;
    if (!t || !inside(t, column, row)) return -1;
    t->current_grid.cursor_x = static_cast<unsigned char>(column);
    t->current_grid.cursor_y = static_cast<unsigned char>(row);
    // Any successful move makes the row writable again after add_char or add_text has reached its
    // end.
    t->current_grid.past_row_end = 0;
    return 0;
}

int set_cursor_visible(int flag)
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    unsigned char value = flag ? 1 : 0;
    if (t->current_grid.cursor_visible == value) return 1;
    t->current_grid.cursor_visible = value;
    return 0;
}

int get_cursor_visible(int* flag)
{
    terminal_record* t = active_terminal;
    *flag = t ? t->current_grid.cursor_visible : 0;
    return t ? 0 : -1;
}

// Returns 0 normally, 1 when this character filled the last column, and -1 once the row is full;
// text does not wrap to the next row.
int add_char(int attribute, int character)
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    screen_grid& g = t->current_grid;
    if (g.past_row_end) return -1;
    if (static_cast<unsigned char>(character) == 0) return -2;
    queue_cell(g.cursor_x, g.cursor_y, attribute, character, 0, 0);
    // In a width of 80, writing at column 79 leaves cursor_x at 80, which is outside the grid,
    // hence the flag that stops the next write. The width limit of 255 keeps this value within a
    // byte.
    ++g.cursor_x;
    if (g.cursor_x >= t->width) {
        g.past_row_end = 1;
        return 1;
    }
    return 0;
}

// Writes at the cursor and advances it. The result is 0 while room remains, or the number of cells
// left in the row when the text reaches or passes the end.
int add_text(int count, int attribute, const char* text)
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    screen_grid& g = t->current_grid;
    if (g.past_row_end) return -1;
    if (!text) text = "";
    // A negative count means the whole text. Measuring one byte more than the width is enough to
    // see that it reaches the end from any column.
    int limit = count < 0 ? t->width + 1 : count;
    int length = 0;
    while (length < limit && text[length]) ++length;
    int result = 0;
    // In a width of 80 with the cursor at 75, a text of 10 is cut to 5 and returns 5; a text of
    // exactly 5 also returns 5 and closes the row.
    bool reaches_end = g.cursor_x + length >= t->width;
    if (reaches_end) {
        length = t->width - g.cursor_x;
        result = length;
    }
    queue_text(g.cursor_x, g.cursor_y, length, attribute, text);
    g.cursor_x = static_cast<unsigned char>(g.cursor_x + length);
    if (reaches_end) g.past_row_end = 1;
    return result;
}

int put_char(int column, int row, int attribute, int character)
{
    int result = move_terminal_cursor(column, row);
    if (result) return result;
    return add_char(attribute, character);
}

int put_text(int column, int row, int count, int attribute, const char* text)
{
    int result = move_terminal_cursor(column, row);
    if (result) return result;
    return add_text(count, attribute, text);
}

// Blanks cells of one row and leaves the cursor at the given column, even when count is zero or
// negative and nothing is erased.
int erase_terminal_cells(int column, int row, int count)
{
    if (move_terminal_cursor(column, row)) return -1;
    terminal_record* t = active_terminal;
    screen_grid& g = t->current_grid;
    // An overlong count clears to the end of the row: column 70 with count 255 becomes 10 cells at
    // width 80.
    if (count > t->width - column) count = t->width - column;
    // Starting on the filler of a wide tile takes in the cell to its left too, so the tile is not
    // left half erased. The cursor does not follow.
    if (count > 0 && column > 0 && g.attribute_plane[row][column] == WIDE_FILLER &&
        g.character_plane[row][column] == WIDE_FILLER) {
        --column;
        ++count;
    }
    int first = t->width;
    int last = -1;
    for (int x = column; x < column + count; ++x) {
        unsigned char& a = g.attribute_plane[row][x];
        unsigned char& c = g.character_plane[row][x];
        if (a == t->blank_attribute && c == t->blank_character) continue;
        a = t->blank_attribute;
        c = t->blank_character;
        g.tile_attribute_plane[row][x] = 0;
        g.tile_character_plane[row][x] = 0;
        if (x < first) first = x;
        // Columns rise through the loop, so the latest change is also the rightmost.
        last = x;
    }
    if (last >= first) mark_dirty(t, row, first, last);
    return 0;
}

// Blanks the current grid and homes the cursor but keeps its visibility. The window itself is
// cleared by the next refresh.
int clear_terminal()
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    screen_grid& g = t->current_grid;
    g.cursor_x = 0;
    g.cursor_y = 0;
    g.past_row_end = 0;
    fill_plane(g.attribute_plane, t->width, t->height, t->blank_attribute);
    fill_plane(g.character_plane, t->width, t->height, t->blank_character);
    fill_plane(g.tile_attribute_plane, t->width, t->height, 0);
    fill_plane(g.tile_character_plane, t->width, t->height, 0);
    mark_all_dirty(t);
    t->full_erase_pending = 1;
    return 0;
}

int redraw_terminal()
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    // The refresh resets the shown grid and marks all rows dirty because of this flag, so nothing
    // else needs marking here.
    t->full_erase_pending = 1;
    refresh_terminal();
    return 0;
}

// Sends an area to the window again although its contents have not changed. The corners are
// inclusive and clamped to the terminal; an empty area still runs a refresh.
int redraw_terminal_area(int left, int top, int right, int bottom)
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > t->width - 1) right = t->width - 1;
    if (bottom > t->height - 1) bottom = t->height - 1;
    screen_grid& shown = t->shown_grid;
    // The area joins what is already dirty: replacing the ranges would lose
    // changes drawn outside it that no refresh has sent yet.
    for (int y = top; y <= bottom && left <= right; ++y) {
        int from = left;
        if (from > 0 && shown.attribute_plane[y][from] == WIDE_FILLER &&
            shown.character_plane[y][from] == WIDE_FILLER)
            --from;
        // The shown character is set to 0, which draw_cell and add_char never store, so their
        // cells compare as different and are painted again.
        std::memset(shown.character_plane[y] + from, 0, right - from + 1);
        mark_dirty(t, y, from, right);
    }
    refresh_terminal();
    return 0;
}

namespace {

// Collects neighbouring columns of one colour for a single hook call. Columns must be added in
// rising order without gaps, because only the start and the count are kept.
struct text_run {
    terminal_record* t;
    int row;
    int start = -1;
    int count = 0;
    int colour = 0;

    void flush()
    {
        if (count > 0) {
            // The hook gets a pointer straight into the current grid. The bytes are not terminated
            // after the run, so it has to go by count.
            const char* bytes =
                reinterpret_cast<const char*>(t->current_grid.character_plane[row] + start);
            // Colour 0 is background, so the run is wiped instead of drawn.
            if (colour)
                t->draw_text_run(start, row, count, colour, bytes);
            else
                t->wipe_run(start, row, count);
        }
        start = -1;
        count = 0;
    }
    void add(int x)
    {
        if (count == 0) start = x;
        ++count;
    }
};

bool cell_differs(const screen_grid& current, const screen_grid& shown, int row, int x)
{
    return current.attribute_plane[row][x] != shown.attribute_plane[row][x] ||
           current.character_plane[row][x] != shown.character_plane[row][x] ||
           current.tile_attribute_plane[row][x] != shown.tile_attribute_plane[row][x] ||
           current.tile_character_plane[row][x] != shown.tile_character_plane[row][x];
}

// Called before a cell reaches a hook, so that the shown grid matches the window once the row's
// runs are flushed.
void copy_cell(screen_grid& shown, const screen_grid& current, int row, int x)
{
    shown.attribute_plane[row][x] = current.attribute_plane[row][x];
    shown.character_plane[row][x] = current.character_plane[row][x];
    shown.tile_attribute_plane[row][x] = current.tile_attribute_plane[row][x];
    shown.tile_character_plane[row][x] = current.tile_character_plane[row][x];
}

// Goes by the bytes and not by the half flags, so a pair written one byte at a time through
// add_char is recognised too. The bound on x lets callers read the cell at x + 1.
bool starts_pair(const terminal_record* t, int row, int x)
{
    const screen_grid& g = t->current_grid;
    return x + 1 < t->width && is_sjis_lead_byte(g.character_plane[row][x]) &&
           g.attribute_plane[row][x] < TILE_CELL_BIT;
}

// Paints the changed cells of one row between x1 and x2, both included, and copies them to the
// shown grid. Tiles go out one by one and text in runs: "AB" in colour 1 at column 3 followed by
// "CD" in colour 2 gives one call at 3 and one at 5, each of length 2.
void draw_row_runs(terminal_record* t, int row, int x1, int x2)
{
    const screen_grid& current = t->current_grid;
    screen_grid& shown = t->shown_grid;
    // A run never carries half a pair: a range that starts on a second half
    // or ends on a first half is widened to the whole pair.
    if (x1 > 0 && is_second_half(current.attribute_plane[row][x1]) && starts_pair(t, row, x1 - 1))
        --x1;
    text_run run{t, row};
    run.colour = t->blank_attribute;
    bool second_half_due = false;
    // A pair that starts in the last column of the range runs one further: with x2 at 10 and a
    // first half there, column 11 is drawn as well.
    for (int x = x1; x <= x2 || (second_half_due && x < t->width); ++x) {
        if (second_half_due) {
            copy_cell(shown, current, row, x);
            run.add(x);
            second_half_due = false;
            continue;
        }
        bool pair = starts_pair(t, row, x);
        // A pair counts as changed when either half does, since the two bytes can only be drawn
        // together.
        bool changed = cell_differs(current, shown, row, x) ||
                       (pair && cell_differs(current, shown, row, x + 1));
        if (!changed) {
            // An unchanged cell ends the run; a later changed cell has to start a new one because
            // a run has no gaps.
            run.flush();
            if (pair) ++x;
            continue;
        }
        copy_cell(shown, current, row, x);
        unsigned char a = current.attribute_plane[row][x];
        unsigned char c = current.character_plane[row][x];
        if (is_tile(a, c)) {
            // Filler cells belong to the tile on their left, which draws them.
            run.flush();
            if (a == WIDE_FILLER && c == WIDE_FILLER) continue;
            t->draw_tile_run(
                x, row, 1, &current.attribute_plane[row][x], &current.character_plane[row][x],
                &current.tile_attribute_plane[row][x], &current.tile_character_plane[row][x]);
            continue;
        }
        // Only the low four bits are compared, so the pair flags do not split a run of one colour.
        if ((a & 0x0F) != run.colour) {
            run.flush();
            run.colour = a & 0x0F;
        }
        run.add(x);
        second_half_due = pair;
    }
    run.flush();
}

}  // namespace

int default_cursor_hook(int, int)
{
    return 0;
}
int default_wipe_hook(int, int, int)
{
    return 0;
}
int default_text_hook(int, int, int, int, const char*)
{
    return 0;
}
int default_tile_hook(int, int, int, const unsigned char*, const unsigned char*,
                      const unsigned char*, const unsigned char*)
{
    return 0;
}

// Brings the window in line with the current grid: optional full erase, old cursor removed, dirty
// rows, new cursor. Returns 1 when there is nothing to do or the terminal is not mapped, otherwise
// 0.
int refresh_terminal()
{
    terminal_record* t = active_terminal;
    if (!t || !t->mapped) return 1;
    screen_grid& current = t->current_grid;
    screen_grid& shown = t->shown_grid;
    // Cursor moves mark no cells dirty, so they are detected by comparing the cursor state of both
    // grids.
    bool cursor_same = current.past_row_end == shown.past_row_end &&
                       current.cursor_visible == shown.cursor_visible &&
                       current.cursor_x == shown.cursor_x && current.cursor_y == shown.cursor_y;
    if (t->first_dirty_row > t->last_dirty_row && cursor_same && !t->full_erase_pending) return 1;

    // Missing hooks are filled in before anything is drawn, so the calls below need no null
    // checks. The wide cursor falls back to the plain one and therefore has to come after it.
    if (!t->draw_cursor) t->draw_cursor = default_cursor_hook;
    if (!t->draw_wide_cursor) t->draw_wide_cursor = t->draw_cursor;
    if (!t->wipe_run) t->wipe_run = default_wipe_hook;
    if (!t->draw_text_run) t->draw_text_run = default_text_hook;
    if (!t->draw_tile_run) t->draw_tile_run = default_tile_hook;

    if (t->full_erase_pending) {
        send_terminal_request(request_clear_window, 0);
        // The cleared window has no cursor, and zeroing the visibility here skips the step that
        // would paint over the old one.
        shown.past_row_end = shown.cursor_visible = shown.cursor_x = shown.cursor_y = 0;
        fill_plane(shown.attribute_plane, t->width, t->height, t->blank_attribute);
        fill_plane(shown.tile_attribute_plane, t->width, t->height, t->blank_attribute);
        fill_plane(shown.character_plane, t->width, t->height, t->blank_character);
        fill_plane(shown.tile_character_plane, t->width, t->height, t->blank_character);
        mark_all_dirty(t);
        t->full_erase_pending = 0;
    }

    // The old cursor goes first, so that a row drawn below does not keep it.
    if (!shown.past_row_end && shown.cursor_visible && inside(t, shown.cursor_x, shown.cursor_y)) {
        int x = shown.cursor_x;
        int y = shown.cursor_y;
        unsigned char a = shown.attribute_plane[y][x];
        unsigned char c = shown.character_plane[y][x];
        // The cell is restored from the shown grid, which still holds what lies under the cursor;
        // a changed cell gets its new contents in the row loop.
        if (is_tile(a, c)) {
            t->draw_tile_run(x, y, 1, &shown.attribute_plane[y][x], &shown.character_plane[y][x],
                             &shown.tile_attribute_plane[y][x], &shown.tile_character_plane[y][x]);
        } else if (a) {
            t->draw_text_run(x, y, 1, a & 0x0F,
                             reinterpret_cast<const char*>(&shown.character_plane[y][x]));
        } else {
            t->wipe_run(x, y, 1);
        }
    }

    for (int y = t->first_dirty_row; y <= t->last_dirty_row && y < t->height; ++y) {
        // Rows between the first and last dirty one may be clean, for example rows 3 to 8 when
        // only 2 and 9 were written.
        if (t->dirty_first_column[y] > t->dirty_last_column[y]) continue;
        draw_row_runs(t, y, t->dirty_first_column[y], t->dirty_last_column[y]);
        // The row returns to the empty range that mark_dirty expects; without this it would be
        // compared again on every later refresh.
        t->dirty_first_column[y] = t->width;
        t->dirty_last_column[y] = 0;
        send_terminal_request(request_row_drawn, y);
    }
    t->first_dirty_row = t->height;
    t->last_dirty_row = 0;

    // Drawn after the rows, as a row painted later would cover it.
    if (!current.past_row_end && current.cursor_visible &&
        inside(t, current.cursor_x, current.cursor_y)) {
        int x = current.cursor_x;
        int y = current.cursor_y;
        bool wide = x < t->width - 1 && (shown.attribute_plane[y][x + 1] == WIDE_FILLER ||
                                         shown.attribute_plane[y][x] == SJIS_FIRST_HALF);
        if (wide)
            t->draw_wide_cursor(x, y);
        else
            t->draw_cursor(x, y);
    }

    // The next refresh uses this copy both to notice a cursor move and to find the cursor it has
    // to remove.
    shown.past_row_end = current.past_row_end;
    shown.cursor_visible = current.cursor_visible;
    shown.cursor_x = current.cursor_x;
    shown.cursor_y = current.cursor_y;
    send_terminal_request(request_frame_done, 0);
    return 0;
}

int get_terminal_size(int* width, int* height)
{
    terminal_record* t = active_terminal;
    *width = t ? t->width : 0;
    *height = t ? t->height : 0;
    return t ? 0 : -1;
}

// Returns 1 when the row is full, in which case the column may equal the width and is no valid
// cell.
int get_cursor_position(int* column, int* row)
{
    terminal_record* t = active_terminal;
    if (!t) {
        *column = *row = 0;
        return -1;
    }
    *column = t->current_grid.cursor_x;
    *row = t->current_grid.cursor_y;
    return t->current_grid.past_row_end ? 1 : 0;
}

// Reads the current grid, so it sees writes that no refresh has sent yet. The attribute may carry
// pair flags besides the colour. On failure the outputs are left untouched.
int read_cell(int column, int row, unsigned char* attribute, char* character)
{
    terminal_record* t = active_terminal;
    if (!t || !inside(t, column, row)) return -1;
    *attribute = t->current_grid.attribute_plane[row][column];
    *character = static_cast<char>(t->current_grid.character_plane[row][column]);
    return 0;
}

namespace {

// The saved grid is kept for reuse and follows the terminal's size through resize_terminal, so it
// can be copied at the present width and height.
void ensure_saved_grid(terminal_record* t)
{
    if (t->saved_grid) return;
    t->saved_grid = static_cast<screen_grid*>(allocate_memory(sizeof(screen_grid)));
    init_screen_grid(t->saved_grid, t->width, t->height);
}

}  // namespace

// Holds a single screen: a second save replaces the first. Writes not yet refreshed are included,
// since the current grid is copied.
int save_terminal_screen()
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    ensure_saved_grid(t);
    copy_screen_grid(t->saved_grid, &t->current_grid, t->width, t->height);
    if (t->notify_screen_saves) send_terminal_request(request_drawing_mode, 0);
    return 0;
}

// The saved grid is not used up, so one save can be loaded repeatedly. Loading before any save
// gives zeroed cells.
int load_terminal_screen()
{
    terminal_record* t = active_terminal;
    if (!t) return -1;
    ensure_saved_grid(t);
    copy_screen_grid(&t->current_grid, t->saved_grid, t->width, t->height);
    if (t->notify_screen_saves) send_terminal_request(request_drawing_mode, 1);
    // The restored cells bypass mark_dirty, so the whole grid is marked; the refresh still paints
    // only the cells that differ.
    mark_all_dirty(t);
    return 0;
}

int call_user_action(int number)
{
    terminal_record* t = active_terminal;
    if (!t || !t->user_action) return -1;
    return t->user_action(number);
}

// Passes the request to the active terminal's handler and returns its answer, or -1 without a
// terminal or handler. The callers above ignore the result, so a handler is optional.
int send_terminal_request(int code, int value)
{
    terminal_record* t = active_terminal;
    if (!t || !t->handle_request) return -1;
    return t->handle_request(code, value);
}
