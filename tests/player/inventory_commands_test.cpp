/*
 * Runs the wear, take off, drop, destroy, inscribe, refill, list and examine commands against a
 * small inventory, with scripted keys in place of a player. A test lays out items through
 * inventory_world, hands a command and its keys to run, and then reads the slots, the floor pile,
 * the energy cost and the message log. The log and the player are shared state that carries over
 * between the runs of one test, while run itself clears the energy and the repeat buffer. Slot
 * letters follow the slot index, so "b" in a script is pack slot 1.
 */
#include "player/inventory_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "game/command_dispatch.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/terrain_flags.h"
#include "objects/inventory_world.h"
#include "objects/object_knowledge.h"
#include "objects/pack.h"
#include "support/command_repeat.h"
#include "support/interned_strings.h"
#include "support/prompt_waits.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_SHIELD = 34;
constexpr int TV_LIGHT = 39;
constexpr int TV_RING = 45;
constexpr int TV_POTION = 75;
constexpr int TV_FLASK = 77;
constexpr int TV_BOTTLE = 2;

class InventoryCommandTest : public ::testing::Test {
protected:
    inventory_world world;
    int sword = 0, dagger = 0, shield = 0, ring = 0, potion = 0, lantern = 0, torch = 0, oil = 0,
        bottle = 0;

    // The last number of each kind is its weight, which several tests override on a single item to
    // steer what a command asks.
    void SetUp() override
    {
        sword = world.add_kind(TV_SWORD, 1, "長剣", 130);
        dagger = world.add_kind(TV_SWORD, 2, "短剣", 40);
        shield = world.add_kind(TV_SHIELD, 1, "盾", 60);
        ring = world.add_kind(TV_RING, 1, "力", 1);
        potion = world.add_kind(TV_POTION, 1, "回復", 4);
        lantern = world.add_kind(TV_LIGHT, 1, "ランタン", 50);
        torch = world.add_kind(TV_LIGHT, 0, "松明", 30);
        oil = world.add_kind(TV_FLASK, 0, "油", 10);
        bottle = world.add_kind(TV_BOTTLE, 1, "空き瓶", 2);
    }

    // Runs the command over the scripted keys, every key used.
    void run(void (*command)(), int key, const std::string& keys)
    {
        player.command_key = static_cast<std::int16_t>(key);
        // Several tests call run more than once, and the cleared energy lets the next check see
        // the cost of this command alone.
        player.command_energy = 0;
        // Emptied so that keys remembered from the previous command cannot answer this one's
        // prompts.
        repeat_buffer = {};
        world.screen.script_keys(keys);
        command();
        // A key left over means that an expected prompt never came.
        EXPECT_EQ(world.screen.scripted_keys_left(), 0u) << keys;
    }

    // Searches the whole log, joined with '|', so a text from an earlier run of the same test
    // matches as well.
    bool said(const std::string& text) const
    {
        return world.messages().find(text) != std::string::npos;
    }

    // Follows the pile on the player's grid until index 0 ends it. It adds up item numbers, not
    // records, and does not see items that came to rest on a neighbouring grid.
    int floor_count(int kind) const
    {
        int count = 0;
        for (int i = grid_item[player.grid_y][player.grid_x]; i; i = item_list[i].next_in_pile)
            if (item_list[i].kind == kind) count += item_list[i].number;
        return count;
    }

    // Sums pack, equipment and overflow slot from scratch, as a check on the running total in
    // player.total_weight that the commands adjust step by step.
    int carried_weight() const
    {
        int weight = 0;
        for (const item& object : carried_items) weight += object.wgt * object.number;
        return weight;
    }
};

TEST_F(InventoryCommandTest, EveryCommandOfTheTableSaysWhenNothingQualifies)
{
    struct row {
        int key;
        const char* text;
    } rows[] = {
        {'w', "装備可能なアイテムがない。"},  {'t', "はずせる装備がない。"},
        {'d', "落とせるアイテムを持っていない。"}, {'k', "壊せるアイテムを持っていない。"},
        {'I', "調べられるアイテムがない。"},  {'{', "銘を刻めるアイテムがない。"},
        {'}', "銘を消せるアイテムがない。"},  {'F', "燃料補給・詰め替えするアイテムがない。"},
    };
    for (const row& r : rows) {
        player.command_key = static_cast<std::int16_t>(r.key);
        // Going through the dispatcher also checks that each key leads to its command. No keys are
        // scripted, since with nothing to choose from the message must come without a prompt.
        dispatch_command();
        EXPECT_EQ(world.last_message(), r.text) << static_cast<char>(r.key);
        EXPECT_EQ(player.command_energy, 0);
    }
}

TEST_F(InventoryCommandTest, WieldingFromThePackTakesATurnAndNamesTheSlot)
{
    world.carry(0, potion, 2);
    world.carry(1, sword);
    // Wielding moves the sword from pack to hand, so the total must be the same afterwards.
    const int weight = player.total_weight;
    run(wear_command, 'w', "b");
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, sword);
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_EQ(player.pack_count, 1);
    EXPECT_EQ(player.equipment_count, 1);
    EXPECT_EQ(player.total_weight, weight);
    EXPECT_EQ(world.last_message(), "長剣(0d0)(a)を打撃用に装備した。");
    EXPECT_TRUE(player.pending_update & UPDATE_BONUSES);

    // A second weapon sends the first back to the pack.
    world.carry(1, dagger).wgt = 200;
    // The weight was written into the item directly, which the running total knows nothing of, so
    // it is brought into line first. At weight 200 the dagger also raises no off-hand question,
    // and "b" is the whole script.
    player.total_weight = static_cast<std::int16_t>(carried_weight());
    run(wear_command, 'w', "b");
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, dagger);
    EXPECT_EQ(carried_items[1].kind, sword);
    EXPECT_TRUE(said("を装備からはずした。"));
    EXPECT_EQ(player.total_weight, carried_weight());
}

TEST_F(InventoryCommandTest, ACursedWeaponRefusesTheWieldAtNoCost)
{
    world.carry(INVEN_WIELD, sword).ident |= IDENT_CURSED;
    world.carry(0, dagger).wgt = 150;
    // The dagger's weight of 150 keeps the off-hand question away, so the command goes straight
    // for the cursed weapon's slot. The refusal comes after the choice of item and still costs
    // nothing.
    run(wear_command, 'w', "a");
    EXPECT_EQ(world.last_message(), "打撃用に装備している長剣は呪われているようだ。");
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_EQ(carried_items[0].kind, dagger);
    run(take_off_command, 't', "a");
    EXPECT_EQ(world.last_message(), "ふーむ、どうやら呪われているようだ。");
    EXPECT_EQ(player.command_energy, 0);
}

TEST_F(InventoryCommandTest, ALightSecondBladeAsksForTheOffHand)
{
    world.carry(INVEN_WIELD, sword).wgt = 120;
    world.carry(0, dagger);
    // The differing to_d keeps the two daggers from being one stack. Once the first is worn, the
    // second moves up to slot 0, which is why the next run picks "a" again.
    world.carry(1, dagger).to_d = 1;
    prompt_wait_watch watch(world.screen, 0);
    run(wear_command, 'w', "ay");
    EXPECT_EQ(watch.waits.back().row_text, "利き手でない方の手に装備しますか? [y/n]");
    EXPECT_EQ(carried_items[INVEN_ARM].kind, dagger);
    EXPECT_EQ(world.last_message(), "短剣(0d0)(i)を利き手ではない方の手に装備した。");

    // No puts it in the main hand, and the sword goes to the pack.
    run(wear_command, 'w', "an");
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, dagger);
    EXPECT_EQ(carried_items[0].kind, sword);
}

TEST_F(InventoryCommandTest, ManyRingsStackUpToFiveOnOneFinger)
{
    player_options.options[OPT_variant_many_rings] = 1;
    const int other_ring = world.add_kind(TV_RING, 2, "知", 1);
    // A different ring occupies the right hand, so the left is the one place where the new rings
    // can join.
    world.carry(INVEN_RIGHT, other_ring);
    world.carry(INVEN_LEFT, ring, 2).ident |= IDENT_KNOWN;
    world.carry(0, ring, 6).ident |= IDENT_KNOWN;
    // Nine are asked for, but the finger holds 2 and takes at most 5. Three go on and 6 - 3 = 3
    // stay in the pack.
    run(wear_command, 'w', "a9\r");
    EXPECT_EQ(carried_items[INVEN_LEFT].number, 5);
    EXPECT_EQ(carried_items[0].number, 3);
    EXPECT_EQ(player.equipment_count, 2);
    EXPECT_EQ(player.total_weight, carried_weight());

    // Without the option one ring goes on at a time.
    player_options.options[OPT_variant_many_rings] = 0;
    zero_item(carried_items[INVEN_LEFT]);
    // The slot was emptied by hand, so the equipment count has to be lowered by hand too.
    player.equipment_count--;
    run(wear_command, 'w', "a");
    EXPECT_EQ(carried_items[INVEN_LEFT].number, 1);
}

TEST_F(InventoryCommandTest, WearingFromTheFloorQuicklyDropsTheOldItem)
{
    player_options.options[OPT_variant_fast_floor] = 1;
    world.carry(INVEN_ARM, shield);
    world.put_on_floor(shield);
    // The bonus tells the two shields apart: +2 in the arm slot and one shield on the floor show
    // that they changed places.
    item_list[grid_item[player.grid_y][player.grid_x]].to_a = 2;
    run(wear_command, 'w', "-");
    EXPECT_EQ(player.command_energy, 50);
    EXPECT_EQ(floor_count(shield), 1);
    EXPECT_EQ(carried_items[INVEN_ARM].to_a, 2);
    EXPECT_EQ(player.pack_count, 0);
    EXPECT_EQ(player.total_weight, carried_weight());
}

TEST_F(InventoryCommandTest, WieldingTeachesTheWieldingFlags)
{
    player_options.options[OPT_variant_learn_id] = 1;
    // Set on the kind before the item is made from it, so that the carried sword has the strength
    // flag to teach.
    world.names.objects.kinds[sword].flags1 = FLAG1_STR;
    world.carry(0, sword);
    run(wear_command, 'w', "a ");
    // Index 1 is the screen as it stood when the second key, the space, was read. The lesson must
    // be on display by then.
    EXPECT_NE(world.screen.grid_screens_at_keys.at(1).find("それは腕力に影響を与える。"),
              std::string::npos);
    const item& worn = carried_items[INVEN_WIELD];
    EXPECT_TRUE(worn.has_flags[0] & FLAG1_STR);
    // Knowledge works both ways: a flag the sword does not have is recorded as absent, which
    // differs from not being known at all.
    EXPECT_TRUE(worn.lacks_flags[0] & FLAG1_SPEED);
    EXPECT_TRUE(worn.lacks_flags[2] & FLAG3_BLESSED);
    EXPECT_FALSE(worn.lacks_flags[1]) << "resistances are not taught by wielding";
    EXPECT_TRUE(said("について知識が深まったような気がする..."));
}

TEST_F(InventoryCommandTest, AFullPackOverflowsAndTheNextCommandDropsIt)
{
    // Differing pvals keep the potions from stacking, so they really fill every pack slot.
    for (int i = 0; i < PACK_SLOT_COUNT; ++i) world.carry(i, potion).pval = static_cast<std::int16_t>(i);
    world.carry(INVEN_WIELD, sword);
    run(take_off_command, 't', "a");
    EXPECT_EQ(player.command_energy, 50);
    // The slot just past the pack takes the sword for the moment. The pack ends at w, so its
    // letter is x.
    EXPECT_EQ(carried_items[OVERFLOW_SLOT].kind, sword);
    EXPECT_EQ(world.last_message(), "長剣(0d0)(x)を装備からはずした。");
    drop_overflow_item();
    EXPECT_TRUE(said("ザックからアイテムがあふれた！"));
    EXPECT_TRUE(said("長剣(0d0)が落ちた。(x)"));
    EXPECT_EQ(floor_count(sword), 1);
    EXPECT_EQ(player.pack_count, PACK_SLOT_COUNT);
}

TEST_F(InventoryCommandTest, DroppingAsksTheQuantity)
{
    world.carry(0, potion, 3);
    // The keys are the slot, the amount and Enter: 2 of the 3 potions go to the floor and 1 stays.
    run(drop_command, 'd', "a2\r");
    EXPECT_EQ(carried_items[0].number, 1);
    EXPECT_EQ(floor_count(potion), 2);
    EXPECT_EQ(player.command_energy, 50);
    EXPECT_EQ(player.total_weight, carried_weight());
}

TEST_F(InventoryCommandTest, DestroyingAsksAndReportsWhatIsLeft)
{
    player_options.options[OPT_verify_destroy] = 1;
    world.carry(0, potion, 3);
    prompt_wait_watch watch(world.screen, 0);
    // The quantity is asked before the confirmation. Answering no at that point leaves the stack
    // whole and takes no turn.
    run(destroy_item_command, 'k', "a1\rn");
    EXPECT_EQ(watch.waits.back().row_text, "本当に回復の薬を壊しますか? [y/n]");
    EXPECT_EQ(carried_items[0].number, 3);
    EXPECT_EQ(player.command_energy, 0);
    run(destroy_item_command, 'k', "a2\ry");
    EXPECT_EQ(carried_items[0].number, 1);
    EXPECT_TRUE(said("2服の 回復の薬を壊した。"));
    EXPECT_EQ(world.last_message(), "まだ回復の薬(a)を持っている。");
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(InventoryCommandTest, AnArtifactSurvivesAndIsFeltOnce)
{
    const int star = world.names.add_artifact(TV_SWORD, 1, "『星』");
    world.carry(0, sword).name1 = static_cast<std::uint8_t>(star);
    run(destroy_item_command, 'k', "a");
    // The attempt takes a full turn although the sword survives it.
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_EQ(world.last_message(), "長剣(0d0)は破壊不可能だ。");
    EXPECT_EQ(carried_items[0].discount_code, 113);
    EXPECT_TRUE(carried_items[0].ident & IDENT_FELT);
    EXPECT_TRUE(player.pending_notice & NOTICE_COMBINE);

    // The first attempt set the combine bit, so it is cleared to show that a second attempt on an
    // item already felt does not set it again.
    player.pending_notice = 0;
    run(destroy_item_command, 'k', "a");
    EXPECT_EQ(carried_items[0].kind, sword);
    EXPECT_EQ(player.pending_notice, 0u) << "the second time changes nothing";
}

TEST_F(InventoryCommandTest, InscribingAndUninscribing)
{
    world.carry(0, potion);
    run(inscribe_item, '{', "a@q1\r");
    // The item holds an index into the interned strings, with 0 for no inscription, so the text
    // has to be looked up before it can be compared.
    EXPECT_STREQ(get_interned_string(carried_items[0].inscription), "@q1");
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_TRUE(said("回復の薬に銘を刻む。"));
    run(uninscribe_item, '}', "a");
    EXPECT_EQ(carried_items[0].inscription, 0);
    EXPECT_EQ(world.last_message(), "銘を消した。");
    run(uninscribe_item, '}', "a");
    EXPECT_EQ(world.last_message(), "このアイテムには消すべき銘がない。");
}

TEST_F(InventoryCommandTest, EasyAutosInscribeTheKindAndItsFloorItems)
{
    player_options.options[OPT_easy_autos] = 1;
    world.carry(0, potion);
    // The index into item_list is kept, because the inscription on the pack's potion must also
    // reach this separate item on the floor.
    const int on_floor = world.put_on_floor(potion);
    item_list[on_floor].ident |= IDENT_KNOWN;
    run(inscribe_item, '{', "a=i\r");
    EXPECT_STREQ(get_interned_string(world.names.objects.kinds[potion].inscription), "=i");
    EXPECT_STREQ(get_interned_string(item_list[on_floor].inscription), "=i");
    EXPECT_EQ(item_list[on_floor].noticed, 0);
    run(uninscribe_item, '}', "a");
    EXPECT_EQ(world.names.objects.kinds[potion].inscription, 0);
    EXPECT_EQ(item_list[on_floor].inscription, 0);
}

TEST_F(InventoryCommandTest, ALanternTakesOilUpToItsCap)
{
    world.carry(INVEN_LITE, lantern).pval = 10000;
    world.carry(0, oil, 2).pval = 7500;
    // The slash switches the first prompt to the equipment, where f is the light. The a then picks
    // the oil.
    run(refill_light_or_bottle, 'F', "/fa");
    // 10000 + 7500 would be 17500, so the lantern stops at its cap of 15000. One flask is used up
    // all the same.
    EXPECT_EQ(carried_items[INVEN_LITE].pval, 15000);
    // The '|' between the texts means the three messages must follow one another directly in the
    // log.
    EXPECT_TRUE(said("ランプに油を注いだ。|ランプの油は一杯だ。|まだ油(a)を持っている。"));
    EXPECT_EQ(carried_items[0].number, 1);
    EXPECT_EQ(player.command_energy, 50);
    EXPECT_TRUE(player.pending_update & UPDATE_LIGHT);
}

TEST_F(InventoryCommandTest, ATorchJoinsAnotherAndBrightens)
{
    world.carry(INVEN_LITE, torch).pval = 1000;
    world.carry(0, torch).pval = 2000;
    run(refill_light_or_bottle, 'F', "/fa");
    // 1000 + 2000 from the two torches and 5 on top. The torch from the pack is used up, which
    // leaves the pack empty.
    EXPECT_EQ(carried_items[INVEN_LITE].pval, 3005);
    EXPECT_TRUE(said("松明を結合した。|松明はいっそう明るく輝いた。"));
    EXPECT_EQ(player.pack_count, 0);
}

TEST_F(InventoryCommandTest, PouringAPotionIntoOneOfThreeBottles)
{
    world.carry(0, potion);
    world.carry(1, bottle, 3);
    // The first letter is the bottle to fill, the second the potion to pour.
    run(refill_light_or_bottle, 'F', "ba");
    int potions = 0, bottles = 0;
    // Counted over the whole pack, since the filled bottle is split from its stack and its slot is
    // not what matters here. One potion and three bottles become one potion and two bottles.
    for (int i = 0; i < PACK_SLOT_COUNT; ++i) {
        if (carried_items[i].kind == potion) potions += carried_items[i].number;
        if (carried_items[i].kind == bottle) bottles += carried_items[i].number;
    }
    EXPECT_EQ(potions, 1);
    EXPECT_EQ(bottles, 2);
    EXPECT_EQ(player.total_weight, carried_weight());
}

TEST_F(InventoryCommandTest, ARefillIntoAFullPackDropsWhatDoesNotFit)
{
    // Two lanterns worked on one at a time: the split one and the emptied
    // one come back, and the full pack takes only one of them.
    for (int i = 0; i < PACK_SLOT_COUNT - 1; ++i) world.carry(i, potion).pval = static_cast<std::int16_t>(i);
    world.carry(PACK_SLOT_COUNT - 1, lantern, 2).pval = 100;
    world.put_on_floor(lantern, 2);
    item_list[grid_item[player.grid_y][player.grid_x]].pval = 500;
    // The letter w is the last pack slot with the two carried lanterns, and the dash picks the
    // pile on the floor.
    run(refill_light_or_bottle, 'F', "w-");
    int lanterns = 0;
    // Walks the item list of the whole level, not just the player's grid as floor_count does, so a
    // lantern that landed beside the player still counts. Two carried and two on the floor must
    // still make four.
    for (int i = 1; i < item_list_top; ++i)
        if (item_list[i].kind == lantern) lanterns += item_list[i].number;
    for (const item& object : carried_items)
        if (object.kind == lantern) lanterns += object.number;
    EXPECT_EQ(lanterns, 4);
    EXPECT_TRUE(said("が落ちた。"));
}

TEST_F(InventoryCommandTest, ListsStoreTheNextCommandKey)
{
    world.carry(0, potion);
    run(list_pack_command, 'i', "w");
    // The key that closes the list is kept as the next command, so w here would go straight on to
    // wearing. Escape, in the second run, queues nothing.
    EXPECT_EQ(player.queued_command, 'w');
    EXPECT_EQ(player.item_list_open, 1);
    EXPECT_EQ(player.item_list_kind, 2);
    // Cleared by hand, since the first run left it set and the check after Escape expects 0.
    player.item_list_open = 0;
    run(list_equipment_command, 'e', "\x1b");
    EXPECT_EQ(player.queued_command, 0);
    EXPECT_EQ(player.item_list_open, 0);
    EXPECT_EQ(player.item_list_kind, 1);
}

TEST_F(InventoryCommandTest, ATerrainOffersItsObjectAndChangesWhenTheLastIsTaken)
{
    // A fountain-like floor that offers a potion and turns to plain floor.
    constexpr int OFFERING = 300;
    terrain_def& offering = world.terrain.terrains[OFFERING];
    offering = world.terrain.terrains[fixture::FLOOR];
    offering.flags3 |= terrain_flag_bit(TF_GET_FEAT);
    // The record was copied from the floor and brought the floor's mimic along, so it gets its own
    // number to appear as itself.
    offering.mimic = OFFERING;
    offering.item_kind = static_cast<std::uint16_t>(potion);
    // The same number serves as the flag that marks an offered object and as the action that is
    // looked up when it is taken.
    offering.changes[0].action = TF_GET_FEAT;
    offering.changes[0].result = fixture::FLOOR;
    fixture::put_terrain(player.grid_y, player.grid_x, OFFERING);

    prompt_wait_watch watch(world.screen, 0);
    run(destroy_item_command, 'k', ".");
    EXPECT_EQ(watch.waits[0].row_text, "(持ち物: '.'floor, ESC) どのアイテムを壊しますか?");
    EXPECT_EQ(world.last_message(), "回復の薬を壊した。");
    EXPECT_EQ(grid_terrain[player.grid_y][player.grid_x], fixture::FLOOR);
    EXPECT_EQ(grid_item[player.grid_y][player.grid_x], 0);

    // Plain floor offers nothing.
    run(destroy_item_command, 'k', "");
    EXPECT_EQ(world.last_message(), "壊せるアイテムを持っていない。");
}

TEST_F(InventoryCommandTest, AnItemInscribedBangDAsksBeforeItIsDropped)
{
    world.carry(0, potion, 3);
    world.inscribe(carried_items[0], "!d");
    prompt_wait_watch watch(world.screen, 0);
    run(drop_command, 'd', "an");
    EXPECT_EQ(watch.waits.back().row_text, "本当に3服の 回復の薬{!d}ですか? [y/n]");
    EXPECT_EQ(player.command_energy, 0);
    // The confirmation comes before the quantity here, the reverse of the order when destroying.
    // Refusing it ends the command at no cost.
    run(drop_command, 'd', "ay3\r");
    EXPECT_EQ(floor_count(potion), 3);
    EXPECT_EQ(player.command_energy, 50);
    // Wielding asks nothing for a drop mark.
    world.carry(0, sword);
    world.inscribe(carried_items[0], "!d");
    // The potions are gone, so the sword is in slot 0. A single key suffices because the d mark
    // concerns dropping.
    run(wear_command, 'w', "a");
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, sword);
}

TEST_F(InventoryCommandTest, ExaminingAnItemShowsItsDescriptionUntilAKey)
{
    world.carry(0, potion);
    run(examine_item, 'I', "a ");
    EXPECT_EQ(world.last_message(), "回復の薬を調べている...");
    EXPECT_EQ(player.command_energy, 0);
    // The screen as it stood when the space was read, with the description still up. The last
    // check makes sure that the text is gone once the key has closed it.
    const std::string& shown = world.screen.grid_screens_at_keys.at(1);
    EXPECT_NE(shown.find("この薬の重さは 0.20 kg だ。"), std::string::npos) << shown;
    EXPECT_EQ(world.screen.grid_screen_text().find("重さは"), std::string::npos);
}

}  // namespace
