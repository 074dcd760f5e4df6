/*
 * Drives enchanting, branding, identifying, lore and recharging with scripted keys, then checks
 * item fields, logged messages and the item lists. Effects that hang on chance are run over a
 * range of fixed seeds, so a measured rate or a set of outcomes is the same on each run. Many
 * tests call the effect directly; later ones go through the spell interpreter to see how a refused
 * prompt shows in the cancellable flag. The last test checks the item testers on a bare record,
 * without the fixture.
 */
#include "effects/item_enchantment.h"

#include <gtest/gtest.h>

#include <string>

#include "data/object_flag_bits.h"
#include "effects/effect_types.h"
#include "effects/spell_interpreter.h"
#include "game/player_record.h"
#include "objects/floor_piles.h"
#include "objects/item_selection.h"
#include "objects/item_world.h"
#include "objects/list_invariants.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "support/message_log.h"
#include "support/random.h"
#include "tests/effects/spell_world.h"

namespace {

// Prompts choose what to offer by these type numbers, so a sword answers a weapon prompt and a
// shield an armour prompt.
constexpr int TV_ARROW = 17;
constexpr int TV_SWORD = 23;
constexpr int TV_SHIELD = 34;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int POISON_BRAND = 9;

// GoogleTest builds a new fixture, and with it a new world, for each test, so kinds and spells
// added in one test are added again in the next.
class ItemEnchantment : public ::testing::Test {
protected:
    spell_world world;

    // Once the script runs out, prompts read escape, so an unexpected prompt is refused instead of
    // waiting for a key.
    void SetUp() override { world.screen.set_out_of_keys_key('\x1b'); }

    item& carry(int slot, int kind, int number = 1) { return carry_counted(slot, kind, number); }

    static int put_on_floor(int kind, int number = 1) { return put_under_player(kind, number); }

    // Matches any part of the text, so callers pass a phrase without the item name that comes
    // before it.
    static bool said(const std::string& text)
    {
        return item_world::messages().find(text) != std::string::npos;
    }

    static void expect_lists_sound()
    {
        // Each fault is added as its own non-fatal failure, so one run lists them all.
        for (const std::string& fault : find_list_faults())
            ADD_FAILURE() << fault;
    }
};

// How often one try raises a bonus, over many seeds.
double rise_rate(item& object, int bonus, int tries)
{
    int rises = 0;
    for (int seed = 1; seed <= tries; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        // The bonus is put back before each try; otherwise every rise would move the item on to a
        // harder entry of the failure table.
        object.to_h = static_cast<std::int16_t>(bonus);
        if (enchant_item_bonus(object, 1, ENCHANT_TO_HIT))
            ++rises;
    }
    return static_cast<double>(rises) / tries;
}

TEST_F(ItemEnchantment, ARiseFollowsTheFailureTableAndTheStackSize)
{
    const int sword = world.add_kind(TV_SWORD, 1);
    const int arrow = world.add_kind(TV_ARROW, 1);
    struct row {
        int kind;
        int number;
        int bonus;
        double rate;
        double slack;
    } rows[] = {
        {sword, 1, 0, 1.0, 0.0},    // 0 per mille
        {sword, 1, -5, 1.0, 0.0},   // below zero counts as 0
        {sword, 1, 9, 0.05, 0.02},  // 950 per mille
        {sword, 1, 15, 0.0, 0.0},   // never
        {sword, 1, 20, 0.0, 0.0},
        {arrow, 40, 0, 0.5, 0.05},  // 40 x 5 = 200: each try applies half the time
        {arrow, 20, 0, 1.0, 0.0},   // 100: always
        {sword, 2, 0, 0.5, 0.05},
    };
    // With 2000 tries the standard deviation is about 0.011 at a rate of 0.5 and 0.005 at 0.05, so
    // the slacks are about four deviations wide. A slack of 0 demands the exact rate.
    for (const row& r : rows) {
        item object{};
        init_item_from_kind(object, r.kind);
        // Set after the record is filled from its kind, so the row's count is the one that holds.
        object.number = static_cast<std::uint8_t>(r.number);
        EXPECT_NEAR(rise_rate(object, r.bonus, 2000), r.rate, r.slack)
            << "kind " << r.kind << " x" << r.number << " at " << r.bonus;
    }
}

TEST_F(ItemEnchantment, ARiseOnlyTouchesTheBonusesAskedForAndClearsTheFeeling)
{
    const int shield = world.add_kind(TV_SHIELD, 1);
    item object{};
    init_item_from_kind(object, shield);
    object.ident = IDENT_FELT;
    object.discount_code = 110;
    // The second argument is the number of tries. Reaching exactly 3 means that the tries at +0,
    // +1 and +2 all landed.
    EXPECT_TRUE(enchant_item_bonus(object, 3, ENCHANT_ARMOUR));
    EXPECT_EQ(object.to_a, 3);
    EXPECT_EQ(object.to_h, 0);
    EXPECT_EQ(object.to_d, 0);
    EXPECT_EQ(object.ident & IDENT_FELT, 0);
    EXPECT_EQ(object.discount_code, 0);

    // A discount is not a feeling and stays.
    object.discount_code = 30;
    // The bonus flags combine: one call with one try raises both to-hit and to-damage.
    EXPECT_TRUE(enchant_item_bonus(object, 1, ENCHANT_TO_HIT | ENCHANT_TO_DAM));
    EXPECT_EQ(object.to_h, 1);
    EXPECT_EQ(object.to_d, 1);
    EXPECT_EQ(object.discount_code, 30);

    // No tries means no rise, and the result says so.
    EXPECT_FALSE(enchant_item_bonus(object, 0, ENCHANT_ARMOUR));
}

TEST_F(ItemEnchantment, AnArtifactRisesHalfAsOften)
{
    const int sword = world.add_kind(TV_SWORD, 1);
    item object{};
    init_item_from_kind(object, sword);
    // A nonzero name1 makes it an artifact. At +0 an ordinary sword rises every time, so the half
    // measured here comes from the artifact check alone.
    object.name1 = 1;
    EXPECT_NEAR(rise_rate(object, 0, 2000), 0.5, 0.05);
}

TEST_F(ItemEnchantment, ACursedBladeRaisedToZeroLosesItsCurseAQuarterOfTheTimeUnlessPermanent)
{
    const int dagger = world.add_kind(TV_SWORD, 1);
    const int bound = world.add_kind(TV_SWORD, 2);
    // The permanent curse is a flag of the kind, not of the item; both kinds get the same
    // IDENT_CURSED below.
    world.kinds[bound].flags3 = FLAG3_PERMA_CURSE;
    for (int kind : {dagger, bound}) {
        int lifted = 0;
        for (int seed = 1; seed <= 800; ++seed) {
            seed_random(static_cast<std::uint32_t>(seed));
            item object{};
            init_item_from_kind(object, kind);
            // One step below zero counts as 0 in the failure table, so the rise to +0 is certain
            // and the assertion on it can be fatal.
            object.to_h = -1;
            object.ident = IDENT_CURSED;
            ASSERT_TRUE(enchant_item_bonus(object, 1, ENCHANT_TO_HIT));
            if (!(object.ident & IDENT_CURSED))
                ++lifted;
        }
        // A quarter of 800 is 200 curses lifted; the slack allows 40 either way.
        if (kind == dagger)
            EXPECT_NEAR(lifted / 800.0, 0.25, 0.05);
        else
            EXPECT_EQ(lifted, 0);
    }
    // Still below zero after the rise: the curse holds.
    item object{};
    init_item_from_kind(object, dagger);
    object.to_h = -3;
    object.ident = IDENT_CURSED;
    for (int n = 0; n < 50; ++n) {
        // Starting each try from -3 keeps the result at -2 or lower. If the quarter chance applied
        // there, 50 tries would all miss less than once in a million.
        object.to_h = -3;
        enchant_item_bonus(object, 1, ENCHANT_TO_HIT);
    }
    EXPECT_NE(object.ident & IDENT_CURSED, 0);
}

TEST_F(ItemEnchantment, TheChosenWeaponGlowsAndARefusalOrNothingToChooseIsFalse)
{
    const int sword = world.add_kind(TV_SWORD, 1);
    const int shield = world.add_kind(TV_SHIELD, 1);
    carry(0, sword);
    carry(1, shield);

    world.screen.script_keys("a");
    // The arguments are tries for to-hit, to-damage and armour, in that order.
    EXPECT_TRUE(enchant_chosen_item(2, 1, 0));
    EXPECT_EQ(carried_items[0].to_h, 2);
    EXPECT_EQ(carried_items[0].to_d, 1);
    EXPECT_TRUE(said("が明るく輝いた！"));

    // Armour asked: only the shield is offered; its letter is b.
    world.screen.script_keys("b");
    EXPECT_TRUE(enchant_chosen_item(0, 0, 1));
    EXPECT_EQ(carried_items[1].to_a, 1);

    world.screen.script_keys("\x1b");
    EXPECT_FALSE(enchant_chosen_item(1, 0, 0));

    // At +15 nothing rises.
    carried_items[0].to_h = 15;
    world.screen.script_keys("a");
    // True means an item was chosen, not that anything rose; the failure shows in the message and
    // the unchanged bonus.
    EXPECT_TRUE(enchant_chosen_item(1, 0, 0));
    EXPECT_EQ(carried_items[0].to_h, 15);
    EXPECT_TRUE(said("強化に失敗した。"));

    zero_item(carried_items[0]);
    zero_item(carried_items[1]);
    // zero_item clears the record alone, so the pack count is put right by hand.
    player.pack_count = 0;
    // A refused prompt would give false as well; the message tells that there was nothing to
    // choose.
    EXPECT_FALSE(enchant_chosen_item(1, 0, 0));
    EXPECT_TRUE(said("強化できるアイテムがない。"));
}

TEST_F(ItemEnchantment, BrandingTakesFiveArrowsOffALargeStackAndDropsThem)
{
    const int arrow = world.add_kind(TV_ARROW, 1);
    carry(0, arrow, 10);
    // brand_chosen_item takes no tester of its own, so the hook must be set before the call.
    item_filter_hook = can_brand_ammo;
    world.screen.script_keys("a");
    EXPECT_TRUE(brand_chosen_item(POISON_BRAND, "が明るく輝いた"));
    EXPECT_EQ(carried_items[0].number, 5);
    EXPECT_EQ(carried_items[0].power_kind, 0);
    // grid_item holds the index of an item on that grid, and 0 means the grid is empty.
    const int dropped = grid_item[player.grid_y][player.grid_x];
    ASSERT_NE(dropped, 0);
    const item& branded = item_list[dropped];
    EXPECT_EQ(branded.number, 5);
    EXPECT_EQ(branded.power_kind, POISON_BRAND);
    // The brand also leaves a feeling, numbered from 114: brand 9 gives 123.
    EXPECT_EQ(branded.discount_code, 114 + POISON_BRAND);
    EXPECT_NE(branded.ident & IDENT_FELT, 0);
    EXPECT_TRUE(said("が明るく輝いた！"));
    expect_lists_sound();
}

TEST_F(ItemEnchantment, ASmallStackOfArrowsIsBrandedWholeAndOneSwordOfTwoIsTakenOff)
{
    const int arrow = world.add_kind(TV_ARROW, 1);
    const int sword = world.add_kind(TV_SWORD, 1);
    carry(0, arrow, 3);
    item_filter_hook = can_brand_ammo;
    world.screen.script_keys("a");
    EXPECT_TRUE(brand_chosen_item(POISON_BRAND, "が明るく輝いた"));
    // Three arrows are fewer than the five a brand takes off, so the stack stays in its slot and
    // nothing is dropped.
    EXPECT_EQ(carried_items[0].number, 3);
    EXPECT_EQ(carried_items[0].power_kind, POISON_BRAND);
    EXPECT_EQ(grid_item[player.grid_y][player.grid_x], 0);

    const int pile = put_on_floor(sword, 2);
    item_filter_hook = can_brand_weapon;
    // The minus key picks from the floor instead of the pack.
    world.screen.script_keys("-");
    EXPECT_TRUE(brand_chosen_item(7, "が明るく輝いた"));
    EXPECT_EQ(item_list[pile].number, 1);
    EXPECT_EQ(item_list[pile].power_kind, 0);
    // Where the split-off sword ends up is not fixed by the test, so the whole list is searched
    // and the counts are added up. Index 0 stands for no item and is skipped.
    int branded = 0;
    for (int i = 1; i < item_list_top; ++i)
        if (item_list[i].kind == sword && item_list[i].power_kind == 7)
            branded += item_list[i].number;
    EXPECT_EQ(branded, 1);
    expect_lists_sound();
}

TEST_F(ItemEnchantment, AnArtifactOrAPoweredItemRefusesABrandAndABadFamilyAsksNothing)
{
    const int sword = world.add_kind(TV_SWORD, 1);
    item& blade = carry(0, sword);
    blade.name1 = 1;
    world.screen.script_keys("a");
    // True again although the brand is refused: an item was chosen, and that is what the result
    // reports.
    EXPECT_TRUE(brand_chosen_item(7, "が明るく輝いた"));
    EXPECT_EQ(blade.power_kind, 0);
    EXPECT_TRUE(said("属性付与に失敗した。"));

    // With the artifact mark gone, the power already on the blade is the sole reason left for a
    // refusal.
    blade.name1 = 0;
    blade.power_kind = 3;
    world.screen.script_keys("a");
    EXPECT_TRUE(brand_chosen_item(7, "が明るく輝いた"));
    EXPECT_EQ(blade.power_kind, 3);

    world.screen.script_keys("a");
    // These families are turned down before any prompt. The one scripted key is still unread after
    // each call, which is why a single script serves all four.
    for (int family : {0, 15, 200, -1}) {
        EXPECT_FALSE(brand_chosen_item(family, "x")) << family;
        EXPECT_EQ(world.screen.scripted_keys_left(), 1u) << family;
    }
}

TEST_F(ItemEnchantment, IdentificationNamesWhereTheItemLies)
{
    const int ring = world.add_kind(TV_RING, 1);
    struct row {
        int slot;  // 0 the pack, INVEN_RIGHT worn, -1 the floor
        const char* keys;
        const char* place;
    } rows[] = {
        {0, "a", "ザック中: "},
        {INVEN_RIGHT, "/d", ": "},
        {-1, "-", "床上: "},
    };
    // Floor items are addressed by the negated list index: entry 5 becomes slot -5 for
    // item_at_slot, and is negated back when it is removed.
    for (const row& r : rows) {
        SCOPED_TRACE(r.place);
        int slot = r.slot;
        if (slot >= 0)
            carry(slot, ring);
        else
            slot = -put_on_floor(ring);
        world.screen.script_keys(r.keys);
        ASSERT_TRUE(identify_chosen_item());
        const item& object = *item_at_slot(slot);
        EXPECT_TRUE(item_known(object));
        EXPECT_EQ(world.kinds[ring].aware, 1);
        // Message 0 is the newest, so an earlier round's text cannot satisfy this check.
        EXPECT_NE(std::string(get_logged_message_text(0)).find(r.place), std::string::npos)
            << get_logged_message_text(0);
        // Awareness belongs to the kind and would carry over, leaving the next round's ring
        // already known by type.
        world.kinds[ring].aware = 0;
        if (r.slot >= 0) {
            zero_item(carried_items[r.slot]);
            // Worn and carried items are counted apart, so the count to lower depends on the slot.
            r.slot >= INVEN_WIELD ? --player.equipment_count : --player.pack_count;
        } else {
            remove_listed_item(-slot);
        }
    }
    // A known item is not offered.
    item& known = carry(0, ring);
    known.ident |= IDENT_KNOWN;
    EXPECT_FALSE(identify_chosen_item());
    EXPECT_TRUE(said("鑑定できるアイテムがない。"));
}

TEST_F(ItemEnchantment, EachStrengthOfIdentificationOffersItsOwnItems)
{
    const int ring = world.add_kind(TV_RING, 1);
    const int wand = world.add_kind(TV_WAND, 1);
    const int potion = world.add_kind(75, 1);
    carry(0, ring);
    carry(1, wand);
    carry(2, potion);

    // By tval: only the wand (b) is offered, so "a" selects nothing.
    world.screen.script_keys("a\x1b");
    EXPECT_FALSE(identify_chosen_tval(TV_WAND));
    world.screen.script_keys("b");
    EXPECT_TRUE(identify_chosen_tval(TV_WAND));
    EXPECT_TRUE(item_known(carried_items[1]));
    // Type 0 is refused although an unidentified ring and potion are still in the pack.
    EXPECT_FALSE(identify_chosen_tval(0));

    // The bonus: a potion is never offered; the ring gets a feeling.
    world.screen.script_keys("c\x1b");
    EXPECT_FALSE(identify_chosen_bonus());
    world.screen.script_keys("a");
    EXPECT_TRUE(identify_chosen_bonus());
    // A feeling is weaker than identification: the ring becomes sensed but not known, and that
    // alone takes it off the next prompt.
    EXPECT_NE(carried_items[0].ident & IDENT_SENSED, 0);
    EXPECT_FALSE(item_known(carried_items[0]));
    EXPECT_FALSE(identify_chosen_bonus());  // the ring is sensed, the wand known
    EXPECT_TRUE(said("鑑定できるアイテムがない。"));

    // Fully: known items too, until every flag is learned; the description
    // waits for a key.
    world.screen.grid_screens_at_keys.clear();
    world.screen.script_keys("b ");
    EXPECT_TRUE(identify_chosen_fully());
    EXPECT_NE(carried_items[1].ident & IDENT_ALL_FLAGS, 0);
    ASSERT_EQ(world.screen.grid_screens_at_keys.size(), 2u);
    EXPECT_EQ(world.screen.scripted_keys_left(), 0u);
    // The wand now has every flag learned, so its letter is no longer accepted and the escape ends
    // the prompt.
    world.screen.script_keys("b\x1b");
    EXPECT_FALSE(identify_chosen_fully());
}

TEST_F(ItemEnchantment, LoreRevealsHiddenPowersOrTellsAStory)
{
    player_options.options[OPT_variant_learn_id] = 1;
    const int ring = world.add_kind(TV_RING, 1);
    // The flag sits on the kind, which gives the ring a strength power to be revealed.
    world.kinds[ring].flags1 = FLAG1_STR;
    bool learned = false, failed = false;
    for (int seed = 1; seed <= 40; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        // A revealed flag stays on the item, so each seed needs a new ring.
        zero_item(carried_items[0]);
        player.pack_count = 0;
        item& object = carry(0, ring);
        object.name2 = 1;
        object.discount_code = 107;  // felt excellent
        object.ident = IDENT_FELT;
        world.screen.grid_screens_at_keys.clear();
        world.screen.script_keys("a ");
        ASSERT_TRUE(recall_item_lore());
        // The flag appears in has_flags when the lore succeeds. Forty seeds must show both
        // outcomes at least once.
        if (object.has_flags[0] & FLAG1_STR) {
            learned = true;
            EXPECT_NE(std::string(get_logged_message_text(0)).find("ザック中: "), std::string::npos);
            // The revealed power is listed on a screen of its own.
            ASSERT_GE(world.screen.grid_screens_at_keys.size(), 2u);
            EXPECT_NE(world.screen.grid_screens_at_keys.back().find("腕力"), std::string::npos);
            EXPECT_EQ(world.screen.scripted_keys_left(), 0u);
        } else {
            failed = true;
        }
    }
    EXPECT_TRUE(learned);
    EXPECT_TRUE(failed);

    // Nothing left to learn: the whole item becomes known.
    zero_item(carried_items[0]);
    player.pack_count = 0;
    // This second kind is given no flags, so there is no hidden power to find.
    item& plain = carry(0, world.add_kind(TV_RING, 2));
    plain.name2 = 1;
    // Two rings, because the message checked below is worded for more than one.
    plain.number = 2;
    plain.ident = IDENT_KNOWN;
    world.screen.script_keys("a");
    ASSERT_TRUE(recall_item_lore());
    EXPECT_NE(plain.ident & IDENT_ALL_FLAGS, 0);
    EXPECT_TRUE(said("これらのアイテムの秘密をすべて知ったような気がする。"));

    // Neither artifact nor ego: nothing to learn about.
    plain.name2 = 0;
    plain.ident = IDENT_KNOWN;
    EXPECT_FALSE(recall_item_lore());
    EXPECT_TRUE(said("特筆すべきアイテムがない。"));
}

TEST_F(ItemEnchantment, RechargingAddsChargesOrDestroysAFullWand)
{
    // The third argument is the kind's level, the first 10 subtracted in the sum below.
    const int wand = world.add_kind(TV_WAND, 1, 10);
    for (int seed = 1; seed <= 20; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        zero_item(carried_items[0]);
        player.pack_count = 0;
        item& object = carry(0, wand);
        object.pval = 1;
        object.ident = IDENT_KNOWN;
        object.discount_code = 105;
        world.screen.script_keys("a");
        ASSERT_TRUE(recharge_chosen_item(120));
        // (120 - 10 - 10 + 100) / 15 = 13: it fails one time in 13.
        if (carried_items[0].kind == 0)
            continue;
        // From one charge, success adds 3 to 13 at power 120, so the wand ends with 4 to 14.
        EXPECT_GE(object.pval, 1 + 3);
        EXPECT_LE(object.pval, 1 + 3 + 120 / 12);
        // The old knowledge and feeling are dropped along with the old number of charges.
        EXPECT_EQ(object.ident & IDENT_KNOWN, 0);
        EXPECT_EQ(object.discount_code, 0);
    }

    // Too many charges: (50 - 10 - 200 + 100) / 15 is below 1, always a flash.
    zero_item(carried_items[0]);
    player.pack_count = 0;
    // Three wands share the slot, and the flash takes them all: the record is emptied and the pack
    // count falls to 0.
    carry(0, wand, 3).pval = 20;
    world.screen.script_keys("a");
    ASSERT_TRUE(recharge_chosen_item(50));
    EXPECT_EQ(carried_items[0].kind, 0);
    EXPECT_EQ(player.pack_count, 0);
    EXPECT_TRUE(said("激しい閃光が発生した。"));

    // On the floor the whole pile entry goes.
    const int pile = put_on_floor(wand, 2);
    // By the same sum, (50 - 10 - 300 + 100) is negative, so this failure is certain too.
    item_list[pile].pval = 30;
    world.screen.script_keys("-");
    ASSERT_TRUE(recharge_chosen_item(50));
    EXPECT_EQ(grid_item[player.grid_y][player.grid_x], 0);
    expect_lists_sound();
}

TEST_F(ItemEnchantment, ARodRechargesFasterOrBackfires)
{
    const int rod = world.add_kind(TV_ROD, 1, 10);
    // One reference serves every round because a rod, unlike a wand, outlives a failed recharge.
    item& object = carry(0, rod);
    object.timeout = 500;
    object.pval = 40;
    object.spread = 1;
    int recharged = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        // Both fields are put back each round, since the bounds below are worked out from 500 and
        // 40.
        object.timeout = 500;
        object.pval = 40;
        world.screen.script_keys("a");
        ASSERT_TRUE(recharge_chosen_item(40));
        EXPECT_EQ(object.spread, 0);
        // pval tells the outcomes apart. Success leaves it at 40 and takes 2 to 8 times the power
        // off the timeout, giving 180 to 420; a backfire makes it (40 + 100) x 2 = 280.
        if (object.pval == 40) {
            ++recharged;
            EXPECT_LE(object.timeout, 500 - 40 * 2);
            EXPECT_GE(object.timeout, 500 - 40 * 8);
        } else {
            EXPECT_EQ(object.pval, (40 + 100) * 2);
        }
    }
    EXPECT_GT(recharged, 10);

    // Power below the kind's level - 95: always a backfire; a slow rod
    // slows no further.
    object.pval = 12000;
    world.screen.script_keys("a");
    ASSERT_TRUE(recharge_chosen_item(0));
    // The backfire rule above would give (12000 + 100) x 2 = 24200, so an unchanged value shows
    // that a limit holds it.
    EXPECT_EQ(object.pval, 12000);
    EXPECT_TRUE(said("魔力が逆噴射して"));
    EXPECT_EQ(object.kind, rod);
}

// A scroll of the game: a record with the flag alone.
TEST_F(ItemEnchantment, ARefusedPromptCancelsOnlyBeforeAnythingActed)
{
    const int ring = world.add_kind(TV_RING, 1);
    carry(0, ring);
    carry(1, ring).sval = 2;

    const int ident = world.add_spell(spell_world::with_flags({SF_IDENT}));
    std::uint8_t cancellable = 1;
    world.screen.script_keys("\x1b");
    // The call returns true even when the prompt is refused; a caller learns that nothing happened
    // from cancellable, which is still 1.
    EXPECT_TRUE(cast_spell_effect(ident, 0, &cancellable));
    EXPECT_EQ(cancellable, 1);
    EXPECT_FALSE(item_known(carried_items[0]));

    // The first prompt answered, the second refused: the use went ahead.
    const int both = world.add_spell(spell_world::with_flags({SF_IDENT, SF_IDENT_FULLY}));
    cancellable = 1;
    // The letter answers the plain identification and the escape refuses the full one. The first
    // has acted by then, so the flag drops to 0.
    world.screen.script_keys("a\x1b");
    cast_spell_effect(both, 0, &cancellable);
    EXPECT_EQ(cancellable, 0);
    EXPECT_TRUE(item_known(carried_items[0]));
    EXPECT_EQ(carried_items[0].ident & IDENT_ALL_FLAGS, 0);

    // An action's item prompt.
    spell_def recharge{};
    // Here the prompt comes from the record's action, with no flag set, and the same rule must
    // hold.
    recharge.action = 1;
    recharge.action_value = 40;
    const int action = world.add_spell(recharge);
    cancellable = 1;
    world.screen.script_keys("\x1b");
    EXPECT_TRUE(cast_spell_effect(action, 0, &cancellable));
    EXPECT_EQ(cancellable, 1);
}

TEST_F(ItemEnchantment, HighEnchantmentGivesThreeToSixPointsToEachBonusNamed)
{
    const int sword = world.add_kind(TV_SWORD, 1);
    // The high flag sets how many points are given and the other two name the bonuses; armour is
    // not named, so to_a must stay 0.
    const int high = world.add_spell(
        spell_world::with_flags({SF_ENCHANT_TOH, SF_ENCHANT_TOD, SF_ENCHANT_HIGH}));
    for (int seed = 1; seed <= 20; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        zero_item(carried_items[0]);
        player.pack_count = 0;
        carry(0, sword);
        std::uint8_t cancellable = 1;
        // One letter serves both bonuses: the item is chosen once.
        world.screen.script_keys("a");
        cast_spell_effect(high, 0, &cancellable);
        EXPECT_EQ(cancellable, 0);
        // From +0 the first four tries always succeed, the rest nearly so.
        EXPECT_GE(carried_items[0].to_h, 3);
        EXPECT_LE(carried_items[0].to_h, 6);
        EXPECT_GE(carried_items[0].to_d, 3);
        EXPECT_LE(carried_items[0].to_d, 6);
        EXPECT_EQ(carried_items[0].to_a, 0);
    }
}

TEST_F(ItemEnchantment, TheBrandActionsSetTheirTesters)
{
    const int arrow = world.add_kind(TV_ARROW, 1);
    const int sword = world.add_kind(TV_SWORD, 1);
    carry(0, sword);
    carry(1, arrow);
    spell_def brand{};
    // The test leaves item_filter_hook alone, so the action itself has to install the ammunition
    // tester.
    brand.action = 7;  // ammunition
    brand.action_value = POISON_BRAND;
    const int spell = world.add_spell(brand);
    std::uint8_t cancellable = 1;
    world.screen.script_keys("a\x1b");  // the sword is not offered
    cast_spell_effect(spell, 0, &cancellable);
    EXPECT_EQ(cancellable, 1);
    EXPECT_EQ(carried_items[0].power_kind, 0);
    // The refusal left cancellable at 1, so the second cast can use it without a reset.
    world.screen.script_keys("b");
    cast_spell_effect(spell, 0, &cancellable);
    EXPECT_EQ(cancellable, 0);
    EXPECT_EQ(carried_items[1].power_kind, POISON_BRAND);
}

// Uses no fixture, because the testers read just the record handed to them.
TEST(ItemTesters, AcceptTheirTvalsAndKnowledge)
{
    item object{};
    // Many rows sit on either side of a limit: weapon brands start between 20 and 21, and armour
    // brands end between 38 and 39.
    struct row {
        bool (*tester)(const item&);
        int tval;
        bool accepted;
    } rows[] = {
        {can_enchant_weapon, 16, true},  {can_enchant_weapon, 23, true},
        {can_enchant_weapon, 55, true},  {can_enchant_weapon, 24, false},
        {can_brand_weapon, 20, false},   {can_brand_weapon, 21, true},
        {can_brand_armour, 30, true},    {can_brand_armour, 38, true},
        {can_brand_armour, 39, false},   {can_brand_ammo, 16, false},
        {can_brand_ammo, 17, true},      {can_brand_ammo, 18, true},
        {can_identify_bonus, 40, true},  {can_identify_bonus, 39, false},
        {can_identify_bonus, 65, true},  {can_identify_bonus, 66, false},
        {can_recharge, 55, true},        {can_recharge, 66, true},
        {can_recharge, 70, false},
    };
    for (const row& r : rows) {
        // The type alone changes between rows; the rest of the record stays zero, so it alone
        // decides the answer.
        object.tval = static_cast<std::uint8_t>(r.tval);
        EXPECT_EQ(r.tester(object), r.accepted) << r.tval;
    }
    object.ident = IDENT_ALL_FLAGS;
    EXPECT_FALSE(can_identify_fully(object));
    // With name2 set the item is an ego item, so the refusal comes from its flags being fully
    // learned.
    object.name2 = 3;
    EXPECT_FALSE(can_learn_lore(object));
    // Without any identification the feeling decides: 101, 102, 107, 108 and 112 hint at something
    // to learn, while 103 does not. The comma expression stores each code before the tester reads
    // it.
    object.ident = 0;
    for (int feeling : {101, 102, 107, 108, 112})
        EXPECT_TRUE((object.discount_code = static_cast<std::uint8_t>(feeling), can_learn_lore(object)));
    object.discount_code = 103;
    EXPECT_FALSE(can_learn_lore(object));
}

}  // namespace
