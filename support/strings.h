#pragma once

#include <cstddef>

// Byte-wise text helpers.  Null texts count as empty.

bool texts_equal(const char* a, const char* b);
bool starts_with(const char* text, const char* prefix);

// Byte by byte after ASCII letters are turned to upper case; 0 when equal,
// else the first unequal pair's difference (a's byte minus b's).
int compare_text_nocase(const char* a, const char* b);

// Copies at most size - 1 bytes and terminates (nothing for a size of 0);
// returns the source's length, so a result >= size means the copy was cut.
std::size_t copy_text_bounded(char* out, const char* source, std::size_t size);

// Appends within a buffer of size bytes in all; returns the length the whole
// text would need.
std::size_t append_text_bounded(char* out, const char* source, std::size_t size);

// The first single-byte character equal to byte, stepping over Shift-JIS
// pairs so that a trail byte never matches; null when absent.  A lead byte at
// the very end counts as a single byte.
const char* find_char_sjis(const char* text, int byte);
char* find_char_sjis(char* text, int byte);
