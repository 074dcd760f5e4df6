#pragma once

#include <cstdint>

// The current level: six parallel arrays of 66 rows by 198 columns, addressed
// [y][x] with row 0 at the top, and the grid lists that name grids by key.
// All of them are allocated once at start-up (`allocate_level_grids`) and
// stay until the program ends; they are null before that.

inline constexpr int LEVEL_HEIGHT = 66;
inline constexpr int LEVEL_WIDTH = 198;
// `grid_info` rows are wider than the level so that a `grid_key` indexes
// them directly.
inline constexpr int GRID_INFO_ROW_SIZE = 256;

// Bits of `grid_info`.  Only the low four are kept in a saved level.
inline constexpr std::uint8_t GRID_REMEMBERED = 0x01;
inline constexpr std::uint8_t GRID_GLOWING = 0x02;
inline constexpr std::uint8_t GRID_KNOWN_SAFE = 0x04;
inline constexpr std::uint8_t GRID_IN_ROOM = 0x08;
inline constexpr std::uint8_t GRID_SEEN = 0x10;
inline constexpr std::uint8_t GRID_IN_VIEW = 0x20;
inline constexpr std::uint8_t GRID_MARKED = 0x40;  // transient work mark
inline constexpr std::uint8_t GRID_BLOCKS_SIGHT = 0x80;
inline constexpr std::uint8_t GRID_SAVED_BITS = 0x0F;

// A grid named by one value: (y << 8) | x.
using grid_key = std::uint16_t;

constexpr grid_key to_grid_key(int y, int x)
{
    return static_cast<grid_key>((y << 8) | x);
}
constexpr int grid_key_y(grid_key key)
{
    return key >> 8;
}
constexpr int grid_key_x(grid_key key)
{
    return key & 0xFF;
}

constexpr bool is_level_grid(int y, int x)
{
    return y >= 0 && y < LEVEL_HEIGHT && x >= 0 && x < LEVEL_WIDTH;
}

extern std::uint8_t (*grid_info)[GRID_INFO_ROW_SIZE];
extern std::int16_t (*grid_terrain)[LEVEL_WIDTH];  // terrain_def index
extern std::int16_t (*grid_item)[LEVEL_WIDTH];     // first item_list index of the pile, 0 none
extern std::int16_t (*grid_monster)[LEVEL_WIDTH];  // monster_list index, 0 nobody, -1 the player
extern std::uint8_t (*noise_map)[LEVEL_WIDTH];
extern std::uint8_t (*scent_map)[LEVEL_WIDTH];

// The `grid_info` byte of a grid named by key: the rows are one block, so
// the key is an offset into it.
inline std::uint8_t& grid_info_at(grid_key key)
{
    return reinterpret_cast<std::uint8_t*>(grid_info)[key];
}

// Grid lists.  The temporary list is one block: GRID_LIST_SIZE row bytes
// followed by GRID_LIST_SIZE column bytes.
inline constexpr int GRID_LIST_SIZE = 1536;
extern grid_key* view_list;
extern int view_count;
extern grid_key* dynamic_grid_list;
extern int dynamic_grid_count;
extern std::uint8_t* temp_grid_list;

inline std::uint8_t* temp_grid_rows()
{
    return temp_grid_list;
}
inline std::uint8_t* temp_grid_columns()
{
    return temp_grid_list + GRID_LIST_SIZE;
}

// Allocates every array above zero-filled (a failure ends the program);
// arrays already held are freed first.  Freeing leaves them null.
void allocate_level_grids();
void free_level_grids();

// Direction tables.  By keypad digit 0..9: 1 down-left, 2 down, 3 down-right,
// 4 left, 5 the grid itself, 6 right, 7 up-left, 8 up, 9 up-right.
extern const std::int16_t direction_dx[10];
extern const std::int16_t direction_dy[10];
// The four orthogonals, the four diagonals, then 5 (stay).
extern const std::int16_t keypad_directions[9];
// South, north, east, west, south-east, south-west, north-east, north-west,
// then the grid itself: loops over the neighbours take the first eight.
extern const std::int16_t neighbour_dx[9];
extern const std::int16_t neighbour_dy[9];

// Quests: the first byte of a record is its depth, 0 for none.
inline constexpr int QUEST_COUNT = 4;
struct quest_record {
    std::uint8_t depth;
    std::uint8_t reserved[15];
};
static_assert(sizeof(quest_record) == 16);
// Always present, so nothing allocates it.
extern quest_record quest_table[QUEST_COUNT];

int grid_distance(int y1, int x1, int y2, int x2);

// Only the grids strictly between the two are consulted.
bool has_line_of_sight(int y1, int x1, int y2, int x2);

// The player's own grid is not seen (blind, or standing in the dark).
bool is_player_grid_unseen();

// False on PERMANENT terrain or where the pile holds an artifact.
bool can_alter_grid(int y, int x);

// Empty ground a monster may be set down on: PLACE and DROP terrain, not
// PERMANENT, with no item and no monster.
bool is_open_placement_grid(int y, int x);

bool is_quest_depth(int depth);
