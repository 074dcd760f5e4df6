/*
 * Checks that flags on worn items reach the player's stats, speed, stealth, abilities, light
 * radius and glove penalty. Each test puts an item in an equipment slot, calls
 * recompute_derived_stats and then reads the player record; light radius and mana have
 * recomputations of their own that are called after it. The fixture tests get an item_world built
 * and torn down around each of them, while the glove test sets up a play_world and its own kind
 * table.
 */
#include <gtest/gtest.h>

#include "game/player_record.h"
#include "objects/item_world.h"
#include "objects/object_flags.h"
#include "player/bonus_calculation.h"
#include "player/play_world.h"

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
    int ring = world.add_kind(45, 1, FLAG1_STR | FLAG1_SPEED | FLAG1_STEALTH, FLAG2_RES_FIRE,
                              FLAG3_DRAIN_HP);
    item& worn = world.carry(INVEN_LEFT, ring);
    worn.pval = 2;
    world.carry(4, ring).pval = 5;  // the pack gives nothing
    recompute_derived_stats();
    EXPECT_EQ(player.stat_equip_bonus[STAT_STR], 2);
    EXPECT_EQ(player.stat_equip_bonus[STAT_DEX], 0);
    // The worn ring's pval of 2 on top of 110; counting the pack ring's 5 as well would give 117.
    EXPECT_EQ(player.speed, 112);
    EXPECT_EQ(player.stealth, 3);  // the ring's 2, then the base 1
    EXPECT_EQ(player.abilities[ABILITY_RES_FIRE], 1);
    EXPECT_EQ(player.abilities[ABILITY_DRAIN_HP], 1);
    EXPECT_EQ(player.abilities[ABILITY_RES_COLD], 0);

    // Bonuses are rebuilt from what is worn now, so once the slot is empty nothing of the ring may
    // linger.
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
    // With the ring gone the lantern is the only source of FLAG3_LITE, so both the radius and the
    // learned flag must come from it.
    zero_item(worn);
    recompute_derived_stats();
    recompute_light_radius();
    EXPECT_EQ(player.light_radius, 3);  // 2 for its light, 1 for the ability
    EXPECT_EQ(light.has_flags[2], FLAG3_LITE);
}
TEST(BonusGloves, FreeActionOrDexterityGlovesDoNotEncumberACaster)
{
    play_world world;
    world.set_up();
    world.draw_level({"###", "#@#", "###"});
    player.class_ = play_world::CASTER;
    world.styles[0] = {play_world::CASTER, 1, 0, 10, {}};  // ICKY_HANDS
    world.limits.style_count = 1;
    object_def kinds[4]{};
    kinds[1].tval = kinds[2].tval = kinds[3].tval = 31;
    kinds[2].flags3 = FLAG3_FREE_ACT;
    kinds[3].flags1 = FLAG1_DEX;
    world.limits.kind_count = 4;
    object_defs = kinds;
    // The dexterity flag frees the hands only with a positive pval: kind 3 passes with 2 but
    // encumbers with 0.
    const struct {
        int kind, pval;
        bool encumbered;
    } cases[] = {{1, 0, true}, {2, 0, false}, {3, 2, false}, {3, 0, true}};
    for (const auto& c : cases) {
        item& gloves = carried_items[INVEN_HANDS];
        init_item_from_kind(gloves, c.kind);
        gloves.pval = static_cast<std::int16_t>(c.pval);
        recompute_derived_stats();
        recompute_max_mana();
        EXPECT_EQ(player.gloves_encumbered, c.encumbered) << c.kind << " " << c.pval;
    }
    zero_item(carried_items[INVEN_HANDS]);
    // The kind table is a local array, so the global pointer must not outlive this test.
    object_defs = nullptr;
    world.tear_down();
}

}  // namespace
