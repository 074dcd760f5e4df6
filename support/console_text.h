#pragma once

// Lines for the console (stderr), which shows UTF-8: a player who started
// the game from a terminal, or a script that runs it, can read there what
// went wrong even when the window shows nothing.

// Writes the Shift-JIS text as one UTF-8 line on stderr; a byte that does
// not convert becomes "?".
void write_console_line(const char* sjis_text);
