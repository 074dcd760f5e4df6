#pragma once

// The three artifacts the random generator never rebuilds or renames, and
// the first slots, which hold the special artifacts (lights, amulets and
// rings) that keep their base kind when rebuilt.

inline constexpr int ONE_RING_SLOT = 13;
inline constexpr int DARK_LORD_SLOT = 34;
inline constexpr int HAMMER_SLOT = 111;
inline constexpr int FIRST_NORMAL_ARTIFACT_SLOT = 16;

inline constexpr bool is_fixed_artifact_slot(int slot)
{
    return slot == ONE_RING_SLOT || slot == DARK_LORD_SLOT || slot == HAMMER_SLOT;
}
