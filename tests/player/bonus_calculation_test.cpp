/*
 * Checks the numbers derived from the player's stats, equipment, styles, terrain and level against
 * values worked out by hand. Each test but the first writes its inputs straight into the global
 * records, calls a recompute function and reads the results back from the player record. The
 * recompute functions also compare with the state before, so messages and redraw or update
 * requests depend on what changed, and several tests call them repeatedly to see that. Where stats
 * feed a later step, as with spell slots, recompute_derived_stats has to run first.
 */
#include "player/bonus_calculation.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "objects/item_record.h"
#include "player/play_world.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

class BonusCalculation : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;

    void SetUp() override
    {
        world.set_up();
        world.draw_level({"#####", "#.@.#", "#####"});
    }
    void TearDown() override { world.tear_down(); }

    // Replaces whatever the slot held, so a test may wear item after item in one slot. The item
    // starts with no ident bits, which means its bonuses are unknown to the player until the test
    // sets some. The reference lets the caller fill in the remaining fields.
    item& wear(int slot, int tval, int sval, int weight)
    {
        item& object = carried_items[slot];
        zero_item(object);
        object.kind = 1;
        object.tval = static_cast<std::uint8_t>(tval);
        object.sval = static_cast<std::uint8_t>(sval);
        object.wgt = static_cast<std::int16_t>(weight);
        object.number = 1;
        return object;
    }

    // Index 0 is the newest message; an empty log gives an empty string.
    std::string last_message() { return count_logged_messages() ? get_logged_message_text(0) : ""; }
};

TEST_F(BonusCalculation, StatRowsAndSteps)
{
    // Up to 18 the row is the value less 3. Above that it gains one per full ten points, so 118
    // gives 15 + 100 / 10 = 25, and 27 is still in row 15. From 238 on it stays at 37.
    const int rows[][2] = {{3, 0},    {17, 14},  {18, 15},  {27, 15}, {28, 16},
                           {118, 25}, {237, 36}, {238, 37}, {400, 37}};
    for (const auto& r : rows) EXPECT_EQ(stat_value_row(r[0]), r[1]) << r[0];
    // A step is one point below 18 and ten points above it. Raising 16 by three goes 17, 18, 28.
    // Lowering stops at 18 on the way down, so 40 goes 30, 20, 18, and 3 is the floor.
    const int steps[][3] = {{16, 3, 28},  {18, 1, 28}, {38, -1, 28}, {25, -1, 18},
                            {18, -2, 16}, {3, -2, 3},  {40, -3, 18}};
    for (const auto& s : steps) EXPECT_EQ(step_stat_value(s[0], s[1]), s[2]) << s[0] << " " << s[1];
}

TEST_F(BonusCalculation, ShownTotalsLeaveOutWhatThePlayerDoesNotKnow)
{
    item& ring = wear(INVEN_LEFT, 45, 1, 1);
    ring.to_h = 4;
    ring.to_d = 3;
    ring.to_a = 5;
    item& weapon = wear(INVEN_WIELD, 23, 1, 100);
    weapon.to_h = 9;  // a weapon's own to-hit is the weapon's, not the total's
    weapon.ident = IDENT_KNOWN;
    item& shield = wear(INVEN_ARM, 34, 1, 50);
    shield.ac = 8;
    shield.to_a = 2;
    // The sensed state is enough for the shield's bonus to be shown, while the ring has no ident
    // bits and stays hidden.
    shield.ident = IDENT_SENSED;
    recompute_derived_stats();
    // Stats of 18: +2 AC and to-dam from DEX and STR, +4 to hit.
    EXPECT_EQ(player.base_armour, 8);
    EXPECT_EQ(player.base_armour_shown, 8);
    // The true bonus is 5 from the ring, 2 from the shield and 2 from DEX, 9 together; without the
    // ring, 4 are shown.
    EXPECT_EQ(player.armour_bonus, 5 + 2 + 2);
    EXPECT_EQ(player.armour_bonus_shown, 2 + 2);
    EXPECT_EQ(player.hit_bonus, 4 + 4);
    EXPECT_EQ(player.hit_bonus_shown, 4);
    EXPECT_EQ(player.damage_bonus, 3 + 2);
    EXPECT_EQ(player.damage_bonus_shown, 2);
    EXPECT_TRUE(player.pending_redraw & REDRAW_ARMOUR);
}

TEST_F(BonusCalculation, HeavyWeaponIsReportedOnceAndQuietRecalculationsDeferIt)
{
    // STR 18 holds 30 pounds.
    wear(INVEN_WIELD, 22, 1, 400);
    // While the depth is above zero the penalty applies at once, but the message and
    // old_heavy_weapon are held back. That old flag is what lets the next loud call still notice
    // the change.
    quiet_recalc_depth = 1;
    recompute_derived_stats();
    EXPECT_TRUE(player.heavy_weapon);
    // Weights are in tenths of a pound, so 400 is 40 pounds, 10 over the limit: 4 - 20 = -16.
    EXPECT_EQ(player.hit_bonus, 4 + 2 * (30 - 40));
    EXPECT_EQ(count_logged_messages(), 0);
    EXPECT_FALSE(player.old_heavy_weapon);

    quiet_recalc_depth = 0;
    recompute_derived_stats();
    EXPECT_EQ(last_message(), "こんな重い武器を装備しているのは大変だ。");
    int messages = count_logged_messages();
    // The old flag now matches the new state, so a further call has nothing to report.
    recompute_derived_stats();
    EXPECT_EQ(count_logged_messages(), messages);

    zero_item(carried_items[INVEN_WIELD]);
    recompute_derived_stats();
    EXPECT_EQ(last_message(), "重い武器を装備からはずして体が楽になった。");
}

// The cases pin down these rules: a weight of 60 is one-handed, 150 counts as both one- and
// two-handed, and 250 is two-handed. A shield or a second weapon replaces the handedness bits with
// a bit of its own, and a stack of two swords counts as unarmed. STYLE_THROWN appears just where
// the bow slot is empty.
TEST_F(BonusCalculation, WeaponStyleBits)
{
    auto bit = [](int b) { return 1u << b; };
    struct style_case {
        const char* name;
        int wield_tval, wield_weight, wield_number, bow_tval, bow_sval, arm_tval;
        std::uint32_t bits;
    } cases[] = {
        {"bare hands", 0, 0, 0, 0, 0, 0, bit(STYLE_NONE) | bit(STYLE_UNARMED) | bit(STYLE_THROWN)},
        {"light sword", 23, 60, 1, 0, 0, 0,
         bit(STYLE_NONE) | bit(STYLE_ONE_HANDED) | bit(STYLE_SWORD) | bit(STYLE_THROWN)},
        {"hand-and-a-half", 21, 150, 1, 19, 2, 0,
         bit(STYLE_NONE) | bit(STYLE_ONE_HANDED) | bit(STYLE_TWO_HANDED) | bit(STYLE_HAFTED) |
             bit(STYLE_SLING)},
        {"great polearm", 22, 250, 1, 19, 23, 0,
         bit(STYLE_NONE) | bit(STYLE_TWO_HANDED) | bit(STYLE_POLEARM) | bit(STYLE_XBOW)},
        {"two swords stacked", 23, 60, 2, 24, 0, 0,
         bit(STYLE_NONE) | bit(STYLE_UNARMED) | bit(STYLE_INSTRUMENT_BIT)},
        {"sword and shield", 23, 60, 1, 19, 12, 34,
         bit(STYLE_NONE) | bit(STYLE_SWORD) | bit(STYLE_BOW) | bit(STYLE_WEAPON_AND_SHIELD)},
        {"two weapons", 20, 120, 1, 0, 0, 55,
         bit(STYLE_NONE) | bit(STYLE_THROWN) | bit(STYLE_TWO_WEAPON)},
    };
    for (const style_case& c : cases) {
        // A case fills just the slots it names, so leftovers from the one before would add their
        // bits.
        for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) zero_item(carried_items[slot]);
        if (c.wield_tval)
            wear(INVEN_WIELD, c.wield_tval, 1, c.wield_weight).number =
                static_cast<std::uint8_t>(c.wield_number);
        if (c.bow_tval) wear(INVEN_BOW, c.bow_tval, c.bow_sval, 30);
        if (c.arm_tval) wear(INVEN_ARM, c.arm_tval, 1, 40);
        recompute_derived_stats();
        EXPECT_EQ(player.style_bits, c.bits) << c.name;
    }
}

TEST_F(BonusCalculation, BlowsLaunchersAndTheTwoHandedWeight)
{
    // Power 20 x 5 / weight, column 1: a 100 weight gives row 1 -> 1 blow;
    // a 50 weight gives row 2 -> 1; the minimum weight 30 caps the row at 3.
    // clang-format off
    struct blow_case { int wield, off_hand; int blows; int digging_extra; } cases[] = {
        {100, 0, 1, 10},
        {30, 0, 2, 3},
        {10, 0, 2, 1},      // the class minimum weight counts, not the dagger's
        {0, 15, 2, 3},      // an off-hand weapon alone weighs twice
    };
    // clang-format on
    for (const blow_case& c : cases) {
        for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) zero_item(carried_items[slot]);
        if (c.wield) wear(INVEN_WIELD, 23, 1, c.wield);
        if (c.off_hand) wear(INVEN_ARM, 23, 1, c.off_hand);
        recompute_derived_stats();
        EXPECT_EQ(player.blows, c.blows) << c.wield << "/" << c.off_hand;
        // Digging gains a tenth of the weight on top of 9: 100 gives 10, and the lone off-hand
        // weapon of 15 counts as 30 and gives 3.
        EXPECT_EQ(player.digging, 9 + c.digging_extra) << c.wield << "/" << c.off_hand;
    }
    for (int slot = INVEN_WIELD; slot <= INVEN_FEET; ++slot) zero_item(carried_items[slot]);
    struct bow_case {
        int sval;
        int multiplier;
        int ammo;
    } bows[] = {{2, 2, 0}, {12, 2, 17}, {13, 3, 17}, {23, 3, 18}, {24, 4, 18}, {5, 1, 0}};
    // For the first five launchers the multiplier equals the last digit of the sval, but sval 5
    // gives 1, so an sval outside the known ones must not be read that way.
    for (const bow_case& b : bows) {
        wear(INVEN_BOW, 19, b.sval, 40);
        recompute_derived_stats();
        EXPECT_EQ(player.missile_multiplier, b.multiplier) << b.sval;
        EXPECT_EQ(player.ammo_type, b.ammo) << b.sval;
        EXPECT_EQ(player.shots, 1);
    }
}

TEST_F(BonusCalculation, StyleBenefitsAndTheArmourTheyHide)
{
    // An entry holds the class, the level it starts at, a mask of styles, the benefit and its
    // further data. A mask of 0 applies whatever style is chosen.
    world.styles[0] = {play_world::FIGHTER, 4, 1u << STYLE_SWORD, 3, {}};   // AC
    world.styles[1] = {play_world::FIGHTER, 1, 0, 4, {}};                   // XTRA_BLOW
    world.styles[2] = {play_world::FIGHTER, 20, 0, 14, {}};                 // RES_FEAR, too high
    world.styles[3] = {play_world::FIGHTER, 1, 1u << STYLE_SWORD, 11, {}};  // ICKY_WIELD
    player.style = STYLE_SWORD;
    wear(INVEN_WIELD, 23, 1, 100);
    recompute_derived_stats();
    // At level 10 the AC entry, which starts at level 4, gives (10 - 4) / 2 = 3. It raises the
    // true bonus to 5 and leaves the shown one at the 2 from DEX.
    EXPECT_EQ(player.armour_bonus, 2 + (10 - 4) / 2);
    EXPECT_EQ(player.armour_bonus_shown, 2);
    // One blow for a weapon of 100, plus one from the entry with the empty mask.
    EXPECT_EQ(player.blows, 2);
    EXPECT_FALSE(player.abilities[ABILITY_RES_FEAR]);
    EXPECT_TRUE(player.unsuited_weapon);
    EXPECT_EQ(player.hit_bonus, 4 - 2);
    EXPECT_EQ(last_message(), "今の装備はどうも自分にふさわしくない気がする。");

    // Another weapon style: the masked entries stop applying.
    player.style = STYLE_POLEARM;
    // The sword is still worn; what changes is the chosen style, and the masks are tested against
    // that.
    recompute_derived_stats();
    EXPECT_EQ(player.armour_bonus, 2);
    EXPECT_FALSE(player.unsuited_weapon);
    EXPECT_EQ(last_message(), "今の装備は自分にふさわしい気がする。");
}

TEST_F(BonusCalculation, LoadAndStaminaCostScaleWithTheTerrainUnderfoot)
{
    // STR 18: load limit 2000; CON 18: base cost 10 - 2.
    // clang-format off
    struct load_case { int terrain; int weight; int cost; int speed; } cases[] = {
        {play_world::T_FLOOR, 1000, 8, 110},
        {play_world::T_FLOOR, 1400, 8 + 2, 108},
        {play_world::T_SHALLOW, 1400, 15, 110 - (2100 - 1000) / 200},
        {play_world::T_DEEP, 1000, 24, 110 - (3000 - 1000) / 200},
        {play_world::T_FILLED, 1000, 32, 110 - (4000 - 1000) / 200},
    };
    // clang-format on
    for (const load_case& c : cases) {
        // Terrain multiplies both the cost and the load that slows the player: 3/2 in shallow, 3
        // in deep, 4 in filled. The surcharge for a heavy load comes from the plain weight, so
        // 1400 in shallow costs (8 + 2) x 3 / 2 = 15. Speed uses the multiplied load, 2100, and
        // loses a point per full 200 above half the limit: 1100 / 200 = 5, leaving 105.
        grid_terrain[player.grid_y][player.grid_x] = static_cast<std::int16_t>(c.terrain);
        player.total_weight = static_cast<std::int16_t>(c.weight);
        recompute_derived_stats();
        EXPECT_EQ(player.stamina_cost, c.cost) << c.terrain << " " << c.weight;
        EXPECT_EQ(player.speed, c.speed) << c.terrain << " " << c.weight;
    }
    // Searching and a full stomach each cost 10; speed never leaves 0..199.
    player.total_weight = 0;
    grid_terrain[player.grid_y][player.grid_x] = play_world::T_FLOOR;
    player.searching_mode = 1;
    player.satiation = 15000;
    // Haste gives back 10, so the speed is 110 - 10 - 10 + 10 = 100.
    player.haste_timer = 5;
    recompute_derived_stats();
    EXPECT_EQ(player.speed, 100);
    EXPECT_TRUE(player.pending_redraw & REDRAW_SPEED);
    // The load takes off (30000 - 1000) / 200 = 145, which would leave -45, so the lower bound
    // applies.
    player.total_weight = 30000;
    recompute_derived_stats();
    EXPECT_EQ(player.speed, 0);
}

TEST_F(BonusCalculation, TorchFuelAndLightRadius)
{
    item& torch = wear(INVEN_LITE, 39, 0, 30);
    struct light_case {
        // With sval 0 the radius is 2 from 1500 fuel up, 1 below that and 0 when burnt out. With
        // sval 1 the radius is 2 while there is fuel, and an artifact needs none.
        int sval, fuel, artifact, radius;
    } cases[] = {{0, 1500, 0, 2}, {0, 1499, 0, 1}, {0, 0, 0, 0},
                 {1, 10, 0, 2},   {1, 0, 0, 0},    {1, 0, 3, 2}};
    for (const light_case& c : cases) {
        torch.sval = static_cast<std::uint8_t>(c.sval);
        torch.pval = static_cast<std::int16_t>(c.fuel);
        torch.name1 = static_cast<std::uint8_t>(c.artifact);
        // Cleared for each case, so that an UPDATE_VIEW bit left by the one before cannot pass for
        // a new request. The bit is expected just when the radius changes.
        player.pending_update = 0;
        int before = player.light_radius;
        recompute_light_radius();
        EXPECT_EQ(player.light_radius, c.radius) << c.sval << " " << c.fuel;
        EXPECT_EQ((player.pending_update & UPDATE_VIEW) != 0, before != c.radius);
    }
    torch.sval = 0;
    torch.pval = 2000;
    // Fuel of 2000 would give radius 2; running with this option set brings it down to 1.
    player.run_steps = 5;
    player_options.options[OPT_view_reduce_lite] = 1;
    recompute_light_radius();
    EXPECT_EQ(player.light_radius, 1);
}

TEST_F(BonusCalculation, HitPointsAndManaFollowLevelAndArmour)
{
    // Far above the maximum of 115, to show that current hit points are cut down to it.
    player.hit_points = 500;
    recompute_derived_stats();
    recompute_max_hit_points();
    // Table 100, CON 18 gives 3 per two levels.
    EXPECT_EQ(player.max_hit_points, 100 + 3 * 10 / 2);
    EXPECT_EQ(player.hit_points, player.max_hit_points);

    player.class_ = play_world::CASTER;
    // Below the new maximum, so it must come through unchanged: recomputing does not refill mana.
    player.mana = 3;
    recompute_max_mana();
    // INT 18: 3 mana per two levels over 10 levels, plus 1.
    EXPECT_EQ(player.max_mana, 16);
    EXPECT_EQ(player.mana, 3);
    wear(INVEN_BODY, 37, 1, 400);
    recompute_max_mana();
    EXPECT_TRUE(player.armour_encumbered);
    // The armour weighs 400 where 300 is allowed, and each 10 over costs a point: 16 - 10 = 6.
    EXPECT_EQ(player.max_mana, 16 - (400 - 300) / 10);
    EXPECT_EQ(last_message(), "装備の重さで動きが鈍くなってしまっている。");
}

TEST_F(BonusCalculation, SpellsAreForgottenNewestFirstAndRememberedOldestFirst)
{
    character_ready = 1;
    player.class_ = play_world::CASTER;
    player.stat_current[STAT_INT] = player.stat_max[STAT_INT] = 18;
    recompute_derived_stats();
    // Learned in the order 3, 1, 4, 2 (spell 4 needs level 12).
    const int order[] = {3, 1, 4, 2};
    // The bits in spells_learned and spells_forgotten stand for positions in spell_order, not for
    // spell numbers. Spell 4 sits at position 2, so forgetting it moves bit 2, the 0b0100 below.
    for (int p = 0; p < 4; ++p) {
        player.spell_order[p] = static_cast<std::int16_t>(order[p]);
        player.spells_learned[0] |= 1u << p;
    }
    player.level = 8;  // INT 18 allows 2 x 8 / 2 = 8; the level bars spell 4
    recompute_spell_slots();
    EXPECT_EQ(player.spells_learned[0], 0b1011u);
    EXPECT_EQ(player.spells_forgotten[0], 0b0100u);
    // Five spells exist for the class, so at most five are learnable.
    EXPECT_EQ(player.spells_to_learn, 5 - 3);

    // Weak intelligence: 0 x levels: forget from the newest position back.
    player.stat_current[STAT_INT] = 3;
    // The slot count works from the derived stats, so a change to stat_current has no effect on it
    // until this has run.
    recompute_derived_stats();
    recompute_spell_slots();
    EXPECT_EQ(player.spells_learned[0], 0u);
    EXPECT_EQ(player.spells_to_learn, 0);

    // Back to 18 at level 12: every one returns, oldest first.
    player.stat_current[STAT_INT] = 18;
    player.level = 12;
    recompute_derived_stats();
    // Counted after the stats are recomputed, so that messages from that call stay out of the
    // difference.
    int before = count_logged_messages();
    recompute_spell_slots();
    EXPECT_EQ(player.spells_learned[0], 0b1111u);
    EXPECT_EQ(player.spells_forgotten[0], 0u);
    ASSERT_GE(count_logged_messages() - before, 4);
    // Index 0 is the newest, so count - before - 1 is the first message logged since. With four
    // new ones that is index 3, and it must name spell 3, the one learned first.
    EXPECT_EQ(std::string(get_logged_message_text(count_logged_messages() - before - 1)),
              "治癒の呪文を思い出した。");
    EXPECT_TRUE(player.pending_redraw & REDRAW_STUDY);

    // The messages name a spell by its display name, not its record name.
    player.stat_current[STAT_INT] = 3;
    recompute_derived_stats();
    recompute_spell_slots();
    // Spell 3 borrows the name of spell 1 for display while the spells are forgotten, so the first
    // message on remembering has to carry the borrowed name.
    spell_defs[3].display_name = spell_defs[1].name;
    player.stat_current[STAT_INT] = 18;
    recompute_derived_stats();
    before = count_logged_messages();
    recompute_spell_slots();
    ASSERT_GE(count_logged_messages() - before, 4);
    EXPECT_EQ(std::string(get_logged_message_text(count_logged_messages() - before - 1)),
              "魔法の矢の呪文を思い出した。");
}

}  // namespace
