#pragma once

#include <cstdint>

// The Q command: a winner may retire, anyone else may quit after typing "@".
void quit_or_retire();

// The points of the high-score table.
std::uint32_t score_points();
