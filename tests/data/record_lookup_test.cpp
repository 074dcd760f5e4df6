/*
 * Checks that a lookup by index gives the address of a record only when the limits and the table
 * are both loaded and the index lies above 0 and below the count.
 */
#include "data/record_lookup.h"

#include <gtest/gtest.h>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/spell_defs.h"

namespace {

TEST(RecordLookup, ReadsOnlyLoadedRecordsPastTheEmptyOne)
{
    object_def kinds[3]{};
    artifact_def artifacts[3]{};
    ego_item_def egos[3]{};
    monster_def races[3]{};
    spell_def spells[3]{};
    limits_def limits{};
    limits.kind_count = limits.artifact_count = limits.ego_count = 3;
    limits.race_count = limits.spell_count = 3;

    // The global pointers must still be null here, so these checks have to come before the
    // assignments.
    EXPECT_EQ(lookup_kind(1), nullptr) << "no limits loaded";
    EXPECT_EQ(loaded_count(&limits_def::kind_count), 0);
    limits_record = &limits;
    EXPECT_EQ(lookup_kind(1), nullptr) << "no table loaded";
    object_defs = kinds;
    artifact_defs = artifacts;
    ego_item_defs = egos;
    monster_defs = races;
    spell_defs = spells;

    // The count is 3, so index 0 is the empty record and index 3 is one past the end; only 1 and 2
    // are found.
    struct row {
        int index;
        bool found;
    } rows[] = {{-1, false}, {0, false}, {1, true}, {2, true}, {3, false}, {70000, false}};
    for (const row& r : rows) {
        EXPECT_EQ(lookup_kind(r.index), r.found ? &kinds[r.index] : nullptr) << r.index;
        EXPECT_EQ(lookup_artifact(r.index), r.found ? &artifacts[r.index] : nullptr) << r.index;
        EXPECT_EQ(lookup_ego(r.index), r.found ? &egos[r.index] : nullptr) << r.index;
        EXPECT_EQ(lookup_race(r.index), r.found ? &races[r.index] : nullptr) << r.index;
        EXPECT_EQ(lookup_spell(r.index), r.found ? &spells[r.index] : nullptr) << r.index;
    }
    EXPECT_EQ(loaded_count(&limits_def::race_count), 3);

    // The tables are locals of this test, so pointers left in the globals would dangle once it
    // returns.
    object_defs = nullptr;
    artifact_defs = nullptr;
    ego_item_defs = nullptr;
    monster_defs = nullptr;
    spell_defs = nullptr;
    limits_record = nullptr;
}

}  // namespace
