#pragma once

#include <ctime>

// When the death path began; the tombstone and the score entry show it.
extern std::time_t death_time;
