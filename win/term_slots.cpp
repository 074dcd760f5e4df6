/*
 * Draws a terminal's text, blanks, tiles and cursor frame on its GTK window with cairo and Pango,
 * and answers the terminal's requests. attach_terminal_hooks puts the functions into the terminal
 * record; they are called without a window and find it through active_terminal, so a window's
 * terminal must be active before it is redrawn. Drawing goes through a window_drawing, which
 * gathers the changed rectangle and hands it over when it ends. The window's drawing_mode decides
 * the cell size in use, and glyph masks and scaled tile sets are kept between calls.
 */
#include "win/term_slots.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "screens/option_table.h"
#include "support/japanese.h"
#include "support/key_queue.h"
#include "win/gtk_layer.h"
#include "win/palette.h"
#include "win/sound.h"
#include "win/tiles.h"

colour_reference cursor_brush = {0, 0, 0};
cairo_pattern_t* wall_pattern_brush = nullptr;

namespace {

// The colours of a display with sixteen, in its palette's order.
// clang-format off
constexpr colour_reference sixteen_display_colours[16] = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};
// clang-format on

// Bricks of our own for byte 127: '#' takes the text colour, '.' stays black.
// clang-format off
constexpr const char* wall_pattern_rows[8] = {
    "........", "###.####", "###.####", "###.####",
    "........", "#######.", "#######.", "#######.",
};
// clang-format on

term_window* active_window()
{
    // Null when no terminal is active; the slots then draw nothing and still return 0.
    return active_terminal ? static_cast<term_window*>(active_terminal->owner_window) : nullptr;
}

struct cell_size {
    int width;
    int height;
};

// Positions and sizes must both come from the same cell size, so the slots ask here after any
// change of drawing mode instead of reading tile_width directly.
cell_size cell_of(const term_window* window)
{
    if (window->drawing_mode == drawing_mode_tile_map)
        return {window->map_tile_width, window->map_tile_height};
    return {window->tile_width, window->tile_height};
}

// The masks keep any int inside the tables. Colour 0x1B, for example, is entry 27 in true colour
// but entry 11 on a paletted display, where only the low four bits count.
colour_reference text_colour(int colour)
{
    if (sixteen_colour_display)
        return sixteen_display_colours[palette_indexes[colour & 0xFF] & 0x0F];
    if (paletted_display) return colour_references[colour & 0x0F];
    return colour_references[colour & 0xFF];
}

void set_source(cairo_t* cr, colour_reference c)
{
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

// One piece of drawing on a window: the context and the rectangle that
// must be shown when it ends.
class window_drawing {
public:
    // The context is null for a null window, so users test context() before they draw.
    explicit window_drawing(term_window* window)
        : window_(window), cr_(window ? begin_window_drawing(window) : nullptr)
    {}
    ~window_drawing()
    {
        // When nothing was touched all four edges are still 0 and the rectangle has no size.
        if (cr_) end_window_drawing(window_, cr_, left_, top_, right_ - left_, bottom_ - top_);
    }
    // A copy would end the same context a second time.
    window_drawing(const window_drawing&) = delete;
    window_drawing& operator=(const window_drawing&) = delete;

    cairo_t* context() const { return cr_; }
    // Grows the rectangle to take in another one: (10, 20, 5, 5) followed by (30, 20, 5, 5) gives
    // left 10 and right 35, thus 25 by 5 pixels.
    void touch(int x, int y, int width, int height)
    {
        if (width <= 0 || height <= 0) return;
        // Still empty: the first rectangle replaces the zeros, as joining with them would stretch
        // the area to the window's corner.
        if (right_ <= left_) {
            left_ = x, top_ = y, right_ = x + width, bottom_ = y + height;
            return;
        }
        left_ = std::min(left_, x);
        top_ = std::min(top_, y);
        right_ = std::max(right_, x + width);
        bottom_ = std::max(bottom_, y + height);
    }

private:
    term_window* window_;
    cairo_t* cr_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

void fill_black(window_drawing& d, int x, int y, int width, int height)
{
    cairo_t* cr = d.context();
    // The saved state brings back the caller's source colour after the black.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    d.touch(x, y, width, height);
}

// The cell area of the window (columns x rows cells) in black.
void clear_window(term_window* window)
{
    window_drawing d(window);
    if (!d.context()) return;
    // Measured in text cells even in tile map mode. The map's tile sizes are rounded down from
    // this same area, so the map lies within it.
    fill_black(d, window->border_left, window->border_top, window->columns * window->tile_width,
               window->rows * window->tile_height);
}

void frame_box(term_window* window, int x, int y, int width, int height)
{
    window_drawing d(window);
    cairo_t* cr = d.context();
    if (!cr || width <= 0 || height <= 0) return;
    cairo_save(cr);
    set_source(cr, cursor_brush);
    cairo_set_line_width(cr, 1);
    // A line one pixel wide is centred on its path, so the half pixel makes it cover whole pixels.
    // With x 10 and width 8 the sides run at 10.5 and 17.5 and fill pixel columns 10 and 17, both
    // inside the box.
    cairo_rectangle(cr, x + 0.5, y + 0.5, width - 1, height - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    d.touch(x, y, width, height);
}

// Glyphs drawn one by one are shaped once per window and font, then kept
// as coverage masks: a full screen is two thousand of them.
struct glyph_cache {
    // Font and cell size the masks were made for; a different key makes glyph_mask empty the
    // cache.
    std::string font_key;
    // Keyed by character code. The cache owns the surfaces, and glyph_mask lends them out.
    std::unordered_map<std::uint32_t, cairo_surface_t*> masks;
};

glyph_cache glyph_caches[terminal_window_count];

void empty_glyph_cache(glyph_cache& cache)
{
    for (auto& [code, mask] : cache.masks) cairo_surface_destroy(mask);
    cache.masks.clear();
    cache.font_key.clear();
}

std::string font_key_of(const term_window* window)
{
    // The cell size belongs in the key because the size of a mask is worked out from it, not from
    // the font description alone.
    std::string key = std::to_string(window->font_cell_width) + "x" +
                      std::to_string(window->font_cell_height) + " ";
    if (window->font_handle) {
        char* text = pango_font_description_to_string(window->font_handle);
        key += text;
        g_free(text);
    }
    return key;
}

// Draws text of the window's font with the top-left of its box at (x, y).
void show_text(cairo_t* cr, PangoLayout* layout, const char* bytes, std::size_t length, double x,
               double y)
{
    // Pango takes UTF-8 while the terminal holds Shift-JIS; length counts bytes, not characters.
    std::string text = sjis_to_utf8(bytes, length);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

PangoLayout* make_layout(cairo_t* cr, const term_window* window);

// Room around a glyph's box for strokes that reach beyond it.
int glyph_margin(const term_window* window)
{
    // A font cell 16 high gives a margin of 9. glyph_mask draws with this offset and show_glyph
    // takes it off again, so both must use the same value.
    return window->font_cell_height / 2 + 1;
}

// The coverage of one character (one or two bytes) drawn at (margin, margin).
cairo_surface_t* glyph_mask(term_window* window, const char* bytes, std::size_t length)
{
    int index = window_index(window);
    // A window outside the table has no cache, and its glyphs are not drawn.
    if (index < 0) return nullptr;
    glyph_cache& cache = glyph_caches[index];
    std::string key = font_key_of(window);
    if (cache.font_key != key) {
        empty_glyph_cache(cache);
        cache.font_key = key;
    }
    std::uint32_t code = static_cast<unsigned char>(bytes[0]);
    // Bytes 0x82 0xA0 become 0x82A0. The lead byte is not zero, so a two-byte code cannot meet a
    // one-byte code in the map.
    if (length == 2) code = code << 8 | static_cast<unsigned char>(bytes[1]);
    auto found = cache.masks.find(code);
    if (found != cache.masks.end()) return found->second;

    int margin = glyph_margin(window);
    // With a font cell of 8 by 16 a two-byte character needs 2 * 8 + 2 * 9 = 34 pixels across and
    // 16 + 18 = 34 down.
    int width = static_cast<int>(length) * window->font_cell_width + 2 * margin;
    int height = window->font_cell_height + 2 * margin;
    // Only coverage is stored, so one mask serves every text colour.
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    cairo_set_source_rgb(cr, 1, 1, 1);
    PangoLayout* layout = make_layout(cr, window);
    show_text(cr, layout, bytes, length, margin, margin);
    g_object_unref(layout);
    cairo_destroy(cr);
    cache.masks.emplace(code, mask);
    return mask;
}

void show_glyph(cairo_t* cr, term_window* window, const char* bytes, std::size_t length, int x,
                int y)
{
    cairo_surface_t* mask = glyph_mask(window, bytes, length);
    if (!mask) return;
    int margin = glyph_margin(window);
    // Paints the context's current source through the mask, shifted back by the margin so that the
    // character's box begins at (x, y).
    cairo_mask_surface(cr, mask, x - margin, y - margin);
}

PangoLayout* make_layout(cairo_t* cr, const term_window* window)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Rounds glyph advances to whole pixels; a run drawn as a single layout relies on this to stay
    // on the cell grid.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    // A layout does not notice changes to its context by itself, so it must be told of the new
    // options.
    pango_layout_context_changed(layout);
    if (window->font_handle) pango_layout_set_font_description(layout, window->font_handle);
    return layout;
}

// Copies tile (row, column) of the set to the rectangle, stretched without
// smoothing; SOURCE copies it whole, OVER through the mask's alpha.
// Copies of the tile set scaled to the tile sizes in use.  Drawing a tile
// from a copy of its own size is a plain copy; scaling every tile as it was
// drawn took most of the time of a whole map.  A copy keeps its source alive,
// so a new tile set never meets a copy of the old one at the same address.
struct scaled_tile_set {
    cairo_surface_t* source = nullptr;
    int width = 0;
    int height = 0;
    cairo_surface_t* scaled = nullptr;
};
constexpr int scaled_tile_set_count = 4;
scaled_tile_set scaled_tile_sets[scaled_tile_set_count];
// The entry to be replaced next; the entries are reused in turn.
int next_scaled_tile_set = 0;

// Gives the tile set with tiles of width by height pixels, or null when no surface could be made.
// The result is borrowed: it belongs to tile_image or to the table, so callers must not destroy
// it.
cairo_surface_t* tile_set_of_size(int width, int height)
{
    const int size = tile_source_size;
    cairo_surface_t* source = tile_image.bitmap;
    if (width == size && height == size) return source;
    for (const scaled_tile_set& set : scaled_tile_sets)
        if (set.source == source && set.width == width && set.height == height) return set.scaled;
    scaled_tile_set& set = scaled_tile_sets[next_scaled_tile_set];
    next_scaled_tile_set = (next_scaled_tile_set + 1) % scaled_tile_set_count;
    if (set.scaled) cairo_surface_destroy(set.scaled);
    if (set.source) cairo_surface_destroy(set.source);
    // Emptied before the new surface is made, so that a failure below leaves no pointers to the
    // surfaces just released.
    set = scaled_tile_set{};
    // Counts whole tiles first and then multiplies: a set 512 wide with tiles of 32, drawn at 24,
    // becomes 16 * 24 = 384 wide. Every tile thus begins at an exact multiple of the new size,
    // which put_tile counts on.
    cairo_surface_t* scaled = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, tile_image.width / size * width, tile_image.height / size * height);
    if (cairo_surface_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(scaled);
        return nullptr;
    }
    cairo_t* cr = cairo_create(scaled);
    cairo_scale(cr, static_cast<double>(width) / size, static_cast<double>(height) / size);
    cairo_set_source_surface(cr, source, 0, 0);
    // Nearest keeps each pixel from one tile; smoothing would mix in colours from the tile next to
    // it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The entry's own reference, released when the entry is replaced.
    set.source = cairo_surface_reference(source);
    set.width = width;
    set.height = height;
    set.scaled = scaled;
    return scaled;
}

void put_tile(cairo_t* cr, int row, int column, double x, double y, int width, int height,
              cairo_operator_t op)
{
    int size = tile_source_size;
    // Also keeps a tile size of 0 away from the divisions in tile_set_of_size.
    if (!tile_image.bitmap || size <= 0 || width <= 0 || height <= 0) return;
    // A tile outside the set draws nothing rather than a neighbour's pixels.
    if ((column + 1) * size > tile_image.width || (row + 1) * size > tile_image.height) return;
    cairo_surface_t* tiles = tile_set_of_size(width, height);
    if (!tiles) return;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    // The paint below would otherwise lay down the whole set; the clip lets one tile through.
    cairo_clip(cr);
    // Moves the set so that the wanted tile falls on the rectangle. For row 2, column 3 at 24 by
    // 24 and target (100, 50), the set's corner goes to (28, 2), and its pixel (72, 48) lands on
    // the target.
    cairo_set_source_surface(cr, tiles, x - column * width, y - row * height);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, op);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool is_tile_glyph(unsigned char attribute, unsigned char character)
{
    // The high bit must be set in both bytes; the low seven bits are then the row and column in
    // the set. 0x83 with 0x85 is row 3, column 5.
    return (attribute & 0x80) && (character & 0x80);
}

// The screen position of the tile of a cell (isometric outside drawing
// mode 0).
void tile_position(const term_window* window, int column, int row, int w, int h, int* x, int* y)
{
    cell_size cell = cell_of(window);
    // One level column further moves a tile half its width right and a quarter of its height down;
    // one level row further moves it half a width left and a quarter down. With cells and tiles of
    // 32 by 32, 24 rows, no sidebar and zero borders, column 5 and row 3 give col 5 and r 2, so x
    // is 368 + 48 - 32 = 384 and y is 32 + 56 = 88.
    if (graphics_mode_active == graphics_mode_isometric &&
        window->drawing_mode != drawing_mode_saved) {
        bool sidebar = player_options.options[OPT_show_sidebar] != 0;
        int col = column - (sidebar ? 13 : 0);
        int r = row - 1;
        if (double_tile) {
            col /= big_tile ? 4 : 2;
            r /= 2;
        } else if (big_tile) {
            col /= 2;
        }
        *x = w * (window->rows - 1) / (double_tile ? 4 : 2) + (w * (col - r)) / 2 +
             cell.width * (sidebar ? 12 : -1) + window->border_left;
        *y = cell.height + h * (col + r) / 4 + window->border_top;
        return;
    }
    *x = window->border_left + column * cell.width;
    *y = window->border_top + row * cell.height;
}

}  // namespace

void create_drawing_brushes()
{
    // A copy, so colour_references must be filled before this runs, and a later change of colour
    // 11 does not reach the frame by itself.
    cursor_brush = colour_references[11];
    // Lets this be called repeatedly without losing the earlier pattern.
    free_drawing_brushes();
    cairo_surface_t* bits = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
    // Cairo requires a flush before pixels are written directly and a mark_dirty after it.
    cairo_surface_flush(bits);
    unsigned char* data = cairo_image_surface_get_data(bits);
    // Rows may be padded, so they are stepped by the stride and not by 8.
    int stride = cairo_image_surface_get_stride(bits);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) data[y * stride + x] = wall_pattern_rows[y][x] == '#' ? 255 : 0;
    cairo_surface_mark_dirty(bits);
    wall_pattern_brush = cairo_pattern_create_for_surface(bits);
    cairo_pattern_set_extend(wall_pattern_brush, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(wall_pattern_brush, CAIRO_FILTER_NEAREST);
    // The pattern holds its own reference to the surface.
    cairo_surface_destroy(bits);
}

void free_drawing_brushes()
{
    if (wall_pattern_brush) cairo_pattern_destroy(wall_pattern_brush);
    // With a null pattern draw_text_cells falls back to drawing byte 127 as an ordinary glyph.
    wall_pattern_brush = nullptr;
    for (glyph_cache& cache : glyph_caches) empty_glyph_cache(cache);
}

int attach_terminal_hooks(term_window* window)
{
    terminal_record* t = &window->terminal;
    // On failure the owner and the slots are left unset. The redraw functions compare owner_window
    // with the window and so pass over one that was not attached.
    if (init_terminal(t, window->columns, window->rows,
                      static_cast<int>(window->wanted_key_capacity)) != 0)
        return -1;
    t->blank_attribute = 1;
    t->blank_character = ' ';
    t->notify_screen_saves = 1;
    t->owner_window = window;
    t->user_action = ignore_user_action;
    t->handle_request = handle_terminal_request;
    t->draw_cursor = draw_cursor_frame;
    t->draw_wide_cursor = draw_wide_cursor_frame;
    t->wipe_run = wipe_window_cells;
    t->draw_text_run = draw_text_cells;
    t->draw_tile_run = draw_tile_cells;
    return 0;
}

int ignore_user_action(int)
{
    return 0;
}

// Returns 1 for an unknown code, and passes on the result of play_event_sound, which is 1 when
// nothing was played.
int handle_terminal_request(int code, int value)
{
    switch (code) {
    case request_process_events:
        process_one_message(value);
        return 0;
    case request_handle_pending_events:
        drain_messages();
        return 0;
    case request_clear_window:
        if (term_window* window = active_window()) clear_window(window);
        return 0;
    case request_bell:
        ring_system_bell();
        return 0;
    case request_play_sound:
        return play_event_sound(value);
    case request_idle:
        process_one_message(0);
        return 0;
    case request_apply_settings:
        apply_changed_settings();
        return 0;
    case request_sleep:
        // What was drawn is seen before the pause: animations need it.
        present_window_drawing();
        // Milliseconds to microseconds: 50 becomes 50000. A negative value must not get here, as
        // the cast would turn it into an enormous wait.
        if (value > 0) g_usleep(static_cast<gulong>(value) * 1000);
        return 0;
    case request_drawing_mode:
        // Changes the cell size that later calls of the slots draw with; nothing is redrawn here.
        if (term_window* window = active_window()) window->drawing_mode = value;
        return 0;
    default:
        return 1;
    }
}

int wipe_window_cells(int column, int row, int count)
{
    term_window* window = active_window();
    if (!window || count <= 0) return 0;
    window_drawing d(window);
    if (!d.context()) return 0;
    cell_size cell = cell_of(window);
    fill_black(d, window->border_left + column * cell.width, window->border_top + row * cell.height,
               count * cell.width, cell.height);
    return 0;
}

// count is both bytes and cells, since a two-byte character takes two cells. The run is blacked
// out first, so nothing of the former text shows through.
int draw_text_cells(int column, int row, int count, int colour, const char* bytes)
{
    term_window* window = active_window();
    if (!window || count <= 0 || !bytes) return 0;
    window_drawing d(window);
    cairo_t* cr = d.context();
    if (!cr) return 0;
    cell_size cell = cell_of(window);
    int left = window->border_left + column * cell.width;
    int top = window->border_top + row * cell.height;
    int width = count * cell.width;
    fill_black(d, left, top, width, cell.height);

    cairo_save(cr);
    cairo_rectangle(cr, left, top, width, cell.height);
    // Strokes may reach past a glyph's box; without the clip they would mark neighbouring cells
    // that this call does not redraw.
    cairo_clip(cr);
    set_source(cr, text_colour(colour));
    // A single layout advances by the font's own width, so it fits only when font cell and window
    // cell agree. Otherwise each character is placed on its own.
    bool one_by_one = window->bizarre || window->font_cell_width != cell.width ||
                      window->font_cell_height != cell.height;
    if (one_by_one) {
        // Centres the glyph: a font cell 8 wide in a cell of 12 gives 2. A font wider than the
        // cell gives a negative offset and overlaps both sides evenly.
        int dx = (cell.width - window->font_cell_width) / 2;
        int dy = (cell.height - window->font_cell_height) / 2;
        for (int i = 0; i < count;) {
            auto byte = static_cast<unsigned char>(bytes[i]);
            int x = left + i * cell.width;
            // A lead byte that ends the run is drawn alone, so no byte beyond count is read.
            if (is_sjis_lead_byte(byte) && i + 1 < count) {
                // Two cells of 12 hold a box of 16, which leaves 8 pixels, so the left gap is 4,
                // twice dx.
                show_glyph(cr, window, bytes + i, 2, x + 2 * dx, top + dy);
                i += 2;
            } else if (byte == 127 && wall_pattern_brush) {
                cairo_rectangle(cr, x + dx, top + dy, window->font_cell_width + 1,
                                window->font_cell_height + 1);
                // Cairo does not keep the path in the saved state, so the rectangle is still there
                // for the clip, and the restore lifts that clip again.
                cairo_save(cr);
                cairo_clip(cr);
                // The pattern starts from the context's origin and not from the cell, so the
                // bricks run on from one cell to the next.
                cairo_mask(cr, wall_pattern_brush);
                cairo_restore(cr);
                ++i;
            } else {
                show_glyph(cr, window, bytes + i, 1, x + dx, top + dy);
                ++i;
            }
        }
    } else {
        PangoLayout* layout = make_layout(cr, window);
        show_text(cr, layout, bytes, static_cast<std::size_t>(count), left, top);
        g_object_unref(layout);
    }
    cairo_restore(cr);
    return 0;
}

int draw_tile_cells(int column, int row, int count, const unsigned char* attributes,
                    const unsigned char* characters, const unsigned char* tile_attributes,
                    const unsigned char* tile_characters)
{
    term_window* window = active_window();
    if (!window || count <= 0) return 0;
    // Without a tile set the cells are blanked, so no old picture stays behind.
    if (!graphics_mode_active || !tile_image.bitmap) return wipe_window_cells(column, row, count);
    window_drawing d(window);
    cairo_t* cr = d.context();
    if (!cr) return 0;

    cell_size cell = cell_of(window);
    int w = cell.width, h = cell.height;
    // A cell of 8 by 16 gives tiles of 16 by 16 when big, 16 by 32 when double and 32 by 32 when
    // both. The tile map has its own size and is not enlarged.
    if (window->drawing_mode != drawing_mode_tile_map) {
        if (double_tile) {
            h *= 2;
            w *= big_tile ? 4 : 2;
        } else if (big_tile) {
            w *= 2;
        }
    }
    int x = 0, y = 0;
    tile_position(window, column, row, w, h, &x, &y);
    bool isometric = graphics_mode_active == graphics_mode_isometric &&
                     window->drawing_mode != drawing_mode_saved;
    bool stretched = w != tile_source_size || h != tile_source_size;
    // Positions advance by one cell even when the tile drawn there is several cells wide.
    int step = cell.width;

    // Right to left, because an enlarged tile reaches over the cells to its right. In the other
    // order the next position would paint over the part of the tile just drawn.
    for (int i = count - 1; i >= 0; --i) {
        int tx = x + i * step;
        int fg_row = attributes[i] & 0x7F, fg_col = characters[i] & 0x7F;
        // Without a mask a tile has no see-through parts, so it replaces the whole rectangle and
        // the background is not needed.
        if (!tile_mask_in_use) {
            put_tile(cr, fg_row, fg_col, tx, y, w, h, CAIRO_OPERATOR_SOURCE);
            d.touch(tx, y, w, h);
            continue;
        }
        // Tile (0, 0) is the ground that covers old pixels before anything is laid through alpha.
        // Isometric rectangles overlap their neighbours, so there it would wipe parts of tiles
        // already drawn.
        if (!isometric) put_tile(cr, 0, 0, tx, y, w, h, CAIRO_OPERATOR_SOURCE);
        // A background that is not a tile (a blank or a filler) leaves the
        // cleared cell.
        bool has_background = is_tile_glyph(tile_attributes[i], tile_characters[i]);
        int bg_row = tile_attributes[i] & 0x7F, bg_col = tile_characters[i] & 0x7F;
        if (has_background) put_tile(cr, bg_row, bg_col, tx, y, w, h, CAIRO_OPERATOR_OVER);
        // When thing and background are the same tile, a stretched one is drawn just once.
        bool same = has_background && bg_row == fg_row && bg_col == fg_col;
        if (!(stretched && same)) put_tile(cr, fg_row, fg_col, tx, y, w, h, CAIRO_OPERATOR_OVER);
        d.touch(tx, y, w, h);
    }
    return 0;
}

int draw_cursor_frame(int column, int row)
{
    term_window* window = active_window();
    if (!window) return 0;
    cell_size cell = cell_of(window);
    frame_box(window, window->border_left + column * cell.width,
              window->border_top + row * cell.height, cell.width, cell.height);
    return 0;
}

int draw_wide_cursor_frame(int column, int row)
{
    term_window* window = active_window();
    if (!window) return 0;
    // Tiles of the level map are not enlarged, so one cell is framed.
    if (window->drawing_mode == drawing_mode_tile_map) return draw_cursor_frame(column, row);
    cell_size cell = cell_of(window);
    // Matches the size draw_tile_cells uses: with cells of 8 by 16 and both settings on, the frame
    // is 32 by 32.
    int across = (double_tile && big_tile) ? 4 : 2;
    int down = double_tile ? 2 : 1;
    frame_box(window, window->border_left + column * cell.width,
              window->border_top + row * cell.height, across * cell.width, down * cell.height);
    return 0;
}

void redraw_window_terminal(term_window* window)
{
    if (window->terminal.owner_window != window) return;
    if (window->drawing_mode == drawing_mode_tile_map) {
        // Draws on the main window, whichever window was passed in.
        draw_level_tile_map();
        return;
    }
    activate_terminal(&window->terminal);
    redraw_terminal();
    // The main window's terminal is active on return, whichever was active before.
    activate_terminal(&term_windows[main_window_index].terminal);
}

void wipe_outside_cells(term_window* window)
{
    if (!window->drawing_area) return;
    int width = gtk_widget_get_allocated_width(window->drawing_area);
    int height = gtk_widget_get_allocated_height(window->drawing_area);
    int right = window->border_left + window->columns * window->tile_width;
    int bottom = window->border_top + window->rows * window->tile_height;
    window_drawing d(window);
    if (!d.context()) return;
    // 80 columns of 8 pixels in an area 650 wide, with no border, leave a strip of 10 from x 640.
    // Both strips cover the bottom right corner.
    if (right < width) fill_black(d, right, 0, width - right, height);
    if (bottom < height) fill_black(d, 0, bottom, width, height - bottom);
}

// The bounds are cells, not pixels.
void redraw_window_region(term_window* window, int left, int top, int right, int bottom)
{
    if (window->terminal.owner_window != window) return;
    activate_terminal(&window->terminal);
    redraw_terminal_area(left, top, right, bottom);
    activate_terminal(&term_windows[main_window_index].terminal);
}

void draw_level_tile_map()
{
    term_window* window = &term_windows[main_window_index];
    // Multiplied before dividing to lose less: 640 pixels over a level 200 wide give 3 per grid.
    // The sizes are stored in the window because cell_of reads them in tile map mode. In a window
    // with fewer pixels than grids they become 0, and nothing is drawn.
    window->map_tile_width = window->tile_width * window->columns / LEVEL_WIDTH;
    window->map_tile_height = window->tile_height * window->rows / LEVEL_HEIGHT;
    const int w = window->map_tile_width, h = window->map_tile_height;
    if (tile_image.bitmap && w > 0 && h > 0) {
        // One drawing for the whole map, so it is handed over once. Its scope closes before
        // frame_box opens another, which puts the player's frame on top.
        window_drawing d(window);
        if (cairo_t* cr = d.context()) {
            for (int y = 0; y < LEVEL_HEIGHT; y++) {
                for (int x = 0; x < LEVEL_WIDTH; x++) {
                    grid_glyph shown{}, terrain{};
                    compute_grid_glyph(y, x, &shown, &terrain);
                    // A grid shown as text has no tile here and keeps what was on the window.
                    if (!is_tile_glyph(shown.colour, shown.character)) continue;
                    int px = window->border_left + x * w, py = window->border_top + y * h;
                    // Through the mask a thing is drawn over the terrain beneath it.
                    if (tile_mask_in_use && is_tile_glyph(terrain.colour, terrain.character)) {
                        put_tile(cr, terrain.colour & 0x7F, terrain.character & 0x7F, px, py, w, h,
                                 CAIRO_OPERATOR_SOURCE);
                        put_tile(cr, shown.colour & 0x7F, shown.character & 0x7F, px, py, w, h,
                                 CAIRO_OPERATOR_OVER);
                    } else {
                        put_tile(cr, shown.colour & 0x7F, shown.character & 0x7F, px, py, w, h,
                                 CAIRO_OPERATOR_SOURCE);
                    }
                    d.touch(px, py, w, h);
                }
            }
        }
    }
    int y = player.grid_y, x = player.grid_x;
    // A player position outside the level gets no frame.
    if (y >= 0 && y < LEVEL_HEIGHT && x >= 0 && x < LEVEL_WIDTH)
        frame_box(window, window->border_left + x * w, window->border_top + y * h, w, h);
}

void show_level_tile_map()
{
    if (!graphics_mode_active) return;
    term_window* window = &term_windows[main_window_index];
    // Stays false for as long as the map is up, and is set again only after the normal screen is
    // back.
    front_end_ready = false;
    clear_window(window);
    int previous = window->drawing_mode;
    // Set before drawing and kept during the wait, so that a repaint through
    // redraw_window_terminal brings back the map and not the terminal's text.
    window->drawing_mode = drawing_mode_tile_map;
    draw_level_tile_map();
    char key = 0;
    take_key(&key, 1, 1);
    flush_terminal_keys();
    // Must come before redraw_terminal, or the cells would be drawn at the map's size.
    window->drawing_mode = previous;
    clear_window(window);
    // Works on the active terminal, so the main window's has to be the active one when this
    // function is called.
    redraw_terminal();
    front_end_ready = true;
}
