#pragma once

// Escaped key text: the form in which macros and keymaps are written to
// preference files and dumps.  "\e" is escape, "^a" is Ctrl-A, "\x82" is the
// byte 0x82, and every other byte stands for itself.

// Decodes a terminated text into at most size - 1 key bytes and terminates
// them.  Returns the number of bytes written before the terminator.
int decode_key_text(char* out, int size, const char* text);

// Encodes terminated keys into escaped text (terminated).  Returns 0.
int encode_key_text(char* out, int size, const char* keys);

// The same two with an explicit byte count on the key side, so that key 0
// survives a round trip.  decode_key_bytes returns the number of bytes
// decoded (a decoded 0 byte is counted, the terminator is not).
int decode_key_bytes(char* out, int size, const char* text);
int encode_key_bytes(char* out, int size, const char* keys, int count);

// The upper-case hexadecimal digit of the low four bits of value.
char hex_digit_char(int value);

// 0-9 for a decimal digit, 10-15 for a-f or A-F, 0 for anything else.
int hex_char_value(int character);
