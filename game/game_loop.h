#pragma once

// The run of one game, level after level, and the game turns of a level.

// The whole game: prepares the character and the world, then plays level
// after level until the character dies or the player quits.  Never
// returns: the program ends.
[[noreturn]] void run_game(bool new_game);

// The level loop of run_game, for callers that prepared the character and
// its first level themselves; returns when the game ends.
void play_levels();

// One level: the arrival, then game turns until the player leaves it.
void play_level();

// The arrival on a level and one game turn of it, the parts of play_level.
void arrive_on_level();
void run_game_turn();

// Commands until one spends energy or the player leaves the level.
void take_player_turn();

// The notice, update, redraw and window handlers, each when its word is set.
void run_pending_handlers();
