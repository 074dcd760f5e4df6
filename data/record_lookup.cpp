/*
 * Pairs a published table with the limits field that counts its records and passes both through
 * one shared bounds check; a mismatched pair could let an index run past the table's end.
 */
#include "data/record_lookup.h"

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"

namespace {

template <typename record>
const record* lookup(record* table, int index, std::uint16_t limits_def::*field)
{
    // With no limits loaded the count is 0, so even a set table yields null; a count of 3 lets
    // only 1 and 2 through.
    if (table == nullptr || index <= 0 || index >= loaded_count(field)) return nullptr;
    return &table[index];
}

}  // namespace

int loaded_count(std::uint16_t limits_def::*field)
{
    return limits_record != nullptr ? limits_record->*field : 0;
}

const object_def* lookup_kind(int kind)
{
    return lookup(object_defs, kind, &limits_def::kind_count);
}

const artifact_def* lookup_artifact(int index)
{
    return lookup(artifact_defs, index, &limits_def::artifact_count);
}

const ego_item_def* lookup_ego(int index)
{
    return lookup(ego_item_defs, index, &limits_def::ego_count);
}

const monster_def* lookup_race(int index)
{
    return lookup(monster_defs, index, &limits_def::race_count);
}

const spell_def* lookup_spell(int index)
{
    return lookup(spell_defs, index, &limits_def::spell_count);
}
