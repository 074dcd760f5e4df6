#pragma once

#include <cstddef>

// Names, descriptions and notes of the rooms of the level, composed from the
// room records (level/level_rooms.h) and the room data file, and shown on the
// main screen, in a sub-window, or as messages when the player walks in.

// Buffer sizes: the name holds at most 31 bytes, the texts 239 each.  A text
// that would not fit is cut before the first character that would overflow,
// never inside a double-byte character.
inline constexpr std::size_t ROOM_NAME_SIZE = 32;
inline constexpr std::size_t ROOM_TEXT_SIZE = 240;

// Fills the three buffers (ROOM_NAME_SIZE, ROOM_TEXT_SIZE, ROOM_TEXT_SIZE
// bytes) for a level_rooms index; an index outside the records counts as
// room 0.
void compose_room_text(int room, char* name, char* text, char* notes);

// The rest do nothing while no level is ready.

// The room's name on the top row of the active terminal.
void put_room_title(int room);
// Description (or notes) below the message line, then the title.
void show_room_description(int room);
// The same on a blank active terminal, for the room sub-window.
void show_room_description_window(int room);
// Names (and on the first visit describes) the room of the player's grid.
void announce_room_entry();
