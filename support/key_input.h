#pragma once

// Reading keys and commands.  read_key takes keys from the main terminal's
// key queue through macro expansion, then hands out the pending keymap text;
// read_command turns keys into the player's command, count and key set.

inline constexpr int MACRO_END_KEY = 30;      // closes an expanded macro action
inline constexpr int TRIGGER_START_KEY = 31;  // opens a special-key sequence
inline constexpr int DISCARDED_KEY = 29;      // always read as nothing

// Callers set these just before a read_key; every read_key clears all four
// when it returns.
struct key_reader_modes_record {
    bool raw_key_mode;       // no macros, no translations
    bool key_flush_request;  // throw pending keys away first
    bool no_wait_mode;       // return 0 when no key is queued
    bool command_mode;       // the game is waiting for a command
};

extern key_reader_modes_record key_reader_modes;

// Keymap action being handed out byte by byte.  pending_keymap_next points
// at its next byte; it stays set (at the terminator) after the last byte
// until the following read_key, so that read_command can tell that the key
// came from a keymap and must not be mapped again.  Null: no keymap text.
inline constexpr int PENDING_KEYMAP_SIZE = 256;
extern char pending_keymap_text[PENDING_KEYMAP_SIZE];
extern const char* pending_keymap_next;

// An expanded macro action is being read (until MACRO_END_KEY).
extern bool macro_running;
// A special-key sequence without a macro is being swallowed.
extern bool trigger_mode;

// Set by a successful save, cleared when read_key first finds the queue
// empty: nothing has happened since the game was saved.
extern bool saved_since_key;

void request_input_flush();

// One key through macro expansion; 0 when a macro was expanded (read again)
// or the queue could not take the expansion.
int read_key_expanding_macros();

// One key, 1-255; 0 only in no_wait_mode when nothing is queued.
int read_key();

// Reads the next command into the player record; with store set, the store
// screen's translations apply.
void read_command(bool store);

// The error signal: optional message, optional bell, pending keys dropped.
void alert_with_bell(const char* text);

// Asks the front end to play a sound event.
void request_sound(int sound_event);
