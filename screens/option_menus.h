#pragma once

// The "=" command: the seven option pages, the window-flag matrix, the
// options dump and the two numeric settings (animation delay, low hit-point
// warning).

// The "=" command's menu, with the screen saved around it.
void show_options_menu();

// Edits page 0..6 of the option table under its title.  Leaving marks every
// cheat option that is on in its permanent score copy.
void edit_option_page(int page, const char* title);

// Edits which contents each sub-window shows; a window whose word changed is
// cleared.
void edit_window_flags();

// Appends the options 0..159 and the sub-windows' flags as preference lines
// to a file of the user directory; -1 when it cannot be opened, else 0.
int append_options_dump(const char* file_name);
