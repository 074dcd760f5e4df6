#pragma once

#include <cstdio>

// The character dump: both sheet pages read back from the screen, the last
// messages of a dead character, equipment, pack, home and the birth options,
// as a text file in the user directory.

// Each row from first_row up to end_row, the cells from first_column up to
// end_column with trailing blanks dropped, as one line.
void write_screen_rows(std::FILE* stream, int first_row, int first_column, int end_row,
                       int end_column);

// 0 when written; -1 when an existing file was not to be overwritten or the
// file could not be opened.  Leaves page 1 of the sheet on the screen.
int write_character_dump(const char* file_name);

// The "f" of the character screen and of the death menu: asks for the name
// (proposing "<base name>.txt") after prompt, writes the dump (with
// keep_screen, between push_screen and pop_screen) and says how it went.
// Nothing for an empty answer or one starting with a blank.
void prompt_character_dump(const char* prompt, bool keep_screen);
