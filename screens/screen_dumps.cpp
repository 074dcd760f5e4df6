/*
 * Copies the main screen to files in the user directory, as plain text or as an HTML page, and
 * draws a text copy back. The writers read the terminal cell by cell, with double-byte characters
 * kept whole or blanked so that no half is left behind. The text file holds 24 character lines, a
 * separator and 24 lines of colour letters, and the loader relies on that order. The HTML route
 * changes shared glyph tables for a moment: it saves and resets them, redraws, writes the page,
 * then reads preference files to put the glyphs back and redraws again.
 */
#include "screens/screen_dumps.h"

#include <cstdio>
#include <string>
#include <type_traits>

#include "data/lib_paths.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "level/display_modes.h"
#include "screens/interface_commands.h"
#include "screens/pref_file.h"
#include "support/colours.h"
#include "support/japanese.h"
#include "support/message_line.h"
#include "support/terminal.h"
#include "support/text_file.h"

namespace {

constexpr int DUMP_ROWS = 24;
constexpr int DUMP_COLUMNS = 79;
// Plain dump text uses this colour, and the HTML page takes this entry of colour_table as its body
// colour, so cells of this colour need no font tag.
constexpr int WHITE = 1;
constexpr std::size_t LINE_SIZE = 1024;

std::string user_file(const char* name)
{
    return lib_file_path(user_dir, name);
}

struct cell {
    unsigned char attribute = WHITE;
    unsigned char character = ' ';
};

// A cell of the active terminal; a blank in white outside it.  A cell never
// drawn holds a NUL byte, which a dump would make unreadable: a blank.
cell cell_at(int column, int row)
{
    cell c;
    char character = ' ';
    // A fresh cell is returned rather than c, so nothing read_cell may have stored in c reaches
    // the caller.
    if (read_cell(column, row, &c.attribute, &character) != 0) return cell{};
    c.character = character != '\0' ? static_cast<unsigned char>(character) : ' ';
    return c;
}

bool starts_pair(const cell& c)
{
    // The attribute comes first: a byte in the lead range counts as text only when the cell is not
    // marked as a tile. Without that test a tile could swallow the cell to its right.
    return !(c.attribute & TILE_CELL_BIT) && is_sjis_lead_byte(c.character);
}

// Puts a single byte or a pair at the column in the colour, so the terminal
// marks the halves of a pair as its own text does.
void draw_bytes(int column, int row, int colour, const unsigned char* bytes, int count)
{
    if (count == 2) {
        const char pair[3] = {static_cast<char>(bytes[0]), static_cast<char>(bytes[1]), '\0'};
        put_text(column, row, 2, colour, pair);
    } else {
        draw_cell(column, row, colour, bytes[0]);
    }
}

// Draws a dump line of characters in white: a pair only when both halves
// lie inside the dump's columns, else a blank for the lone lead byte.
void draw_character_line(const char* line, int row)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line);
    for (int x = 0; x < DUMP_COLUMNS && bytes[x] != '\0'; ++x) {
        if (is_sjis_lead_byte(bytes[x])) {
            // A lead byte at column 77 takes columns 77 and 78, and the extra step skips its
            // second half. At column 78 the test 79 < 79 fails and a blank is drawn.
            if (x + 1 < DUMP_COLUMNS && bytes[x + 1] != '\0') {
                draw_bytes(x, row, WHITE, bytes + x, 2);
                ++x;
                continue;
            }
            const unsigned char blank = ' ';
            draw_bytes(x, row, WHITE, &blank, 1);
            continue;
        }
        draw_bytes(x, row, WHITE, bytes + x, 1);
    }
}

// Gives the cells of a row the colours of a dump line's letters; a pair
// takes the colour of its first half, so both halves stay one character.
void colour_row(const char* letters, int row)
{
    bool ended = false;
    for (int x = 0; x < DUMP_COLUMNS; ++x) {
        // Once the terminator is seen, the short circuit stops further reads of letters, so a
        // short line leaves the remaining cells as they are and old buffer contents are not used.
        ended = ended || letters[x] == '\0';
        const int colour = ended ? -1 : colour_from_letter(letters[x]);
        const cell c = cell_at(x, row);
        const bool pair = (c.attribute & SJIS_FIRST_HALF) && x + 1 < DUMP_COLUMNS;
        if (colour >= 0) {
            if (pair) {
                const cell second = cell_at(x + 1, row);
                const unsigned char bytes[2] = {c.character, second.character};
                draw_bytes(x, row, colour, bytes, 2);
            } else if (!(c.attribute & SJIS_SECOND_HALF)) {
                draw_bytes(x, row, colour, &c.character, 1);
            }
        }
        // The step is taken even when the letter gave no colour; otherwise the second half's
        // letter would be applied to half a character.
        if (pair) ++x;
    }
}

// One byte of the page: the markup characters as entities.
void write_page_byte(std::FILE* file, unsigned char byte)
{
    switch (byte) {
    case '&': std::fputs("&amp;", file); break;
    case '<': std::fputs("&lt;", file); break;
    case '>': std::fputs("&gt;", file); break;
    case '"': std::fputs("&quot;", file); break;
    case '\'': std::fputs("&#39;", file); break;
    default: std::fputc(byte, file); break;
    }
}

// Keeps at most one font element open, with white meaning none: 1 to 4 opens one, 4 to 2 closes
// and opens, 2 to 1 closes. Call it only on a change, since white to white would write a closing
// tag with nothing open.
void write_colour_tag(std::FILE* file, int from, int to)
{
    const colour_table_entry& c = colour_table[to];
    if (to == WHITE) {
        std::fputs("</font>", file);
        return;
    }
    if (from != WHITE) std::fputs("</font>", file);
    std::fprintf(file, "<font color='#%02x%02x%02x'>", c.red, c.green, c.blue);
}

// "# name" and the glyph line of every named record, each record's glyph
// then set back to its default.
template <typename record>
void dump_and_reset_glyphs(std::FILE* file, record* defs, int count, const char* names,
                           char letter)
{
    if (!defs || !names) return;
    for (int i = 0; i < count; ++i) {
        record& def = defs[i];
        // A zero offset means the record has no text. Such records are neither written nor reset,
        // so they keep their current glyph.
        if (letter == 'L' ? def.display_name == 0 : def.name == 0) continue;
        std::fprintf(file, "# %s\n", names + (def.display_name ? def.display_name : def.name));
        std::fprintf(file, "%c:%d:0x%02X:0x%02X", letter, i, def.colour, def.symbol);
        // Decided at compile time, so the other record types need not have the terrain flag at
        // all.
        if constexpr (std::is_same_v<record, terrain_def>)
            std::fputs((def.flags2 & terrain_attr_lite_bit) ? ":YES" : ":NO", file);
        std::fputs("\n\n", file);
        // Must come after the line is written, or the file would hold the defaults and the glyphs
        // in use would be lost.
        def.colour = def.default_colour;
        def.symbol = def.default_symbol;
    }
}

void write_line(std::FILE* file, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
}

int counted(const void* defs, std::uint16_t limits_def::*field)
{
    // A table or limits record that is not there counts as empty.
    return defs && limits_record ? limits_record->*field : 0;
}

}  // namespace

void save_screen_dump()
{
    std::FILE* file = open_stream(user_file("dump.txt").c_str(), "w");
    if (!file) return;
    push_screen();
    for (int y = 0; y < DUMP_ROWS; ++y) {
        std::string line;
        for (int x = 0; x < DUMP_COLUMNS; ++x) {
            const cell c = cell_at(x, y);
            // A pair over the last two columns would leave half of it behind.
            if (starts_pair(c) && x + 1 == DUMP_COLUMNS)
                line += ' ';
            else
                line += static_cast<char>(c.character);
        }
        write_line(file, line);
    }
    // load_screen_dump reads this line and throws it away. Without it the first colour row would
    // be discarded instead and the others would land one row too high.
    std::fputs("\n", file);
    for (int y = 0; y < DUMP_ROWS; ++y) {
        std::string line;
        for (int x = 0; x < DUMP_COLUMNS; ++x) line += colour_letters[cell_at(x, y).attribute & 0x0F];
        write_line(file, line);
    }
    std::fputs("\n", file);
    close_stream(file);
    show_message("画面(記念撮影)をファイルに書き出しました。");
    flush_message_line();
    pop_screen();
}

void load_screen_dump()
{
    std::FILE* file = open_stream(user_file("dump.txt").c_str(), "r");
    if (!file) return;
    push_screen();
    clear_terminal();
    char line[LINE_SIZE];
    bool more = true;
    for (int y = 0; y < DUMP_ROWS && more; ++y) {
        // A file that ends early clears more, which skips the remaining reads of all stages; what
        // was drawn so far still stays up for the message.
        more = read_text_line(file, line, sizeof line) == TEXT_LINE_READ;
        if (more) draw_character_line(line, y);
    }
    if (more) more = read_text_line(file, line, sizeof line) == TEXT_LINE_READ;
    // Colours can be applied only after the characters, because colour_row reads the bytes back
    // from the terminal and redraws them.
    for (int y = 0; y < DUMP_ROWS && more; ++y) {
        more = read_text_line(file, line, sizeof line) == TEXT_LINE_READ;
        if (more) colour_row(line, y);
    }
    close_stream(file);
    show_message("ファイルに書き出された画面(記念撮影)をロードしました。");
    flush_message_line();
    pop_screen();
}

bool dump_screen_html()
{
    std::FILE* file = open_stream(user_file("dump.htm").c_str(), "w");
    if (!file) return false;
    const colour_table_entry& white = colour_table[WHITE];
    std::fputs("<html>\n<head>\n", file);
    std::fputs("<meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>\n", file);
    std::fputs("<meta name='generator' content='Gloamdeep 0.5.5'>\n", file);
    std::fputs("<title>Gloamdeep 0.5.5 Screen Dump</title>\n</head>\n", file);
    std::fprintf(file, "<body text='#%02x%02x%02x' bgcolor='#000000'>", white.red, white.green,
                 white.blue);
    std::fputs("<pre><tt>", file);
    // The colour carries over from row to row, so a run across several rows needs one tag.
    int current = WHITE;
    for (int y = 0; y < DUMP_ROWS; ++y) {
        for (int x = 0; x < DUMP_COLUMNS; ++x) {
            const cell c = cell_at(x, y);
            const int colour = c.attribute & 0x0F;
            if (colour != current) {
                write_colour_tag(file, current, colour);
                current = colour;
            }
            if (!starts_pair(c)) {
                write_page_byte(file, c.character);
                continue;
            }
            // The pair goes whole; a lead byte with no cell after it is a blank.
            unsigned char attribute = 0;
            char second = 0;
            // Read directly instead of through cell_at, so a missing cell can be told from a real
            // blank. x + 1 may be column 79, so a pair at the edge stays whole if the terminal has
            // that column.
            if (read_cell(x + 1, y, &attribute, &second) == 0 && second != '\0') {
                std::fputc(c.character, file);
                std::fputc(static_cast<unsigned char>(second), file);
            } else {
                std::fputc(' ', file);
            }
            ++x;
        }
        std::fputs("\n", file);
    }
    std::fputs("</tt></pre>\n</body>\n</html>\n", file);
    const bool written = !std::ferror(file);
    // close_stream stands first so that the file is closed even when an earlier write failed.
    return close_stream(file) == 0 && written;
}

void save_html_screen_dump()
{
    const std::string glyphs = user_file("dump.prf");
    std::FILE* file = open_stream(glyphs.c_str(), "w");
    // Leaving here comes before any glyph is reset, since there would be nowhere to restore them
    // from.
    if (!file) return;
    dump_and_reset_glyphs(file, terrain_defs, counted(terrain_defs, &limits_def::terrain_count),
                          terrain_names, 'F');
    dump_and_reset_glyphs(file, object_defs, counted(object_defs, &limits_def::kind_count),
                          object_names, 'K');
    dump_and_reset_glyphs(file, flavor_defs, counted(flavor_defs, &limits_def::flavor_count),
                          flavor_names, 'L');
    dump_and_reset_glyphs(file, monster_defs, counted(monster_defs, &limits_def::race_count),
                          monster_names, 'R');
    std::fputs("\n", file);
    close_stream(file);

    // The reset touched only the tables; the terminal shows the default glyphs after this redraw.
    redraw_everything();
    const bool written = dump_screen_html();
    apply_pref_file(graphics_mode_active ? "graf.prf" : "font.prf");
    // Read last so that the saved glyphs override what the general file sets. Both are read even
    // when the page failed.
    apply_pref_file("dump.prf");
    if (written) {
        show_message("画面(記念撮影)をHTMLファイルに書き出しました。");
        flush_message_line();
    }
    redraw_everything();
    delete_file(glyphs.c_str());
}
