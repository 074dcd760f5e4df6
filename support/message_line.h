#pragma once

// The message line: the top row, where messages are joined while they fit
// and a full row waits for the player at the prompt "-続く-".  Every shown
// message is also logged (support/message_log.h) while a character is
// ready and alive: creation and the death screens are shown, not logged.
//
// Text that comes from a data file or from the player goes through
// show_message, never as the format of show_message_format.

#include <cstdint>

extern std::uint8_t message_line_busy;  // the row holds unacknowledged messages
extern int message_column;              // where the next message joins

extern int screen_save_nesting;         // depth of push_screen
extern std::int16_t screen_busy_count;  // non-zero while a full screen covers the map

// Shows "-続く-" at the column of row 0 and waits for the player.
void wait_for_more_key(int column);

// A null text only settles the line: pending messages wait at the prompt.
void show_message_typed(int type, const char* text);
void show_message(const char* text);
void show_message_format(const char* format, ...);
void show_message_with_sound(int type, const char* text);
void show_message_format_typed(int type, const char* format, ...);

void flush_message_line();

// Whether the log takes messages now: a character is ready and not dead.
bool messages_are_logged();

// Saving and restoring the screen around full-screen menus; nested calls
// save once and restore once.
void push_screen();
void pop_screen();

// Row first, as every text position of the screen helpers.
void place_cursor(int row, int column);
