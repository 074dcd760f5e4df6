#pragma once

#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"

// The definition records of the character's race and class; null while the
// tables are not loaded or the index lies outside them.

inline const p_race_def* current_race_def()
{
    if (!p_race_defs || !limits_record || player.race >= limits_record->player_race_count)
        return nullptr;
    return &p_race_defs[player.race];
}

inline const p_class_def* current_class_def()
{
    if (!p_class_defs || !limits_record || player.class_ >= limits_record->class_count)
        return nullptr;
    return &p_class_defs[player.class_];
}

// The race's plus the class's adjustment of a stat.
inline int birth_stat_adjustment(int stat)
{
    const p_race_def* race = current_race_def();
    const p_class_def* c = current_class_def();
    return (race ? race->stat_adjust[stat] : 0) + (c ? c->stat_adjust[stat] : 0);
}
