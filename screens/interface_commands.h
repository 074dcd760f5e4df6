#pragma once

// Commands about the interface itself.

// Ctrl-R and the end of the option menu: the front end re-reads its
// settings, every derived value is recomputed and every window drawn anew.
void redraw_everything();

// Loading a preference file named by the player, as the option, macro,
// visual and colour menus offer it: the prompt on row `row`, the file name
// field on row + 2.  False when the player escaped the name.
bool prompt_load_pref_file(int row);
