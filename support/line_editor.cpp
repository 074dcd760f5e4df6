/*
 * Reads keys in a loop and edits a Shift-JIS line in the caller's buffer, redrawing the field
 * after each key. The variable position serves as cursor offset and, once editing starts, as text
 * length; until then it is 0 while the proposed text still stands in the buffer. Enter and escape
 * also pass through the terminate-and-redraw step before the loop ends.
 */
#include "support/line_editor.h"

#include <cstring>

#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/terminal.h"

namespace {

constexpr int LINE_COLUMNS = 80;
constexpr int WHITE = 1;
constexpr int YELLOW = 11;

bool is_single_byte_character(int key)
{
    return (key >= 0x20 && key <= 0x7E) || (key >= 0xA0 && key <= 0xDF);
}

// Cuts the text to at most limit bytes without leaving half of a
// double-byte character at the end.
void cut_text(char* text, int limit)
{
    // Walks from the start because a byte alone does not tell whether it is a second half. With
    // limit 5, three pairs are cut to 4 bytes.
    int at = 0;
    while (at < limit && text[at] != '\0') {
        bool pair = is_sjis_lead_byte(static_cast<unsigned char>(text[at])) && text[at + 1] != '\0';
        if (pair && at + 2 > limit) break;
        at += pair ? 2 : 1;
    }
    text[at] = '\0';
}

void show_field(int column, int row, int length, int colour, const char* text)
{
    erase_terminal_cells(column, row, length);
    put_text(column, row, -1, colour, text);
}

}  // namespace

bool edit_text_line(char* buffer, int length)
{
    int column = 0;
    int row = 0;
    get_cursor_position(&column, &row);
    if (column < 0 || column >= LINE_COLUMNS) column = 0;

    int n = length < 0 ? 0 : length;
    if (column + n > LINE_COLUMNS) n = LINE_COLUMNS - column;
    // A buffer without room for its terminator is never written.
    bool writable = n >= 1;
    if (writable) cut_text(buffer, n - 1);

    // Which bytes are the second halves of double-byte characters typed here,
    // so that backspace removes such a character whole.
    bool second_half[LINE_COLUMNS] = {};

    show_field(column, row, n, YELLOW, writable ? buffer : "");

    int position = 0;
    int key = 0;
    for (;;) {
        move_terminal_cursor(column + position, row);
        key = read_key();
        int second = 0;
        bool is_double = is_sjis_lead_byte(static_cast<unsigned char>(key));
        if (is_double) {
            key_reader_modes.raw_key_mode = true;
            second = read_key();
        }

        bool finished = false;
        if (key == BACKSPACE_KEY || key == DELETE_KEY) {
            // A pair at bytes 2 and 3 leaves position at 4; backspace steps to 3 here and then to
            // 2.
            if (position > 1 && second_half[position - 1]) position--;
            if (position > 0) position--;
        } else if (key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY) {
            // Before any edit this keeps the whole proposed text, although position is still 0.
            position = writable ? static_cast<int>(std::strlen(buffer)) : 0;
            finished = true;
        } else if (key == ESCAPE_KEY) {
            position = 0;
            finished = true;
        } else if (is_double && position < n - 2) {
            // With n = 10 a pair starts at 7 at the latest, filling 7 and 8 and leaving 9 for the
            // terminator.
            buffer[position] = static_cast<char>(key);
            buffer[position + 1] = static_cast<char>(second);
            second_half[position] = false;
            second_half[position + 1] = true;
            position += 2;
        } else if (!is_double && is_single_byte_character(key) && position < n - 1) {
            buffer[position] = static_cast<char>(key);
            // A mark left by an erased pair must go, or backspace would later remove two
            // characters.
            second_half[position] = false;
            position++;
        } else {
            alert_with_bell("不当な編集キー!");
        }

        // Ending the text at position is what drops the proposal: a first letter leaves only
        // itself, a first backspace nothing.
        if (writable) buffer[position] = '\0';
        show_field(column, row, n, WHITE, writable ? buffer : "");
        if (finished) break;
    }
    return key != ESCAPE_KEY;
}
