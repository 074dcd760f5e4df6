#pragma once

#include <cstdarg>
#include <cstddef>

// The game's own formatter: the usual printf conversions, plus "^" (turn the
// first non-blank character of the converted piece to upper case) and "*"
// (a width or precision taken from the next int argument).
//
// Text that comes from a data file or from the player is always passed as an
// argument, never as the format:  format_text(buf, n, "%s", text).
//
// There is deliberately no printf format attribute: the compiler's checker
// would reject the "^" flag that the game's own formats use.
//
// Argument types: d i c take int (long with "l", long long with "ll");
// o u x X take unsigned int (likewise widened by "l"); p takes a pointer;
// e f g E G take double; s takes const char* (null is the empty text);
// "*" takes int; n takes int* and stores the bytes written so far.
// Any other conversion letter (h, L, F, ...) or a malformed directive makes
// the whole result empty and the return value 0.

// The shared buffer behind format_text_static; created on first use with 1024
// zero-filled bytes and doubled whenever a result does not fit.
struct format_buffer_record {
    char* text;
    std::size_t size;
};

extern format_buffer_record format_buffer;

// Formats into out, never writing more than size bytes (a size of 0 means
// 32767).  The result is always terminated; returns its length.
std::size_t format_text(char* out, std::size_t size, const char* format, ...);
std::size_t format_text_args(char* out, std::size_t size, const char* format, std::va_list args);

// Formats into format_buffer and returns it; the text stays valid until the
// next call.  A null format returns the buffer unchanged.
const char* format_text_static(const char* format, ...);
const char* format_text_static_args(const char* format, std::va_list args);

// Format with format_text_static, then write_log_line / quit_program /
// abort_program with the result.
int log_formatted(const char* format, ...);
[[noreturn]] void quit_formatted(const char* format, ...);
[[noreturn]] void abort_formatted(const char* format, ...);

// Releases format_buffer (at exit).
void free_static_format_buffer();
