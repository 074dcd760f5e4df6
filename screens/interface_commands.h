#pragma once

// Commands about the interface itself.

// Ctrl-R and the end of the option menu: the front end re-reads its
// settings, every derived value is recomputed and every window drawn anew.
void redraw_everything();

// Loading a preference file named by the player, as the option, macro,
// visual and colour menus offer it: the prompt on row `row`, the file name
// field on row + 2.  False when the player escaped the name.
bool prompt_load_pref_file(int row);

// Ctrl-O: the newest logged message again on the top line.
void show_previous_message();

// Ctrl-P and the death menu's "m": the message history browser.
void browse_message_history();

// '"': one preference line typed in and applied.
void enter_pref_line();

// '$': the pick-up rules read again from the character's rule file, or
// else "autopick.prf".
void reload_pick_rules();

// ':': a note of the player's own into the message log.
void write_note();

// 'V'
void show_version();

// Ctrl-F: the feeling of the current level.
void show_level_feeling();
