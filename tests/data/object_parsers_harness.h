#pragma once

// Limits for the object-file tests: the roomy default with room for a few
// artifacts, egos and flavors, and spell and rune counts to check against.

#include "data_file_harness.h"

inline limits_def object_test_limits()
{
    limits_def limits = roomy_test_limits();
    limits.artifact_count = 6;
    limits.ego_count = 6;
    limits.flavor_count = 6;
    limits.spell_count = 20;
    limits.rune_count = 8;
    return limits;
}

inline void install_object_test_limits()
{
    install_test_limits(object_test_limits());
}
