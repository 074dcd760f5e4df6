/*
 * Joins messages on the top row of the terminal and stops at a prompt when the next one does not
 * fit. The show functions all end in show_message_typed, which settles the row, logs the text,
 * flags the message window and then draws. message_line_busy and message_column carry the state of
 * the row between calls; with the busy flag clear, the next message starts at column 0. Pushing
 * and popping the screen settle the row first and count the nesting.
 */
#include "support/message_line.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "support/format.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_log.h"
#include "support/option_words.h"
#include "support/player_link.h"
#include "support/terminal.h"

std::uint8_t message_line_busy = 0;
int message_column = 0;
int screen_save_nesting = 0;
std::int16_t screen_busy_count = 0;

namespace {

constexpr int MORE_PROMPT_COLOUR = 14;  // light blue
// Room kept free at the row end for the prompt.
constexpr int PROMPT_ROOM = 8;
constexpr int LONGEST_SHOWN = 1000;
constexpr int MESSAGE_COPY_SIZE = 1024;
constexpr int FORMATTED_SIZE = 1024;
constexpr int WHOLE_ROW = 255;

int active_width()
{
    int width = 0;
    int height = 0;
    get_terminal_size(&width, &height);
    return width;
}

// Length of the next piece of an over-long message.  A piece must leave the
// remainder shorter even though the remainder gains a leading space, so a
// text the line-break rules cannot break is cut hard at the width.
int next_piece_length(const char* text, int limit)
{
    // A length of 1 is refused because the caller's n - cut + 1 would leave n unchanged and its
    // loop would not end. The last resort takes whole characters until it has two or three bytes.
    int length = find_line_break(text, limit, true);
    if (length > 1) return length;
    length = find_line_break(text, limit, false);
    if (length > 1) return length;
    length = 0;
    while (length < 2 && text[length] != '\0') {
        bool is_double =
            is_sjis_lead_byte(static_cast<unsigned char>(text[length])) && text[length + 1] != '\0';
        length += is_double ? 2 : 1;
    }
    return length;
}

}  // namespace

// Erases row 0 but leaves message_line_busy and message_column alone, so a caller with joined
// messages must reset them.
void wait_for_more_key(int column)
{
    put_text(column, 0, -1, MORE_PROMPT_COLOUR, "-続く-");
    for (;;) {
        int key = read_key();
        if (player_link.options[OPT_quick_messages]) break;
        if (key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY || key == ESCAPE_KEY || key == ' ')
            break;
        alert_with_bell("無効なキーです！");
    }
    erase_terminal_cells(0, 0, WHOLE_ROW);
}

void show_message_typed(int type, const char* text)
{
    int width = active_width();
    if (!message_line_busy) message_column = 0;

    std::size_t length = text == nullptr ? 0 : std::strlen(text);
    // At width 80 a 10-byte message puts the next one at column 11, where up to 61 bytes still
    // join; 62 bring the prompt.
    if (message_column != 0 && (text == nullptr || message_column + static_cast<long long>(length) >
                                                       width - PROMPT_ROOM)) {
        wait_for_more_key(message_column);
        message_line_busy = 0;
        message_column = 0;
    }
    // A text over 1000 bytes has settled the row by now, but is neither logged nor shown.
    if (text == nullptr || length > static_cast<std::size_t>(LONGEST_SHOWN)) return;
    int n = static_cast<int>(length);

    if (messages_are_logged()) log_message(text, type);

    *player_link.pending_window |= player_link.messages_window_bit;

    // The row stays undrawn and message_column does not advance, so this message leads to no
    // prompt.
    if (player_link.options[OPT_auto_more]) {
        player_link.handle_window_flags();
        return;
    }

    char copy[MESSAGE_COPY_SIZE];
    std::memcpy(copy, text, length + 1);
    int colour = get_message_type_colour(type);

    // Narrow terminals still let every piece make progress.
    int limit = std::max(width - PROMPT_ROOM, 3);
    char* rest = copy;
    while (n > width - PROMPT_ROOM && n > limit) {
        int cut = next_piece_length(rest, limit);
        put_text(0, 0, cut, colour, rest);
        wait_for_more_key(cut + 1);
        // The remainder, led by one space, replaces the shown piece.
        rest += cut - 1;
        // Overwrites the last byte already shown, hence the writable copy. With n = 100 and cut =
        // 70, 31 bytes remain: the space and 30 unseen ones.
        rest[0] = ' ';
        n = n - cut + 1;
    }

    put_text(message_column, 0, n, colour, rest);
    message_line_busy = 1;
    message_column += n + 1;

    if (player_link.options[OPT_fresh_after]) refresh_terminal();
}

void show_message(const char* text)
{
    show_message_typed(MESSAGE_TYPE_GENERIC, text);
}

void show_message_format(const char* format, ...)
{
    char text[FORMATTED_SIZE];
    std::va_list args;
    va_start(args, format);
    format_text_args(text, sizeof text, format, args);
    va_end(args);
    show_message_typed(MESSAGE_TYPE_GENERIC, text);
}

void show_message_with_sound(int type, const char* text)
{
    // Requested first, because showing the message may block at the prompt.
    request_sound(type);
    show_message_typed(type, text);
}

void show_message_format_typed(int type, const char* format, ...)
{
    char text[FORMATTED_SIZE];
    std::va_list args;
    va_start(args, format);
    format_text_args(text, sizeof text, format, args);
    va_end(args);
    show_message_with_sound(type, text);
}

void flush_message_line()
{
    show_message_typed(MESSAGE_TYPE_GENERIC, nullptr);
}

bool messages_are_logged()
{
    return *player_link.character_ready && !*player_link.is_dead;
}

void push_screen()
{
    // Comes before the save, so that an unread message does not end up in the saved screen.
    flush_message_line();
    if (screen_save_nesting == 0) save_terminal_screen();
    screen_save_nesting++;
    screen_busy_count++;
}

void pop_screen()
{
    // Must precede the load, which would replace a message the player has not yet acknowledged.
    flush_message_line();
    // An unmatched pop must not leave the nesting negative, or the next push
    // would never save the screen.
    if (screen_save_nesting > 0) {
        screen_save_nesting--;
        if (screen_save_nesting == 0) load_terminal_screen();
    }
    if (screen_busy_count > 0) screen_busy_count--;
}

void place_cursor(int row, int column)
{
    move_terminal_cursor(column, row);
}
