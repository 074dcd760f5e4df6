/*
 * Breaks a stack of ten bottled monsters around one grid and counts what the monster list then
 * holds.
 */
#include <gtest/gtest.h>

#include "level/level_grids.h"
#include "monsters/monster_record.h"
#include "monsters/spawn_world.h"
#include "objects/floor_piles.h"

namespace {

TEST(BottledMonsters, ABrokenStackReleasesOneMonsterPerItemNextToTheGrid)
{
    spawn_world::creation_world world;
    item bottles{};
    bottles.tval = 2;
    bottles.number = 10;
    bottles.race = monster_world::PLAIN;
    scatter_item_near(bottles, 100, 20, 20);

    int released = 0;
    for (int i = 1; i < monster_list_top; ++i) {
        const monster& creature = monster_list[i];
        // Race 0 marks a free slot.
        if (creature.race == 0) continue;
        ++released;
        EXPECT_EQ(creature.race, monster_world::PLAIN);
        EXPECT_LE(grid_distance(creature.y, creature.x, 20, 20), 1);
        EXPECT_NE(creature.marks & MARK_SPAWNED, 0);
    }
    // Nine grids lie within reach, so ten bottles free at most nine.
    EXPECT_GE(released, 1);
    EXPECT_LE(released, 9);
    // The whole stack is used up, even though at least one of the ten bottles finds no grid for
    // its monster.
    EXPECT_EQ(item_count, 0);
}

}  // namespace
