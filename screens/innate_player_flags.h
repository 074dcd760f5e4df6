#pragma once

#include <cstdint>

// The three object flag words the character has without equipment: the
// race's words, and resist fear from a style benefit that applies now.
void get_innate_player_flags(std::uint32_t flags[3]);
