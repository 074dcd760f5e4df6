#pragma once

// One-line text editor at the cursor, aware of Shift-JIS double-byte
// characters.  The buffer holds a proposed text that the first ordinary key
// replaces, a first backspace clears and Enter keeps.  length is the size of
// the buffer including its terminator; the field is cut to end by column 80.
// Returns false when the player escaped (the buffer is then empty).
bool edit_text_line(char* buffer, int length);
