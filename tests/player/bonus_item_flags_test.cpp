#include <gtest/gtest.h>

#include "game/player_record.h"
#include "objects/item_world.h"
#include "objects/object_flags.h"
#include "player/bonus_calculation.h"

namespace {

class BonusItemFlags : public ::testing::Test {
protected:
    item_world world;
    void SetUp() override
    {
        world.set_up();
        player_options.options[OPT_variant_learn_id] = 1;
    }
    void TearDown() override { world.tear_down(); }
};

TEST_F(BonusItemFlags, WornFlagsGiveStatsSpeedSkillsAndAbilities)
{
    int ring = world.add_kind(45, 1, FLAG1_STR | FLAG1_SPEED | FLAG1_STEALTH, FLAG2_RES_FIRE, FLAG3_DRAIN_HP);
    item& worn = world.carry(INVEN_LEFT, ring);
    worn.pval = 2;
    world.carry(4, ring).pval = 5;  // the pack gives nothing
    recompute_derived_stats();
    EXPECT_EQ(player.stat_equip_bonus[STAT_STR], 2);
    EXPECT_EQ(player.stat_equip_bonus[STAT_DEX], 0);
    EXPECT_EQ(player.speed, 112);
    EXPECT_EQ(player.stealth, 3);  // the ring's 2, then the base 1
    EXPECT_EQ(player.abilities[ABILITY_RES_FIRE], 1);
    EXPECT_EQ(player.abilities[ABILITY_DRAIN_HP], 1);
    EXPECT_EQ(player.abilities[ABILITY_RES_COLD], 0);

    zero_item(worn);
    recompute_derived_stats();
    EXPECT_EQ(player.abilities[ABILITY_DRAIN_HP], 0);
    EXPECT_EQ(player.speed, 110);
}

TEST_F(BonusItemFlags, LightFromTheEquipmentIsLearned)
{
    int glowing = world.add_kind(45, 2, 0, 0, FLAG3_LITE);
    item& worn = world.carry(INVEN_RIGHT, glowing);
    recompute_derived_stats();
    recompute_light_radius();
    EXPECT_EQ(player.light_radius, 1);
    EXPECT_EQ(worn.has_flags[2], FLAG3_LITE);  // the only worn candidate

    int lantern = world.add_kind(10, 1, 0, 0, FLAG3_LITE);
    item& light = world.carry(INVEN_LITE, lantern);
    zero_item(worn);
    recompute_derived_stats();
    recompute_light_radius();
    EXPECT_EQ(player.light_radius, 3);  // 2 for its light, 1 for the ability
    EXPECT_EQ(light.has_flags[2], FLAG3_LITE);
}
}  // namespace
