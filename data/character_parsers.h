#pragma once

#include <cstdint>

#include "data/data_file.h"
#include "data/data_file_descriptor.h"
#include "data/player_defs.h"

// Line parsers of the files "p_race", "p_class", "p_hist" and "style": one
// line and the file's header -> 0 or a data_file_error.
int parse_p_race_line(char* line, data_file_header* header);
int parse_p_class_line(char* line, data_file_header* header);
int parse_p_hist_line(char* line, data_file_header* header);
int parse_style_line(char* line, data_file_header* header);

// One object flag keyword into the race's three flag words: 0, or
// data_error_bad_flag (with "Unknown player flag '%s'.") when it names none of
// them.
data_file_error parse_player_flag(p_race_def* race, const char* name);

extern const data_file_descriptor p_race_file;
extern const data_file_descriptor p_class_file;
extern const data_file_descriptor p_hist_file;
extern const data_file_descriptor style_file;

// Keyword tables of the style file.
extern const char* const weapon_style_keywords[weapon_style_count];
extern const char* const style_benefit_keywords[style_benefit_count];

// "S:" line of races and classes: six numbers, each after one of the line's
// next six ":" (the letter's own first): 0, or data_error_syntax.
data_file_error read_stat_adjust_line(const char* line, std::int16_t adjust[stat_count]);
