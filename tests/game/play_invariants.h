#pragma once

#include <string>
#include <vector>

// What must hold between two keys of a game in play, beyond the lists
// (tests/objects/list_invariants.h): every grid names a terrain record, the
// blocks-sight bit follows the terrain, the dynamic-grid list holds the
// acting terrain, the player stands inside the level; the pack is packed
// from its first slot and its counts match.  One line per fault, none when
// all is sound.
std::vector<std::string> find_play_faults();

// Between commands, also: the view list is exactly the grids in view, and
// every item, carried or on the floor, holds at least one thing.  (While a
// command tells what it used up, the emptied slot may still wait for its
// removal; while a death is cheated, its messages wait on a level whose view
// is being taken down.)
std::vector<std::string> find_between_command_faults();
