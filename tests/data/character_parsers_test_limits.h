#pragma once

// Limits for the tests of the character and store files: small counts, so
// that the edges of every index are a line or two away.

#include "data_file_harness.h"

inline limits_def character_test_limits()
{
    limits_def limits = roomy_test_limits();
    limits.player_race_count = 4;
    limits.class_count = 3;
    limits.history_count = 4;
    limits.style_count = 4;
    limits.store_count = 3;
    limits.owners_per_store = 2;
    return limits;
}

inline void install_character_test_limits()
{
    install_test_limits(character_test_limits());
}
