/*
 * Records a command key with its answers in repeat_buffer and plays them back.
 * record_command_for_repeat either rewinds the record for playback or restarts it with the new
 * key; later pushes and pulls share one position.
 */
#include "support/command_repeat.h"

#include "support/key_codes.h"
#include "support/player_link.h"

repeat_buffer_record repeat_buffer;

void push_repeat_value(int value)
{
    if (repeat_buffer.count >= REPEAT_BUFFER_SIZE || repeat_buffer.count < 0) return;
    repeat_buffer.values[repeat_buffer.count++] = value;
    // Keeping position level with count while recording makes pulls fail until Ctrl-V rewinds to
    // 0.
    repeat_buffer.position++;
}

bool pull_repeat_value(int* value)
{
    int at = repeat_buffer.position;
    if (at < 0 || at >= repeat_buffer.count || at >= REPEAT_BUFFER_SIZE) return false;
    *value = repeat_buffer.values[at];
    repeat_buffer.position = at + 1;
    return true;
}

void record_command_for_repeat()
{
    std::int16_t& command_key = *player_link.command_key;
    int key = command_key;
    // Keys that do nothing must not wipe the command they follow.
    if (key == ESCAPE_KEY || key == ' ' || key == LINE_FEED_KEY || key == CARRIAGE_RETURN_KEY)
        return;

    if (key == REPEAT_COMMAND_KEY) {
        repeat_buffer.position = 0;
        int recorded = 0;
        // With nothing recorded, command_key stays Ctrl-V.
        if (pull_repeat_value(&recorded)) command_key = static_cast<std::int16_t>(recorded);
        return;
    }

    repeat_buffer.count = 0;
    repeat_buffer.position = 0;
    push_repeat_value(key);
}
