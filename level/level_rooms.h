#pragma once

#include <cstdint>

// The rooms of the current level.  Room builders fill a record for each room
// they make and write its index into the room map for every 11 x 11 block the
// room covers; the descriptions are composed from these records on demand.

inline constexpr int LEVEL_ROOM_COUNT = 50;
inline constexpr int ROOM_PART_SLOTS = 15;  // at most 14 parts, then -1
inline constexpr int ROOM_MAP_ROWS = 6;
inline constexpr int ROOM_MAP_COLUMNS = 18;
inline constexpr int ROOM_BLOCK_SIZE = 11;

// Room kinds with fixed texts; 0 is a room described by its parts.
inline constexpr std::uint8_t ROOM_KIND_PARTS = 0;
inline constexpr std::uint8_t ROOM_KIND_INNER = 1;
inline constexpr std::uint8_t ROOM_KIND_LESSER_VAULT = 14;
inline constexpr std::uint8_t ROOM_KIND_GREATER_VAULT = 15;
inline constexpr std::uint8_t ROOM_KIND_ZONE_MAP = 16;

// Bits of `level_room::flags`, in the order of the room file's special-flag
// keywords.  On a room SEEN means its description has been announced; on a
// room_def part it marks the part's texts as description rather than notes.
inline constexpr std::uint8_t ROOM_SEEN = 0x01;
inline constexpr std::uint8_t ROOM_ICKY = 0x02;
inline constexpr std::uint8_t ROOM_BLOODY = 0x04;
inline constexpr std::uint8_t ROOM_CURSED = 0x08;
inline constexpr std::uint8_t ROOM_GLOOMY = 0x10;
inline constexpr std::uint8_t ROOM_PORTAL = 0x20;
inline constexpr std::uint8_t ROOM_SILENT = 0x40;
inline constexpr std::uint8_t ROOM_STATIC = 0x80;

struct level_room {
    std::uint8_t kind;
    std::int16_t parts[ROOM_PART_SLOTS];  // room_def numbers in chain order, ended by -1
    std::uint8_t flags;
};

// Record 0 stands for the grids outside every room; a room built as the
// n-th of the level gets record n + 1.
extern level_room level_rooms[LEVEL_ROOM_COUNT];

// [block row][block column] -> level_rooms index, 0 for none.  An entry can
// exceed the record count on levels with many rooms; readers treat such an
// entry as no room (see `room_at_grid`).
extern std::uint8_t room_map[ROOM_MAP_ROWS][ROOM_MAP_COLUMNS];

// Clears the room map and every record (parts end at once).
void clear_level_rooms();

// The level_rooms index of the room whose block holds (y, x): 0 outside the
// level, for an empty block, or for an entry beyond the records.
int room_at_grid(int y, int x);
