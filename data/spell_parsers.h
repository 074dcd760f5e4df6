#pragma once

#include <cstdint>

#include "data/data_file.h"
#include "data/data_file_descriptor.h"
#include "data/spell_defs.h"

// Line parsers of the files "spell" and "rune": one line and the file's
// header -> 0 or a data_file_error.
int parse_spell_line(char* line, data_file_header* header);
int parse_rune_line(char* line, data_file_header* header);

extern const data_file_descriptor spell_file;
extern const data_file_descriptor rune_file;

inline constexpr int spell_parameter_count = 37;

extern const char* const spell_flag_keywords[3][32];
// Spell actions 0 to 36; 24 to 36 name the equipment slots of the same numbers.
extern const char* const spell_parameter_keywords[spell_parameter_count];

// One token of a spell F line into the spell's three words: 0, or
// data_error_bad_flag after showing "Unknown spell flag '%s'.".
data_file_error parse_spell_flag(spell_def* spell, const char* name);

// An object flag keyword as its number table x 32 + position (0 to 95): 0,
// or data_error_bad_flag after showing "Unknown rune flag '%s'.".
data_file_error parse_rune_flag(const char* name, std::uint8_t* number);

// "B:method:effect:dice" (the text after "B:") into the first free slot of a
// spell's or rune's blows: 0, or data_error_syntax (four used, a name not
// found, bad dice).
data_file_error read_spell_blow(char* text, spell_blow blows[spell_blow_slots]);

// Dice text "count d sides [+ bonus]"; a part left out reads as 0, and the
// empty text is 0d0+0.  False when a part is not a number or a text that is
// not empty has no "d".
bool read_spell_dice(char* text, long* count, long* sides, long* bonus);
