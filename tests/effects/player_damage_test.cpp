/*
 * Follows harm to the player from plain hit point loss through the elements to ruined pack items,
 * corroded or disenchanted gear and lowered stats. The PlayerDamage tests share a fixture that
 * sets up an item world and a player at 100 hit points; the LowerStat tests have none and write
 * the stat fields they need themselves. Results are read from the global player record, the
 * carried items and the message log. Where the outcome is random, a test repeats the call and
 * checks bounds, or checks totals that hold whichever item was picked.
 */
#include "effects/player_damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "effects/stat_changes.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/item_world.h"
#include "player/bonus_calculation.h"
#include "support/message_log.h"
#include "support/random.h"

namespace {

constexpr int TV_FLASK = 77;
constexpr int TV_POTION = 75;
constexpr int TV_SCROLL = 70;
constexpr int TV_LIGHT = 39;
constexpr int TV_SOFT_ARMOUR = 36;
constexpr int TV_SWORD = 23;

class PlayerDamage : public ::testing::Test {
protected:
    item_world world;

    void SetUp() override
    {
        world.set_up();
        player.max_hit_points = 100;
        player.hit_points = 100;
        // Puts the warning line at 30 of the 100 hit points.
        player_options.low_hp_warning = 3;
        // On for the tests that expect has_flags and lacks_flags to fill as things happen to the
        // items.
        player_options.options[OPT_variant_learn_id] = 1;
    }
    void TearDown() override { world.tear_down(); }

    // Counts exact matches in the whole log, so totals build up during a test; the starred warning
    // is expected once, then twice.
    int count_messages(const char* text)
    {
        int found = 0;
        for (int age = 0; age < count_logged_messages(); ++age)
            if (std::strcmp(get_logged_message_text(age), text) == 0) found++;
        return found;
    }
    // Bells are told apart by message type, not by text.
    int count_bells()
    {
        int found = 0;
        for (int age = 0; age < count_logged_messages(); ++age)
            if (get_logged_message_type(age) == MESSAGE_TYPE_BELL) found++;
        return found;
    }
    // Fill slots upward from 0 without gaps: pack_count becomes slot + 1, so filling slot 0 last
    // would set it to 1. The reference leads into the carried items, so changes made through it
    // reach the pack.
    item& pack(int slot, int kind, int number)
    {
        item& object = world.carry(slot, kind);
        object.number = static_cast<std::uint8_t>(number);
        player.pack_count = static_cast<std::int16_t>(slot + 1);
        return object;
    }
};

// Hit points run 100, 50, 25, 20, -1. The bell belongs to the hit that goes from above the line to
// below it, the text to each hit that ends below it.
TEST_F(PlayerDamage, WarningRingsOnlyWhenCrossingTheLineAndDeathTakesTheKiller)
{
    damage_player(50, "orc");  // 50: above the line of 30
    EXPECT_EQ(count_bells(), 0);
    damage_player(25, "orc");  // 25: crosses it
    EXPECT_EQ(count_bells(), 1);
    EXPECT_EQ(count_messages("*** 警告:低ヒット・ポイント！ ***"), 1);
    damage_player(5, "orc");  // still below: the starred line again, no bell
    EXPECT_EQ(count_bells(), 1);
    EXPECT_EQ(count_messages("*** 警告:低ヒット・ポイント！ ***"), 2);
    EXPECT_EQ(player.pending_redraw & REDRAW_HIT_POINTS, REDRAW_HIT_POINTS);
    EXPECT_FALSE(player.is_dead);

    // Set so that death can be seen to take the winner mark away.
    player.total_winner = 1;
    damage_player(21, "巨大な白いネズミ");
    EXPECT_EQ(player.hit_points, -1);
    EXPECT_TRUE(player.is_dead);
    EXPECT_TRUE(player.leaving);
    EXPECT_EQ(player.total_winner, 0);
    EXPECT_STREQ(player.death_cause, "巨大な白いネズミ");
    EXPECT_EQ(count_messages("あなたは死にました。"), 1);

    damage_player(10, "other");  // nothing once dead
    EXPECT_EQ(player.hit_points, -1);
    EXPECT_STREQ(player.death_cause, "巨大な白いネズミ");
}

// At 1 of 100 the player is already under the line, and the hit kills, so no bell rings. A null
// killer is accepted.
TEST_F(PlayerDamage, DeathFromOneHitPointShowsNoWarning)
{
    player.hit_points = 1;
    damage_player(2, nullptr);
    EXPECT_TRUE(player.is_dead);
    EXPECT_EQ(count_bells(), 0);
    EXPECT_STREQ(player.death_cause, "");
}

// The limit is 9000: 8999 is absorbed whole, while 9000 passes in full and leaves 100 - 9000 =
// -8900.
TEST_F(PlayerDamage, InvulnerabilityStopsAllButTheGreatestBlows)
{
    player.invulnerable_timer = 5;
    damage_player(8999, "x");
    EXPECT_EQ(player.hit_points, 100);
    damage_player(9000, "x");
    EXPECT_EQ(player.hit_points, -8900);
    EXPECT_TRUE(player.is_dead);
}

TEST_F(PlayerDamage, ALongKillerIsCutOnACharacterBoundary)
{
    // One single byte in front makes each character boundary fall on an odd length, so a cut
    // through the middle of a pair would show as an even one. This counts on the repeated
    // character taking two bytes.
    std::string killer = "a";
    while (killer.size() < 120) killer += "竜";
    damage_player(200, killer.c_str());
    const std::size_t length = std::strlen(player.death_cause);
    EXPECT_LT(length, static_cast<std::size_t>(DEATH_CAUSE_SIZE));
    EXPECT_EQ(length % 2, 1u);  // "a" and whole pairs
    EXPECT_EQ(std::string(player.death_cause), killer.substr(0, length));
}

// Damage taken from 60 by element, with its resistance, timer and immunity.
TEST_F(PlayerDamage, ElementsApplyImmunityResistanceAndTimerInTheirOrder)
{
    using harm = void (*)(int, const char*, bool);
    // A resistance or a timer alone leaves a third of 60, which is 20. Both together leave 7, a
    // third of 20 rounded up. Immunity leaves 0, with or without the others.
    struct row {
        harm hurt;
        int resistance;
        int immunity;
        // A pointer to member lets one loop set the right timer for each element.
        std::int16_t player_record::*timer;
        bool resisted, timed, immune;
        int expected;
    } rows[] = {
        {hurt_player_fire, ABILITY_RES_FIRE, ABILITY_IM_FIRE, &player_record::resist_fire_timer,
         false, false, false, 60},
        {hurt_player_fire, ABILITY_RES_FIRE, ABILITY_IM_FIRE, &player_record::resist_fire_timer, true,
         false, false, 20},
        {hurt_player_fire, ABILITY_RES_FIRE, ABILITY_IM_FIRE, &player_record::resist_fire_timer, true,
         true, false, 7},
        {hurt_player_fire, ABILITY_RES_FIRE, ABILITY_IM_FIRE, &player_record::resist_fire_timer, true,
         true, true, 0},
        {hurt_player_cold, ABILITY_RES_COLD, ABILITY_IM_COLD, &player_record::resist_cold_timer,
         false, true, false, 20},
        {hurt_player_acid, ABILITY_RES_ACID, ABILITY_IM_ACID, &player_record::resist_acid_timer, true,
         false, false, 20},
        {hurt_player_acid, ABILITY_RES_ACID, ABILITY_IM_ACID, &player_record::resist_acid_timer,
         false, false, true, 0},
        {hurt_player_elec, ABILITY_RES_ELEC, ABILITY_IM_ELEC, &player_record::resist_elec_timer, true,
         true, false, 7},
        {hurt_player_elec, ABILITY_RES_ELEC, ABILITY_IM_ELEC, &player_record::resist_elec_timer,
         false, true, false, 20},
        {hurt_player_water, ABILITY_RES_FIRE, ABILITY_IM_FIRE, &player_record::resist_fire_timer,
         true, true, true, 60},  // water has no resistance of its own
    };
    int n = 0;
    for (const row& r : rows) {
        // Refilled for each row, so that 200 minus the remaining hit points is the damage of this
        // hit alone.
        player.hit_points = 200;
        player.max_hit_points = 200;
        player.abilities[r.resistance] = r.resisted;
        player.abilities[r.immunity] = r.immune;
        player.*r.timer = r.timed ? 10 : 0;
        r.hurt(60, "x", true);
        EXPECT_EQ(200 - player.hit_points, r.expected) << "row " << n;
        // The next row may test another element and sets just its own fields, so these are cleared
        // here.
        player.abilities[r.resistance] = 0;
        player.abilities[r.immunity] = 0;
        player.*r.timer = 0;
        ++n;
    }
}

// At 100 percent whatever fire can ruin is lost, and the result counts units, not stacks: five
// scrolls and one more make 6. The sword is not fire's prey, the artifact is spared by name1 and
// the last kind by its ignore flag.
TEST_F(PlayerDamage, FireRuinsEachUnitAndSparesArtifactsAndIgnoringItems)
{
    const int scroll = world.add_kind(TV_SCROLL, 1);
    const int book = world.add_kind(90, 1);
    const int sword = world.add_kind(TV_SWORD, 1);
    const int fire_proof = world.add_kind(TV_SCROLL, 2, 0, FLAG2_IGNORE_FIRE);
    pack(0, scroll, 5);
    item& artifact = pack(1, book, 1);
    artifact.name1 = 3;
    pack(2, sword, 1);
    item& proof = pack(3, fire_proof, 2);
    (void)proof;
    pack(4, scroll, 1).sval = 3;  // a lone scroll of another kind

    EXPECT_EQ(ruin_pack_items(test_fire_ruin, 100), 6);
    EXPECT_NE(world.messages().find("が全て破壊された！"), std::string::npos);
    // Left: the artifact, the sword and the fire-proof scrolls, which learned it.
    EXPECT_EQ(player.pack_count, 3);
    // The pack closes up over the lost stacks: the book moves from slot 1 to 0, the sword from 2
    // to 1 and the proof scrolls from 3 to 2.
    EXPECT_EQ(carried_items[0].kind, book);
    EXPECT_EQ(carried_items[1].kind, sword);
    EXPECT_EQ(carried_items[2].kind, fire_proof);
    EXPECT_TRUE(carried_items[2].has_flags[1] & FLAG2_IGNORE_FIRE);
    EXPECT_EQ(carried_items[3].kind, 0);
}

// How many of the five potions break is random, so the expected word follows the returned count: 5
// is all, 1 is one, 2 to 4 is some, and 0 must leave the log without a message.
TEST_F(PlayerDamage, PartlyRuinedStacksSayHowMany)
{
    const int potion = world.add_kind(TV_POTION, 1);
    for (int round = 0; round < 40; ++round) {
        pack(0, potion, 5);
        // Cleared in each round, so the text found belongs to this call.
        init_message_log();
        const int lost = ruin_pack_items(test_cold_ruin, 30);
        const std::string log = world.messages();
        const char* word = lost == 5 ? "全て" : lost == 1 ? "一つ" : "いくつか";
        if (lost == 0)
            EXPECT_EQ(log, "");
        else
            EXPECT_NE(log.find(std::string(word) + "破壊された！"), std::string::npos) << lost;
        // Potions that survived must not carry over, or the count of five would no longer hold.
        std::memset(carried_items, 0, sizeof carried_items);
        player.pack_count = 0;
    }
}

TEST_F(PlayerDamage, ImmunityNeverRuinsThePackAndSmallHitsRarely)
{
    const int flask = world.add_kind(TV_FLASK, 1);
    pack(0, flask, 99);
    player.abilities[ABILITY_IM_COLD] = 1;
    for (int i = 0; i < 50; ++i) hurt_player_cold(100, "x", true);
    EXPECT_EQ(carried_items[0].number, 99);
    EXPECT_EQ(player.hit_points, 100);

    player.abilities[ABILITY_IM_COLD] = 0;
    // Enough to live through 100 hits of at most 10 each.
    player.hit_points = 30000;
    player.max_hit_points = 30000;
    int lost = 0;
    for (int i = 0; i < 100; ++i) {
        const int before = carried_items[0].number;
        hurt_player_cold(10, "x", true);  // 1%
        lost += before - carried_items[0].number;
        // At 1 percent for each flask, 100 hits on 99 flasks would lose about 63. The loop ends
        // early once fewer than 40 are left, which means at least 60 are gone.
        if (carried_items[0].number < 40) break;
    }
    EXPECT_GT(lost, 20);
    EXPECT_LT(lost, 180);
}

// Water empties an ordinary light down to 0 and says so. The light is affected even when the
// damage is 0, as the later calls show.
TEST_F(PlayerDamage, WaterPutsOutAnOrdinaryLight)
{
    const int torch = world.add_kind(TV_LIGHT, 1);
    item& light = world.carry(INVEN_LITE, torch);
    light.pval = 1000;
    hurt_player_water(5, "x", false);
    EXPECT_EQ(light.pval, 0);
    EXPECT_EQ(player.hit_points, 95);
    EXPECT_EQ(count_messages("明かりが消えてしまった！"), 1);

    light.pval = 1000;
    player.blind_timer = 3;
    hurt_player_water(0, "x", false);
    // A blind player gets no message, and the light is left at 1 instead of 0.
    EXPECT_EQ(light.pval, 1);
    EXPECT_EQ(count_messages("明かりが消えてしまった！"), 1);

    light.pval = 1000;
    // A light with name1 set is an artifact and keeps its fuel.
    light.name1 = 2;
    hurt_player_water(0, "x", false);
    EXPECT_EQ(light.pval, 1000);
}

// One call strikes one of the six armour slots at random, so the test looks at the sum over the
// slots and at whichever piece changed.
TEST_F(PlayerDamage, AcidCorrodesArmourUnlessItIgnoresAcid)
{
    const int robe = world.add_kind(TV_SOFT_ARMOUR, 1);
    const int proof = world.add_kind(TV_SOFT_ARMOUR, 2, 0, FLAG2_IGNORE_ACID);
    const int slots[] = {INVEN_BODY, INVEN_ARM, INVEN_OUTER, INVEN_HANDS, INVEN_HEAD, INVEN_FEET};
    for (int slot : slots) {
        item& worn = world.carry(slot, robe);
        worn.ac = 2;
        worn.to_a = 3;
        // An earlier feeling, which the corroded piece has to lose because it no longer fits the
        // lowered bonus.
        worn.ident |= IDENT_FELT;
        worn.discount_code = 110;
    }
    EXPECT_TRUE(corrode_worn_armour());
    int total = 0;
    for (int slot : slots) {
        total += carried_items[slot].to_a;
        // Only the piece that fell from 3 to 2 has forgotten its feeling and learned that it does
        // not ignore acid.
        if (carried_items[slot].to_a == 2) {
            EXPECT_FALSE(carried_items[slot].ident & IDENT_FELT);
            EXPECT_EQ(carried_items[slot].discount_code, 0);
            EXPECT_TRUE(carried_items[slot].lacks_flags[1] & FLAG2_IGNORE_ACID);
        }
    }
    EXPECT_EQ(total, 6 * 3 - 1);
    EXPECT_TRUE(player.pending_update & UPDATE_BONUSES);

    for (int slot : slots) {
        item& worn = world.carry(slot, proof);
        worn.ac = 2;
    }
    // A piece that ignores acid still counts as struck: the call returns true and gives a message,
    // yet the bonus stays.
    EXPECT_TRUE(corrode_worn_armour());
    for (int slot : slots) EXPECT_EQ(carried_items[slot].to_a, 0);
    EXPECT_NE(world.messages().find("には効果がなかった！"), std::string::npos);

    // With all six slots empty there is nothing to strike, so the call returns false.
    for (int slot : slots) std::memset(&carried_items[slot], 0, sizeof(item));
    EXPECT_FALSE(corrode_worn_armour());
}

// One worn item is picked at random. Its to_h falls from 10 to 9 or 8, its to_d from 1 to 0, and a
// bonus already at 0 does not go negative.
TEST_F(PlayerDamage, DisenchantmentLowersBonusesAndArtifactsMayResist)
{
    const int sword = world.add_kind(TV_SWORD, 1);
    const int slots[] = {INVEN_WIELD, INVEN_BOW,  INVEN_BODY,  INVEN_OUTER,
                         INVEN_ARM,   INVEN_HEAD, INVEN_HANDS, INVEN_FEET};
    for (int slot : slots) {
        item& worn = world.carry(slot, sword);
        worn.to_h = 10;
        worn.to_d = 1;
        worn.to_a = 0;
    }
    EXPECT_TRUE(disenchant_worn_item());
    int changed = 0;
    for (int slot : slots) {
        const item& worn = carried_items[slot];
        // An untouched to_h marks the items that were not picked.
        if (worn.to_h == 10) continue;
        changed++;
        EXPECT_TRUE(worn.to_h == 9 || worn.to_h == 8);
        EXPECT_EQ(worn.to_d, 0);
        EXPECT_EQ(worn.to_a, 0);
    }
    EXPECT_EQ(changed, 1);

    // Artifacts may resist. The bounds of 90 and 150 lie evenly around 120 of 200 rounds, or 60
    // percent.
    int resisted = 0;
    for (int round = 0; round < 200; ++round) {
        for (int slot : slots) {
            // Carried afresh each round, so neither a lowered bonus nor a learned flag is left
            // from the last one.
            item& worn = world.carry(slot, sword);
            worn.name1 = 1;
            worn.to_a = 4;
        }
        disenchant_worn_item();
        bool all_kept = true;
        for (int slot : slots) all_kept = all_kept && carried_items[slot].to_a == 4;
        if (all_kept) {
            resisted++;
            // all_kept is reused with a new sense: it turns false once some piece is found to have
            // learned FLAG3_INSTA_ART.
            for (int slot : slots)
                if (carried_items[slot].has_flags[2] & FLAG3_INSTA_ART) all_kept = false;
            EXPECT_FALSE(all_kept);  // the resisting one learned what it is
        }
    }
    EXPECT_GT(resisted, 90);
    EXPECT_LT(resisted, 150);

    // With no bonus left to lower, the call reports that nothing happened.
    for (int slot : slots) carried_items[slot].to_a = 0;
    EXPECT_FALSE(disenchant_worn_item());
}

// Up to 18 the loss is in whole points and grows with the amount: 18 loses 1 for 10 and 3 for 60,
// and 10 loses 4 for 95. Above 18 it is larger: 68 by 10 loses 5. A drop from above 18 halts at 18
// for a small amount, as 20 by 10 shows, and 3 is the lowest value.
TEST(LowerStat, LossesByValueAndAmount)
{
    struct row {
        int value, amount, low, high;
    } rows[] = {
        {68, 10, 63, 63},   // the loss of 1..2 is raised to amount / 2
        {118, 10, 113, 113},
        {118, 100, 66, 91},  // a loss of 100 * (r(26) + 27) / 100: 27..52
        {20, 30, 17, 17},   // below 18 after the loss, amount above 20
        {20, 10, 18, 18},
        {18, 10, 17, 17},
        {18, 60, 15, 15},
        {10, 95, 6, 6},
        {4, 95, 3, 3},
    };
    for (const row& r : rows) {
        // Part of the loss is rolled, so each row is tried 20 times from the same start.
        for (int attempt = 0; attempt < 20; ++attempt) {
            player.stat_current[STAT_CON] = static_cast<std::int16_t>(r.value);
            player.stat_max[STAT_CON] = 118;
            // With false as the last argument the maximum must stay at 118.
            ASSERT_TRUE(lower_stat(STAT_CON, r.amount, false));
            const int got = player.stat_current[STAT_CON];
            EXPECT_GE(got, std::min(r.low, r.high)) << r.value << " by " << r.amount;
            EXPECT_LE(got, std::max(r.low, r.high)) << r.value << " by " << r.amount;
            EXPECT_EQ(player.stat_max[STAT_CON], 118);
        }
    }
    // Already at the bottom: nothing can be lowered, and the call says so by returning false.
    player.stat_current[STAT_CON] = 3;
    player.stat_max[STAT_CON] = 3;
    EXPECT_FALSE(lower_stat(STAT_CON, 50, true));
}

// With true as the last argument the loss is lasting. If both values start at 68, they end equal.
// If they start at 60 and 62, the maximum drops below 62 but not below the current value.
TEST(LowerStat, TheMaximumFollowsAndNeverFallsBelowTheCurrentValue)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        player.stat_current[STAT_STR] = 68;
        player.stat_max[STAT_STR] = 68;
        ASSERT_TRUE(lower_stat(STAT_STR, 40, true));
        EXPECT_EQ(player.stat_max[STAT_STR], player.stat_current[STAT_STR]);

        player.stat_current[STAT_STR] = 60;
        player.stat_max[STAT_STR] = 62;
        ASSERT_TRUE(lower_stat(STAT_STR, 40, true));
        EXPECT_GE(player.stat_max[STAT_STR], player.stat_current[STAT_STR]);
        EXPECT_LT(player.stat_max[STAT_STR], 62);
    }
    // Cleared first, so the equality below shows the one update that mend_stat itself asks for.
    player.pending_update = 0;
    EXPECT_TRUE(mend_stat(STAT_STR));
    EXPECT_EQ(player.stat_current[STAT_STR], player.stat_max[STAT_STR]);
    EXPECT_EQ(player.pending_update, UPDATE_BONUSES);
    // The current value is back at its maximum, so a second mending has nothing to do.
    EXPECT_FALSE(mend_stat(STAT_STR));
}

}  // namespace
