/*
 * Lets drawing code run without a screen: a slot of term_windows gets a cairo image as its surface
 * and a terminal that is made active, and tests then read the pixels back. make_drawing_window and
 * free_drawing_window belong in pairs, as the setup overwrites the slot and shared state such as
 * the colour table. The remaining helpers write small BMP files, prepare directories and collect
 * warnings in one list for the process.
 */
#include "win/drawing_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "support/runtime.h"
#include "support/terminal.h"
#include "win/fonts.h"
#include "win/term_slots.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> warnings;

// The text is copied, so the list does not depend on the caller's buffer. A null text is ignored.
int keep_warning(const char* text)
{
    if (text) warnings.emplace_back(text);
    return 0;
}

constexpr colour_reference usual_colours[16] = {
    {0, 0, 0},     {255, 255, 255}, {136, 136, 136}, {255, 136, 0},
    {200, 16, 16}, {0, 136, 68},    {24, 72, 240},   {136, 80, 16},
    {72, 72, 72},  {200, 200, 200}, {224, 48, 224},  {255, 240, 32},
    {255, 88, 88}, {40, 232, 40},   {64, 224, 255},  {200, 144, 80},
};

}  // namespace

// The slot is cleared without releasing what it held, so an earlier window at the same index must
// be freed first. Columns and rows are stored in 8 bits and must stay below 256, because the
// picture is sized from the full values.
term_window* make_drawing_window(int index, int columns, int rows, int tile_width, int tile_height)
{
    for (int i = 0; i < 16; ++i) colour_references[i] = usual_colours[i];
    term_window* window = &term_windows[index];
    *window = {};
    window->title = "Term";
    window->columns = static_cast<std::uint8_t>(columns);
    window->rows = static_cast<std::uint8_t>(rows);
    window->wanted_key_capacity = 64;
    // Two pixels on each side account for the 4 added to the picture size: 4 x 1 cells of 8 x 15
    // give 36 x 19 pixels, with the first cell at (2, 2).
    window->border_left = window->border_top = window->border_right = window->border_bottom = 2;
    window->tile_width = tile_width;
    window->tile_height = tile_height;
    window->bizarre = true;
    window->drawing_mode = drawing_mode_restored;
    // The width stays zero from the reset, so the cell size is measured from the font instead of
    // being taken from the request.
    window->font_description.height = 15;
    create_window_font(window);
    window->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * tile_width + 4,
                                                 rows * tile_height + 4);
    // This grey is not among the 16 usual colours, so untouched pixels can be told from those
    // filled with one of them.
    fill_picture(window, {90, 90, 90});
    attach_terminal_hooks(window);
    terminal_windows[index] = &window->terminal;
    activate_terminal(&window->terminal);
    create_drawing_brushes();
    return window;
}

void free_drawing_window(term_window* window)
{
    destroy_terminal(&window->terminal);
    release_window_font(window);
    if (window->surface) cairo_surface_destroy(window->surface);
    window->surface = nullptr;
    free_drawing_brushes();
}

pixel pixel_at(const term_window* window, int x, int y)
{
    cairo_surface_t* s = window->surface;
    cairo_surface_flush(s);
    // Outside the picture the answer is black, so a test cannot tell a stray coordinate from a
    // black pixel.
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) ||
        y >= cairo_image_surface_get_height(s))
        return {0, 0, 0};
    const unsigned char* row =
        cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    // An RGB24 pixel is a 32-bit word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
    // 7. The narrowing casts below drop the rest.
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p)};
}

void fill_picture(term_window* window, pixel colour)
{
    cairo_t* cr = cairo_create(window->surface);
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
}

box bounds_of_other_pixels(const term_window* window, box area, pixel colour)
{
    // The box starts inside out, so the first differing pixel sets all four sides, and with no
    // such pixel it stays empty. For the area {2, 2, 10, 17} and one pixel at (5, 16), it goes
    // from {10, 17, 2, 2} to {5, 16, 6, 17}.
    box found = {area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (pixel_at(window, x, y) == colour) continue;
            found.left = std::min(found.left, x);
            found.top = std::min(found.top, y);
            found.right = std::max(found.right, x + 1);
            found.bottom = std::max(found.bottom, y + 1);
        }
    return found;
}

bool write_test_bmp(const std::string& path, int width, int height, pixel (*colour)(int x, int y))
{
    // BMP rows are padded to a multiple of 4 bytes: width 2 needs 6 bytes and takes 8, width 4
    // takes exactly 12.
    int row_size = (width * 3 + 3) / 4 * 4;
    std::uint32_t image = static_cast<std::uint32_t>(row_size * height);
    std::vector<unsigned char> out;
    // Writes the low byte first, as BMP requires, whatever the byte order of the machine.
    auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    out.push_back('B');
    out.push_back('M');
    // The two headers take 14 + 40 = 54 bytes, which is also the pixel offset written below. A 4 x
    // 3 picture makes 54 + 36 = 90.
    put(54 + image, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(image, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // A positive height in the header means the bottom row comes first, so y runs downwards while
    // colour still counts from the top.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            pixel p = colour(x, y);
            out.push_back(p.blue);
            out.push_back(p.green);
            out.push_back(p.red);
        }
        for (int pad = width * 3; pad < row_size; ++pad) out.push_back(0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // The close comes first in the condition so that it runs even after a short write. Its result
    // counts too, as buffered bytes may fail only here.
    return std::fclose(f) == 0 && ok;
}

std::string fresh_test_directory(const char* name)
{
    // CTest runs every case in a process of its own, several at once: each
    // process needs its own directory.
    fs::path dir = fs::path(TEST_BINARY_DIR) / "win-draw-tests" /
                   (std::string(name) + "-" + std::to_string(::getpid()));
    // A process number can come round again, so leftovers of an earlier run are removed first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Empties the list and replaces the log hook for the rest of the process; the earlier hook is not
// put back.
void record_warnings()
{
    warnings.clear();
    runtime_hooks.log_function = keep_warning;
}

// A reference to the live list: later warnings appear in it, and record_warnings empties it.
const std::vector<std::string>& recorded_warnings()
{
    return warnings;
}
