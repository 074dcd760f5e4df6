#pragma once

#include <cstdint>

// What the key reader, the prompts and the message line read and write of
// the character.  The character belongs to the game, which defines
// `player_link` (game/player_link.cpp) pointing into its records; the
// definition is a constant, so it is in place before any code runs.
struct player_link_record {
    const std::uint8_t* options;  // the option bytes, indexed by OPT_ numbers
    std::int16_t* command_key;
    std::int16_t* command_count;
    std::int16_t* command_direction;
    std::int16_t* queued_command;
    const std::uint8_t* character_ready;  // messages are logged only while it is set
    const std::uint8_t* is_dead;          // and the character is not dead
    std::uint32_t* pending_window;
    std::uint32_t messages_window_bit;  // raised there by every new message
    // Brings the sub-windows up to date; "auto_more" shows messages there only.
    void (*handle_window_flags)();
    // Asks before a command that the equipment's inscriptions guard; false
    // cancels the command.
    bool (*confirm_command)(int key_set);
};

extern const player_link_record player_link;
