#pragma once

// Moving the player or a monster to another grid of the level, and the
// player one level up or down through floor or ceiling.

// Sound events of the moves.
inline constexpr int SOUND_TELEPORT = 9;
inline constexpr int SOUND_TELEPORT_OTHER = 14;
inline constexpr int MESSAGE_TYPE_TELEPORT_LEVEL = 24;

// How far a teleport can widen its search, and how many tries each width
// gets before it widens.
inline constexpr int TELEPORT_REACH_MAX = 200;
inline constexpr int TELEPORT_TRIES_PER_ROUND = 500;

// Somewhere between distance / 2 and distance away, the band widening
// after every 500 failed tries.  When the tries at full reach fail too, one
// of all the acceptable grids of the level is chosen; with none the player
// stays (and no sound).
void teleport_player_within(int distance);

// The same for a monster (free slots are left alone).
void teleport_monster_away(int index, int distance);

// As near the grid as the search finds an empty, placeable grid: squares of
// growing radius around it, up to NEAR_SPOT_RADIUS_MAX; past that the
// nearest acceptable grid of the level, or no move when there is none.
inline constexpr int NEAR_SPOT_RADIUS_MAX = 30;
void teleport_player_near_spot(int y, int x);

// Up or down one level (the player's `leaving` is set when he moves).
void shift_player_level();
