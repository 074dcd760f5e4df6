#pragma once

#include <string>
#include <vector>

// What must hold between two keys of a game in play, beyond the lists
// (tests/objects/list_invariants.h): every grid names a terrain record, the
// blocks-sight bit follows the terrain, the view list is exactly the grids
// in view, the dynamic-grid list holds the acting terrain, the player stands
// inside the level; the pack is packed from its first slot and its counts
// match.  One line per fault, none when all is sound.
std::vector<std::string> find_play_faults();

// Between commands, also: every item, carried or on the floor, holds at
// least one thing (while a command tells what it used up, the emptied slot
// may still wait for its removal).
std::vector<std::string> find_empty_items();
