#include "game/game_ending.h"

std::time_t death_time = 0;
