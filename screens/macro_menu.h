#pragma once

// The macro and keymap menu ("@"), its two dumps and the readers of a
// trigger and of a single key that the menu shows as escaped key text.

// The "@" command.
void show_macros_menu();

// Append every macro, or every keymap of the current key set, to a file of
// the user directory in preference-file form; -1 when it cannot be opened.
int append_macros_dump(const char* file_name);
int append_keymaps_dump(const char* file_name);

// A key sequence as typed (the keys arriving close together belong to it,
// up to a full buffer),
// terminated in buffer (size bytes with the terminator) and shown as escaped
// text at the cursor.
void read_macro_trigger(char* buffer, int size);

// One key through read_key, terminated in buffer (at least 2 bytes) and shown
// at the cursor.
void read_keymap_key(char* buffer);
