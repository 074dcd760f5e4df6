/*
 * Drives the item debugging commands with scripted keystrokes and checks the items, carried
 * weight, messages and screen cells they leave behind. The fixture builds a world with one sword
 * kind and one ration kind; a test puts an item in the pack or on the floor, runs a command, then
 * reads the shared carried_items, item_list and player back. Tests that roll random items call
 * world.allocate first, since generation draws from the kinds named there. The later fixture goes
 * through run_debug_command instead, with a repeat count set before the keys.
 */
#include "screens/debug_item.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "data/object_defs.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "screens/debug_commands.h"
#include "screens/debug_world.h"
#include "support/interned_strings.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_FOOD = 80;

class DebugItem : public ::testing::Test {
protected:
    debug_world world;
    // Kind indices returned by add_kind, not item categories; they are valid only after SetUp.
    int sword = 0, ration = 0;

    void SetUp() override
    {
        // The last argument is the weight of one piece, so a stack of five weighs 650 and the
        // weight checks below count in steps of 130.
        sword = world.add_kind(TV_SWORD, 1, "長剣", 130);
        ration = world.add_kind(TV_FOOD, 1, "食料", 8);
        world.names.objects.kinds[sword].dice_count = 2;
        world.names.objects.kinds[sword].dice_sides = 5;
    }

    // play_with_item over the keys, every key used.
    void play(const std::string& keys)
    {
        world.screen.script_keys(keys);
        play_with_item();
        // A key left over means a prompt the test counted on never opened or the command ended
        // early.
        EXPECT_EQ(world.screen.scripted_keys_left(), 0u) << keys;
    }
};

TEST_F(DebugItem, QuantityChangesReachTheItemAndItsWeightOnlyWhenAccepted)
{
    // In the keys, the first "a" picks the first pack slot, "q" asks for a quantity and the last
    // "a" accepts the changes, while ESC in its place drops them. The weight change is relative to
    // the stack of five: 10 pieces add 5 * 130 = 650, one piece takes off 520.
    struct row {
        const char* keys;
        int number;
        int weight_change;
        const char* message;
    } rows[] = {
        {"aq10\ra", 10, 5 * 130, "Changes accepted."},
        {"aq10\r\x1b", 5, 0, "Changes ignored."},
        {"aq0\ra", 1, -4 * 130, "Changes accepted."},    // at least one
        {"aq\x1b" "a", 5, 0, "Changes accepted."},       // ESC at the prompt keeps the number
        {"aqx\r" "a", 1, -4 * 130, "Changes accepted."}, // no digits: 0, held to 1
    };
    for (const row& r : rows) {
        item& stack = world.carry(0, sword, 5);
        const int weight = player.total_weight;
        // Cleared so that a combine notice seen after the run was set by this row and not by an
        // earlier one.
        player.pending_notice = player.pending_update = player.pending_window = 0;
        play(r.keys);
        EXPECT_EQ(carried_items[0].number, r.number) << r.keys;
        EXPECT_EQ(player.total_weight, weight + r.weight_change) << r.keys;
        EXPECT_EQ(world.last_message(), r.message) << r.keys;
        // The notice goes with acceptance, not with a changed number: the row that keeps 5 pieces
        // still has to set it.
        EXPECT_EQ((player.pending_notice & NOTICE_COMBINE) != 0,
                  std::string(r.message) == "Changes accepted.")
            << r.keys;
        // stack refers to the pack slot itself, so this empties the slot. The weight and pack
        // count are separate totals and have to be zeroed by hand before the next row.
        stack = item{};
        player.total_weight = 0;
        player.pack_count = 0;
    }
}

TEST_F(DebugItem, AFloorItemsQuantityLeavesTheCarriedWeightAlone)
{
    const int index = world.put_on_floor(sword, 2);
    player.total_weight = 300;
    // "-" picks the floor item instead of a pack slot. Going from 2 to 7 swords would add 650 if
    // the floor were wrongly counted as carried.
    play("-q7\ra");
    EXPECT_EQ(item_list[index].number, 7);
    EXPECT_EQ(player.total_weight, 300);
}

TEST_F(DebugItem, NothingToPlayWithSaysSo)
{
    // No key is scripted: with nothing carried and nothing on the floor the command has to give up
    // before it asks for a choice.
    play_with_item();
    EXPECT_EQ(world.last_message(), "You have nothing to play with.");
}

TEST_F(DebugItem, TweakedValuesAreClampedToTheFieldAndEscapeStopsAtItsPrompt)
{
    world.carry(0, sword);
    // The prompts come in the order pval, to_a, to_h, to_d, so ESC at the third leaves the last
    // two at 0 but keeps the two already entered. The literal is split because "a" is a
    // hexadecimal digit and would be read as part of the \x1b escape.
    play("at99999\r-9999\r\x1b" "a");
    // 99999 is held to 32767; plain narrowing to 16 bits would have given -31073.
    EXPECT_EQ(carried_items[0].pval, SHRT_MAX);
    EXPECT_EQ(carried_items[0].to_a, -9999);
    EXPECT_EQ(carried_items[0].to_h, 0);
    EXPECT_EQ(carried_items[0].to_d, 0);

    // Every field, the proposed value kept by Return.
    play("at\r3\r4\r5\ra");
    // The bare Return took the proposed value, which is the 32767 left by the first pass, so the
    // two passes must stay in this order.
    EXPECT_EQ(carried_items[0].pval, SHRT_MAX);
    EXPECT_EQ(carried_items[0].to_a, 3);
    EXPECT_EQ(carried_items[0].to_h, 4);
    EXPECT_EQ(carried_items[0].to_d, 5);
}

TEST_F(DebugItem, AnArtifactIsNeitherTweakedRerolledNorRequantified)
{
    const int blade = world.names.add_artifact(TV_SWORD, 1, "輝く剣");
    item& carried = world.carry(0, sword);
    // A nonzero name1 is what makes the item an artifact; the field is narrow, hence the cast.
    carried.name1 = static_cast<std::uint8_t>(blade);
    carried.to_h = 7;
    play("atrqa");  // no prompt follows any of the three
    EXPECT_EQ(carried_items[0].to_h, 7);
    EXPECT_EQ(carried_items[0].number, 1);
    EXPECT_EQ(carried_items[0].name1, blade);
}

TEST_F(DebugItem, ARerollKeepsThePlaceAndNoticeAndMakesTheItemAfresh)
{
    world.allocate({sword});
    const int index = world.put_on_floor(sword, 3);
    item& floor = item_list[index];
    // The bonus and the inscription are marks that a freshly made item must not carry over.
    floor.to_h = 40;
    floor.inscription = static_cast<std::int16_t>(intern_string("銘"));
    // This has to be a copy: floor refers to the slot that the reroll overwrites.
    const item before = floor;

    // ESC in the reroll keeps the item as it was.
    play("-rn\x1b" "a");
    EXPECT_EQ(item_list[index].to_h, 40);
    EXPECT_EQ(item_list[index].number, 3);

    // "g" rolls a good item, the first "a" takes that roll and the second accepts the change as a
    // whole.
    play("-rgaa");
    const item& after = item_list[index];
    EXPECT_EQ(after.kind, sword);
    EXPECT_EQ(after.number, 1);
    EXPECT_EQ(after.inscription, 0);
    EXPECT_GT(after.to_h, 0);  // good
    // Rules out the old bonus of 40 passing the check for a good item above.
    EXPECT_NE(after.to_h, 40);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.x, before.x);
    // The link to the next item in the pile must survive, or the rest of the pile would be lost
    // from its square.
    EXPECT_EQ(after.next_in_pile, before.next_in_pile);
    EXPECT_EQ(after.noticed, 1);
    EXPECT_TRUE(player.pending_update & UPDATE_BONUSES);
}

TEST_F(DebugItem, ARerolledCarriedStackTakesItsWeightWithIt)
{
    world.allocate({sword});
    world.carry(0, sword, 5);
    const int weight = player.total_weight;
    play("arnaa");
    EXPECT_EQ(carried_items[0].number, 1);
    // One new sword replaces five, so the load falls from 650 to 130.
    EXPECT_EQ(player.total_weight, weight - 4 * 130);
}

TEST_F(DebugItem, AStatisticsRunStopsAtAKeyAndReportsTheRollsMadeSoFar)
{
    world.allocate({ration});
    world.carry(0, ration);
    // The key typed at the first look for one stops the run before any roll.
    play("asnx\x1b\x1b");
    // All counters at zero show that the key is looked for before the first item is made. Level 10
    // is the depth set by debug_world, and "|" separates two messages in the joined text.
    EXPECT_NE(world.messages().find("Rolling normal items at base level 10.|"
                                    "Rolls: 0, Matches: 0, Better: 0, Worse: 0, Other: 0"),
              std::string::npos)
        << world.messages();
}

TEST_F(DebugItem, AFullStatisticsRunMakes100001ItemsAndFreesTheArtifactMeanwhile)
{
    world.allocate({ration});
    const int relic = world.names.add_artifact(TV_FOOD, 1, "聖なる食料");
    // Set beforehand so that the last check can tell whether the run puts the mark back.
    world.names.objects.artifacts[relic].created = 1;
    item pattern{};
    init_item_from_kind(pattern, ration);
    pattern.name1 = static_cast<std::uint8_t>(relic);
    // Without this the look for a stopping key during the run could take a scripted key and end it
    // early.
    world.screen.set_polls_type_keys(false);

    world.screen.script_keys("n");
    // Once "n" is used up, further reads get ESC, so the test need not know how many prompts
    // follow the run.
    world.screen.set_out_of_keys_key('\x1b');
    roll_item_statistics(pattern);
    EXPECT_NE(world.messages().find("Rolls: 100001, Matches: 100001, Better: 0, Worse: 0, Other: 0"),
              std::string::npos)
        << world.messages();
    EXPECT_EQ(world.names.objects.artifacts[relic].created, 1);
}

TEST_F(DebugItem, GoodRollsAreCountedAgainstThePatternsBonuses)
{
    world.allocate({sword});
    world.screen.set_polls_type_keys(false);
    world.screen.set_out_of_keys_key('\x1b');
    // A good sword beats a pattern of 0 and 0 on both bonuses and loses to 200 and 200 on both.
    // Against 200 and 0 it is behind on one and ahead on the other, which counts as neither better
    // nor worse.
    struct row {
        int to_h, to_d;
        const char* counts;
    } rows[] = {
        {0, 0, "Matches: 0, Better: 100001, Worse: 0, Other: 0"},
        {200, 200, "Matches: 0, Better: 0, Worse: 100001, Other: 0"},
        {200, 0, "Matches: 0, Better: 0, Worse: 0, Other: 100001"},
    };
    for (const row& r : rows) {
        item pattern{};
        init_item_from_kind(pattern, sword);
        pattern.to_h = static_cast<std::int16_t>(r.to_h);
        pattern.to_d = static_cast<std::int16_t>(r.to_d);
        world.screen.script_keys("g");
        roll_item_statistics(pattern);
        // The three count texts differ, so a message left from an earlier row cannot satisfy a
        // later one.
        EXPECT_NE(world.messages().find(std::string("Rolls: 100001, ") + r.counts), std::string::npos)
            << r.to_h << " " << r.to_d << ": " << world.messages();
    }
}

TEST_F(DebugItem, TheItemScreenShowsFieldsAndFlagBits)
{
    item& carried = world.carry(0, sword, 2);
    carried.pval = -3;
    carried.to_h = 12;
    carried.ident = 0x18;
    carried.timeout = 40;
    // Bits 0 and 31 are the two ends of a flag word and must land in the first and last of the 32
    // columns; bit 5 of flags3 lands five columns into its own block, at 32 + 5.
    world.names.objects.kinds[sword].flags1 = 1u << 0 | 1u << 31;
    world.names.objects.kinds[sword].flags3 = 1u << 5;
    show_debug_item(carried);
    const recording_terminal& s = world.screen;
    EXPECT_EQ(s.grid_row_text(4), "kind = 1      level = 1     tval = 23     sval = 1");
    EXPECT_EQ(s.grid_row_text(5), "number = 2    wgt = 130     ac = 0        damage = 2d5");
    EXPECT_EQ(s.grid_row_text(6), "pval = -3     toac = 0      tohit = 12    todam = 0");
    EXPECT_EQ(s.grid_row_text(8), "ident = 0018  timeout = 40");
    EXPECT_EQ(s.grid_text_at(0, 10, 32), "+------------FLAGS1------------+");
    EXPECT_EQ(s.grid_text_at(32, 10, 32), "+------------FLAGS3------------+");
    EXPECT_EQ(s.grid_text_at(0, 17, 32), "+------------FLAGS2------------+");
    EXPECT_EQ(s.grid_text_at(0, 16, 32), "*------------------------------*");
    EXPECT_EQ(s.grid_text_at(0, 23, 32), std::string(32, '-'));
    EXPECT_EQ(s.grid_text_at(32, 19, 32), "-----*--------------------------");
    // A set bit is told apart by colour as well as by its star: attribute 6 against 1 for a clear
    // one.
    EXPECT_EQ(s.grid_attribute_at(0, 16), 6);
    EXPECT_EQ(s.grid_attribute_at(1, 16), 1);
}

}  // namespace

namespace {

// The keys that make items, on the inventory world's 3 x 3 room.
class DebugItemKeys : public DebugItem {
protected:
    void debug(int count, const std::string& keys)
    {
        // What the count means depends on the key: how many items for "g" and "v", the artifact
        // number for "C", the highest level for "l".
        player.command_count = static_cast<std::int16_t>(count);
        world.screen.script_keys(keys);
        run_debug_command();
        EXPECT_EQ(world.screen.scripted_keys_left(), 0u) << keys;
    }
};

TEST_F(DebugItemKeys, AcquirementMakesTheCountOfGoodOrGreatItems)
{
    world.allocate({sword});
    struct row {
        const char* key;
        int count;
        int made;
    } rows[] = {{"g", 0, 1}, {"g", 5, 5}, {"v", 0, 1}, {"v", 2, 2}};
    for (const row& r : rows) {
        clear_item_list();
        debug(r.count, r.key);
        // A count of 0 still makes one item. floor_count adds up stack sizes, so swords that
        // merged into one pile are counted in full.
        EXPECT_EQ(world.floor_count(), r.made) << r.key << r.count;
        for (const item& made : world.floor_items()) EXPECT_GT(made.to_h, 0) << r.key;
    }
}

TEST_F(DebugItemKeys, AnArtifactIsMadeOnlyFromARealNamedRecordWithAKind)
{
    const int blade = world.names.add_artifact(TV_SWORD, 1, "輝く剣");
    artifact_def& record = world.names.objects.artifacts[blade];
    record.to_h = 15;
    record.to_d = 11;
    record.pval = 2;
    record.ac = 3;
    record.dice_count = 4;
    record.dice_sides = 6;
    record.weight = 90;
    const int unnamed = world.names.add_artifact(TV_SWORD, 1, "");
    world.names.objects.artifacts[unnamed].name = 0;
    // No kind with this category and subtype 9 exists, so there is nothing to build the artifact
    // on.
    const int kindless = world.names.add_artifact(TV_SWORD, 9, "無い剣");
    // The valid artifact comes last on purpose: the floor is cleared at the start of each row, and
    // the checks after the loop need its item still lying there.
    struct row {
        int count;
        int made;
    } rows[] = {{0, 0}, {255, 0}, {9999, 0}, {-5, 0}, {unnamed, 0}, {kindless, 0}, {blade, 1}};
    for (const row& r : rows) {
        clear_item_list();
        debug(r.count, "C");
        EXPECT_EQ(world.floor_count(), r.made) << r.count;
    }
    const item made = world.floor_items().at(0);
    EXPECT_EQ(made.kind, sword);
    EXPECT_EQ(made.name1, blade);
    EXPECT_EQ(made.to_h, 15);
    EXPECT_EQ(made.to_d, 11);
    EXPECT_EQ(made.pval, 2);
    EXPECT_EQ(made.ac, 3);
    // Dice and weight come from the artifact's record; the sword kind would have given 2d5 and
    // 130.
    EXPECT_EQ(made.damage_dice, 4);
    EXPECT_EQ(made.damage_sides, 6);
    EXPECT_EQ(made.wgt, 90);
    // Making the item this way leaves the artifact unmarked as created.
    EXPECT_EQ(record.created, 0);
    EXPECT_EQ(world.last_message(), "Allocated.");
}

TEST_F(DebugItemKeys, AnItemOfAChosenKindLandsNearThePlayer)
{
    const int relic = world.add_kind(TV_SWORD, 2, "聖剣");
    world.names.objects.kinds[relic].flags3 = FLAG3_INSTA_ART;
    const int dagger = world.add_kind(TV_SWORD, 3, "短剣", 40);
    struct row {
        const char* keys;
        int kind;  // 0: nothing made
    } rows[] = {
        {"cab", dagger},     // the artifact kind is not listed
        {"caa", sword},
        {"cac", 0},          // past the list
        {"c\x1b", 0},
        {"c*", 0},           // past the groups
        {"ca\x1b", 0},
    };
    for (const row& r : rows) {
        clear_item_list();
        debug(0, r.keys);
        const std::vector<item> made = world.floor_items();
        // Stops the test on a wrong count, since made[0] is read next.
        ASSERT_EQ(made.size(), r.kind ? 1u : 0u) << r.keys;
        if (r.kind) {
            EXPECT_EQ(made[0].kind, r.kind);
            EXPECT_EQ(world.last_message(), "Allocated.");
        }
    }
}

TEST_F(DebugItemKeys, LearningMakesKindsUpToTheCountAware)
{
    world.names.objects.kinds[sword].aware = 0;
    // Levels 5 and 6 sit on either side of the count of 5, which shows that the limit itself is
    // included.
    world.names.objects.kinds[sword].level = 5;
    world.names.objects.kinds[ration].aware = 0;
    world.names.objects.kinds[ration].level = 6;
    debug(5, "l");
    EXPECT_EQ(world.names.objects.kinds[sword].aware, 1);
    EXPECT_EQ(world.names.objects.kinds[ration].aware, 0);
}

}  // namespace
