#pragma once

#include <cstdint>
#include <cstdio>

// Reference files for whoever tests the game: the data as loaded (never the
// character's knowledge) written into the user directory.  Two are fixed
// width tables; three are prose through the file wrap of emit_text, so the
// item description and the monster recall fill them unchanged.

// The file being written; one at a time, null between writers.
extern std::FILE* spoiler_stream;

// The menu of the five files; returns on ESC.  The debug commands call it.
void run_spoiler_menu();

// Each writes one file named `file_name` in `user_dir` and ends with a
// message: cannot create, cannot close (a write error included) or success.
void write_brief_item_spoilers(const char* file_name);
void write_full_item_spoilers(const char* file_name);
void write_artifact_spoilers(const char* file_name);
void write_brief_monster_spoilers(const char* file_name);
void write_full_monster_spoilers(const char* file_name);

// Room for each text of describe_item_kind_brief.
inline constexpr int SPOILER_TEXT_SIZE = 80;

// The brief file's facts of a kind, rated identified with pval and bonuses
// 0.  With null texts only the level and value are worked out (for sorting).
void describe_item_kind_brief(char* name, char* damage, char* weight, char* info, int* level,
                              std::int32_t* value, int kind);

// The text and a line feed through emit_text, as many `character`s as the
// text has bytes straight to the stream, then a line feed.
void write_underlined_heading(const char* text, char character);
void write_blank_lines(int count);
void write_repeated_char(int count, char character);
