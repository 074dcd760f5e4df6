#pragma once

#include <string>
#include <vector>

// Walks every grid pile and every monster's load and checks that the item
// list, the monster list, the level grids and the player's references agree:
// each live item is reached exactly once, from its own grid (floor) or its
// holder (carried); each live monster stands where the grid says; the counts
// and the list tops match the records; the target and the health bar name
// live monsters.  Returns one line per fault found, none when all is sound.
std::vector<std::string> find_list_faults();
