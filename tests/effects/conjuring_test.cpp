/*
 * Runs the conjuring, transmuting and blighting spells against the global item slots, player
 * record and floor item list, then looks at what they left there. Each test first adds its item
 * kinds to the fixture's world and puts items in slots through the helper, which also keeps the
 * carried counts. Random outcomes are covered by repetition: a loop resets the item, casts again,
 * and either accepts a set of results or counts that both outcomes turned up.
 */
#include "effects/conjuring.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/player_record.h"
#include "objects/item_record.h"
#include "objects/pack.h"
#include "support/random.h"
#include "tests/effects/spell_world.h"

namespace {

class Conjuring : public ::testing::Test {
protected:
    spell_world world;

    void SetUp() override { world.screen.set_out_of_keys_key('\x1b'); }

    // Writes straight into the slot and raises the matching count without looking at what was
    // there. A test that uses a slot again must first zero the item and reset the count, or the
    // count would grow with each call. Slots from INVEN_WIELD upward count as equipment, lower
    // ones as pack.
    static void carry(int kind, int slot)
    {
        init_item_from_kind(carried_items[slot], kind);
        if (slot >= INVEN_WIELD)
            ++player.equipment_count;
        else
            ++player.pack_count;
    }
};

TEST_F(Conjuring, AConjuredItemIsWieldedAndConjuringItAgainOnlyLengthensIt)
{
    // Like the stone gauntlets: the pval is the strength they give.
    const int blade = world.add_kind(10, 1);
    world.kinds[blade].pval = 2;
    world.publish();
    conjure_and_wield(INVEN_WIELD, blade, 50);
    const item& wielded = carried_items[INVEN_WIELD];
    ASSERT_EQ(wielded.kind, blade);
    EXPECT_EQ(wielded.timeout, 50);
    EXPECT_EQ(player.equipment_count, 1);

    // The timeout goes to the larger value and is not added up: 50 becomes 80, and a later 30
    // leaves it at 80. The pval of 2 and the count of one show that the same item is kept.
    conjure_and_wield(INVEN_WIELD, blade, 80);
    EXPECT_EQ(wielded.timeout, 80);
    conjure_and_wield(INVEN_WIELD, blade, 30);
    EXPECT_EQ(wielded.timeout, 80);
    EXPECT_EQ(wielded.pval, 2);
    EXPECT_EQ(player.equipment_count, 1);
}

TEST_F(Conjuring, ACursedWornItemKeepsItsSlot)
{
    const int sword = world.add_kind(23, 1);
    const int blade = world.add_kind(10, 1);
    carry(sword, INVEN_WIELD);
    carried_items[INVEN_WIELD].ident |= IDENT_CURSED;
    conjure_and_wield(INVEN_WIELD, blade, 50);
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, sword);
    // A zero count shows that the cursed sword was not pushed into the pack either.
    EXPECT_EQ(player.pack_count, 0);

    // Uncursed, it goes to the pack and the conjured one takes its place.
    carried_items[INVEN_WIELD].ident = 0;
    conjure_and_wield(INVEN_WIELD, blade, 50);
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, blade);
    EXPECT_EQ(carried_items[0].kind, sword);
}

TEST_F(Conjuring, TransmutingStepsInsideItsTvalOrGambles)
{
    // These neighbours in the kind table have other tvals, so a step that ran past either end of
    // the 40 group would show up as a wrong kind.
    world.add_kind(39, 1);  // another tval before the group
    const int low = world.add_kind(40, 1, 1);
    const int mid = world.add_kind(40, 2, 2);
    const int free_kind = world.add_kind(40, 3, 3, 0);
    world.add_kind(41, 1);  // and after it
    const int fixed = world.add_kind(3, 3);

    // The last of its group always steps down, to a lower level.
    for (int seed = 1; seed <= 20; ++seed) {
        // Each round has its own seed, so a failure can be repeated from the number printed with
        // it.
        seed_random(static_cast<std::uint32_t>(seed));
        player.pack_count = 0;
        zero_item(carried_items[0]);
        carry(free_kind, 0);
        world.screen.script_keys("a");
        transmute_chosen_item(40, 100);
        EXPECT_EQ(carried_items[0].kind, mid) << seed;
    }
    // At level 0 a higher neighbour is always a gamble: the free kind above
    // or the fixed kind.
    bool saw_free = false, saw_fixed = false;
    for (int seed = 1; seed <= 40; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        player.pack_count = 0;
        zero_item(carried_items[0]);
        carry(low, 0);
        world.screen.script_keys("a");
        transmute_chosen_item(40, 0);
        const int now = carried_items[0].kind;
        // The next kind up, mid, has level 2, which is above the 0 passed in, so it must not come
        // out as a plain step.
        EXPECT_TRUE(now == free_kind || now == fixed) << seed << " " << now;
        saw_free |= now == free_kind;
        saw_fixed |= now == fixed;
    }
    EXPECT_TRUE(saw_free);
    EXPECT_TRUE(saw_fixed);
}

TEST_F(Conjuring, ALoneKindWithoutAFixedKindStaysAsItIs)
{
    // The table has no other kind of tval 40 and lacks the 3, 3 kind that the test above adds, so
    // neither a step nor a gamble has anything to turn into.
    world.add_kind(39, 1);
    const int lone = world.add_kind(40, 1, 1, 5);
    for (int seed = 1; seed <= 20; ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        player.pack_count = 0;
        zero_item(carried_items[0]);
        carry(lone, 0);
        world.screen.script_keys("a");
        transmute_chosen_item(40, 50);
        EXPECT_EQ(carried_items[0].kind, lone) << seed;
    }
}

TEST_F(Conjuring, ConjuredGoldKeepsItsAmountInSixteenBits)
{
    // A cost of 30000 leaves only 2767 below INT16_MAX. A bonus that went past that and wrapped
    // would turn negative and fail the lower bound.
    const int gold = world.add_kind(100, 10, 0, 30000);
    conjure_item_here();
    // Without this flag the test would pass when no gold was made, as the loop would then check
    // nothing.
    bool found = false;
    for (int i = 1; i < item_list_top; ++i) {
        if (item_list[i].kind != gold)
            continue;
        found = true;
        EXPECT_GE(item_list[i].pval, 30000);
        EXPECT_LE(item_list[i].pval, INT16_MAX);
    }
    EXPECT_TRUE(found);
}

TEST_F(Conjuring, BlightCursesTheWeaponOrIsRefusedByAnArtifact)
{
    // With nothing wielded or worn, both calls report false.
    EXPECT_FALSE(blight_wielded_weapon());
    EXPECT_FALSE(blight_worn_armour());

    const int sword = world.add_kind(23, 1);
    carry(sword, INVEN_WIELD);
    item& weapon = carried_items[INVEN_WIELD];
    // Starts above zero so that the blight can be seen to clear it.
    weapon.to_a = 4;
    EXPECT_TRUE(blight_wielded_weapon());
    EXPECT_EQ(weapon.name2, 126);
    EXPECT_LE(weapon.to_h, -2);
    EXPECT_GE(weapon.to_h, -10);
    EXPECT_LE(weapon.to_d, -2);
    EXPECT_EQ(weapon.to_a, 0);
    EXPECT_EQ(weapon.ident & (IDENT_CURSED | IDENT_BROKEN), IDENT_CURSED | IDENT_BROKEN);

    const int mail = world.add_kind(37, 1);
    carry(mail, INVEN_BODY);
    item& armour = carried_items[INVEN_BODY];
    int resisted = 0, blighted = 0;
    for (int i = 0; i < 20; ++i) {
        // The armour is built anew each round because a blight clears name1 and sets name2, which
        // would spoil the next try.
        init_item_from_kind(armour, mail);
        armour.name1 = 3;
        // The call returns true whether the artifact resists or not, so the outcome has to be read
        // from name1: still 3 means it resisted, 0 means it was blighted.
        EXPECT_TRUE(blight_worn_armour());
        if (armour.name1) {
            ++resisted;
            EXPECT_EQ(armour.name2, 0);
        } else {
            ++blighted;
            EXPECT_EQ(armour.name2, 127);
            EXPECT_LE(armour.to_a, -2);
            EXPECT_GE(armour.to_a, -10);
        }
    }
    EXPECT_GT(resisted, 0);
    EXPECT_GT(blighted, 0);
}

}  // namespace
