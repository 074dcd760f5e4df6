#pragma once

#include <cstdint>

#include "data/data_file.h"
#include "data/data_file_descriptor.h"

// Line parsers of the files "limits", "vault", "room", "terrain" and
// "dungeon": one line and the file's header -> 0 or a data_file_error.
int parse_limits_line(char* line, data_file_header* header);
int parse_vault_line(char* line, data_file_header* header);
int parse_room_line(char* line, data_file_header* header);
int parse_terrain_line(char* line, data_file_header* header);
int parse_dungeon_line(char* line, data_file_header* header);

// The vault file's whole-record check (a map holds rows x columns
// characters), also run by parse_vault_line when the next record starts.
int finish_vault_file(data_file_header* header);

extern const data_file_descriptor limits_file;
extern const data_file_descriptor vault_file;
extern const data_file_descriptor room_file;
extern const data_file_descriptor terrain_file;
extern const data_file_descriptor dungeon_file;

// A race flag of room and dungeon R lines: one keyword of the three monster
// flag words or the first monster spell word, as 1 + table x 32 + position. 0,
// data_error_syntax for an empty name, data_error_bad_flag for an unknown one.
data_file_error read_race_flag_number(const char* name, std::uint8_t* value);

// Keyword tables of these files.
extern const char* const room_special_flag_keywords[8];
extern const char* const room_level_flag_keywords[8];
extern const char* const terrain_flag_keywords[3][32];
