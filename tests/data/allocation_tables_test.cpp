/*
 * Checks how the allocation tables are built from definition records, without reading any data
 * file. The fixture owns small arrays and points the global definition pointers and limits_record
 * at them; each test changes a record or a pointer, calls build_allocation_tables and looks at the
 * global tables and counts. Tests that run several cases call SetUp again before each, so that one
 * case's change does not reach the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/allocation_tables.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"

namespace {

// A world with one level-0 entry of every kind, built straight in memory.
class AllocationTablesTest : public testing::Test {
public:
    limits_def limits{};
    object_def kinds[3]{};
    terrain_def terrains[3]{};
    monster_def races[3]{};  // race 2 is the reserved last one
    ego_item_def egos[2]{};

    void SetUp() override
    {
        // Everything is zeroed first because SetUp also runs in the middle of a test, when records
        // still carry the last case's change.
        limits = {};
        for (auto& kind : kinds) kind = {};
        for (auto& terrain : terrains) terrain = {};
        for (auto& race : races) race = {};
        for (auto& ego : egos) ego = {};
        limits.kind_count = 3;
        limits.terrain_count = 3;
        limits.race_count = 3;
        limits.ego_count = 2;
        kinds[1].alloc_rarity[0] = 1;
        kinds[2].alloc_depth[0] = 7;
        kinds[2].alloc_rarity[0] = 1;
        terrains[1].rarity = 1;
        terrains[2].level = 4;
        terrains[2].rarity = 300;  // rarer than 1 in 100: a chance of 0
        races[1].rarity = 3;
        races[2].rarity = 1;  // reserved: never a row
        egos[1].level = 9;    // egos need no level-0 row
        egos[1].rarity = 1;
        limits_record = &limits;
        object_defs = kinds;
        terrain_defs = terrains;
        monster_defs = races;
        ego_item_defs = egos;
    }

    void TearDown() override
    {
        // The globals point into this fixture object, so they are set to null before it is
        // destroyed.
        free_allocation_tables();
        limits_record = nullptr;
        object_defs = nullptr;
        terrain_defs = nullptr;
        monster_defs = nullptr;
        ego_item_defs = nullptr;
    }
};

}  // namespace

TEST_F(AllocationTablesTest, BuildsFromRecordsInMemory)
{
    ASSERT_EQ(build_allocation_tables(), 0);
    // Entries 1 and 2 give the two rows, the level-0 one first. The chance is 100 / rarity in
    // whole numbers, so rarity 300 gives 0 and still keeps its row.
    ASSERT_EQ(terrain_allocation_count, 2);
    EXPECT_EQ(terrain_allocation[1].index, 2);
    EXPECT_EQ(terrain_allocation[1].level, 4);
    EXPECT_EQ(terrain_allocation[1].base_chance, 0);
    ASSERT_EQ(race_allocation_count, 1);
    // 100 / 3 = 33. Race 2 has a rarity too, but as the reserved last one it gets no row, so the
    // count is 1.
    EXPECT_EQ(race_allocation[0].base_chance, 33);
    ASSERT_EQ(ego_allocation_count, 1);
    EXPECT_EQ(ego_allocation[0].level, 9);

    // A second build replaces the tables instead of adding to them.
    ASSERT_EQ(build_allocation_tables(), 0);
    EXPECT_EQ(kind_allocation_count, 2);
}

TEST_F(AllocationTablesTest, TownWithoutLevelZeroEntriesEndsTheProgram)
{
    // Each case takes away the only level-0 entry of one kind: by a deeper level for objects and
    // terrain, by rarity 0 for races.
    const struct {
        const char* what;
        void (*remove_town_entry)(AllocationTablesTest&);
        const char* message;
    } cases[] = {
        {"kinds", [](AllocationTablesTest& t) { t.kinds[1].alloc_depth[0] = 1; },
         "町のアイテムがない！"},
        {"terrain", [](AllocationTablesTest& t) { t.terrains[1].level = 2; }, "町の地形がない！"},
        {"races", [](AllocationTablesTest& t) { t.races[1].rarity = 0; }, "町のモンスターがない！"},
    };
    for (const auto& c : cases) {
        SetUp();
        c.remove_town_entry(*this);
        // EXPECT_EXIT runs the build in a child process, so its exit with status 1 leaves this
        // loop running; the message is looked for in the child's error output.
        EXPECT_EXIT(build_allocation_tables(), testing::ExitedWithCode(1),
                    testing::HasSubstr(c.message))
            << c.what;
    }
}

TEST_F(AllocationTablesTest, LevelsPastTheCountersFailInsteadOfOverrunning)
{
    // allocation_level_count is the first level out of range; the other two cases lie well beyond
    // it.
    const struct {
        const char* what;
        void (*deepen)(AllocationTablesTest&);
    } cases[] = {
        {"kind pair", [](AllocationTablesTest& t) { t.kinds[2].alloc_depth[0] = 200; }},
        {"terrain", [](AllocationTablesTest& t) { t.terrains[2].level = allocation_level_count; }},
        {"ego", [](AllocationTablesTest& t) { t.egos[1].level = 255; }},
    };
    for (const auto& c : cases) {
        SetUp();
        c.deepen(*this);
        EXPECT_EQ(build_allocation_tables(), 1) << c.what;
        // A failed build must leave no table half made: the pointer is null and the four counts
        // add up to 0, even when only one kind was at fault.
        EXPECT_EQ(kind_allocation, nullptr) << c.what;
        EXPECT_EQ(kind_allocation_count + terrain_allocation_count + race_allocation_count +
                      ego_allocation_count,
                  0)
            << c.what;
    }
}

TEST_F(AllocationTablesTest, NeedsTheLimitsRecord)
{
    limits_record = nullptr;
    EXPECT_EQ(build_allocation_tables(), 1);
}
