/*
 * Drives the item selector with scripted keys against a small pack and checks the slot it returns,
 * the prompts it draws and the messages it logs. The fixture builds the same pack before each
 * test, and choose() queues the keys, runs the selector and fails the test when keys are left
 * unread. Filters, options, the command key and the repeat buffer are globals, so a test sets them
 * before the call and sets a filter again for the next one. The later tests call the list drawing,
 * window swapping, floor collection, label and caption functions directly.
 */
#include "objects/item_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/equipment_slots.h"
#include "objects/inventory_world.h"
#include "objects/item_lists.h"
#include "support/command_repeat.h"
#include "support/prompt_waits.h"
#include "support/terminal.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_SHIELD = 34;
constexpr int TV_RING = 45;
constexpr int TV_POTION = 75;
constexpr int TV_SCROLL = 70;

class ItemSelectionTest : public ::testing::Test {
protected:
    inventory_world world;
    // Kind indexes from add_kind, not slots; carry and put_on_floor take them.
    int potion = 0, scroll = 0, sword = 0, ring = 0, shield = 0;

    void SetUp() override
    {
        potion = world.add_kind(TV_POTION, 1, "回復");
        scroll = world.add_kind(TV_SCROLL, 1, "光");
        sword = world.add_kind(TV_SWORD, 1, "長剣", 130);
        ring = world.add_kind(TV_RING, 1, "力");
        shield = world.add_kind(TV_SHIELD, 1, "盾", 60);
        world.carry(0, sword);
        world.carry(1, scroll, 2);
        world.carry(2, potion, 3);
        world.carry(INVEN_LEFT, ring);
        // Inscriptions such as "@w1" and "!d" are matched against this key, so tests that use them
        // change it.
        player.command_key = 'w';
    }

    // Runs the selector over the keys; -100 when it chose nothing.
    int choose(const std::string& keys, int mode = USE_INVEN | USE_EQUIP)
    {
        world.screen.script_keys(keys);
        // Floor items come back as negated list indexes, so a small negative number could be a
        // real choice and cannot stand for a refusal.
        int slot = -100;
        if (!choose_item(&slot, "どれ? ", "ない。", mode)) slot = -100;
        // Keys left over mean that the selector stopped earlier than the test expected, even if
        // the slot happens to be right.
        EXPECT_EQ(world.screen.scripted_keys_left(), 0u) << keys;
        return slot;
    }
};

bool only_potions(const item& object)
{
    return object.tval == TV_POTION;
}

TEST_F(ItemSelectionTest, LettersChooseFromTheShownListAndUpperCaseAsks)
{
    // A letter is the slot counted from a, so b is slot 1, the two scrolls.
    EXPECT_EQ(choose("b"), 1);
    {
        prompt_wait_watch watch(world.screen, 0);
        EXPECT_EQ(choose("By"), 1);
        // The first wait is the item prompt, the second the question that the capital letter
        // brings up.
        ASSERT_EQ(watch.waits.size(), 2u);
        EXPECT_EQ(watch.waits[1].row_text, "本当に2巻の 光の巻物ですか? [y/n]");
    }
    // No ESC follows the n, because the refusal itself ends the selection.
    EXPECT_EQ(choose("Bn"), -100);
    // The slash moves to the equipment, where letters count from the first worn slot; the ring's
    // slot is the third, hence c.
    EXPECT_EQ(choose("/c"), INVEN_LEFT);
    EXPECT_EQ(choose("\x1b"), -100);
}

TEST_F(ItemSelectionTest, EveryWrongKeyRingsAndNamesItsList)
{
    player_options.options[OPT_ring_bell] = 1;
    // Each row ends in the key to be refused. In "/a" the slash is accepted, as the mode allows
    // equipment, and a then names an empty slot; with USE_INVEN alone the slash itself is the
    // wrong key. Return fails because three items qualify and none of them is a default.
    struct wrong {
        const char* keys;
        int mode;
        const char* text;
    } cases[] = {
        {"z", USE_INVEN, "不正なアイテム選択です(持ち物)！"},
        {"/a", USE_INVEN | USE_EQUIP, "不正なアイテム選択です(装備品)！"},
        {"-", USE_INVEN, "床上を選択できません！"},
        {".", USE_INVEN, "地形を選択できません！"},
        {"/", USE_INVEN, "アイテム・セレクタをスイッチできません！"},
        {"5", USE_INVEN, "不正なアイテム選択です(タグ)！"},
        {"\r", USE_INVEN, "不正なアイテム選択です(デフォルト)！"},
    };
    for (const wrong& c : cases) {
        // Forgets the bells of the previous row, so that the count of 1 below belongs to this row
        // alone.
        world.screen.clear_calls();
        // A wrong key leaves the selector running, so an ESC is added to get out of it.
        EXPECT_EQ(choose(std::string(c.keys) + "\x1b", c.mode), -100) << c.keys;
        EXPECT_EQ(world.last_message(), c.text) << c.keys;
        EXPECT_EQ(world.screen.count_requests(request_bell), 1) << c.keys;
    }
    // A filter that refuses the letter's item.
    item_filter_hook = only_potions;
    // Only slot 2 passes the filter, which leaves the range c to c, and b falls outside it.
    EXPECT_EQ(choose("b\x1b"), -100);
    EXPECT_EQ(world.last_message(), "不正なアイテム選択です(持ち物)！");  // outside the shrunk range
    // The selector cleared the hook when it returned, so it has to be set again.
    item_filter_hook = only_potions;
    EXPECT_EQ(choose("\r"), 2);  // the only potion is the default
}

TEST_F(ItemSelectionTest, TheFilterShrinksTheRangeAndIsClearedAfterwards)
{
    // A second stack of potions in slot 3 makes slots 2 and 3 the ones that pass the filter.
    world.carry(3, potion).pval = 1;
    item_filter_hook = only_potions;
    prompt_wait_watch watch(world.screen, 0);
    EXPECT_EQ(choose("d", USE_INVEN), 3);
    ASSERT_EQ(watch.waits.size(), 1u);
    // The range shrinks but the letters keep their slots: the potions are c and d, not a and b.
    EXPECT_EQ(watch.waits[0].row_text, "(持ち物:c-d, ESC) どれ?");
    // The filter, the open flag and the prompt row must not outlive the call, or a leftover filter
    // would narrow the next selection.
    EXPECT_EQ(item_filter_hook, nullptr);
    EXPECT_EQ(player.item_list_open, 0);
    EXPECT_EQ(world.screen.grid_row_text(0), "");
}

TEST_F(ItemSelectionTest, PromptsNameTheOtherListsAndTheClosedList)
{
    world.put_on_floor(potion);
    prompt_wait_watch watch(world.screen, 0);
    // Three keys give three waits: the first prompt, the one after the space and the one after the
    // switch to the equipment.
    EXPECT_EQ(choose(" /\x1b", USE_INVEN | USE_EQUIP | USE_FLOOR), -100);
    ASSERT_EQ(watch.waits.size(), 3u);
    EXPECT_EQ(watch.waits[0].row_text, "(持ち物:a-c, '/'装備品, '-'床上, ESC) どれ?");
    // After the space the prompt also names '*', and that carries over the switch. Each prompt
    // offers the lists other than its own.
    EXPECT_EQ(watch.waits[1].row_text, "(持ち物:a-c, '*'一覧, '/'装備品, '-'床上, ESC) どれ?");
    EXPECT_EQ(watch.waits[2].row_text, "(装備品:c-c, '*'一覧, '/'持ち物, '-'床上, ESC) どれ?");
}

TEST_F(ItemSelectionTest, NothingSelectableShowsTheErrorText)
{
    // No kind of the fixture has this tval, so neither pack, equipment nor floor has anything to
    // offer.
    item_filter_tval = 99;
    int slot = -100;
    player.item_list_open = 1;
    // Called directly and without scripted keys, since a failure has to come back without a choice
    // being made.
    EXPECT_FALSE(choose_item(&slot, "どれ? ", "ない。", USE_INVEN | USE_EQUIP | USE_FLOOR));
    EXPECT_EQ(world.last_message(), "ない。");
    EXPECT_EQ(player.item_list_open, 0);
    EXPECT_EQ(item_filter_tval, 0);
}

TEST_F(ItemSelectionTest, AFloorOnlyCommandOpensOnThePackAndDashTakesTheFloor)
{
    int index = world.put_on_floor(potion);
    prompt_wait_watch watch(world.screen, 0);
    EXPECT_EQ(choose("-", USE_FLOOR), -index);
    // The pack is not in the mode, so the prompt shows no letter range for it.
    EXPECT_EQ(watch.waits[0].row_text, "(持ち物: '-'床上, ESC) どれ?");

    // With "floor_query_flag" the floor item is confirmed first.
    player_options.options[OPT_floor_query_flag] = 1;
    // The n answers the confirmation and ends the selection without an ESC.
    EXPECT_EQ(choose("-n", USE_FLOOR), -100);

    // With "easy_floor" the floor list opens; one item is taken on a second "-".
    player_options.options[OPT_easy_floor] = 1;
    world.put_on_floor(scroll);
    // The newest item heads the pile, so the scroll is a and the older potion b.
    int second = grid_item[player.grid_y][player.grid_x];
    // The floor list is open from the start here, so b needs no dash before it. The confirming
    // option is still on, yet a letter from this list takes the item without a further key.
    EXPECT_EQ(choose("b", USE_FLOOR), -index);
    EXPECT_EQ(choose("-a", USE_INVEN | USE_FLOOR), -second);
    // Two items lie here, so c is past the end of the list and the ESC is needed to leave.
    EXPECT_EQ(choose("c\x1b", USE_FLOOR), -100);
    EXPECT_EQ(world.last_message(), "不正なアイテム選択です(床上)！");
}

TEST_F(ItemSelectionTest, BangInscriptionsAskBeforeTheirCommand)
{
    world.inscribe(carried_items[1], "!d");
    player.command_key = 'd';
    prompt_wait_watch watch(world.screen, 0);
    // The mark makes a plain small letter ask, as a capital would.
    EXPECT_EQ(choose("bn"), -100);
    ASSERT_EQ(watch.waits.size(), 2u);
    EXPECT_EQ(watch.waits[1].row_text, "本当に2巻の 光の巻物{!d}ですか? [y/n]");
    EXPECT_EQ(choose("by"), 1);
    player.command_key = 'w';
    EXPECT_EQ(choose("b"), 1);  // another command does not ask

    // "!*" asks for every command, once per mark.
    world.inscribe(carried_items[1], "!*!*");
    EXPECT_EQ(choose("byy"), 1);
    // One refusal is enough, even after the first question was answered with y.
    EXPECT_EQ(choose("byn"), -100);
}

TEST_F(ItemSelectionTest, AtTagsChooseByDigitAndNeverInsideACharacter)
{
    // This tag belongs to the w command alone, while "@2" names no command and works under each
    // key tried here.
    world.inscribe(carried_items[2], "@w1");
    world.inscribe(carried_items[0], "@2");
    // In Shift-JIS the character is the bytes 0x83 0x40, so a scan by single bytes would read "@3"
    // out of it.
    world.inscribe(carried_items[1], "ァ3");  // the trail byte of "ァ" is "@"
    EXPECT_EQ(choose("1"), 2);
    EXPECT_EQ(choose("2"), 0);
    player.command_key = 'r';
    EXPECT_EQ(choose("2"), 0);
    // The item with "@w1" is still there, but the command is now r, so the digit finds nothing.
    EXPECT_EQ(choose("1\x1b"), -100);
    EXPECT_EQ(world.last_message(), "不正なアイテム選択です(タグ)！");
    EXPECT_EQ(choose("3\x1b"), -100);

    int slot = -1;
    // Asks the tag search itself, so the result does not hang on how the selector treats the key.
    EXPECT_FALSE(find_tagged_item(&slot, '3'));
}

TEST_F(ItemSelectionTest, AnAtStarItemIsTheDefault)
{
    world.inscribe(carried_items[2], "@*");
    // No key is scripted: the tagged potions are taken without one.
    EXPECT_EQ(choose(""), 2);
    // Outside the selectable lists it is refused, and the selector goes on.
    item_filter_tval = TV_SCROLL;
    EXPECT_EQ(choose("b"), 1);
    // Searches the whole log, because the refusal comes before the choice and need not be the last
    // message.
    EXPECT_EQ(world.messages().find("不正なアイテム選択です(タグ)！") != std::string::npos, true);
}

TEST_F(ItemSelectionTest, TheRepeatBufferAnswersFirstAndRecordsTheChoice)
{
    repeat_buffer = {};
    // The command goes in first and the selector appends the chosen slot, so the buffer then holds
    // 'w' and 2.
    push_repeat_value('w');
    EXPECT_EQ(choose("c"), 2);
    EXPECT_EQ(repeat_buffer.count, 2);
    // Steps back to just after the command, so the next value read is the recorded slot and no key
    // is needed.
    repeat_buffer.position = 1;
    EXPECT_EQ(choose(""), 2);
    // A recorded item the filter now refuses is asked for again.
    repeat_buffer.position = 1;
    // The recorded slot 2 holds potions, which the scroll filter rejects, so the selector falls
    // back to the keys.
    item_filter_tval = TV_SCROLL;
    EXPECT_EQ(choose("b"), 1);
}

TEST_F(ItemSelectionTest, EquipmentListReopensAfterTheEquipmentCommand)
{
    player.item_list_open = 1;
    player.item_list_kind = 1;
    // The same letter gives two different slots in a row: first the ring from the equipment, then
    // the potions from the pack.
    EXPECT_EQ(choose("c"), INVEN_LEFT);
    // Closed again by the selector, so the next one opens on the pack.
    EXPECT_EQ(choose("c"), 2);
}

TEST_F(ItemSelectionTest, OverlaysSitAtTheRightWithLettersWeightsAndCaptions)
{
    int indexes[] = {0, 1, 2};
    list_pack_menu(indexes, 3);
    // The longest names are 14 bytes; the width 29 is the least, so the list
    // starts at column 50.
    EXPECT_EQ(world.screen.grid_text_at(50, 1, 14), "a) 長剣(0d0)  ");
    EXPECT_EQ(world.screen.grid_text_at(50, 2, 17), "b) 2巻の 光の巻物");
    // Row 4 lies just below the three entries and is blank from two columns left of the list.
    EXPECT_EQ(world.screen.grid_text_at(48, 4, 2), "  ");

    player_options.options[OPT_show_weights] = 1;
    list_pack_menu(indexes, 3);
    // The sword's 130 units read as 6.50 kg, so 20 units make a kilogram. The potion row shows the
    // whole stack of three, 1.50 kg.
    EXPECT_EQ(world.screen.grid_text_at(70, 1, 9), "  6.50 kg");
    EXPECT_EQ(world.screen.grid_text_at(70, 3, 9), "  1.50 kg");

    player_options.options[OPT_show_weights] = 0;
    player_options.options[OPT_show_labels] = 1;
    int worn[] = {INVEN_LEFT};
    list_equipment_menu(worn, 1);
    // With labels on, the slot caption stands between the letter and the item name.
    EXPECT_EQ(world.screen.grid_text_at(50, 1, 20), "c) 左手指 : 力の指輪");
}

TEST_F(ItemSelectionTest, SubWindowListsShowEveryRowWithFilterLetters)
{
    recording_terminal side(80, 6, 1);
    // The window functions draw on the active terminal, so the side window is activated before
    // they run.
    side.activate();
    item_filter_tval = TV_POTION;
    draw_pack_window();
    // The sword fails the filter and loses its letter but keeps its row, so row numbers still
    // match slots.
    EXPECT_EQ(side.grid_row_text(0), "   長剣(0d0)");
    EXPECT_EQ(side.grid_row_text(2), "c) 3服の 回復の薬");
    EXPECT_EQ(side.grid_row_text(3), "");
    // The ring would fail the potion filter and lose its letter, so the filter is switched off
    // first.
    item_filter_tval = 0;
    player_options.options[OPT_show_labels] = 1;
    draw_equip_window();
    EXPECT_EQ(side.grid_row_text(0).substr(0, 9), "   (なし)");
    EXPECT_EQ(side.grid_text_at(0, 2, 12), "c) 力の指輪 ");
    EXPECT_EQ(side.grid_text_at(61, 2, 10), "<-- 左手指");
    // The side window is destroyed at the end of the test, so the fixture's screen becomes the
    // active one again before that.
    world.screen.activate();
}

TEST_F(ItemSelectionTest, SwappingWindowsTradesThePackAndEquipmentLists)
{
    recording_terminal side(40, 6, 2);
    recording_terminal other(40, 6, 3);
    player_options.window_flags[2] = WINDOW_INVENTORY;
    player_options.window_flags[3] = WINDOW_EQUIPMENT | WINDOW_MESSAGES;
    player_options.window_flags[4] = WINDOW_INVENTORY;  // no such window
    player.pending_window = 0;
    swap_pack_equip_windows();
    EXPECT_EQ(player_options.window_flags[2], WINDOW_EQUIPMENT);
    // Only the pack and equipment bits are traded; the message bit stays with its window.
    EXPECT_EQ(player_options.window_flags[3], WINDOW_INVENTORY | WINDOW_MESSAGES);
    EXPECT_EQ(player_options.window_flags[4], WINDOW_INVENTORY);
    EXPECT_EQ(player.pending_window, WINDOW_INVENTORY | WINDOW_EQUIPMENT);
}

TEST_F(ItemSelectionTest, FloorCollectionKeepsPileOrderAndItsModes)
{
    // The scroll is put down last and therefore comes first in the collected order.
    int first = world.put_on_floor(potion);
    int second = world.put_on_floor(scroll);
    item_list[first].noticed = 0;
    std::int16_t out[4] = {};
    EXPECT_EQ(collect_floor_items(out, 4, player.grid_y, player.grid_x, 0), 2);
    EXPECT_EQ(out[0], second);
    EXPECT_EQ(out[1], first);
    // The potion is marked unnoticed, so this mode leaves only the scroll.
    EXPECT_EQ(collect_floor_items(out, 4, player.grid_y, player.grid_x, FLOOR_NOTICED), 1);
    item_filter_tval = TV_POTION;
    EXPECT_EQ(collect_floor_items(out, 4, player.grid_y, player.grid_x, FLOOR_FILTERED), 1);
    // The filter mode does not look at the noticed mark: the unnoticed potion is still returned.
    EXPECT_EQ(out[0], first);
    // A row just past the bottom edge yields no items instead of reading outside the grids.
    EXPECT_EQ(collect_floor_items(out, 4, LEVEL_HEIGHT, 0, 0), 0);

    EXPECT_EQ(pick_terrain_item_at(player.grid_y, player.grid_x), -1);
    // The same item on the same grid is picked only once this flag is set.
    item_list[first].ident |= IDENT_SHOWN;
    EXPECT_EQ(pick_terrain_item_at(player.grid_y, player.grid_x), first);
}

TEST_F(ItemSelectionTest, LabelsNameOnlySlotsThatHoldItems)
{
    EXPECT_EQ(label_to_pack_slot('c'), 2);
    // Slot 3 is empty, and capital letters are not labels even when the slot is filled.
    EXPECT_EQ(label_to_pack_slot('d'), -1);
    EXPECT_EQ(label_to_pack_slot('C'), -1);
    EXPECT_EQ(label_to_equip_slot('c'), INVEN_LEFT);
    EXPECT_EQ(label_to_equip_slot('a'), -1);
    world.carry(INVEN_BELT, potion);
    // The belt slot holds an item but has no label until its option is on.
    EXPECT_EQ(label_to_equip_slot('m'), -1);
    player_options.options[OPT_variant_belt_slot] = 1;
    EXPECT_EQ(label_to_equip_slot('m'), INVEN_BELT);
}

TEST_F(ItemSelectionTest, CaptionsFollowWhatTheSlotHolds)
{
    EXPECT_STREQ(slot_short_name(INVEN_NECK), "  首");
    EXPECT_STREQ(slot_short_name(INVEN_WIELD), "打撃用");
    EXPECT_STREQ(slot_short_name(5), "ザック");
    world.carry(INVEN_WIELD, potion);
    EXPECT_STREQ(slot_short_name(INVEN_WIELD), "使用中");
    // Only the count changes here, so the caption depends on the stack size as well as on the
    // kind.
    carried_items[INVEN_WIELD].number = 2;
    EXPECT_STREQ(slot_short_name(INVEN_WIELD), "運搬中");
    // The bow slot is empty, so the flag alone decides both the caption and the phrase.
    player.heavy_bow = 1;
    EXPECT_STREQ(slot_short_name(INVEN_BOW), "運搬中");
    EXPECT_STREQ(get_slot_usage_phrase(INVEN_BOW), "持つだけで精一杯の");
}

TEST_F(ItemSelectionTest, SecondSwordsGoByWeight)
{
    carried_items[0].wgt = 99;  // the light sword in the pack
    world.carry(INVEN_WIELD, sword).wgt = 120;
    // With a sword of 120 in hand, one of 99 goes to the arm and one of 150 to the wielding slot.
    EXPECT_EQ(find_equip_slot_for_item(carried_items[0]), INVEN_ARM);
    carried_items[0].wgt = 150;
    EXPECT_EQ(find_equip_slot_for_item(carried_items[0]), INVEN_WIELD);
}

}  // namespace
