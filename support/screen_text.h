#pragma once

// Text output above the terminal: writing at a position, and flowing prose
// with word wrap through an exchangeable output function, either onto the
// active terminal or into a text file.  Both wraps keep Shift-JIS pairs whole,
// may break between two Japanese characters and never start a line with a
// character that may not begin one.  Positions are given row first.

#include <cstdint>
#include <cstdio>

using text_output_function_type = void (*)(std::uint8_t colour, const char* text);

// Where emit_text goes; callers swap it and restore it afterwards.
extern text_output_function_type text_output_function;
// Screen wrap column; 0, negative or not below the terminal width means the width.
extern int text_wrap_column;
// Column of continuation lines (screen) or spaces before each line (file).
extern int text_indent;
// Stream that wrap_text_to_file writes to.
extern std::FILE* text_output_stream;

inline constexpr int FILE_WRAP_WIDTH = 75;

// The file wrap's pending line, kept between calls until a line ends.
struct file_wrap_line_record {
    char text[128];
    int length;
    int break_candidate;  // -1 for none
    bool previous_double;
};

extern file_wrap_line_record file_wrap_line;

void put_coloured_text_at(std::uint8_t colour, const char* text, int row, int column);
void put_text_at(const char* text, int row, int column);
void put_coloured_line_at(std::uint8_t colour, const char* text, int row, int column);
void put_line_at(const char* text, int row, int column);
void clear_rows_from(int row);

void emit_text(const char* text);
void emit_coloured_text(std::uint8_t colour, const char* text);

void wrap_text_to_screen(std::uint8_t colour, const char* text);
void wrap_text_to_file(std::uint8_t colour, const char* text);
