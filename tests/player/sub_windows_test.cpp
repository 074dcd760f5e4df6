/*
 * These tests put a small terminal beside the main screen, give it content bits in
 * player_options.window_flags and check which rows end up in it. A drawing is started either by
 * calling a refresh function directly or by setting bits in player.pending_window and running
 * handle_window_flags. The recall setters fill recall_object and raise the matching pending bit
 * themselves. Several tests also check that the main screen is active again after the drawing.
 */
#include "player/sub_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "objects/item_names.h"
#include "objects/name_world.h"
#include "player/pending_changes.h"
#include "support/interned_strings.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/screen_text.h"

namespace {

// The window flags are global and outlive a test, so they are cleared on both sides of each one; a
// bit left set would direct content to a window of the same number in a later test.
class SubWindows : public ::testing::Test {
protected:
    name_world world;
    recording_terminal main_screen;  // window 0, active
    int potion = 0;

    void SetUp() override
    {
        world.set_up();
        potion = world.add_kind(75, 1, "回復");
        world.objects.kinds[potion].weight = 4;
        for (auto& flags : player_options.window_flags) flags = 0;
    }
    void TearDown() override
    {
        for (auto& flags : player_options.window_flags) flags = 0;
        world.tear_down();
    }
};

TEST_F(SubWindows, MessagesStandNewestAtTheBottom)
{
    recording_terminal side(40, 4, 2);
    player_options.window_flags[2] = WINDOW_MESSAGES;
    side.activate();
    // Filler on row 0, which three messages in a four-row window do not reach: they take rows 3, 2
    // and 1. An empty row 0 later therefore proves erasing, not just an untouched window.
    put_text_at("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 0, 0);
    main_screen.activate();
    log_message("一つ目", 0);
    log_message("二つ目", 0);
    log_message("三つ目", 0);

    refresh_message_windows();
    EXPECT_EQ(active_terminal, main_screen.record());
    // Drawn and sent to the window.
    EXPECT_EQ(side.row_text(3), "三つ目");
    EXPECT_EQ(side.row_text(2), "二つ目");
    EXPECT_EQ(side.row_text(1), "一つ目");
    EXPECT_EQ(side.grid_row_text(0), "") << "the row is erased past the message";
}

TEST_F(SubWindows, AWindowOfTwoContentsIsDrawnByBothInTurn)
{
    recording_terminal side(40, 6, 1);
    player_options.window_flags[1] = WINDOW_INVENTORY | WINDOW_MESSAGES;
    world.objects.carry(0, potion);
    log_message("最後の言葉", 0);

    // No window here shows WINDOW_PLAYER, yet its bit has to be gone as well after the call.
    player.pending_window = WINDOW_INVENTORY | WINDOW_MESSAGES | WINDOW_PLAYER;
    handle_window_flags();
    EXPECT_EQ(player.pending_window, 0u);
    // The messages came second: their rows cover the list's.
    EXPECT_EQ(side.row_text(5), "最後の言葉");
    // The pack list puts its first line on row 0, so an empty row here means the message drawing
    // blanked what the list had written.
    EXPECT_EQ(side.row_text(0), "");
    EXPECT_EQ(active_terminal, main_screen.record());
}

TEST_F(SubWindows, MonsterRecallWindowShowsTheTrackedRace)
{
    recording_terminal side(60, 8, 3);
    player_options.window_flags[3] = WINDOW_MONSTER_RECALL;
    const int race = world.add_race("洞窟オーク");
    world.races[race].speed = 110;
    side.activate();
    // A marker on a row below the expected recall text: it has to survive the refresh without a
    // race and vanish with the first real drawing.
    put_text_at("xxxx", 5, 0);
    main_screen.activate();

    player.recall_race = 0;
    refresh_monster_recall_windows();
    EXPECT_EQ(side.grid_row_text(5), "xxxx") << "no race: the window keeps its text";

    player.recall_race = static_cast<std::int16_t>(race);
    refresh_monster_recall_windows();
    // rfind with position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(side.row_text(0).rfind("洞窟オーク ('", 0), 0u);
    EXPECT_EQ(side.row_text(1).rfind("このモンスターは町に住み、", 0), 0u) << side.screen_text();
    EXPECT_EQ(side.grid_row_text(5), "");
    EXPECT_EQ(active_terminal, main_screen.record());
}

TEST_F(SubWindows, InventoryWindowListsThePack)
{
    recording_terminal side(60, 6, 3);
    player_options.window_flags[3] = WINDOW_INVENTORY;
    world.objects.carry(0, potion);
    refresh_inventory_windows();
    char name[ITEM_NAME_SIZE];
    // The expected name comes from the same builder, so the test fixes the "a) " label and the
    // row, not the wording of the name.
    build_item_name(name, sizeof name, carried_items[0], true, 3);
    EXPECT_EQ(side.grid_row_text(0), std::string("a) ") + name);
}

TEST_F(SubWindows, RecallSettersFillTheRecallObject)
{
    world.objects.kinds[potion].inscription = static_cast<std::uint16_t>(intern_string("@q1"));
    set_recall_object_kind(potion);
    EXPECT_EQ(recall_object.kind, potion);
    EXPECT_NE(recall_object.ident & IDENT_KNOWN, 0);
    EXPECT_EQ(recall_object.inscription, world.objects.kinds[potion].inscription);
    EXPECT_EQ(recall_object_is_item, 0);
    EXPECT_NE(player.pending_window & WINDOW_OBJECT_RECALL, 0u);

    item& carried = world.objects.carry(0, potion);
    carried.number = 4;
    // Cleared so that the bit checked below must come from set_recall_item and not from the
    // earlier call.
    player.pending_window = 0;
    set_recall_item(carried);
    EXPECT_EQ(recall_object.number, 4);
    EXPECT_EQ(recall_object.ident & IDENT_KNOWN, 0);
    EXPECT_EQ(recall_object_is_item, 1);
    EXPECT_NE(player.pending_window & WINDOW_OBJECT_RECALL, 0u);

    const int sword = world.add_kind(23, 2, "剣");
    // The artifact shares the pair 23, 2 with the sword kind; that is how recall_object.kind can
    // come out as the sword.
    const int artifact = world.add_artifact(23, 2, "『試し』");
    world.objects.artifacts[artifact].to_h = 7;
    set_recall_artifact(artifact);
    EXPECT_EQ(recall_object.kind, sword);
    EXPECT_EQ(recall_object.name1, artifact);
    EXPECT_EQ(recall_object.to_h, 7);
    EXPECT_EQ(recall_object_is_item, 0);
}

TEST_F(SubWindows, ItemRecallWindowDescribesTheRecallObject)
{
    recording_terminal side(60, 8, 4);
    player_options.window_flags[4] = WINDOW_OBJECT_RECALL;
    set_recall_object_kind(potion);
    // No bit is set by hand: set_recall_object_kind has already raised WINDOW_OBJECT_RECALL.
    handle_window_flags();
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, recall_object, true, 1);
    EXPECT_EQ(side.row_text(0), name);
    // The weight of 4 from SetUp prints as 0.20 kg, which makes one unit 0.05 kg.
    EXPECT_EQ(side.row_text(1), "この薬の重さは 0.20 kg だ。");
}

}  // namespace
