/*
 * Draws text at fixed places and wraps running text to the screen or to a file. Running text
 * enters through emit_text or emit_coloured_text and goes to whichever function
 * text_output_function points at. The screen version keeps no line of its own: it goes on from the
 * terminal's cursor and reads back drawn cells when a word must move down. The file version
 * collects bytes in file_wrap_line and writes a line once it ends. Both use text_indent, and both
 * avoid splitting double-byte characters or starting a line with one that may not stand there.
 */
#include "support/screen_text.h"

#include <algorithm>
#include <cstring>

#include "support/japanese.h"
#include "support/terminal.h"

// While this is null, emitted text is dropped.
text_output_function_type text_output_function = wrap_text_to_screen;
// Zero, a negative value or one not below the terminal's width means the full width.
int text_wrap_column = 0;
int text_indent = 0;
std::FILE* text_output_stream = nullptr;
// The unfinished line stays here between calls, so one line can be built from several texts; the
// last one is written only when a newline or overlong text ends it. A break candidate of -1 means
// there is none.
file_wrap_line_record file_wrap_line = {{}, 0, -1, false};

namespace {

constexpr int WHITE = 1;
// Enough to reach the row end of any terminal.
constexpr int WHOLE_ROW = 255;

bool is_lead(unsigned char byte)
{
    return is_sjis_lead_byte(byte);
}

// Bytes from 0x7F up fail as well; both wrap functions turn a single byte that fails into a space.
bool is_printable(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

void put_coloured_text_at(std::uint8_t colour, const char* text, int row, int column)
{
    // The terminal functions take the column before the row, the reverse of the order here.
    put_text(column, row, -1, colour, text);
}

void put_text_at(const char* text, int row, int column)
{
    put_coloured_text_at(WHITE, text, row, column);
}

void put_coloured_line_at(std::uint8_t colour, const char* text, int row, int column)
{
    erase_terminal_cells(column, row, WHOLE_ROW);
    put_text(column, row, -1, colour, text);
}

void put_line_at(const char* text, int row, int column)
{
    put_coloured_line_at(WHITE, text, row, column);
}

void clear_rows_from(int row)
{
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    for (int y = std::max(row, 0); y < height; y++) erase_terminal_cells(0, y, WHOLE_ROW);
}

void emit_text(const char* text)
{
    emit_coloured_text(WHITE, text);
}

void emit_coloured_text(std::uint8_t colour, const char* text)
{
    if (text_output_function != nullptr) text_output_function(colour, text);
}

namespace {

// Whether the pair whose first half sits at the column may begin a line.
bool cell_pair_may_begin_line(int column, int row)
{
    unsigned char attribute = 0;
    char pair[3] = {0, 0, 0};
    read_cell(column, row, &attribute, &pair[0]);
    read_cell(column + 1, row, &attribute, &pair[1]);
    return !is_no_line_start_char(pair);
}

// Where the line must be cut so that the end of the current row moves down
// with the character about to be written; -1 when nothing should move.
int find_screen_break(int x, int y, bool incoming_double)
{
    // Walks left from the cursor and remembers the leftmost column that must move. A space ends
    // the walk and stays behind: after "foo bar" at columns 0 to 6 the result is 4, so "bar"
    // moves. With a space directly before the cursor the result is -1.
    int break_column = -1;
    bool right_double = incoming_double;
    for (int column = x - 1; column >= 0; column--) {
        unsigned char attribute = 0;
        char character = 0;
        read_cell(column, y, &attribute, &character);
        if (attribute & SJIS_SECOND_HALF) {
            // A double-byte character followed by an ASCII one needs no space between them, so the
            // cut can fall right after it.
            if (!right_double) break;
            right_double = true;
            continue;
        }
        if (character == ' ') break;
        break_column = column;
        bool first_half = (attribute & SJIS_FIRST_HALF) != 0;
        // An opening parenthesis moves down with the text it opens, and nothing before it has to.
        if (character == '(') break;
        // A pair that may not begin a line cannot be the cut, so the walk goes on and takes the
        // character before it along.
        if (first_half && cell_pair_may_begin_line(column, y)) break;
        right_double = first_half;
    }
    return break_column;
}

}  // namespace

void wrap_text_to_screen(std::uint8_t colour, const char* text)
{
    if (text == nullptr) return;
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    int wrap = text_wrap_column;
    if (wrap <= 0 || wrap >= width) wrap = width;

    int x = 0;
    int y = 0;
    // Starting at the cursor lets successive calls with different colours continue one line.
    get_cursor_position(&x, &y);

    const char* s = text;
    while (*s != '\0') {
        if (*s == '\n') {
            s++;
            x = text_indent;
            y++;
            // Only cells from the indent on are erased; whatever stands left of it remains.
            erase_terminal_cells(x, y, WHOLE_ROW);
            continue;
        }

        char character[2] = {s[0], s[1]};
        bool is_double = is_lead(static_cast<unsigned char>(s[0])) && s[1] != '\0';
        int limit = wrap;
        if (is_double) {
            limit = wrap - 1;
        } else if (!is_printable(static_cast<unsigned char>(s[0]))) {
            character[0] = ' ';
        }

        // With wrap at 80, an ASCII character breaks the line at x = 79 and a double-byte one at
        // 78, so neither covers the last column. Spaces never cause a break.
        if (x >= limit - 1 && (is_double || character[0] != ' ')) {
            int break_column = -1;
            // A double-byte character can meet the edge one column late (after
            // an odd run); it must still not start the new line when it is one
            // that may not begin a line.
            bool at_edge = x == limit - 1 || (is_double && x > limit - 1);
            if (at_edge && (!is_double || is_no_line_start_char(s))) {
                break_column = find_screen_break(x, y, is_double);
            }
            // Moving text that already starts at the indent gains no room and
            // would only push a too-long word down row after row.
            if (break_column <= text_indent) break_column = -1;
            // With nothing to move, wrap as the cut makes the count 0 for x up to wrap, and the
            // erase below leaves the row's text alone.
            if (break_column < 0) break_column = wrap;

            int moved_count = std::clamp(x - break_column, 0, 256);
            unsigned char moved_attributes[256];
            char moved_characters[256];
            // The cells are read before the erase destroys them and redrawn with the attributes
            // they had. With wrap 80, indent 0 and a word at columns 75 to 78, four cells move to
            // columns 0 to 3 and x becomes 4.
            for (int i = 0; i < moved_count; i++) {
                read_cell(break_column + i, y, &moved_attributes[i], &moved_characters[i]);
            }
            erase_terminal_cells(break_column, y, WHOLE_ROW);
            x = text_indent;
            y++;
            erase_terminal_cells(x, y, WHOLE_ROW);
            for (int i = 0; i < moved_count && x < wrap; i++, x++) {
                draw_cell(x, y, moved_attributes[i],
                          static_cast<unsigned char>(moved_characters[i]));
            }
        }

        if (is_double) {
            put_text(x, y, 2, colour, character);
            x = std::min(x + 2, wrap);
            s += 2;
        } else {
            put_text(x, y, 1, colour, character);
            x = std::min(x + 1, wrap);
            s += 1;
        }
    }
    // The next call takes its starting point from here.
    move_terminal_cursor(x, y);
}

namespace {

void append_to_file_line(const char* bytes, int count)
{
    file_wrap_line_record& line = file_wrap_line;
    // One byte is held back for the terminator; bytes beyond the room are dropped.
    int room = static_cast<int>(sizeof(line.text)) - 1 - line.length;
    count = std::min(count, room);
    if (count <= 0) return;
    std::memcpy(line.text + line.length, bytes, static_cast<std::size_t>(count));
    line.length += count;
    line.text[line.length] = '\0';
}

void write_file_line()
{
    file_wrap_line_record& line = file_wrap_line;
    if (text_output_stream != nullptr) {
        // The indent is written here and is not part of line.text, which is why the caller
        // subtracts it from the line limit.
        for (int i = 0; i < text_indent; i++) std::fputc(' ', text_output_stream);
        std::fwrite(line.text, 1, static_cast<std::size_t>(line.length), text_output_stream);
        std::fputc('\n', text_output_stream);
    }
    // The line is reset even without a stream, so the text is then discarded instead of piling up.
    line.length = 0;
    line.text[0] = '\0';
    line.break_candidate = -1;
}

}  // namespace

void wrap_text_to_file(std::uint8_t, const char* text)
{
    if (text == nullptr) return;
    file_wrap_line_record& line = file_wrap_line;
    // A negative indent would let the line outgrow its buffer.
    int limit = FILE_WRAP_WIDTH - std::max(text_indent, 0);

    const char* s = text;
    while (*s != '\0') {
        const char* at = s;
        char bytes[2] = {s[0], s[1]};
        unsigned char b = static_cast<unsigned char>(s[0]);
        bool is_double = is_lead(b) && s[1] != '\0';
        int size = is_double ? 2 : 1;
        s += size;

        // Tested before the newline is turned into a space below; as a space it ends the line
        // without being carried to the next.
        bool ends = (b == '\n');
        if (!is_double && !is_printable(b)) {
            b = ' ';
            bytes[0] = ' ';
        }
        // Spaces end the line a little early: with a limit of 70, a space at length 68 already
        // does, and it is dropped.
        if (line.length >= limit || (b == ' ' && line.length + 2 >= limit)) ends = true;

        if (ends) {
            char carried = ' ';
            char moved[sizeof(line.text)];
            int moved_count = 0;
            int candidate = line.break_candidate;
            bool use_candidate = false;
            if (candidate >= 0 && candidate < line.length) {
                // An ASCII word that meets the limit goes back to the last candidate. A
                // double-byte character does so only when it may not begin a line; otherwise the
                // break falls right before it.
                if (!is_double && b != ' ') {
                    use_candidate = true;
                } else if (is_no_line_start_char(at)) {
                    use_candidate = true;
                }
            }
            if (use_candidate) {
                // The candidate's byte is either a space, which vanishes at the break, or the
                // first byte of the part that moves. For "foo bar" with candidate 3, "foo" is
                // written and the three bytes of "bar" are saved in moved.
                carried = line.text[candidate];
                moved_count = line.length - candidate - 1;
                std::memcpy(moved, line.text + candidate + 1,
                            static_cast<std::size_t>(moved_count));
                line.length = candidate;
                line.text[candidate] = '\0';
            }
            // This empties the line, so the moved bytes had to be saved first; they are put back
            // ahead of the current character.
            write_file_line();
            if (carried != ' ') append_to_file_line(&carried, 1);
            append_to_file_line(moved, moved_count);
            if (b != ' ') append_to_file_line(bytes, size);
            line.previous_double = is_double;
            continue;
        }

        // A line may break at a space, before a double-byte character, or between one and the
        // ASCII text after it. The index stored is that of the byte about to be added.
        if (b == ' ' || is_double || line.previous_double) line.break_candidate = line.length;
        append_to_file_line(bytes, size);
        line.previous_double = is_double;
    }
}
