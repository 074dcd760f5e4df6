#pragma once

#include "data/data_file.h"
#include "data/data_file_descriptor.h"
#include "data/monster_defs.h"

// Line parser of the file "monster": one line and the file's header -> 0 or
// a data_file_error.
int parse_monster_line(char* line, data_file_header* header);

extern const data_file_descriptor monster_file;

// One token of an F line (monster flags) or of an S line (monster spells)
// into the race's three words: 0, or data_error_bad_flag after showing
// "Unknown monster flag '%s'.".
data_file_error parse_monster_flag(monster_def* race, const char* name);
data_file_error parse_monster_spell(monster_def* race, const char* name);

// Limits of the numbers later code uses as indexes.
inline constexpr long monster_allocation_levels = 128;  // allocation tables count 128 levels
inline constexpr long monster_speed_limit = 200;        // entries of the energy table
