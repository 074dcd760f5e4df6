/*
 * Runs a lettered list of choices in the lower part of the screen and returns the index the player
 * settles on, or CHOICE_ESCAPED. One loop redraws the entries, lets an optional callback describe
 * the entry under the cursor, reads a key and acts on it. Cursor, scroll position and pending
 * choice are locals of that loop, so nothing carries over from one menu to the next.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/character_creation.h"
#include "player/direction_prompt.h"
#include "screens/help_browser.h"
#include "screens/option_menus.h"
#include "support/japanese.h"
#include "support/key_codes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/runtime.h"
#include "support/screen_text.h"
#include "support/terminal.h"

namespace {

enum menu_colour : std::uint8_t {
    WHITE = 1,
    SLATE = 2,
    BLUE = 6,
    LIGHT_BLUE = 14,
};

constexpr int FIRST_ROW = 10;
constexpr int SCROLL_MARGIN = 4;
constexpr int CTRL_X = 0x18;

int screen_height()
{
    int width = 80, height = 24;
    get_terminal_size(&width, &height);
    return height;
}

int screen_width()
{
    int width = 80, height = 24;
    get_terminal_size(&width, &height);
    return width;
}

// Indexes 0 to 25 give a to z and 26 to 51 give A to Z, so entry 27 is labelled B. entry_of_letter
// must stay the exact inverse, or a typed letter would pick a different entry.
char entry_letter(int index)
{
    return static_cast<char>(index < 26 ? 'a' + index : 'A' + index - 26);
}

int entry_of_letter(int key)
{
    if (key >= 'a' && key <= 'z') return key - 'a';
    if (key >= 'A' && key <= 'Z') return key - 'A' + 26;
    return -1;
}

void draw_entries(const choice_entry* entries, int count, int column, int width, int top,
                  int visible, int cursor)
{
    for (int line = 0; line < visible; ++line) {
        int row = FIRST_ROW + line;
        // Rows past the last entry are erased too, so scrolling leaves no old text behind.
        erase_terminal_cells(column, row, width);
        int index = top + line;
        if (index >= count) continue;
        const choice_entry& entry = entries[index];
        // Greying changes only the colour: the cursor, the entry's letter and Enter still reach a
        // greyed entry. Just the random pick passes over it.
        std::uint8_t colour = index == cursor ? (entry.greyed ? BLUE : LIGHT_BLUE)
                                              : (entry.greyed ? SLATE : WHITE);
        char text[160];
        std::snprintf(text, sizeof text, "%c) %s", entry_letter(index), entry.label);
        cut_whole_characters(text, width);
        put_coloured_text_at(colour, text, row, column);
    }
}

// Moves the window by the least amount that shows the cursor. With 10 visible rows and top 0,
// cursor 12 gives top 3, which shows entries 3 to 12.
void scroll_into_view(int cursor, int visible, int* top)
{
    if (cursor < *top) *top = cursor;
    if (cursor >= *top + visible) *top = cursor - visible + 1;
}

}  // namespace

void clear_choice_rows()
{
    for (int row = 7; row <= 9; ++row) erase_terminal_cells(0, row, screen_width());
}

int run_choice_menu(const choice_entry* entries, int count, int column, int width,
                    const char* help_file, choice_info_function info)
{
    int height = screen_height();
    for (int row = FIRST_ROW; row < height; ++row)
        erase_terminal_cells(column, row, std::max(screen_width() - column, 0));
    if (count <= 0) return CHOICE_ESCAPED;
    // A terminal of 24 rows shows 13 entries, on rows 10 to 22.
    int visible = std::max(height - 11, 1);
    int cursor = 0;
    int top = 0;
    // A list of one entry is drawn once and chosen without waiting for a key.
    int chosen = count == 1 ? 0 : -1;

    while (true) {
        draw_entries(entries, count, column, width, top, visible, cursor);
        // Tested after the drawing, so an entry picked by letter or at random is seen highlighted
        // before the menu returns.
        if (chosen >= 0) return chosen;
        if (info) info(cursor, entries[cursor]);
        place_cursor(FIRST_ROW + cursor - top, column);

        int key = read_key();
        if (key == CTRL_X) quit_program(nullptr);
        if (key == ESCAPE_KEY) return CHOICE_ESCAPED;
        if (key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY) return cursor;
        if (key == '*') {
            std::vector<int> open;
            for (int i = 0; i < count; ++i) {
                if (!entries[i].greyed) open.push_back(i);
            }
            // Every entry greyed: nothing to pick from.
            if (open.empty()) {
                alert_with_bell("無効なキーです！");
                continue;
            }
            cursor = open[random_below(static_cast<std::uint32_t>(open.size()))];
            scroll_into_view(cursor, visible, &top);
            chosen = cursor;
            continue;
        }
        if (key == '?') {
            char topic[160];
            std::snprintf(topic, sizeof topic, "%s#%s", help_file, entries[cursor].anchor);
            push_screen();
            browse_text_file(topic, nullptr, 0);
            pop_screen();
            continue;
        }
        if (key == '=') {
            show_options_menu();
            continue;
        }
        if (key >= '0' && key <= '9') {
            // The window scrolls before the cursor reaches its edge: with 13 rows and top 0,
            // moving down to entry 9 leaves only 3 below it, so top becomes 1. Digits that give
            // another direction are ignored without a bell.
            int direction = direction_from_key(key);
            if (direction == 8 && cursor > 0) {
                cursor--;
                while (top > 0 && cursor - top < SCROLL_MARGIN) top--;
            } else if (direction == 2 && cursor < count - 1) {
                cursor++;
                while (top + visible < count && top + visible - 1 - cursor < SCROLL_MARGIN) top++;
            }
            continue;
        }
        int letter = entry_of_letter(key);
        if (letter >= 0 && letter < count) {
            cursor = letter;
            scroll_into_view(cursor, visible, &top);
            chosen = cursor;
            continue;
        }
        alert_with_bell("無効なキーです！");
    }
}
