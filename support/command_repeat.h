#pragma once

// The answers of the last command (its key first, then the item, quantity
// or direction it asked for, in order), so that Ctrl-V can run it again
// with the same answers instead of asking.

inline constexpr int REPEAT_BUFFER_SIZE = 20;
inline constexpr int REPEAT_COMMAND_KEY = 22;  // Ctrl-V

struct repeat_buffer_record {
    int values[REPEAT_BUFFER_SIZE];
    int count;
    int position;  // next value pull_repeat_value hands out
};

extern repeat_buffer_record repeat_buffer;

// Appends the value and moves the read position past it; a full record
// drops the value and changes nothing.
void push_repeat_value(int value);

// False when every recorded value has been read.
bool pull_repeat_value(int* value);

// Called just before a command is dispatched: Ctrl-V turns into the recorded
// command, any other real command starts a new record.
void record_command_for_repeat();
