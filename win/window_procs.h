#pragma once

#include <cstdint>

#include "win/front_end.h"

// The two window procedures: they turn what happens to a window into
// terminal events.  Keys without a character travel as a special-key
// sequence: 0x1F, the held modifiers "C", "S", "A" in that order, "x", the
// key's scan code in two upper-case hexadecimal digits, and a carriage
// return.

enum class window_message_kind {
    create,          // the window's first message
    size,            // the cell area changed size or state
    activate,        // the window became the active one
    paint,           // part of the cell area must be drawn again
    close,           // the close box or the window menu's close
    key_down,        // a key went down; handled keys go no further
    character,       // a byte of text the key produced
    menu_command,    // a menu item was chosen
    menu_opening,    // a menu is about to show
    palette_changed  // another window changed the palette
};

enum class window_size_state { restored, maximized, minimized };

struct window_message {
    window_message_kind kind;
    int width;  // size: of the cell area, in pixels
    int height;
    window_size_state state;
    int left;  // paint: the damaged rectangle, in pixels
    int top;
    int right;
    int bottom;
    unsigned key_value;  // key_down: the key (GDK key value)
    unsigned modifiers;  // key_down: GDK modifier bits held
    int character;       // character: the byte
    int command;         // menu_command: the identifier
};

// What a procedure answers: 1 when it handled the message, 0 when the
// system's own handling should follow.
using window_procedure = int (*)(term_window* window, const window_message& message);

int main_window_proc(term_window* window, const window_message& message);
int sub_window_proc(term_window* window, const window_message& message);

// Redraws the cells under the damaged rectangle (or the whole tile map).
void paint_window(term_window* window, int left, int top, int right, int bottom);

// Modifier bits of a special-key sequence.
inline constexpr unsigned special_key_control = 1;
inline constexpr unsigned special_key_shift = 2;
inline constexpr unsigned special_key_alt = 4;
inline constexpr int special_key_sequence_max = 8;

// The Windows virtual-key code and set-1 scan code of a key without a
// character; false for any other key.
bool find_special_key(unsigned key_value, int* virtual_key, int* scan_code);
// Writes the sequence (not terminated); returns its length.
int build_special_key_sequence(int scan_code, unsigned modifiers,
                               char sequence[special_key_sequence_max]);
// Pushes the key's sequence when its virtual key is marked in
// special_key_flags; true when it did.
bool push_special_key(unsigned key_value, unsigned gdk_modifiers);
