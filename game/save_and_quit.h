#pragma once

#include <cstdint>

// Ctrl-S: saves at once and says how it went on the top line.  The cause of
// death reads "(元気に生きている)" afterwards either way; false when the
// savefile could not be written.
bool save_game_command();

// The Q command: a winner may retire, anyone else may quit after typing "@".
void quit_or_retire();

// The points of the high-score table.
std::uint32_t score_points();
