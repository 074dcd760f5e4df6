#include "level/terrain_flags.h"

#include <gtest/gtest.h>

#include <cstring>

#include "data/world_parsers.h"

namespace {

// Each number must be the keyword's position in the terrain file's lists,
// because the same numbers name the actions of terrain changes.
TEST(TerrainFlags, NumbersFollowTheKeywordLists)
{
    struct named {
        int flag;
        const char* keyword;
    };
    // clang-format off
    const named cases[] = {
        {TF_LOS, "LOS"},         {TF_TUNNEL, "TUNNEL"},       {TF_HIT_TRAP, "HIT_TRAP"},
        {TF_BRIDGE, "BRIDGE"},   {TF_HURT_FIRE, "HURT_FIRE"}, {TF_KILL_MOVE, "KILL_MOVE"},
        {TF_PICK_TRAP, "PICK_TRAP"}, {TF_NEED_TREE, "NEED_TREE"}, {TF_SPREAD, "SPREAD"},
    };
    // clang-format on
    for (const named& c : cases) {
        EXPECT_STREQ(terrain_flag_keywords[c.flag / 32][c.flag % 32], c.keyword) << c.flag;
    }
}

TEST(TerrainFlags, ReadsTheRightWordAndRefusesUnknownTerrain)
{
    limits_def limits{};
    limits.terrain_count = 2;
    terrain_def terrains[2]{};
    terrains[1].flags1 = terrain_flag_bit(TF_WALL);
    terrains[1].flags2 = terrain_flag_bit(TF_LAKE);
    terrains[1].flags3 = terrain_flag_bit(TF_CHEST);
    limits_record = &limits;
    terrain_defs = terrains;

    EXPECT_TRUE(terrain_has(1, TF_WALL));
    EXPECT_TRUE(terrain_has(1, TF_LAKE));
    EXPECT_TRUE(terrain_has(1, TF_CHEST));
    // Same bit positions in the other words are other flags.
    EXPECT_FALSE(terrain_has(1, TF_WALL + 32));
    EXPECT_FALSE(terrain_has(1, TF_LAKE + 32));
    EXPECT_FALSE(terrain_has(0, TF_WALL));
    EXPECT_FALSE(terrain_has(2, TF_WALL));
    EXPECT_FALSE(terrain_has(-1, TF_WALL));
    EXPECT_FALSE(terrain_has(1, 96));

    terrain_defs = nullptr;
    limits_record = nullptr;
    EXPECT_FALSE(terrain_has(1, TF_WALL));
}

}  // namespace
