/*
 * Turns the loaded kind, terrain, race and ego records into four arrays of rows in ascending
 * level. A visitor per record type decides which entries count, and one shared counting sort runs
 * that visitor twice, first to size the levels and then to place the rows. Both passes must
 * therefore yield the same entries. The limits and the records have to be loaded before a build,
 * and a failure in one table empties all four.
 */
#include "data/allocation_tables.h"

#include <cstring>
#include <limits>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "support/runtime.h"

allocation_row* kind_allocation = nullptr;
std::int16_t kind_allocation_count = 0;
allocation_row* terrain_allocation = nullptr;
std::int16_t terrain_allocation_count = 0;
allocation_row* race_allocation = nullptr;
std::int16_t race_allocation_count = 0;
allocation_row* ego_allocation = nullptr;
std::int16_t ego_allocation_count = 0;

namespace {

// Each visitor hands every allocation entry of its records, in record order,
// to add(index, level, rarity); entries with rarity 0 are not handed over.
template <class Add>
bool visit_kinds(Add add)
{
    int count = limits_record->kind_count;
    // A count of 0 or 1 leaves the loop nothing to read, so missing records matter only above
    // that.
    if (count > 1 && object_defs == nullptr) return false;
    for (int i = 1; i < count; i++) {
        const object_def& kind = object_defs[i];
        // A kind gives one row for each pair with a rarity, so its index can appear in several
        // rows.
        for (int pair = 0; pair < kind_allocation_slots; pair++)
            if (kind.alloc_rarity[pair] != 0)
                add(i, kind.alloc_depth[pair], kind.alloc_rarity[pair]);
    }
    return true;
}

template <class Add>
bool visit_terrains(Add add)
{
    int count = limits_record->terrain_count;
    if (count > 1 && terrain_defs == nullptr) return false;
    for (int i = 1; i < count; i++)
        if (terrain_defs[i].rarity != 0) add(i, terrain_defs[i].level, terrain_defs[i].rarity);
    return true;
}

// The last race is reserved and never drawn at random.
template <class Add>
bool visit_races(Add add)
{
    int count = limits_record->race_count;
    // Skipping both record 0 and the last race leaves nothing to visit below three records; with a
    // count of 3, only race 1 is read.
    if (count > 2 && monster_defs == nullptr) return false;
    for (int i = 1; i < count - 1; i++)
        if (monster_defs[i].rarity != 0) add(i, monster_defs[i].level, monster_defs[i].rarity);
    return true;
}

template <class Add>
bool visit_egos(Add add)
{
    int count = limits_record->ego_count;
    if (count > 1 && ego_item_defs == nullptr) return false;
    for (int i = 1; i < count; i++)
        if (ego_item_defs[i].rarity != 0) add(i, ego_item_defs[i].level, ego_item_defs[i].rarity);
    return true;
}

// A counting sort by level, stable in record order.  town_message: the end
// of the program when no row has level 0 (null: no such check).
template <class Visit>
int build_table(Visit visit, allocation_row** table, std::int16_t* table_count,
                const char* town_message)
{
    int level_ends[allocation_level_count] = {};
    bool level_too_deep = false;
    bool complete = visit([&](int, int level, int) {
        // A level past the counters cannot come from the parsers, only from
        // a damaged cache; it must not be counted outside the array.
        if (level >= allocation_level_count)
            level_too_deep = true;
        else
            level_ends[level]++;
    });
    if (!complete || level_too_deep) return 1;

    // Running sums turn counts into end positions: rows at levels 0, 0 and 2 count as 2, 0, 1 and
    // end at 2, 2, 3. Slot 0 keeps its plain count, which the town check below relies on.
    for (int level = 1; level < allocation_level_count; level++)
        level_ends[level] += level_ends[level - 1];
    int total = level_ends[allocation_level_count - 1];
    if (total > std::numeric_limits<std::int16_t>::max()) return 1;

    if (town_message != nullptr && level_ends[0] == 0) quit_program(town_message);

    allocation_row* rows = nullptr;
    // An empty table stays a null pointer with a count of 0.
    if (total > 0) {
        rows = static_cast<allocation_row*>(allocate_memory(sizeof(allocation_row) * total));
        std::memset(rows, 0, sizeof(allocation_row) * total);
    }

    // The block of level L starts where the rows of lower levels end.
    int next_row[allocation_level_count];
    // With the ends 2, 2, 3 from above, levels 0, 1 and 2 start at rows 0, 2 and 2.
    next_row[0] = 0;
    for (int level = 1; level < allocation_level_count; level++)
        next_row[level] = level_ends[level - 1];
    // Each placement advances its level's cursor, which keeps record order within a level.
    visit([&](int index, int level, int rarity) {
        allocation_row& row = rows[next_row[level]++];
        // Whole division: rarity 1 gives 100 and rarity 3 gives 33. The visitors drop rarity 0, so
        // the divisor is never zero.
        auto chance = static_cast<std::uint8_t>(100 / rarity);
        row.index = static_cast<std::int16_t>(index);
        row.level = static_cast<std::uint8_t>(level);
        row.base_chance = chance;
        row.filtered_chance = chance;
        row.chance = chance;
    });

    *table = rows;
    *table_count = static_cast<std::int16_t>(total);
    return 0;
}

}  // namespace

int build_allocation_tables()
{
    // Freeing first means that even the early return below leaves empty tables, not stale ones.
    free_allocation_tables();
    if (limits_record == nullptr) return 1;

    // The first failure stops the chain. Egos pass no message, so they may lack a level-0 row.
    if (build_table([](auto add) { return visit_kinds(add); }, &kind_allocation,
                    &kind_allocation_count, "町のアイテムがない！") != 0 ||
        build_table([](auto add) { return visit_terrains(add); }, &terrain_allocation,
                    &terrain_allocation_count, "町の地形がない！") != 0 ||
        build_table([](auto add) { return visit_races(add); }, &race_allocation,
                    &race_allocation_count, "町のモンスターがない！") != 0 ||
        build_table([](auto add) { return visit_egos(add); }, &ego_allocation,
                    &ego_allocation_count, nullptr) != 0) {
        // Tables finished before the failing one are released too.
        free_allocation_tables();
        return 1;
    }
    return 0;
}

void free_allocation_tables()
{
    // Also runs before the first build, when all four pointers are still null.
    kind_allocation = static_cast<allocation_row*>(free_memory(kind_allocation));
    terrain_allocation = static_cast<allocation_row*>(free_memory(terrain_allocation));
    race_allocation = static_cast<allocation_row*>(free_memory(race_allocation));
    ego_allocation = static_cast<allocation_row*>(free_memory(ego_allocation));
    kind_allocation_count = 0;
    terrain_allocation_count = 0;
    race_allocation_count = 0;
    ego_allocation_count = 0;
}
