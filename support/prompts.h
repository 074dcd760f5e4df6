#pragma once

#include <cstdint>

// The standard questions to the player, asked on the top line (or, for the
// "press any key" line, on a given row).  Prompt texts are shown as they
// are, never used as formats.

// Asks with the prompt on the top line and edits the buffer (length bytes
// with the terminator, holding the proposed text) right after it; false when
// the player escaped.
bool prompt_for_text(const char* prompt, char* buffer, int length);

// The amount to act on, 0 to maximum; a null prompt asks "いくつですか (0-m): ".
// A command count or a repeated answer is taken without asking.
std::int16_t prompt_for_quantity(const char* prompt, std::int16_t maximum);

// True only for "Y" or "y".
bool ask_yes_no(const char* question);

// Reads one key after the prompt and stores it, escape included; false when
// it was escape.
bool prompt_for_key(const char* prompt, int* key);

// Shows "[ 何かキーを押して下さい ]" on the row and waits for one key.
void wait_for_any_key(int row);
