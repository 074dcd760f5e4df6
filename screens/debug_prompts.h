#pragma once

// The number prompts of the debug commands.

// A typed decimal (leading blanks, a sign, digits; anything else ends it),
// clamped to low..high rather than wrapped.
long parse_debug_number(const char* text, long low, long high);

// Asks with the current value as the proposed text ("%ld") in a field of
// `length` bytes with the terminator; false on escape, else the typed value
// clamped to low..high.
bool prompt_debug_number(const char* prompt, long current, int length, long low, long high,
                         long* value);
