/*
 * Drives the item commands with scripted key presses and checks what they leave in the global
 * state: pack, floor piles, message log, energy charged, timers and object kinds. A typical test
 * ties a spell to a new kind, puts an item of it in a slot or under the player, and calls run,
 * which resets energy, skill and saved keys before the command. Haste needs no prompt, so
 * haste_timer shows that the power worked; the bolt asks for a direction, so ESC can cancel it
 * midway. Where a command may split or reorder the pack, the test looks its items up again by kind
 * or number.
 */
#include "player/item_use_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "effects/effect_types.h"
#include "game/pending_change_bits.h"
#include "level/level_rooms.h"
#include "objects/floor_piles.h"
#include "objects/item_world.h"
#include "objects/object_flags.h"
#include "objects/pack.h"
#include "support/command_repeat.h"
#include "support/random.h"
#include "tests/effects/spell_world.h"

namespace {

constexpr int TV_AMULET = 40;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;
constexpr int TV_SCROLL = 70;
constexpr int TV_FOOD = 80;
constexpr int TV_POTION = 75;
constexpr int TV_SWORD = 23;
constexpr int TV_RUNE_STONE = 93;
constexpr int FEELING_EMPTY = 105;

class ItemUse : public ::testing::Test {
protected:
    spell_world world;
    int haste = 0;  // acts without asking anything
    int bolt = 0;   // asks for a direction; ESC cancels it
    int skill = 1000;  // the skill test always passes

    void SetUp() override
    {
        // Once the scripted keys are used up, any further prompt reads ESC, so a command that asks
        // more than expected is cancelled.
        world.screen.set_out_of_keys_key('\x1b');
        spell_def h = spell_world::with_flags({SF_HASTE});
        h.duration_bonus = 10;
        haste = world.add_spell(h);
        bolt = world.add_spell(spell_world::with_blow(BLOW_BOLT, EFFECT_MISSILE, 0, 0, 5));
    }

    // A kind whose one power is the spell.
    int kind_with(int tval, int sval, int spell, int level = 0)
    {
        // The kind and the carrier entry are both written before publish. The spell must still
        // have a carrier with tval 0, since the loop takes the first such entry and adds none.
        // tval and sval are narrowed to a byte and so must lie in 0..255.
        const int kind = world.add_kind(tval, sval, level);
        for (spell_carrier& c : world.spells[spell].carriers) {
            if (c.tval) continue;
            c = {static_cast<std::uint8_t>(tval), static_cast<std::uint8_t>(sval), 1};
            break;
        }
        world.publish();
        return kind;
    }

    item& carry(int slot, int kind, int number = 1) { return carry_counted(slot, kind, number); }

    int put_on_floor(int kind, int number = 1) { return put_under_player(kind, number); }

    void run(void (*command)(), const std::string& keys)
    {
        // Zeroed so that a test reads the cost of this command alone: a refused command leaves 0,
        // a full turn 100.
        player.command_energy = 0;
        // The selector may recompute the bonuses from an empty class.
        player.device_skill = static_cast<std::int16_t>(skill);
        // Input kept from an earlier command must not answer this command's prompts ahead of the
        // script.
        repeat_buffer = {};
        world.screen.script_keys(keys);
        command();
    }

    // Searches the whole log of the test, not just the last command. An EXPECT_FALSE on a text
    // therefore has to come before the command that prints it, and a text expected twice needs a
    // start offset.
    static bool said(const std::string& text)
    {
        return item_world::messages().find(text) != std::string::npos;
    }
};

TEST_F(ItemUse, AStaffUseSpendsAChargeFromTheLowerMembersFirst)
{
    // Replaces the ESC of SetUp, so a prompt beyond the scripted keys is not quietly cancelled.
    world.screen.set_out_of_keys_key(0);
    // With this option the stack stays whole and spread counts the members holding one charge less
    // than pval. Here 3 * 2 - 1 = 5 charges; the use would make spread 2, equal to number, so pval
    // drops to 2 and spread returns to 0.
    spell_world::option(OPT_variant_pval_stacks, true);
    const int staff = kind_with(TV_STAFF, 1, haste);
    item& stack = carry(0, staff, 2);
    stack.ident |= IDENT_KNOWN;  // a known stack never splits
    stack.pval = 3;
    stack.spread = 1;  // 5 charges
    run(use_staff_item, "a");
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_GT(player.haste_timer, 0);
    EXPECT_EQ(stack.number, 2);
    EXPECT_EQ(stack.pval, 2);  // 4 charges
    EXPECT_EQ(stack.spread, 0);
    EXPECT_TRUE(object_defs[staff].aware);
}

// The charges of every wand carried.
int carried_charges()
{
    int total = 0;
    for (int slot = 0; slot < INVEN_WIELD; ++slot) {
        const item& o = carried_items[slot];
        // Each member holds pval charges, less one for each of the spread lower members. Kind 0
        // marks an empty slot. The tval is not tested, so a test using this sum should carry
        // nothing but wands.
        if (o.kind) total += o.pval * o.number - o.spread;
    }
    return total;
}

// Both rows start with three wands. In the first, 4 * 3 = 12 charges become 11 and the split keeps
// them all; in the second, 4 * 3 - 1 = 11 become 10 and the split leaves 9.
TEST_F(ItemUse, WithoutChargeStacksEveryUseSplitsAMemberOff)
{
    struct row {
        int pval, spread, charges_after;
    } rows[] = {
        {4, 0, 11},  // spread 1 after the charge: only the copy leaves
        {4, 1, 9},   // spread 2: the copy takes two less, as the rule is written
    };
    const int wand = kind_with(TV_WAND, 1, haste);
    for (const row& r : rows) {
        // Both rows share one fixture, so the pack is emptied by hand along with its count and
        // weight; otherwise wands of the first row would enter the second row's sums.
        for (item& object : carried_items) zero_item(object);
        player.pack_count = 0;
        player.total_weight = 0;
        item& stack = carry(0, wand, 3);
        stack.pval = static_cast<std::int16_t>(r.pval);
        stack.spread = static_cast<std::uint8_t>(r.spread);
        // The second row prints the same text as the first, so the search starts at the log's
        // length before the command.
        const int before = static_cast<int>(item_world::messages().size());
        run(aim_wand_item, "a");
        EXPECT_EQ(carried_charges(), r.charges_after) << r.pval << "/" << r.spread;
        EXPECT_NE(item_world::messages().find("魔法棒をまとめなおした。", before), std::string::npos);
        // A split moves a member to another slot but must leave the total weight at three wands.
        EXPECT_EQ(player.total_weight, 3 * carried_items[0].wgt);
    }
}

TEST_F(ItemUse, TheSplitOfAStackWithoutLowerMembersKeepsEveryCharge)
{
    // spread 0 after the use: the copy one less, the stack one more, all but
    // one of it lower.
    const int wand = kind_with(TV_WAND, 1, haste);
    // Worked through: 4 * 3 - 2 = 10 charges, 9 after the use, as three wands of 3. The split
    // makes one wand of 2 and a stack of two with pval 4 and spread 1, which is 7, and 2 + 7 = 9.
    item& stack = carry(0, wand, 3);
    stack.pval = 4;
    stack.spread = 2;  // 10 charges; the use makes spread 3 = number: pval 3, spread 0
    run(aim_wand_item, "a");
    EXPECT_EQ(carried_charges(), 9);
    ASSERT_EQ(player.pack_count, 2);  // pval 2 and pval 4 do not stack
    // The slot the copy lands in is not assumed; the stack is the one that still has two members.
    const item& left = carried_items[0].number == 2 ? carried_items[0] : carried_items[1];
    const item& copy = carried_items[0].number == 2 ? carried_items[1] : carried_items[0];
    EXPECT_EQ(left.pval, 4);
    EXPECT_EQ(left.spread, 1);
    EXPECT_EQ(copy.pval, 2);
}

TEST_F(ItemUse, AnEmptyStaffIsFeltAndAFloorStackMustBePickedUp)
{
    const int staff = kind_with(TV_STAFF, 1, haste);
    item& empty = carry(0, staff);
    empty.pval = 0;
    run(use_staff_item, "a");
    EXPECT_TRUE(said("この杖にはもう魔力が残っていない。"));
    EXPECT_TRUE(empty.ident & IDENT_FELT);
    EXPECT_EQ(empty.discount_code, FEELING_EMPTY);
    // Trying an empty staff still costs the full turn, and the player learns that it is empty.
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_EQ(player.haste_timer, 0);

    zero_item(carried_items[0]);
    player.pack_count = 0;
    // The pack is empty now and "-" picks the floor. A pile of two is refused before anything is
    // spent, so energy stays 0 and the charges stay 5.
    const int pile = put_on_floor(staff, 2);
    item_list[pile].pval = 5;
    run(use_staff_item, "-");
    EXPECT_TRUE(said("まずは杖を拾わなければ。"));
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_EQ(item_list[pile].pval, 5);
}

TEST_F(ItemUse, TheDeviceTestPassesAtTheRatesOfItsRules)
{
    struct row {
        int chance;
        // A raised chance of 3 still has to pass its own roll, hence 1/3 * 1/3 = 1/9 and 1/6 * 1/3
        // = 1/18. With chance 10 the rolls 2 to 9 pass, 8 of 10.
        double pass;  // chance of passing
    } rows[] = {
        {3, 1.0 / 3},   // random_below(3) must be 2
        {1, 1.0 / 9},   // raised to 3 one time in 3
        {-2, 1.0 / 18}, // one time in 6
        {10, 0.8},
    };
    for (const row& r : rows) {
        int passed = 0;
        // With 6000 tries the standard deviation of the measured rate is about 0.006, so the
        // tolerance of 0.03 leaves nearly five of them.
        const int tries = 6000;
        for (int i = 0; i < tries; ++i) passed += pass_device_test(r.chance, false, "失敗");
        EXPECT_NEAR(static_cast<double>(passed) / tries, r.pass, 0.03) << r.chance;
    }
}

TEST_F(ItemUse, AStaticRoomLeavesDevicesAtChanceThree)
{
    // Three things make the room static: the grid's room bit, the room number stored for its block
    // (room_map is indexed in blocks, not grids) and the flag on that room.
    grid_info[player.grid_y][player.grid_x] |= GRID_IN_ROOM;
    room_map[player.grid_y / ROOM_BLOCK_SIZE][player.grid_x / ROOM_BLOCK_SIZE] = 1;
    level_rooms[1].flags = ROOM_STATIC;
    int passed = 0;
    // A chance of 500 would pass almost every time, so a rate near 1/3 can only come from the room
    // lowering it to 3.
    for (int i = 0; i < 3000; ++i) passed += pass_device_test(500, true, "失敗");
    EXPECT_NEAR(passed / 3000.0, 1.0 / 3, 0.04);
    EXPECT_TRUE(said("この場所の空気はstaticな感じがする。"));
    passed = 0;
    // Two of the 500 rolls fail, so about one failure is expected in 300 tries; the bound allows
    // ten.
    for (int i = 0; i < 300; ++i) passed += pass_device_test(500, false, "失敗");
    EXPECT_GE(passed, 290);  // activation never checks the room
}

TEST_F(ItemUse, ConfusionHalvesTheSkillBeforeTheStyleDoubles)
{
    // Skill 10 against level 4: chance 6 passes two times in three; confused
    // the chance is 1 and passes one time in nine.
    const int staff = kind_with(TV_STAFF, 1, haste, 4);
    // The order matters: 10 / 2 - 4 gives 1, while halving after the level is subtracted would
    // give 3 and a pass rate of one in three.
    skill = 10;
    player.confusion_timer = 5;
    int used = 0;
    for (int i = 0; i < 900; ++i) {
        for (item& object : carried_items) zero_item(object);
        player.pack_count = 0;
        carry(0, staff).pval = 5;
        run(use_staff_item, "a");
        // A failed test leaves the staff at 5 charges, so 4 marks a pass. The pack is rebuilt each
        // time to start from 5 again.
        used += carried_items[0].pval == 4;
    }
    EXPECT_NEAR(used / 900.0, 1.0 / 9, 0.04);
}

TEST_F(ItemUse, ARodRechargesAndACancelledZapGetsItsOldTimeBack)
{
    world.screen.set_out_of_keys_key(0);
    const int rod = kind_with(TV_ROD, 20, bolt);
    object_defs[rod].aware = 1;  // no extra direction prompt
    item& single = carry(0, rod);
    // For a rod pval is the full recharge time and timeout what is left of it.
    single.pval = 40;
    // Cancelling the direction puts timeout back to its former 0, but the turn is spent all the
    // same.
    run(zap_rod_item, "a\x1b");
    EXPECT_EQ(single.timeout, 0);
    EXPECT_EQ(player.command_energy, 100);
    run(zap_rod_item, "a6");
    EXPECT_EQ(single.timeout, 40);
    // The only rod is recharging, so there is nothing to choose.
    run(zap_rod_item, "a");
    EXPECT_TRUE(said("使えるロッドがない。"));
}

TEST_F(ItemUse, AStackOfRodsCountsItsRechargingMembersOrSplits)
{
    world.screen.set_out_of_keys_key(0);
    const int rod = kind_with(TV_ROD, 20, haste);
    item& stack = carry(0, rod, 2);
    stack.pval = 30;
    run(zap_rod_item, "a");  // all ready: one starts recharging
    EXPECT_EQ(stack.number, 2);
    // In a stack of two, spread 1 with a running timeout means that one member recharges. Spread 0
    // means the members share one state: ready at timeout 0, recharging otherwise.
    EXPECT_EQ(stack.spread, 1);
    EXPECT_EQ(stack.timeout, 30);
    stack.timeout = 12;  // the first is part way
    // With this option the second rod joins the first instead of splitting off, and the stack
    // takes the longer of 12 and 30.
    spell_world::option(OPT_stack_force_times, true);
    run(zap_rod_item, "a");  // forced together: the longer time
    EXPECT_EQ(stack.number, 2);
    EXPECT_EQ(stack.spread, 0);  // both recharging
    EXPECT_EQ(stack.timeout, 30);
    // Checked before the next zap, which does print this text.
    EXPECT_FALSE(said("ロッドをまとめなおした。"));

    spell_world::option(OPT_stack_force_times, false);
    stack.timeout = 12;
    stack.spread = 1;
    run(zap_rod_item, "a");
    EXPECT_TRUE(said("ロッドをまとめなおした。"));
    // The split puts the rods in separate slots, so they are added up over all slots.
    int rods = 0;
    for (const item& o : carried_items)
        if (o.kind == rod) rods += o.number;
    EXPECT_EQ(rods, 2);
}

TEST_F(ItemUse, ACancelledActivationStillStartsTheRecharge)
{
    std::vector<artifact_def> artifacts(2);
    artifacts[1].level = 10;
    artifacts[1].activation = static_cast<std::uint16_t>(bolt);
    artifacts[1].recharge_time = 50;
    artifacts[1].flags3 = FLAG3_ACTIVATE;
    // The global points into a local vector, so it is cleared at the end of the test before the
    // vector goes.
    artifact_defs = artifacts.data();
    world.limits.artifact_count = 2;
    const int amulet = world.add_kind(TV_AMULET, 1);
    object_defs[amulet].flags3 = FLAG3_ACTIVATE;
    item& worn = carry(INVEN_NECK, amulet);
    worn.name1 = 1;
    worn.ident |= IDENT_KNOWN;
    ASSERT_TRUE(test_activatable(worn));
    run(activate_item, "e\x1b");
    EXPECT_TRUE(said("始動させた..."));
    // Unlike a rod, a cancelled activation keeps its full recharge time, and the use is counted.
    EXPECT_EQ(worn.timeout, 50);
    EXPECT_EQ(artifacts[1].uses, 1);
    EXPECT_FALSE(test_activatable(worn));
    artifact_defs = nullptr;
}

TEST_F(ItemUse, EatingAndDrinkingFeedTeachTheKindAndUseOneUp)
{
    const struct {
        void (*command)();
        int tval;
    } rows[] = {{eat_item, TV_FOOD}, {quaff_item, TV_POTION}};
    for (const auto& r : rows) {
        player.level = 10;  // the experience check may have moved it
        // The kind's level enters the experience gained on first learning it, so it is set to
        // match the player's level.
        const int kind = kind_with(r.tval, 2, haste, 10);
        item& held = carry(0, kind, 2);
        // For food and potions pval is the nourishment: 1000 + 500 = 1500.
        held.pval = 500;
        player.satiation = 1000;
        player.haste_timer = 0;  // a haste on a haste goes unnoticed
        const int experience = player.experience;
        run(r.command, "a");
        EXPECT_EQ(held.number, 1) << r.tval;
        EXPECT_EQ(player.satiation, 1500);
        EXPECT_EQ(player.command_energy, 100);
        EXPECT_TRUE(object_defs[kind].aware);
        EXPECT_EQ(player.experience, experience + 1);  // (10 + 10 / 2) / 10
        EXPECT_EQ(object_defs[kind].uses, 1);
        // The last one goes and empties the slot. The kind is already aware, so no experience is
        // added.
        run(r.command, "a");
        EXPECT_EQ(player.pack_count, 0);
        EXPECT_EQ(player.experience, experience + 1);  // only the first use teaches
    }
}

TEST_F(ItemUse, APotionDrunkFromTheFloorLeavesThePile)
{
    spell_world::option(OPT_variant_fast_floor, true);
    const int potion = kind_with(TV_POTION, 3, haste);
    const int index = put_on_floor(potion, 1);
    run(quaff_item, "-");
    // With the fast floor option, drinking from the floor costs half a turn.
    EXPECT_EQ(player.command_energy, 50);
    // Both ends are checked: the item record is cleared and the grid no longer refers to it.
    EXPECT_EQ(item_list[index].kind, 0);
    EXPECT_EQ(grid_item[player.grid_y][player.grid_x], 0);
    EXPECT_GT(player.haste_timer, 0);
}

TEST_F(ItemUse, ReadingIsRefusedBlindFirstAndAScrollGoesOnlyWhenItActed)
{
    const int scroll = kind_with(TV_SCROLL, 1, bolt);
    item& held = carry(0, scroll, 2);
    // Both conditions hold, and only the blindness text may appear, which shows that it is tested
    // first.
    player.blind_timer = 3;
    player.confusion_timer = 3;
    run(read_item, "a");
    EXPECT_TRUE(said("目が見えない。"));
    EXPECT_FALSE(said("混乱"));
    player.blind_timer = 0;
    run(read_item, "a");
    EXPECT_TRUE(said("混乱していて読めない。"));
    player.confusion_timer = 0;
    // Cancelling the bolt keeps the scroll but spends the turn; the next read, with a direction,
    // uses one up.
    run(read_item, "a\x1b");
    EXPECT_EQ(held.number, 2);
    EXPECT_EQ(player.command_energy, 100);
    run(read_item, "a6");
    EXPECT_EQ(held.number, 1);
}

class RuneStone : public ItemUse {
protected:
    std::vector<ego_item_def> egos;

    void SetUp() override
    {
        ItemUse::SetUp();
        egos.resize(3);
        // Four runes of type 4 make ego 2, on swords with an sval up to 9.
        egos[2].rune_type = 4;
        egos[2].rune_count = 4;
        egos[2].kind_tval[1] = TV_SWORD;
        egos[2].kind_max_sval[1] = 9;
        egos[2].max_to_h = 5;
        egos[2].cost = 100;
        ego_item_defs = egos.data();
        world.limits.ego_count = 3;
    }
    // egos is destroyed with the fixture, so the global pointer into it is cleared first.
    void TearDown() override { ego_item_defs = nullptr; }
};

TEST_F(RuneStone, AFourthRuneOfTheSameKindTurnsTheItemIntoItsEgo)
{
    const int stone = world.add_kind(TV_RUNE_STONE, 4);
    const int sword = world.add_kind(TV_SWORD, 3);
    carry(0, stone, 2);
    item& blade = carry(1, sword);
    // A power_kind above RUNE_POWER_BASE holds the rune type and power_value the runes so far.
    // Three plus this one reach rune_count.
    blade.power_kind = 4 + RUNE_POWER_BASE;
    blade.power_value = 3;
    blade.to_h = 2;
    run(apply_runestone, "ab");
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_TRUE(said("It glows brightly."));
    // The changed blade may sit in another slot, so it is found by kind.
    const item* changed = nullptr;
    for (const item& o : carried_items)
        if (o.kind == sword) changed = &o;
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->power_value, 4);
    EXPECT_EQ(changed->name2, 2);
    EXPECT_GE(changed->to_h, 1);
    EXPECT_LE(changed->to_h, 5);
    EXPECT_FALSE(changed->ident & IDENT_KNOWN);
    int stones = 0;
    for (const item& o : carried_items)
        if (o.kind == stone) stones += o.number;
    EXPECT_EQ(stones, 1);
}

TEST_F(RuneStone, OtherRunesAskAndHiddenPowersRefuse)
{
    const int stone = world.add_kind(TV_RUNE_STONE, 4);
    const int sword = world.add_kind(TV_SWORD, 3);
    carry(0, stone, 3);
    item& blade = carry(1, sword);
    blade.power_kind = 2 + RUNE_POWER_BASE;
    blade.power_value = 2;
    // Answering n leaves the blade and all three stones as they were.
    run(apply_runestone, "abn");
    EXPECT_TRUE(said("It has other runes applied to it."));
    EXPECT_EQ(blade.power_kind, 2 + RUNE_POWER_BASE);
    EXPECT_EQ(carried_items[0].number, 3);
    run(apply_runestone, "aby");
    const item& changed = carried_items[0].kind == sword ? carried_items[0] : carried_items[1];
    EXPECT_EQ(changed.power_kind, 4 + RUNE_POWER_BASE);
    // The new rune replaces the two old ones, so the count restarts at 1.
    EXPECT_EQ(changed.power_value, 1);

    item& other = carry(2, sword);
    // Without RUNE_POWER_BASE added, the value is no rune count and the stone must leave it alone.
    other.power_kind = 3;  // a random-power family
    // The previous command may have swapped the first two slots, so the stone's letter is worked
    // out afresh.
    const char stone_key = static_cast<char>('a' + (carried_items[0].kind == stone ? 0 : 1));
    run(apply_runestone, std::string(1, stone_key) + "c");
    EXPECT_TRUE(said("It has hidden powers that prevent this."));
    EXPECT_EQ(other.power_kind, 3);
}

TEST_F(RuneStone, ASingleStoneIsNotItsOwnTarget)
{
    const int stone = world.add_kind(TV_RUNE_STONE, 4);
    carry(0, stone);
    run(apply_runestone, "a");
    EXPECT_TRUE(said("You have nothing to apply it to."));
    EXPECT_EQ(carried_items[0].number, 1);
    // With no target left, the command ends before it takes the stone or any energy.
    EXPECT_EQ(player.command_energy, 0);
}

}  // namespace
