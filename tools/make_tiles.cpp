// Draws the game's four tile sets (and their masks) with Cairo, and writes
// the preference file that maps every terrain, object kind, flavor, monster
// race and bolt picture to its tile.
//
//   make_tiles --prf LIB OUT      writes the mapping (LIB/pref/graf.prf)
//   make_tiles LIB OUTDIR         draws the tile sets that LIB/pref/graf.prf
//                                 maps, into OUTDIR
//
// LIB is the repository's library tree (UTF-8).  The mapping is the single
// source of the layout: a tile shows what the mapping puts on it, drawn from
// the data-file glyph (symbol and colour) of the record it names, so the
// pictures always follow the mapping and the data files.

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/replace_file.h"

namespace {

// ---------------------------------------------------------------- colours

struct rgb {
    // Two scales are in use: colour_values holds 0 to 255, while the drawing functions take 0 to
    // 1. unit_colour converts from the first to the second.
    double r, g, b;
};

// The position of a letter is its colour index, so 'd' is 0 and 'U' is 15. The order must match
// colour_values, because read_glyphs stores the position found here.
const char colour_letters[] = "dwsorgbuDWvyRGBU";

// Used when the preference file gives no colour table.
// clang-format off
std::array<rgb, 16> colour_values = {{
    {0, 0, 0},       {255, 255, 255}, {136, 136, 136}, {255, 136, 0},
    {200, 16, 16},   {0, 136, 68},    {24, 72, 240},   {136, 80, 16},
    {72, 72, 72},    {200, 200, 200}, {224, 48, 224},  {255, 240, 32},
    {255, 88, 88},   {40, 232, 40},   {64, 224, 255},  {200, 144, 80},
}};
// clang-format on

rgb unit_colour(int index)
{
    // The mask wraps an index outside 0 to 15 back into the table, so 16 gives colour 0.
    const rgb& c = colour_values[index & 15];
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// Factors below 1 darken. The limit of 1.0 keeps the result a valid colour if a factor above 1 is
// passed.
rgb shade(rgb c, double f)
{
    return {std::min(1.0, c.r * f), std::min(1.0, c.g * f), std::min(1.0, c.b * f)};
}

rgb mix(rgb a, rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Weights the channels roughly as the eye does, so pure blue counts as dark (0.11) and pure green
// as light (0.59). draw_letter chooses the outline by it.
double luminance(rgb c)
{
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

void set_colour(cairo_t* cr, rgb c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// ---------------------------------------------------------------- letters

// Our own 5 x 7 letters for printable ASCII, row by row from the top.
struct letter {
    char code;
    const char* rows[7];
};

// A '#' is one square pixel of the letter. A row must be five characters long, because draw_letter
// reads columns 0 to 4 without looking for the end of the string. The space has no entry.
const letter letters[] = {
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'$', {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'*', {".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {',', {".....", ".....", ".....", ".....", "..##.", "..#..", ".#..."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {';', {".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'@', {".###.", "#...#", "#.###", "#.#.#", "#.###", "#....", ".####"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'[', {".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."}},
    {'\\', {".....", "#....", ".#...", "..#..", "...#.", "....#", "....."}},
    {']', {".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."}},
    {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."}},
    {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
    {'`', {".#...", "..#..", ".....", ".....", ".....", ".....", "....."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#...#", ".###."}},
    {'d', {"....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
    {'g', {".....", ".####", "#...#", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'j', {"...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."}},
    {'l', {".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {".....", ".....", "####.", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".##.#", "#..##", ".####", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."}},
    {'s', {".....", ".....", ".###.", "#....", ".###.", "....#", "####."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {".....", ".....", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"}},
    {'{', {"...##", "..#..", "..#..", ".#...", "..#..", "..#..", "...##"}},
    {'|', {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'}', {"##...", "..#..", "..#..", "...#.", "..#..", "..#..", "##..."}},
    {'~', {".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."}},
};

// Returns null when the table has no such code, as for a space or a byte outside ASCII.
const letter* find_letter(char code)
{
    for (const letter& l : letters)
        if (l.code == code) return &l;
    return nullptr;
}

// Draws the letter with its pixels u device pixels square, the box's
// top-left at (x, y) in device pixels; an outline of o pixels first.
void draw_letter(cairo_t* cr, char code, double x, double y, double u, rgb colour, double o)
{
    // A code without a letter is drawn as '?', which is in the table, so l is not null below.
    const letter* l = find_letter(code);
    if (!l) l = find_letter('?');
    if (o > 0) {
        // A dark letter gets a grey edge, since a black one would not set it off from a dark
        // ground.
        rgb edge = luminance(colour) < 0.25 ? rgb{0.65, 0.65, 0.65} : rgb{0, 0, 0};
        set_colour(cr, edge);
        // A pixel square is grown by o on its four sides. Neighbouring squares then overlap, but
        // they are filled as one path under Cairo's default winding rule, so the overlaps leave no
        // holes.
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (l->rows[row][col] == '#')
                    cairo_rectangle(cr, x + col * u - o, y + row * u - o, u + 2 * o, u + 2 * o);
        cairo_fill(cr);
    }
    set_colour(cr, colour);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (l->rows[row][col] == '#') cairo_rectangle(cr, x + col * u, y + row * u, u, u);
    cairo_fill(cr);
}

// The letter centred in a square of size pixels at the origin.
void draw_centred_letter(cairo_t* cr, char code, int size, rgb colour, bool outline)
{
    // Integer division keeps the letter's pixels whole: size 8 gives u = 1, 16 gives 2, 32 gives 4
    // and 54 gives 6. At 54 the letter is 30 by 42 pixels and starts at (12, 6). The floors put
    // that corner on a pixel edge, so the squares stay sharp. The outline is half of u, but at
    // least one pixel.
    double u = std::max(1, size / 8);
    double x = std::floor((size - 5 * u) / 2);
    double y = std::floor((size - 7 * u) / 2);
    draw_letter(cr, code, x, y, u, colour, outline ? std::max(1.0, std::floor(u / 2)) : 0);
}

// ---------------------------------------------------------------- what a tile shows

enum class tile_kind { empty, terrain, item, monster, bolt };
// The painters draw the base look; relight derives the other two from the finished pixels.
enum class lighting { base, dim, torch };

// Together with the tile set and the texture seed, this decides the picture. Terrain, items and
// monsters use symbol and colour, and bolts use the two bolt fields instead.
struct tile_content {
    tile_kind kind = tile_kind::empty;
    char symbol = ' ';
    int colour = 1;
    lighting light = lighting::base;
    int bolt_step = 0;   // 0, 16, 32, 48, 64
    int bolt_class = 1;  // 0 to 15

    // plan_tile uses this to tell a repeated mapping from a conflicting one. A new field that
    // changes the picture must be compared here too, or a conflict would pass without a message.
    bool operator==(const tile_content& o) const
    {
        return kind == o.kind && symbol == o.symbol && colour == o.colour && light == o.light &&
               bolt_step == o.bolt_step && bolt_class == o.bolt_class;
    }
};

// Cheap repeatable noise for textures.
double noise(int a, int b, int seed)
{
    // Unsigned arithmetic wraps by definition, so the same three numbers give the same value, from
    // 0.0 to 1.0 with both ends possible. Callers pass a different b for each use, such as 1 and 2
    // for the x and y of a floor speck, so that the two do not move together.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^
                      static_cast<std::uint32_t>(b) * 19349663u ^
                      static_cast<std::uint32_t>(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xFFFF) / 65535.0;
}

// These symbols are drawn as pictures even in the 8-pixel set, and as raised blocks in the
// isometric one, where '+' joins them.
bool is_wall_symbol(char s)
{
    return s == '#' || s == '%' || s == '*';
}

// ---------------------------------------------------------------- pictures in unit space

void polygon(cairo_t* cr, std::initializer_list<double> xy)
{
    // The list is x0, y0, x1, y1 and so on, and needs at least one point; a leftover odd number is
    // ignored. The path is built but not painted, so the caller chooses fill or stroke and can put
    // several polygons into one call.
    auto it = xy.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
    cairo_close_path(cr);
}

// The floor texture of a flat terrain over the unit square.
void paint_floor(cairo_t* cr, rgb c, int seed)
{
    // cairo_paint covers the whole clip area, so the floor has to come before anything else in the
    // tile.
    set_colour(cr, shade(c, 0.28));
    cairo_paint(cr);
    set_colour(cr, shade(c, 0.5));
    for (int i = 0; i < 7; ++i) {
        // The corner lies between 0.08 and 0.92, so a speck 0.07 wide ends by 0.99 and stays
        // inside the tile.
        double x = 0.08 + 0.84 * noise(i, 1, seed);
        double y = 0.08 + 0.84 * noise(i, 2, seed);
        cairo_rectangle(cr, x, y, 0.07, 0.07);
    }
    cairo_fill(cr);
}

void paint_bricks(cairo_t* cr, rgb c)
{
    set_colour(cr, shade(c, 0.55));
    cairo_paint(cr);
    set_colour(cr, shade(c, 0.3));
    cairo_set_line_width(cr, 0.06);
    for (int row = 0; row < 4; ++row) {
        double y = row * 0.25;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, 1, y);
        // Odd rows have their joints at 0.25 and 0.75, even rows at 0 and 0.5, so the joints of
        // neighbouring rows do not line up.
        double offset = (row % 2) ? 0.25 : 0.0;
        for (double x = offset; x < 1.0; x += 0.5) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y + 0.25);
        }
    }
    cairo_stroke(cr);
    // A thin light line just below each mortar line gives the bricks a lit upper edge. It is
    // stroked after the mortar because colour and width apply to a whole stroke.
    set_colour(cr, shade(c, 0.75));
    cairo_set_line_width(cr, 0.03);
    for (int row = 0; row < 4; ++row) {
        cairo_move_to(cr, 0, row * 0.25 + 0.05);
        cairo_line_to(cr, 1, row * 0.25 + 0.05);
    }
    cairo_stroke(cr);
}

void paint_vein(cairo_t* cr, rgb c, bool treasure, int seed)
{
    set_colour(cr, shade(c, 0.35));
    cairo_paint(cr);
    set_colour(cr, shade(c, 0.7));
    cairo_set_line_width(cr, 0.08);
    for (int i = 0; i < 3; ++i) {
        // At the left edge the bands start within 0.2 to 0.3, 0.5 to 0.6 and 0.8 to 0.9, so they
        // keep apart whatever the noise gives.
        double y = 0.2 + 0.3 * i + 0.1 * noise(i, 3, seed);
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, 0.3, y - 0.15, 0.6, y + 0.15, 1, y - 0.05);
    }
    cairo_stroke(cr);
    if (treasure) {
        set_colour(cr, {1.0, 0.85, 0.2});
        for (int i = 0; i < 4; ++i) {
            double x = 0.15 + 0.7 * noise(i, 5, seed);
            double y = 0.15 + 0.7 * noise(i, 6, seed);
            polygon(cr, {x, y - 0.1, x + 0.05, y, x, y + 0.1, x - 0.05, y});
        }
        cairo_fill(cr);
    }
}

void paint_door(cairo_t* cr, rgb c, bool open)
{
    // The open door is built back to front: frame, dark opening, then the leaf turned to the left
    // side. Another order would cover the opening or the leaf.
    if (open) {
        set_colour(cr, shade(c, 0.5));
        cairo_rectangle(cr, 0.1, 0.05, 0.8, 0.9);
        cairo_fill(cr);
        set_colour(cr, {0.05, 0.05, 0.05});
        cairo_rectangle(cr, 0.2, 0.15, 0.6, 0.8);
        cairo_fill(cr);
        set_colour(cr, c);
        polygon(cr, {0.2, 0.15, 0.38, 0.25, 0.38, 0.88, 0.2, 0.95});
        cairo_fill(cr);
        return;
    }
    set_colour(cr, shade(c, 0.5));
    cairo_rectangle(cr, 0.1, 0.05, 0.8, 0.9);
    cairo_fill(cr);
    set_colour(cr, c);
    cairo_rectangle(cr, 0.18, 0.12, 0.64, 0.83);
    cairo_fill(cr);
    set_colour(cr, shade(c, 0.55));
    cairo_set_line_width(cr, 0.04);
    // Draws lines at 0.34, 0.50 and 0.66, which cut the leaf from 0.18 to 0.82 into four boards of
    // 0.16.
    for (double x = 0.34; x < 0.8; x += 0.16) {
        cairo_move_to(cr, x, 0.12);
        cairo_line_to(cr, x, 0.95);
    }
    cairo_stroke(cr);
    set_colour(cr, {0.95, 0.85, 0.3});
    cairo_arc(cr, 0.7, 0.55, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
}

void paint_stairs(cairo_t* cr, rgb c, bool up)
{
    for (int i = 0; i < 4; ++i) {
        // The bars narrow from 0.8 at the top to 0.2 at the bottom in both directions; the shading
        // is what differs. For up, they lighten downwards from a factor of 0.35 to 0.80, and for
        // down that is reversed. The arrow at the top or bottom edge tells the two apart as well.
        double t = up ? i : 3 - i;
        set_colour(cr, shade(c, 0.35 + 0.15 * t));
        cairo_rectangle(cr, 0.1 + 0.1 * i, 0.15 + 0.2 * i, 0.8 - 0.2 * i, 0.2);
        cairo_fill(cr);
    }
    set_colour(cr, c);
    cairo_set_line_width(cr, 0.08);
    if (up) {
        polygon(cr, {0.5, 0.02, 0.66, 0.14, 0.34, 0.14});
    } else {
        polygon(cr, {0.5, 0.98, 0.66, 0.86, 0.34, 0.86});
    }
    cairo_fill(cr);
}

void paint_water(cairo_t* cr, rgb c)
{
    set_colour(cr, shade(c, 0.5));
    cairo_paint(cr);
    set_colour(cr, mix(c, {1, 1, 1}, 0.3));
    cairo_set_line_width(cr, 0.06);
    for (int row = 0; row < 3; ++row) {
        double y = 0.22 + row * 0.28;
        cairo_move_to(cr, 0.05, y);
        cairo_curve_to(cr, 0.2, y - 0.1, 0.3, y + 0.1, 0.5, y);
        cairo_curve_to(cr, 0.65, y - 0.1, 0.8, y + 0.1, 0.95, y);
    }
    cairo_stroke(cr);
}

void paint_trap(cairo_t* cr, rgb c, bool unknown)
{
    // unknown is set for the symbol 'x', which gets a plain cross; '^' gets three spikes on a
    // base.
    if (unknown) {
        set_colour(cr, shade(c, 0.9));
        cairo_set_line_width(cr, 0.08);
        cairo_move_to(cr, 0.3, 0.3);
        cairo_line_to(cr, 0.7, 0.7);
        cairo_move_to(cr, 0.7, 0.3);
        cairo_line_to(cr, 0.3, 0.7);
        cairo_stroke(cr);
        return;
    }
    set_colour(cr, c);
    for (int i = 0; i < 3; ++i) {
        double x = 0.2 + 0.3 * i;
        polygon(cr, {x - 0.12, 0.8, x, 0.3, x + 0.12, 0.8});
    }
    cairo_fill(cr);
    set_colour(cr, shade(c, 0.5));
    cairo_rectangle(cr, 0.05, 0.8, 0.9, 0.08);
    cairo_fill(cr);
}

void paint_rubble(cairo_t* cr, rgb c, int seed)
{
    for (int i = 0; i < 6; ++i) {
        double x = 0.2 + 0.6 * noise(i, 7, seed);
        double y = 0.3 + 0.5 * noise(i, 8, seed);
        double r = 0.1 + 0.08 * noise(i, 9, seed);
        // The shade changes from stone to stone, so a stone is filled before the next one is
        // begun; Cairo applies the colour in force at the time of the fill.
        set_colour(cr, shade(c, 0.5 + 0.5 * noise(i, 10, seed)));
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void paint_plants(cairo_t* cr, rgb c)
{
    set_colour(cr, c);
    cairo_set_line_width(cr, 0.05);
    for (int i = 0; i < 5; ++i) {
        double x = 0.15 + 0.175 * i;
        cairo_move_to(cr, x, 0.9);
        cairo_curve_to(cr, x - 0.05, 0.6, x + 0.08, 0.4, x + 0.02, 0.2 + 0.1 * (i % 2));
    }
    cairo_stroke(cr);
}

void paint_tree(cairo_t* cr, rgb c)
{
    set_colour(cr, {0.45, 0.28, 0.1});
    cairo_rectangle(cr, 0.44, 0.55, 0.12, 0.4);
    cairo_fill(cr);
    set_colour(cr, c);
    cairo_arc(cr, 0.5, 0.4, 0.32, 0, 2 * M_PI);
    cairo_fill(cr);
    set_colour(cr, shade(c, 0.6));
    cairo_arc(cr, 0.4, 0.45, 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
}

void paint_mushrooms(cairo_t* cr, rgb c)
{
    for (int i = 0; i < 3; ++i) {
        double x = 0.22 + 0.28 * i;
        double y = 0.55 + 0.15 * (i % 2);
        set_colour(cr, {0.9, 0.88, 0.8});
        cairo_rectangle(cr, x - 0.04, y, 0.08, 0.2);
        cairo_fill(cr);
        set_colour(cr, c);
        // With y pointing down, an arc from pi to 2 * pi is the upper half of a circle, which
        // makes the cap. The helm, the food and the chest lid use the same range.
        cairo_arc(cr, x, y, 0.13, M_PI, 2 * M_PI);
        cairo_fill(cr);
    }
}

void paint_pedestal(cairo_t* cr, rgb c)
{
    set_colour(cr, shade(c, 0.6));
    cairo_rectangle(cr, 0.2, 0.75, 0.6, 0.15);
    cairo_rectangle(cr, 0.38, 0.4, 0.24, 0.35);
    cairo_fill(cr);
    set_colour(cr, c);
    cairo_rectangle(cr, 0.15, 0.3, 0.7, 0.12);
    cairo_fill(cr);
}

void paint_bridge(cairo_t* cr, rgb c)
{
    set_colour(cr, shade(c, 0.25));
    cairo_paint(cr);
    for (int i = 0; i < 5; ++i) {
        set_colour(cr, shade(c, i % 2 ? 0.8 : 0.65));
        cairo_rectangle(cr, 0.05 + 0.18 * i, 0.1, 0.16, 0.8);
    }
    cairo_fill(cr);
}

void paint_ward(cairo_t* cr, rgb c)
{
    set_colour(cr, c);
    cairo_set_line_width(cr, 0.06);
    cairo_arc(cr, 0.5, 0.5, 0.32, 0, 2 * M_PI);
    cairo_stroke(cr);
    polygon(cr, {0.5, 0.22, 0.74, 0.64, 0.26, 0.64});
    cairo_stroke(cr);
}

// A building front with the letter of the shop on its sign.
void paint_shop(cairo_t* cr, rgb c, char symbol, int size)
{
    set_colour(cr, shade(c, 0.55));
    cairo_rectangle(cr, 0.05, 0.2, 0.9, 0.75);
    cairo_fill(cr);
    set_colour(cr, shade(c, 0.85));
    polygon(cr, {0.0, 0.25, 0.5, 0.0, 1.0, 0.25});
    cairo_fill(cr);
    set_colour(cr, {0.08, 0.05, 0.02});
    cairo_rectangle(cr, 0.38, 0.6, 0.24, 0.35);
    cairo_fill(cr);
    cairo_save(cr);
    // The letter is placed in device pixels, so the scale to the unit square is dropped and then
    // restored. The identity matrix would drop a translation as well; that does no harm because
    // paint_tile and paint_isometric give the painters a surface that starts at the tile's own
    // corner.
    cairo_identity_matrix(cr);
    // Half the pixel size that draw_centred_letter uses: 1 for size 16, 2 for 32 and 3 for 54. At
    // 54 the letter starts at (19, 14).
    double u = std::max(1, size / 16);
    draw_letter(cr, symbol, std::floor((size - 5 * u) / 2), std::floor(size * 0.26), u, {1, 1, 1},
                0);
    cairo_restore(cr);
}

// Paints the flat picture of a terrain over the unit square.  False when the
// terrain is drawn as its letter instead.
bool paint_terrain_picture(cairo_t* cr, char s, rgb c, int seed, int size)
{
    // Pictures that leave gaps get a floor first, because paint_floor covers what was drawn before
    // it. Bricks, veins, water and the bridge paint their own ground. Under doors, stairs, traps,
    // pedestals and wards the floor is a neutral grey, which leaves the record's colour to the
    // object.
    switch (s) {
    case ' ':
        return true;  // nothing: black
    case '.':
        paint_floor(cr, c, seed);
        return true;
    case '#':
        paint_bricks(cr, c);
        return true;
    case '%':
        paint_vein(cr, c, false, seed);
        return true;
    case '*':
        paint_vein(cr, c, true, seed);
        return true;
    case '+':
        paint_floor(cr, {0.5, 0.5, 0.5}, seed);
        paint_door(cr, c, false);
        return true;
    case '\'':
        paint_floor(cr, {0.5, 0.5, 0.5}, seed);
        paint_door(cr, c, true);
        return true;
    case '<':
    case '>':
        paint_floor(cr, {0.5, 0.5, 0.5}, seed);
        paint_stairs(cr, c, s == '<');
        return true;
    case '~':
        paint_water(cr, c);
        return true;
    case '^':
    case 'x':
        paint_floor(cr, {0.5, 0.5, 0.5}, seed);
        paint_trap(cr, c, s == 'x');
        return true;
    case ':':
        paint_floor(cr, {0.45, 0.45, 0.45}, seed);
        paint_rubble(cr, c, seed);
        return true;
    case '"':
        paint_floor(cr, shade(c, 0.6), seed);
        paint_plants(cr, c);
        return true;
    case '&':
        paint_floor(cr, {0.3, 0.45, 0.2}, seed);
        paint_tree(cr, c);
        return true;
    case ',':
        paint_floor(cr, {0.5, 0.45, 0.35}, seed);
        paint_mushrooms(cr, c);
        return true;
    case '_':
        paint_floor(cr, {0.5, 0.5, 0.5}, seed);
        paint_pedestal(cr, c);
        return true;
    case '=':
        paint_bridge(cr, c);
        return true;
    case ';':
        paint_floor(cr, {0.5, 0.5, 0.5}, seed);
        paint_ward(cr, c);
        return true;
    default:
        // A digit is a shop, the one picture here that needs size, since its sign is drawn in
        // pixels. Other symbols return false and paint_flat draws their letter over the black
        // ground.
        if (s >= '0' && s <= '9') {
            paint_shop(cr, c, s, size);
            return true;
        }
        return false;
    }
}

// Item pictures over the unit square, transparent around them.  False for
// a symbol without a picture.
bool paint_item_picture(cairo_t* cr, char s, rgb c)
{
    // The record's colour goes on the part that tells one item from another, such as the liquid,
    // the seal or the blade. Handles, parchment and cork have fixed colours.
    rgb dark = shade(c, 0.5);
    rgb steel = {0.78, 0.8, 0.85};
    // The line cap stays set on the context even when the result is false. paint_flat wraps this
    // call in save and restore, so what it draws next is not affected.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (s) {
    case '!':  // a flask
        set_colour(cr, {0.85, 0.85, 0.9});
        cairo_rectangle(cr, 0.42, 0.12, 0.16, 0.25);
        cairo_fill(cr);
        set_colour(cr, c);
        cairo_arc(cr, 0.5, 0.62, 0.28, 0, 2 * M_PI);
        cairo_fill(cr);
        set_colour(cr, {1, 1, 1}, 0.6);
        cairo_arc(cr, 0.4, 0.55, 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
        set_colour(cr, {0.55, 0.35, 0.15});
        cairo_rectangle(cr, 0.4, 0.06, 0.2, 0.08);
        cairo_fill(cr);
        return true;
    case '?':  // a rolled scroll with a seal
        set_colour(cr, {0.93, 0.88, 0.72});
        cairo_rectangle(cr, 0.18, 0.2, 0.64, 0.6);
        cairo_fill(cr);
        set_colour(cr, {0.75, 0.68, 0.5});
        cairo_rectangle(cr, 0.12, 0.14, 0.76, 0.1);
        cairo_rectangle(cr, 0.12, 0.76, 0.76, 0.1);
        cairo_fill(cr);
        set_colour(cr, c);
        cairo_arc(cr, 0.5, 0.5, 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case '=':  // a ring
        set_colour(cr, c);
        cairo_set_line_width(cr, 0.1);
        cairo_arc(cr, 0.5, 0.58, 0.24, 0, 2 * M_PI);
        cairo_stroke(cr);
        set_colour(cr, mix(c, {1, 1, 1}, 0.5));
        polygon(cr, {0.5, 0.16, 0.62, 0.3, 0.5, 0.42, 0.38, 0.3});
        cairo_fill(cr);
        return true;
    case '"':  // an amulet
        set_colour(cr, {0.85, 0.75, 0.3});
        cairo_set_line_width(cr, 0.05);
        cairo_arc(cr, 0.5, 0.3, 0.26, 0.15 * M_PI, 0.85 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, 0.26, 0.4);
        cairo_line_to(cr, 0.5, 0.62);
        cairo_line_to(cr, 0.74, 0.4);
        cairo_stroke(cr);
        set_colour(cr, c);
        cairo_arc(cr, 0.5, 0.7, 0.15, 0, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case '$':  // coins
        // The pile is drawn from the bottom up, with y going from 0.72 to 0.30, so upper coins
        // cover lower ones. x goes 0.32, 0.50, 0.68 and back to 0.32. The dark disc set 0.03 lower
        // shows as the rim of the coin.
        for (int i = 0; i < 4; ++i) {
            double x = 0.32 + 0.18 * (i % 3);
            double y = 0.72 - 0.14 * i;
            set_colour(cr, dark);
            cairo_arc(cr, x, y + 0.03, 0.16, 0, 2 * M_PI);
            cairo_fill(cr);
            set_colour(cr, c);
            cairo_arc(cr, x, y, 0.16, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        return true;
    case '|':  // a sword
        set_colour(cr, c);
        cairo_set_line_width(cr, 0.1);
        cairo_move_to(cr, 0.3, 0.7);
        cairo_line_to(cr, 0.82, 0.18);
        cairo_stroke(cr);
        set_colour(cr, {0.6, 0.45, 0.2});
        cairo_set_line_width(cr, 0.08);
        cairo_move_to(cr, 0.18, 0.58);
        cairo_line_to(cr, 0.42, 0.82);
        cairo_move_to(cr, 0.3, 0.7);
        cairo_line_to(cr, 0.14, 0.86);
        cairo_stroke(cr);
        return true;
    case '/':  // a polearm
        set_colour(cr, {0.6, 0.42, 0.2});
        cairo_set_line_width(cr, 0.07);
        cairo_move_to(cr, 0.15, 0.9);
        cairo_line_to(cr, 0.75, 0.3);
        cairo_stroke(cr);
        set_colour(cr, c);
        polygon(cr, {0.7, 0.2, 0.92, 0.08, 0.82, 0.32, 0.88, 0.42, 0.62, 0.36});
        cairo_fill(cr);
        return true;
    case '\\':  // a mace
        set_colour(cr, {0.6, 0.42, 0.2});
        cairo_set_line_width(cr, 0.08);
        cairo_move_to(cr, 0.2, 0.85);
        cairo_line_to(cr, 0.62, 0.4);
        cairo_stroke(cr);
        set_colour(cr, c);
        cairo_arc(cr, 0.66, 0.34, 0.18, 0, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case '}':  // a bow
        set_colour(cr, c);
        cairo_set_line_width(cr, 0.08);
        // The arc reaches 72 degrees to either side of the x axis. Its ends lie at x = 0.3 + 0.4 *
        // cos(72 degrees), about 0.42, and y of about 0.12 and 0.88, which is where the string
        // below is tied. A new radius or angle means moving the string too.
        cairo_arc(cr, 0.3, 0.5, 0.4, -0.4 * M_PI, 0.4 * M_PI);
        cairo_stroke(cr);
        set_colour(cr, {0.9, 0.9, 0.9});
        cairo_set_line_width(cr, 0.03);
        cairo_move_to(cr, 0.42, 0.12);
        cairo_line_to(cr, 0.42, 0.88);
        cairo_stroke(cr);
        return true;
    case '{':  // arrows
        set_colour(cr, c);
        cairo_set_line_width(cr, 0.05);
        for (int i = 0; i < 3; ++i) {
            double o = 0.14 * i;
            cairo_move_to(cr, 0.15 + o, 0.85);
            cairo_line_to(cr, 0.55 + o, 0.15);
        }
        cairo_stroke(cr);
        set_colour(cr, steel);
        // The heads need a second loop because they are filled in steel, while the shafts are
        // stroked in the record's colour.
        for (int i = 0; i < 3; ++i) {
            double o = 0.14 * i;
            polygon(cr, {0.55 + o, 0.1, 0.6 + o, 0.22, 0.5 + o, 0.2});
        }
        cairo_fill(cr);
        return true;
    case '(':  // soft armour
        set_colour(cr, c);
        polygon(cr, {0.3,  0.15, 0.7,  0.15, 0.9,  0.35, 0.78, 0.45, 0.72, 0.4,
                     0.72, 0.88, 0.28, 0.88, 0.28, 0.4,  0.22, 0.45, 0.1,  0.35});
        cairo_fill(cr);
        set_colour(cr, dark);
        cairo_rectangle(cr, 0.28, 0.55, 0.44, 0.05);
        cairo_fill(cr);
        return true;
    case '[':  // hard armour
        set_colour(cr, c);
        polygon(cr, {0.25, 0.12, 0.75, 0.12, 0.85, 0.3, 0.75, 0.85, 0.25, 0.85, 0.15, 0.3});
        cairo_fill(cr);
        set_colour(cr, mix(c, {1, 1, 1}, 0.45));
        cairo_set_line_width(cr, 0.04);
        cairo_move_to(cr, 0.5, 0.15);
        cairo_line_to(cr, 0.5, 0.82);
        cairo_stroke(cr);
        return true;
    case ']':  // a helm
        set_colour(cr, c);
        cairo_arc(cr, 0.5, 0.55, 0.32, M_PI, 2 * M_PI);
        cairo_fill(cr);
        cairo_rectangle(cr, 0.18, 0.55, 0.64, 0.18);
        cairo_fill(cr);
        set_colour(cr, {0.05, 0.05, 0.05});
        cairo_rectangle(cr, 0.3, 0.5, 0.4, 0.07);
        cairo_fill(cr);
        return true;
    case ')':  // a shield
        set_colour(cr, c);
        cairo_move_to(cr, 0.2, 0.15);
        cairo_line_to(cr, 0.8, 0.15);
        cairo_curve_to(cr, 0.82, 0.55, 0.7, 0.75, 0.5, 0.9);
        cairo_curve_to(cr, 0.3, 0.75, 0.18, 0.55, 0.2, 0.15);
        cairo_fill(cr);
        set_colour(cr, mix(c, {1, 1, 1}, 0.5));
        cairo_arc(cr, 0.5, 0.45, 0.09, 0, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case '_':  // a staff
        set_colour(cr, {0.55, 0.38, 0.18});
        cairo_set_line_width(cr, 0.08);
        cairo_move_to(cr, 0.5, 0.25);
        cairo_line_to(cr, 0.5, 0.92);
        cairo_stroke(cr);
        set_colour(cr, c);
        cairo_arc(cr, 0.5, 0.18, 0.12, 0, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case '-':  // a wand or rod
        set_colour(cr, c);
        cairo_set_line_width(cr, 0.08);
        cairo_move_to(cr, 0.2, 0.8);
        cairo_line_to(cr, 0.8, 0.2);
        cairo_stroke(cr);
        set_colour(cr, {1, 1, 0.8});
        cairo_arc(cr, 0.8, 0.2, 0.07, 0, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case ',':  // food
        set_colour(cr, {0.92, 0.88, 0.78});
        cairo_rectangle(cr, 0.44, 0.45, 0.12, 0.38);
        cairo_fill(cr);
        set_colour(cr, c);
        cairo_arc(cr, 0.5, 0.48, 0.3, M_PI, 2 * M_PI);
        cairo_fill(cr);
        return true;
    case '~':  // a lantern or tool
        set_colour(cr, dark);
        cairo_set_line_width(cr, 0.05);
        cairo_arc(cr, 0.5, 0.22, 0.1, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        set_colour(cr, c);
        cairo_rectangle(cr, 0.32, 0.25, 0.36, 0.55);
        cairo_fill(cr);
        set_colour(cr, {1.0, 0.9, 0.5});
        cairo_rectangle(cr, 0.4, 0.35, 0.2, 0.35);
        cairo_fill(cr);
        return true;
    case '&':  // a chest or pile
        set_colour(cr, c);
        cairo_rectangle(cr, 0.15, 0.4, 0.7, 0.45);
        cairo_fill(cr);
        set_colour(cr, dark);
        cairo_arc(cr, 0.5, 0.42, 0.35, M_PI, 2 * M_PI);
        cairo_fill(cr);
        set_colour(cr, {0.95, 0.85, 0.3});
        cairo_rectangle(cr, 0.45, 0.42, 0.1, 0.14);
        cairo_fill(cr);
        return true;
    case '*':  // a gem
        set_colour(cr, c);
        polygon(cr, {0.5, 0.15, 0.82, 0.42, 0.5, 0.88, 0.18, 0.42});
        cairo_fill(cr);
        set_colour(cr, mix(c, {1, 1, 1}, 0.55));
        polygon(cr, {0.5, 0.15, 0.66, 0.42, 0.5, 0.5, 0.34, 0.42});
        cairo_fill(cr);
        return true;
    default:
        return false;
    }
}

void paint_bolt(cairo_t* cr, int step, rgb c)
{
    // step chooses the shape: 0 is a burst, 16 a vertical line, 32 a horizontal one, 48 rises to
    // the right and 64 falls to the right. The marks in paint_flat and the turned table in
    // paint_isometric depend on this numbering.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    rgb core = mix(c, {1, 1, 1}, 0.6);
    if (step == 0) {
        set_colour(cr, c, 0.85);
        for (int i = 0; i < 8; ++i) {
            // Eight spikes stand 45 degrees apart. A tip lies 0.45 from the centre and its two
            // base points 0.14 from it, 0.4 radians to either side. The core disc of radius 0.16
            // then covers the bases, so it has to be drawn last.
            double a = i * M_PI / 4;
            polygon(cr, {0.5 + 0.45 * std::cos(a), 0.5 + 0.45 * std::sin(a),
                         0.5 + 0.14 * std::cos(a + 0.4), 0.5 + 0.14 * std::sin(a + 0.4),
                         0.5 + 0.14 * std::cos(a - 0.4), 0.5 + 0.14 * std::sin(a - 0.4)});
        }
        cairo_fill(cr);
        set_colour(cr, core);
        cairo_arc(cr, 0.5, 0.5, 0.16, 0, 2 * M_PI);
        cairo_fill(cr);
        return;
    }
    double x1 = 0.5, y1 = 0.08, x2 = 0.5, y2 = 0.92;  // vertical
    if (step == 32) {
        x1 = 0.08;
        y1 = 0.5;
        x2 = 0.92;
        y2 = 0.5;
    }
    if (step == 48) {
        x1 = 0.1;
        y1 = 0.9;
        x2 = 0.9;
        y2 = 0.1;
    }
    if (step == 64) {
        x1 = 0.1;
        y1 = 0.1;
        x2 = 0.9;
        y2 = 0.9;
    }
    // A wide, partly transparent stroke makes the glow. The narrow, lighter core follows the same
    // line and must come second, or the glow would tint it.
    set_colour(cr, c, 0.7);
    cairo_set_line_width(cr, 0.26);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
    set_colour(cr, core);
    cairo_set_line_width(cr, 0.1);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_stroke(cr);
}

// ---------------------------------------------------------------- one tile

struct tile_set_spec {
    const char* tile_file;
    const char* mask_file;  // null: no mask, tiles drawn opaque
    int size;
    bool isometric;
};

// The order must be that of sections, because one index serves both arrays and the plans. A new
// set needs an entry in each, and the loops and arrays of four have to grow with them. The file
// names are spelt as the game asks for them, upper case included.
const tile_set_spec tile_sets[] = {
    {"8X8.BMP", nullptr, 8, false},
    {"16X16.BMP", "mask.bmp", 16, false},
    {"32x32.bmp", "mask32.bmp", 32, false},
    {"54x54.bmp", "mask54.bmp", 54, true},
};

// The dim and torch-lit variants of a terrain are its base picture with the
// colours changed.
void relight(cairo_surface_t* surface, lighting light)
{
    if (light == lighting::base) return;
    // Cairo may hold drawing back, so the surface is flushed before its bytes are read and marked
    // dirty after they change. Without these calls old pixels could be read or shown.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        // A pixel is one 32-bit number with alpha in the top byte. Its colours are premultiplied,
        // so a channel must not exceed alpha.
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = row[x];
            double a = (p >> 24) & 0xFF;
            double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (light == lighting::dim) {
                // Blue keeps slightly more than red and green, which gives dim tiles a cool cast.
                // Scaling down cannot push a channel above alpha.
                r *= 0.5;
                g *= 0.5;
                b *= 0.55;
            } else {
                // Torch light warms the picture by raising red and lowering blue. The added part
                // is a share of alpha, so transparent pixels stay transparent, and min holds the
                // channel at alpha. An opaque grey of 100 becomes red 135, green 105 and blue 55.
                r = std::min(a, r * 1.05 + a * 0.12);
                g = std::min(a, g * 0.9 + a * 0.06);
                b = b * 0.55;
            }
            row[x] = (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
                     (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// A flat picture of size pixels, with a transparent background unless it is
// a terrain.
void paint_flat(cairo_t* cr, const tile_content& t, int size, int seed)
{
    rgb c = unit_colour(t.colour);
    // Only the 8-pixel set is tiny. paint_isometric calls this function with 54 for ground and 36
    // for what stands on it, and both count as large.
    bool tiny = size < 12;
    switch (t.kind) {
    case tile_kind::empty:
        return;
    case tile_kind::terrain: {
        // Terrain is opaque: the black laid here shows wherever the picture or the letter leaves
        // gaps. Items, monsters and bolts skip this and keep a transparent ground.
        set_colour(cr, {0, 0, 0});
        cairo_paint(cr);
        if (tiny && !is_wall_symbol(t.symbol)) {
            // A space has no entry among the letters and would come out as '?', so its tile is
            // left black.
            if (t.symbol != ' ') draw_centred_letter(cr, t.symbol, size, c, false);
            return;
        }
        cairo_save(cr);
        cairo_scale(cr, size, size);
        bool drawn = paint_terrain_picture(cr, t.symbol, c, seed, size);
        // The unit scale has to be undone before the letter is drawn, because draw_centred_letter
        // counts in pixels.
        cairo_restore(cr);
        if (!drawn) draw_centred_letter(cr, t.symbol, size, c, true);
        return;
    }
    case tile_kind::item:
    case tile_kind::monster: {
        // A monster whose symbol is a letter is drawn as that letter; one with another symbol
        // borrows the item picture, so '$' shows coins. The cast keeps isalpha defined for
        // negative chars.
        bool picture = !tiny && (t.kind == tile_kind::item ||
                                 !std::isalpha(static_cast<unsigned char>(t.symbol)));
        if (picture) {
            cairo_save(cr);
            cairo_scale(cr, size, size);
            // The flag is reused: a symbol without an item picture makes it false, and the letter
            // below is drawn instead.
            picture = paint_item_picture(cr, t.symbol, c);
            cairo_restore(cr);
        }
        if (!picture) {
            if (t.kind == tile_kind::monster && !tiny) {
                // A faint shadow to stand on.
                cairo_save(cr);
                cairo_scale(cr, size, size);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
                cairo_scale(cr, 1, 0.3);
                // The second scale squeezes y to 0.3, so the centre is given as 0.9 / 0.3 = 3 to
                // land at 0.9. The circle becomes an ellipse reaching 0.35 to the sides and 0.105
                // up and down.
                cairo_arc(cr, 0.5, 0.9 / 0.3, 0.35, 0, 2 * M_PI);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            draw_centred_letter(cr, t.symbol, size, c, !tiny);
        }
        return;
    }
    case tile_kind::bolt: {
        // Class 0 takes colour 1, because colour 0 is black in the built-in table and would hardly
        // show. Other classes use their own number as the colour.
        rgb bc = unit_colour(t.bolt_class ? t.bolt_class : 1);
        if (tiny) {
            static const char marks[] = {'*', '|', '-', '/', '\\'};
            // The step must be a multiple of 16 from 0 to 64, as plan_from_prf makes it; the index
            // then runs from 0 to 4. A larger step would read past the five marks.
            draw_centred_letter(cr, marks[t.bolt_step / 16], size, bc, false);
            return;
        }
        cairo_save(cr);
        cairo_scale(cr, size, size);
        paint_bolt(cr, t.bolt_step, bc);
        cairo_restore(cr);
        return;
    }
    }
}

// The isometric picture: terrain as a diamond on the ground or a block,
// everything else standing on the diamond's middle.
void paint_isometric(cairo_t* cr, const tile_content& t, int size, int seed)
{
    // An empty tile, like the blank terrain below, returns with the surface still transparent, so
    // the mask lets the background through.
    if (t.kind == tile_kind::empty) return;
    if (t.kind == tile_kind::terrain) {
        if (t.symbol == ' ') return;
        rgb c = unit_colour(t.colour);
        cairo_save(cr);
        cairo_scale(cr, size, size);
        // Walls and closed doors are blocks with three faces: a top diamond from y = 0 to 0.5,
        // then a left and a right side reaching down to y = 1. The left side is lighter than the
        // right, so the light seems to come from the left.
        if (is_wall_symbol(t.symbol) || t.symbol == '+') {
            rgb top = t.symbol == '+' ? shade(c, 0.8) : shade(c, 0.75);
            set_colour(cr, top);
            polygon(cr, {0.5, 0.0, 1.0, 0.25, 0.5, 0.5, 0.0, 0.25});
            cairo_fill(cr);
            set_colour(cr, shade(c, 0.55));
            polygon(cr, {0.0, 0.25, 0.5, 0.5, 0.5, 1.0, 0.0, 0.75});
            cairo_fill(cr);
            set_colour(cr, shade(c, 0.4));
            polygon(cr, {0.5, 0.5, 1.0, 0.25, 1.0, 0.75, 0.5, 1.0});
            cairo_fill(cr);
            if (t.symbol == '+') {
                // The leaf is painted on the left face. Its upper and lower edges drop 0.11 over a
                // width of 0.22, the same slope of one half as the face, so it seems to lie flat
                // on it.
                set_colour(cr, shade(c, 0.2));
                polygon(cr, {0.14, 0.45, 0.36, 0.56, 0.36, 0.93, 0.14, 0.82});
                cairo_fill(cr);
            } else if (t.symbol != '#') {
                set_colour(cr, t.symbol == '*' ? rgb{1.0, 0.85, 0.2} : shade(c, 0.9));
                for (int i = 0; i < 3; ++i)
                    cairo_rectangle(cr, 0.1 + 0.3 * noise(i, 11, seed),
                                    0.4 + 0.4 * noise(i, 12, seed), 0.06, 0.06);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            return;
        }
        // The flat picture squeezed onto the ground diamond.
        cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        // Other terrain is painted flat at full size first and then used as a source, so the
        // ground shows the same pictures as the square sets.
        cairo_t* fc = cairo_create(flat);
        paint_flat(fc, t, size, seed);
        cairo_destroy(fc);
        polygon(cr, {0.5, 0.5, 1.0, 0.75, 0.5, 1.0, 0.0, 0.75});
        cairo_clip(cr);
        // Cairo applies these calls to the picture from last to first: it is shrunk to a side of 1
        // / sqrt(2), turned by 45 degrees, halved in height and moved. Its corner (0, 0) lands on
        // (0.5, 0.5), (size, 0) on (1, 0.75), (0, size) on (0, 0.75) and (size, size) on (0.5, 1),
        // which are the corners of the clip.
        cairo_translate(cr, 0.5, 0.5);
        cairo_scale(cr, 1.0, 0.5);
        cairo_rotate(cr, M_PI / 4);
        cairo_scale(cr, 1.0 / std::sqrt(2.0) / size, 1.0 / std::sqrt(2.0) / size);
        cairo_set_source_surface(cr, flat, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(flat);
        // A faint edge, so that the ground reads as a grid.
        cairo_save(cr);
        cairo_scale(cr, size, size);
        polygon(cr, {0.5, 0.5, 1.0, 0.75, 0.5, 1.0, 0.0, 0.75});
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        // One pixel wide, since a unit is size pixels here. The restore above has removed the
        // clip, so the line is not cut to its inner half.
        cairo_set_line_width(cr, 1.0 / size);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    tile_content upright = t;
    if (t.kind == tile_kind::bolt) {
        // Steps of the map run diagonally on the screen.
        static const int turned[] = {0, 48, 64, 32, 16};
        // The ground is turned by 45 degrees, so a vertical step of the map (16) looks like 48 on
        // the screen and a horizontal one (32) like 64. The diagonals 48 and 64 become horizontal
        // and vertical, and the burst stays as it is.
        upright.bolt_step = turned[t.bolt_step / 16];
    }
    // Things on the ground are not squeezed; they stand upright at two thirds of the size, 36 of
    // 54 pixels.
    int inner = size * 2 / 3;
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inner, inner);
    cairo_t* fc = cairo_create(flat);
    paint_flat(fc, upright, inner, seed);
    cairo_destroy(fc);
    // Centres the picture across the tile, at x = 9 for size 54, and sets its lower edge at 0.92
    // of the height, over the ground diamond in the lower half.
    cairo_set_source_surface(cr, flat, (size - inner) / 2.0, size * 0.92 - inner);
    cairo_paint(cr);
    cairo_surface_destroy(flat);
}

void paint_tile(cairo_t* cr, const tile_content& t, const tile_set_spec& set, int seed)
{
    // A surface for the one tile serves two ends: relight can change its pixels without touching
    // neighbours on the sheet, and the painters can rely on pixel (0, 0) being the tile's corner.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, set.size, set.size);
    cairo_t* tc = cairo_create(surface);
    if (set.isometric)
        paint_isometric(tc, t, set.size, seed);
    else
        paint_flat(tc, t, set.size, seed);
    cairo_destroy(tc);
    relight(surface, t.light);
    // The caller has already moved cr to the tile's place on the sheet, so (0, 0) means that
    // corner.
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
}

// ---------------------------------------------------------------- BMP files

void put16(std::vector<unsigned char>& out, unsigned v)
{
    // BMP numbers go out low byte first, whatever the byte order of the machine.
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// Writes a bottom-up BMP with a 40-byte info header: 24 bits, or 8 bits with
// a grey colour table when grey is set (then only the first byte of each
// pixel is used).
bool write_bmp(const std::string& path, int width, int height,
               const std::vector<unsigned char>& rgb_rows, bool grey)
{
    int bytes_per_pixel = grey ? 1 : 3;
    // A row is padded to a multiple of four bytes. A sheet 1782 pixels wide has 5346 colour bytes
    // per row, padded to 5348, and its mask has 1782, padded to 1784.
    int row_size = (width * bytes_per_pixel + 3) / 4 * 4;
    std::uint32_t table = grey ? 256 * 4 : 0;
    // The pixels start after both headers and the colour table, at 54 for colour and at 54 + 1024
    // = 1078 for grey.
    std::uint32_t offset = 14 + 40 + table;
    std::uint32_t image = static_cast<std::uint32_t>(row_size) * height;
    std::vector<unsigned char> out;
    out.reserve(offset + image);
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + image);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, grey ? 8 : 24);
    put32(out, 0);
    put32(out, image);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, grey ? 256 : 0);
    put32(out, 0);
    // Entry i is the grey of brightness i, so a mask byte can be written as it is.
    if (grey)
        for (int i = 0; i < 256; ++i) put32(out, (i << 16) | (i << 8) | i);
    // rgb_rows has its top row first while the file wants the bottom row first, so the loop runs
    // backwards.
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* row = &rgb_rows[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            if (grey) {
                out.push_back(row[x * 3]);
            } else {
                // The file stores blue, green, red, so the three bytes are turned round.
                out.push_back(row[x * 3 + 2]);
                out.push_back(row[x * 3 + 1]);
                out.push_back(row[x * 3]);
            }
        }
        for (int pad = width * bytes_per_pixel; pad < row_size; ++pad) out.push_back(0);
    }
    return replace_file(path, mode_for_new_file(0666), out.data(), out.size()) == 0;
}

// ---------------------------------------------------------------- reading the library

struct glyph {
    char symbol;
    int colour;
    // This order decides where make_layout puts a glyph: by symbol, then by colour. Changing it
    // moves tiles, so the mapping and the pictures must be made again together.
    bool operator<(const glyph& o) const
    {
        return symbol != o.symbol ? symbol < o.symbol : colour < o.colour;
    }
    bool operator==(const glyph& o) const { return symbol == o.symbol && colour == o.colour; }
};

// Record number -> data-file glyph, from the "N:" and "G:" lines.
using glyph_table = std::map<int, glyph>;

bool read_lines(const std::string& path, std::vector<std::string>* lines)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Removing '\r' keeps it out of the last field and lets a condition from a file with CRLF
        // line ends match its text in sections.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines->push_back(line);
    }
    return true;
}

bool read_glyphs(const std::string& path, glyph_table* out)
{
    std::vector<std::string> lines;
    if (!read_lines(path, &lines)) {
        std::fprintf(stderr, "make_tiles: cannot read %s\n", path.c_str());
        return false;
    }
    // A "G:" line belongs to the nearest "N:" line above it. The value -1 makes one that comes
    // before any record be ignored.
    int record = -1;
    for (const std::string& line : lines) {
        if (line.size() > 2 && line[0] == 'N' && line[1] == ':') {
            record = std::atoi(line.c_str() + 2);
        } else if (record >= 0 && line.size() >= 5 && line[0] == 'G' && line[1] == ':' &&
                   line[3] == ':') {
            // The characters are taken at fixed positions instead of splitting at ':', so a symbol
            // that is itself ':' works: in "G:::w" the symbol is at 2 and the colour at 4. strchr
            // also finds the closing zero of the table, hence the second test. An unknown letter
            // becomes colour 1.
            const char* at = std::strchr(colour_letters, line[4]);
            int colour = (at && line[4]) ? static_cast<int>(at - colour_letters) : 1;
            (*out)[record] = {line[2], colour};
        }
    }
    return true;
}

void read_colour_table(const std::string& pref_path)
{
    std::vector<std::string> lines;
    // A preference file that cannot be read is no error: the built-in colours stay, without a
    // message.
    if (!read_lines(pref_path, &lines)) return;
    for (const std::string& line : lines) {
        if (line.size() < 2 || line[0] != 'V' || line[1] != ':') continue;
        std::vector<long> v;
        std::stringstream fields(line.substr(2));
        std::string field;
        while (std::getline(fields, field, ':'))
            v.push_back(std::strtol(field.c_str(), nullptr, 0));
        // Five fields are wanted: the colour index, one not used here, then red, green and blue.
        // "V:4:0x00:0xC8:0x10:0x10" sets colour 4 to 200, 16, 16. Base 0 accepts the 0x form but
        // reads a leading 0 as octal. A later line for the same index wins.
        if (v.size() == 5 && v[0] >= 0 && v[0] < 16)
            colour_values[v[0]] = {static_cast<double>(v[2] & 0xFF),
                                   static_cast<double>(v[3] & 0xFF),
                                   static_cast<double>(v[4] & 0xFF)};
    }
}

struct library {
    // Record numbers are separate in each table. The letter of a mapping line, F, K, L or R, says
    // which one to search.
    glyph_table terrain, kinds, flavors, races;
};

bool read_library(const std::string& lib, library* out)
{
    // This fills the global colour_values, so it has to run before anything is drawn. The four
    // glyph files after it are required, and the first that cannot be read ends the loading.
    read_colour_table(lib + "/pref/pref.prf");
    std::string edit = lib + "/edit/jp/";
    return read_glyphs(edit + "terrain.txt", &out->terrain) &&
           read_glyphs(edit + "object.txt", &out->kinds) &&
           read_glyphs(edit + "flavor.txt", &out->flavors) &&
           read_glyphs(edit + "monster.txt", &out->races);
}

// ---------------------------------------------------------------- the layout

struct mode_section {
    // write_prf writes this text and plan_from_prf compares the whole of it, so a mapping edited
    // by hand must keep the spelling.
    const char* condition;  // the "?:" line of the tile set
    // For three tiles starting at column c, false means base at c, dim at c + 1 and torch-lit at c
    // + 2. True means torch-lit at c, base at c + 1 and dim at c + 2.
    bool torch_before;      // the torch-lit variant is one tile before (else two after)
    bool variants;          // dim and torch-lit tiles beside the base
};

// The isometric set has no variants but shares the layout of the others, so the two places after
// each base terrain tile stay unused there.
const mode_section sections[] = {
    {"[EQU $GRAF old]", false, true},
    {"[EQU $GRAF new]", false, true},
    {"[EQU $GRAF tessaly]", true, true},
    {"[EQU $GRAF tessalyiso]", false, false},
};

constexpr int SHEET_COLUMNS = 32;
// Ten groups of three take 30 of the 32 columns, so a group is not split between rows.
constexpr int TERRAIN_PER_ROW = 10;  // three tiles each
// Entries 48 to 127 are 80 numbers, five steps of 16 classes, and fill rows 1 to 5. Row 0 is left
// for the empty tile and terrain begins at row 6. These constants depend on each other and must
// change together.
constexpr int FIRST_BOLT_ENTRY = 48;
constexpr int LAST_BOLT_ENTRY = 127;
constexpr int BOLT_FIRST_ROW = 1;
constexpr int TERRAIN_FIRST_ROW = 6;

struct tile_place {
    int row, column;
};

struct layout {
    std::map<glyph, tile_place> terrain;  // the first of the three tiles
    std::map<glyph, tile_place> items;
    std::map<glyph, tile_place> monsters;
    int rows = 0;
};

tile_place bolt_place(int entry)
{
    // Entry 48 goes to row 1, column 0; entry 93 to row 3, column 13; entry 127 to row 5, column
    // 15.
    return {BOLT_FIRST_ROW + (entry - FIRST_BOLT_ENTRY) / 16, (entry - FIRST_BOLT_ENTRY) % 16};
}

layout make_layout(const library& lib)
{
    layout out;
    // The sets merge records with the same glyph, so these share a tile, and their sorted order
    // gives the same layout on each run. Kinds and flavors go into one set because both are drawn
    // as items. A monster keeps its own tile even with an item's glyph, since it may be drawn
    // differently.
    std::set<glyph> terrain, items, monsters;
    for (const auto& [n, g] : lib.terrain) terrain.insert(g);
    for (const auto& [n, g] : lib.kinds) items.insert(g);
    for (const auto& [n, g] : lib.flavors) items.insert(g);
    for (const auto& [n, g] : lib.races) monsters.insert(g);
    int k = 0;
    for (const glyph& g : terrain) {
        // The thirteenth glyph, k = 12, gets row 6 + 1 = 7 and column 3 * 2 = 6.
        out.terrain[g] = {TERRAIN_FIRST_ROW + k / TERRAIN_PER_ROW, 3 * (k % TERRAIN_PER_ROW)};
        ++k;
    }
    // Rounds up to whole rows: 23 terrain glyphs need (23 + 9) / 10 = 3 rows, so the items start
    // at row 9. The blocks below round up in the same way, and an empty block takes no row.
    int row = TERRAIN_FIRST_ROW + (k + TERRAIN_PER_ROW - 1) / TERRAIN_PER_ROW;
    k = 0;
    for (const glyph& g : items) {
        out.items[g] = {row + k / SHEET_COLUMNS, k % SHEET_COLUMNS};
        ++k;
    }
    row += (k + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    k = 0;
    for (const glyph& g : monsters) {
        out.monsters[g] = {row + k / SHEET_COLUMNS, k % SHEET_COLUMNS};
        ++k;
    }
    row += (k + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
    // One past the last used row, which is what write_prf checks against its limit.
    out.rows = row;
    return out;
}

std::string tile_line(char letter, int n, tile_place p, const char* tail)
{
    char line[64];
    // The bit 0x80 marks a tile in both numbers, and plan_from_prf takes it off again: row 6,
    // column 3 is written as 0x86:0x83. This can be undone only while row and column are below
    // 128.
    std::snprintf(line, sizeof line, "%c:%d:0x%02X:0x%02X%s", letter, n, 0x80 | p.row,
                  0x80 | p.column, tail);
    return line;
}

int write_prf(const std::string& lib_dir, const std::string& out_path)
{
    library lib;
    // Works from the data files alone, so it can make the first mapping. Drawing needs the result
    // in place as LIB/pref/graf.prf.
    if (!read_library(lib_dir, &lib)) return 1;
    layout lay = make_layout(lib);
    // The mapping has seven bits for a row, and plan_tile drops rows above 126. With 126 rows the
    // last one is 125, so it fits.
    if (lay.rows > 126) {
        std::fprintf(stderr, "make_tiles: %d rows of tiles do not fit\n", lay.rows);
        return 1;
    }
    std::ostringstream out;
    out << "# タイル表示の絵柄 graf.prf\n"
           "#\n"
           "# タイルの絵 (8X8.BMP, 16X16.BMP, 32x32.bmp, 54x54.bmp) で絵柄を初期値に戻すたびに\n"
           "# 読まれる。色と文字の両方に 0x80 を足した値がタイルを指す: 色 & 0x7F が\n"
           "# タイルの行、文字 & 0x7F が列。行 0 列 0 は空のタイル。\n"
           "#\n"
           "# 地形のタイルは三つ並び、暗い姿と明かりに照らされた姿がその隣にある\n"
           "# (old と new では 基本・暗い・照らされた の順、tessaly では 照らされた・\n"
           "# 基本・暗い の順、tessalyiso は基本だけ)。呪文の軌跡は行 1 から 5。\n"
           "#\n"
           "# タイルの絵はこのファイルから描かれる (tools/make_tiles)。データファイルの\n"
           "# 記録が増減したら、リポジトリの一番上で\n"
           "#   build/tools/make_tiles --prf lib lib/pref/graf.prf\n"
           "# を実行して作り直す。\n"
           "\n"
           "# 品物の種類の色と文字表示の軌跡を読んでから、軌跡をタイルで上書きする。\n"
           "%:font.prf\n";
    for (const mode_section& s : sections) {
        out << "\n?:" << s.condition << "\n";
        // Where the torch-lit tile comes first, the base is the middle one of the three, so the
        // mapping points one column further right.
        int shift = s.torch_before ? 1 : 0;
        out << "\n# 地形\n";
        for (const auto& [n, g] : lib.terrain) {
            // at() finds each glyph, because make_layout built its maps from this same library.
            tile_place p = lay.terrain.at(g);
            p.column += shift;
            out << tile_line('F', n, p, ":Y") << "\n";
        }
        out << "\n# 品物の種類\n";
        for (const auto& [n, g] : lib.kinds) out << tile_line('K', n, lay.items.at(g), "") << "\n";
        out << "\n# 未鑑定の外見\n";
        for (const auto& [n, g] : lib.flavors)
            out << tile_line('L', n, lay.items.at(g), "") << "\n";
        out << "\n# モンスター\n";
        for (const auto& [n, g] : lib.races)
            out << tile_line('R', n, lay.monsters.at(g), "") << "\n";
        out << "\n# 呪文の軌跡\n";
        for (int e = FIRST_BOLT_ENTRY; e <= LAST_BOLT_ENTRY; ++e)
            out << tile_line('S', e, bolt_place(e), "") << "\n";
    }
    // Ends the last tile set's section, so that lines added later are not tied to that set.
    out << "\n?:1\n";
    std::ofstream file(out_path);
    file << out.str();
    return file.good() ? 0 : 1;
}

// ---------------------------------------------------------------- drawing from the mapping

// What each tile of one tile set shows, by (row, column).
using tile_plan = std::map<std::pair<int, int>, tile_content>;

void plan_tile(tile_plan* plan, int row, int column, const tile_content& content,
               const char* origin)
{
    // Places outside the range are dropped without a message. This also covers a variant that
    // would fall left of column 0 or right of column 127.
    if (row < 0 || row > 126 || column < 0 || column > 127) return;
    // emplace leaves an existing entry alone, so the first line wins. Repeats are normal, since
    // records with the same glyph map the same content to one tile; a message appears when the
    // contents differ.
    auto [at, fresh] = plan->emplace(std::make_pair(row, column), content);
    if (!fresh && !(at->second == content))
        std::fprintf(stderr, "make_tiles: tile %d,%d of %s is mapped twice; the first stays\n", row,
                     column, origin);
}

// Reads the mapping's lines for each tile set and decides every tile.
bool plan_from_prf(const std::string& prf_path, const library& lib, std::array<tile_plan, 4>* plans)
{
    std::vector<std::string> lines;
    if (!read_lines(prf_path, &lines)) {
        std::fprintf(stderr, "make_tiles: cannot read %s\n", prf_path.c_str());
        return false;
    }
    int section = -1;  // -1: every tile set
    for (const std::string& line : lines) {
        if (line.size() < 2 || line[1] != ':') continue;
        if (line[0] == '?') {
            // A condition that is not one of the four texts, such as the closing "?:1", leaves -1,
            // and the lines after it apply to each tile set. A new condition replaces the old one;
            // they do not nest.
            section = -1;
            for (int s = 0; s < 4; ++s)
                if (line.substr(2) == sections[s].condition) section = s;
            continue;
        }
        char letter = line[0];
        // Includes and other kinds of preference lines are passed over here.
        if (!std::strchr("FKLRS", letter)) continue;
        std::vector<std::string> f;
        std::stringstream fields(line.substr(2));
        std::string field;
        while (std::getline(fields, field, ':')) f.push_back(field);
        if (f.size() < 3) continue;
        // Base 0 accepts the 0x form that tile_line writes. Text that is no number becomes 0,
        // which in the second or third field then fails the test for 0x80.
        int n = static_cast<int>(std::strtol(f[0].c_str(), nullptr, 0));
        int a = static_cast<int>(std::strtol(f[1].c_str(), nullptr, 0));
        int c = static_cast<int>(std::strtol(f[2].c_str(), nullptr, 0));
        if (!(a & 0x80) || !(c & 0x80)) continue;  // not a tile
        int row = a & 0x7F, col = c & 0x7F;
        for (int s = 0; s < 4; ++s) {
            if (section != -1 && section != s) continue;
            tile_plan* plan = &(*plans)[s];
            const char* origin = tile_sets[s].tile_file;
            tile_content t;
            const glyph_table* table = nullptr;
            switch (letter) {
            case 'F':
                table = &lib.terrain;
                t.kind = tile_kind::terrain;
                break;
            case 'K':
                table = &lib.kinds;
                t.kind = tile_kind::item;
                break;
            case 'L':
                table = &lib.flavors;
                t.kind = tile_kind::item;
                break;
            case 'R':
                table = &lib.races;
                t.kind = tile_kind::monster;
                break;
            default:
                break;
            }
            // Bolts have no record and leave table null, so they are finished here before it is
            // used. Entry 93 gives (45 / 16) * 16 = step 32 and class 45 % 16 = 13.
            if (letter == 'S') {
                if (n < FIRST_BOLT_ENTRY || n > LAST_BOLT_ENTRY) continue;
                t.kind = tile_kind::bolt;
                t.bolt_step = ((n - FIRST_BOLT_ENTRY) / 16) * 16;
                t.bolt_class = (n - FIRST_BOLT_ENTRY) % 16;
                plan_tile(plan, row, col, t, origin);
                continue;
            }
            auto found = table->find(n);
            // A line for a record that the data files do not have is skipped without a message, so
            // a mapping older than the data files can still be drawn.
            if (found == table->end()) continue;
            t.symbol = found->second.symbol;
            t.colour = found->second.colour;
            plan_tile(plan, row, col, t, origin);
            // The mapping names the base tile alone, and its neighbours are worked out here, so
            // they must be the places write_prf left for them. With the base at column 4, a set
            // with torch_before puts torch-lit at 3 and dim at 5; the others with variants put dim
            // at 5 and torch-lit at 6.
            if (t.kind == tile_kind::terrain && sections[s].variants) {
                tile_content dim = t, torch = t;
                dim.light = lighting::dim;
                torch.light = lighting::torch;
                plan_tile(plan, row, col + 1, dim, origin);
                plan_tile(plan, row, sections[s].torch_before ? col - 1 : col + 2, torch, origin);
            }
        }
    }
    return true;
}

// Draws one tile set and writes it (and its mask).
bool draw_tile_set(const tile_set_spec& set, const tile_plan& plan, const std::string& out_dir)
{
    // The sheet has at least 32 columns and one row, so the empty tile at the top left exists even
    // when the plan is empty. It grows to hold the farthest planned tile.
    int rows = 1, columns = SHEET_COLUMNS;
    for (const auto& [place, content] : plan) {
        rows = std::max(rows, place.first + 1);
        columns = std::max(columns, place.second + 1);
    }
    int width = columns * set.size, height = rows * set.size;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    for (const auto& [place, content] : plan) {
        cairo_save(cr);
        cairo_translate(cr, place.second * set.size, place.first * set.size);
        cairo_rectangle(cr, 0, 0, set.size, set.size);
        cairo_clip(cr);
        // The seed comes from the place on the sheet. Columns stay below 128 and a row counts 131,
        // so two tiles of one sheet do not share a seed. Moving a glyph in the mapping also
        // changes its specks.
        paint_tile(cr, content, set, place.first * 131 + place.second);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // The pixels are read directly below, so drawing that is still pending has to be finished
    // first.
    cairo_surface_flush(sheet);

    // Transparent pixels become black in the tiles (they are drawn through
    // the mask) and white in the mask; without a mask everything stands on
    // black.  The top-left tile stays black and opaque: it clears a cell.
    std::vector<unsigned char> tiles(static_cast<std::size_t>(width) * height * 3);
    std::vector<unsigned char> mask(tiles.size());
    int stride = cairo_image_surface_get_stride(sheet);
    unsigned char* data = cairo_image_surface_get_data(sheet);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            bool empty_tile = x < set.size && y < set.size;
            // This also overrides whatever the mapping put on row 0, column 0. With alpha at 255
            // the mask gets 0 there.
            if (empty_tile) a = 255, r = g = b = 0;
            std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            // Half-covered white is held as 128 with alpha 128 and becomes 255 again. At alpha 0
            // the division is skipped and the colour is already 0. Without a mask the
            // premultiplied value is kept, because it equals the colour laid over black.
            if (set.mask_file && a > 0 && a < 255) {
                // Stored unpremultiplied: the mask carries the coverage.
                r = std::min(255u, r * 255 / a);
                g = std::min(255u, g * 255 / a);
                b = std::min(255u, b * 255 / a);
            }
            tiles[at] = static_cast<unsigned char>(r);
            tiles[at + 1] = static_cast<unsigned char>(g);
            tiles[at + 2] = static_cast<unsigned char>(b);
            // The mask is the opposite of alpha, so alpha 128 gives 127. It fills three bytes per
            // pixel because write_bmp takes both pictures in that form.
            mask[at] = mask[at + 1] = mask[at + 2] = static_cast<unsigned char>(255 - a);
        }
    }
    cairo_surface_destroy(sheet);
    bool ok = write_bmp(out_dir + "/" + set.tile_file, width, height, tiles, false);
    if (ok && set.mask_file)
        ok = write_bmp(out_dir + "/" + set.mask_file, width, height, mask, true);
    if (!ok)
        std::fprintf(stderr, "make_tiles: cannot write %s in %s\n", set.tile_file, out_dir.c_str());
    return ok;
}

int draw_all(const std::string& lib_dir, const std::string& out_dir)
{
    library lib;
    if (!read_library(lib_dir, &lib)) return 1;
    std::array<tile_plan, 4> plans;
    if (!plan_from_prf(lib_dir + "/pref/graf.prf", lib, &plans)) return 1;
    // Stops at the first set that fails; the files of the sets before it stay written.
    for (int s = 0; s < 4; ++s)
        if (!draw_tile_set(tile_sets[s], plans[s], out_dir)) return 1;
    // Frees what Cairo keeps for itself, so a leak checker does not report it. Cairo allows this
    // only when none of its objects is left, which is why it comes after the last set.
    cairo_debug_reset_static_data();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // The exit status is 2 for a wrong call, 1 when reading or writing is reported as failed, and
    // 0 otherwise.
    if (argc == 4 && std::strcmp(argv[1], "--prf") == 0) return write_prf(argv[2], argv[3]);
    if (argc == 3) return draw_all(argv[1], argv[2]);
    std::fprintf(stderr, "usage: make_tiles --prf LIB OUT | make_tiles LIB OUTDIR\n");
    return 2;
}
