#pragma once

#include <cstdint>

#include "support/colours.h"

// Preference files: user-editable text files of one-letter lines that set
// glyphs, colours, keymaps, macros, options, window contents, message
// colours and inscriptions, with "?:" conditions (screens/pref_conditions.h)
// and "%:" includes.  In rule mode the same reader hands every line to the
// pick-up rules instead.

// Tables that only preference lines and the visual menus fill.
inline constexpr int MISC_GLYPH_COUNT = 256;
inline constexpr int TVAL_COLOUR_COUNT = 128;
inline constexpr int COLOUR_TABLE_SIZE = 256;
inline constexpr int PREF_ACTION_BUFFER_SIZE = 1024;

// Extra glyphs (projection pictures and the like): every colour, then every
// character.
struct misc_glyph_record {
    std::uint8_t colours[MISC_GLYPH_COUNT];
    std::uint8_t symbols[MISC_GLYPH_COUNT];
};
static_assert(sizeof(misc_glyph_record) == 512);

// Palette index, red, green, blue; entries 0 to 15 start with the built-in
// default_colour_values.
using colour_table_entry = colour_value;
static_assert(sizeof(colour_table_entry) == 4);

extern misc_glyph_record misc_glyph_table;
extern std::uint8_t tval_colours[TVAL_COLOUR_COUNT];  // colour per item class
extern colour_table_entry colour_table[COLOUR_TABLE_SIZE];
// The action that the next "P:" (macro) or "C:" (keymap) line binds.
extern char pref_action_buffer[PREF_ACTION_BUFFER_SIZE];

// Lines go to add_pick_rule instead of apply_pref_line.
extern bool pick_rule_mode;

// Results.  Reading a file gives -1 when it cannot be opened, 0 when it was
// read to the end, else the code of the first faulty line.
inline constexpr int PREF_FILE_MISSING = -1;
inline constexpr int PREF_LINE_FAULTY = 1;

// Nested includes stop at this many files open at once; an include of a file
// already being read is refused at once.  Either makes the "%:" line faulty:
// it is reported and the including file goes on.
inline constexpr int PREF_INCLUDE_DEPTH_MAX = 16;

// Reads name from the pref directory, then from the user directory, each
// copy on its own (a fault in one never skips the other).  The first
// copy's error code when it had one, else the second's; 0 when either copy
// was read without fault and the other was missing or read as well; -1 when
// neither exists.  Leaves rule mode.
int apply_pref_file(const char* name);

// Reads name from the autopick directory in rule mode.
int apply_pick_rule_file(const char* name);

// Reads one file.  A faulty line stops it, with two messages naming the path,
// the line (counted from 0) and the code, and the line itself.  A line the
// reader cannot take (too long, a NUL byte, a broken double-byte pair) and a
// refused include are reported the same way, and reading goes on; the
// result is then 1 unless a faulty line stopped the file.
int read_pref_file_at(const char* path);

// One preference line: 0 when applied or ignored (empty, blank-led or "#"
// lines too), 1 when malformed, out of range or of an unknown letter.  A
// number that does not fit its field (a colour, character or table entry
// outside 0-255, an item class outside 0-127) is out of range, never wrapped.
int apply_pref_line(const char* line);

// Cuts text in place at ":" and "/" into at most n fields, the last keeping
// the rest of the text.  A backslash protects the byte after it; "'x'"
// protects x (also "'\x'").  Returns the number of fields (0 for an empty
// text).
int split_pref_fields(char* text, int n, char** fields);

// One rule line in rule mode: 1 only when the rule list is full, else 0
// (rejected and duplicate rules are dropped quietly).
int add_pick_rule(const char* line);
