/*
 * Casts the detection spells on a wide open level and checks what they mark, say and return. The
 * fixture scrolls the panel away from the player, so a test can put one target on the panel and
 * another beside the player and see that only the first is found. Results are read from shared
 * state: grid flags, item feelings, monster marks, race lore and the message log. Further tests
 * check the judges that choose an item's feeling code and the spell that raises a staircase. The
 * kinds, terrains and races must be set up before anything is placed.
 */
#include "effects/detection.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_placement.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/floor_piles.h"
#include "support/message_log.h"
#include "tests/effects/projection_fixture.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_GOLD = 100;
constexpr int SWORD = 1;
constexpr int GOLD = 2;

// An 80x24 main terminal without the sidebar shows 21 rows by 80 columns.
constexpr int PANEL_ROWS = 21;
constexpr int PANEL_COLS = 80;

class Detection : public ::testing::Test {
protected:
    projection_fixture::world w;

    void SetUp() override
    {
        // Two dice is the kind's own number, against which an item with three is later judged
        // better than its kind.
        w.kinds[SWORD].tval = TV_SWORD;
        w.kinds[SWORD].dice_count = 2;
        w.kinds[SWORD].dice_sides = 5;
        w.kinds[SWORD].cost = 100;  // a kind worth nothing makes broken items
        w.kinds[GOLD].tval = TV_GOLD;
        w.kinds[GOLD].cost = 1;
        // The world's terrains lack these flags until they are added here, and the trap and door
        // tests rely on them.
        w.terrains[fixture::TRAP_MARKER].flags1 |= terrain_flag_bit(TF_SECRET);
        w.terrains[fixture::SECRET_DOOR].flags1 |= terrain_flag_bit(TF_DOOR);
        w.terrains[fixture::PIT].trap_method = 25;
        w.location.zones[0].base_terrain = fixture::FLOOR;  // a full-sized level
        // Freed again in TearDown, so every test starts with empty lore.
        allocate_lore_table(8);
        // Race 2 is the invisible one and race 3 the evil undead one; race 1 gets neither, so it
        // serves as the ordinary monster.
        w.races[2].flags2 = RF2_INVISIBLE;
        w.races[3].flags3 = RF3_EVIL | RF3_UNDEAD;
        // A wide open level: floor everywhere but the outer wall.
        for (int y = 1; y < LEVEL_HEIGHT - 1; y++)
            for (int x = 1; x < LEVEL_WIDTH - 1; x++) fixture::put_terrain(y, x, fixture::FLOOR);
        player.grid_y = 5;
        player.grid_x = 5;
        // The player's own grid holds -1 in the monster table, so this must agree with the
        // position set just before.
        grid_monster[5][5] = -1;
        // The panel is scrolled away from the player.
        player.panel_row = 20;
        // With 21 rows and 80 columns the panel covers rows 20 to 40 and columns 90 to 169.
        // Anything near the player at 5, 5 is therefore off it.
        player.panel_col = 90;
        init_message_log();
    }
    void TearDown() override { free_lore_table(); }

    // Returns the item's index in item_list, through which the tests then change it or check its
    // feeling.
    int drop(int kind, int y, int x)
    {
        item object{};
        init_item_from_kind(object, kind);
        object.number = 1;
        return add_to_floor_pile(y, x, object);
    }
    // Gives the newest message, which has index 0, or an empty string when nothing has been
    // logged.
    static std::string last_message()
    {
        return count_logged_messages() > 0 ? get_logged_message_text(0) : "";
    }
};

TEST_F(Detection, TrapsAreFoundOnThePanelOnlyAndThePanelBecomesKnownSafe)
{
    fixture::put_terrain(25, 100, fixture::TRAP_MARKER);  // on the panel, hidden
    fixture::put_terrain(6, 6, fixture::PIT);              // by the player
    EXPECT_TRUE(sense_traps());
    EXPECT_EQ(last_message(), "トラップの存在を感じとった！");
    EXPECT_NE(grid_terrain[25][100], fixture::TRAP_MARKER);  // made a concrete trap
    EXPECT_NE(grid_info[25][100] & GRID_REMEMBERED, 0);
    EXPECT_EQ(grid_info[6][6] & (GRID_REMEMBERED | GRID_KNOWN_SAFE), 0);
    // The two opposite corners of the panel, 20, 90 and 40, 169, are marked, while row 41 and
    // column 170, checked next, are not.
    for (auto [y, x] : {std::pair{20, 90}, {20 + PANEL_ROWS - 1, 90 + PANEL_COLS - 1}})
        EXPECT_NE(grid_info[y][x] & GRID_KNOWN_SAFE, 0) << y << "," << x;
    EXPECT_EQ(grid_info[20 + PANEL_ROWS][90] & GRID_KNOWN_SAFE, 0);
    EXPECT_EQ(grid_info[20][90 + PANEL_COLS] & GRID_KNOWN_SAFE, 0);

    // No trap at all: marking the grids safe is the only find.
    player.panel_row = 0;
    // Rows 0 to 20 and columns 100 to 179 hold neither the pit at 6, 6 nor the trap at 25, 100.
    // The first call is true only because it marks new grids; the second has none left, so it
    // returns false and logs nothing.
    player.panel_col = 100;
    EXPECT_TRUE(sense_traps());
    const int logged = count_logged_messages();
    EXPECT_FALSE(sense_traps());
    EXPECT_EQ(count_logged_messages(), logged);
}

TEST_F(Detection, APanelPastTheEdgeOfTheLevelIsClippedToIt)
{
    // Only 5 rows and 10 columns of the panel lie on the level; the other 16 rows and 70 columns
    // hang over the edge.
    player.panel_row = LEVEL_HEIGHT - 5;
    player.panel_col = LEVEL_WIDTH - 10;
    fixture::put_terrain(LEVEL_HEIGHT - 2, LEVEL_WIDTH - 2, fixture::PIT);
    EXPECT_TRUE(sense_traps());
    EXPECT_NE(grid_info[LEVEL_HEIGHT - 1][LEVEL_WIDTH - 1] & GRID_KNOWN_SAFE, 0);
    EXPECT_NE(grid_info[LEVEL_HEIGHT - 2][LEVEL_WIDTH - 2] & GRID_REMEMBERED, 0);
    // Nothing beyond the last column was touched (the rows of grid_info are
    // wider than the level).
    EXPECT_EQ(grid_info[LEVEL_HEIGHT - 1][LEVEL_WIDTH] & GRID_KNOWN_SAFE, 0);
    EXPECT_FALSE(sense_stairs());
}

TEST_F(Detection, DoorDetectionRevealsSecretDoors)
{
    fixture::put_terrain(22, 95, fixture::SECRET_DOOR);
    fixture::put_terrain(23, 95, fixture::OPEN_DOOR);
    fixture::put_terrain(6, 5, fixture::SECRET_DOOR);  // off the panel
    EXPECT_TRUE(sense_doors());
    // The secret door becomes an ordinary closed one, while the open door keeps its terrain and is
    // only remembered.
    EXPECT_EQ(grid_terrain[22][95], fixture::CLOSED_DOOR);
    EXPECT_EQ(grid_terrain[23][95], fixture::OPEN_DOOR);
    EXPECT_NE(grid_info[23][95] & GRID_REMEMBERED, 0);
    EXPECT_EQ(grid_terrain[6][5], fixture::SECRET_DOOR);
    EXPECT_EQ(last_message(), "ドアの存在を感じとった！");
    EXPECT_EQ(grid_info[22][96] & GRID_KNOWN_SAFE, 0);  // only traps mark safety
}

TEST_F(Detection, JudgesOfMagicAndCurses)
{
    // The fields from name1 to ident go into the item, great sets the option, and magic and curse
    // are the expected codes, where 0 means no feeling. No row expects both codes at once.
    struct row {
        int name1, name2, power, to_h, to_d, to_a, dice, ident;
        bool great;
        int magic, curse;
    };
    // The option refines the magic codes: bonuses of 8 and 8 give 106 without it and 111 with it,
    // and name2 of 3 with power 2 goes from 107 to 112. The row with 5, -6 and 1 adds up to 0 like
    // the average sword yet gives 106, so the total alone does not decide.
    const row rows[] = {
        {0, 0, 0, 0, 0, 0, 2, 0, false, 0, 0},  // average
        {0, 0, 0, 3, 3, 0, 2, 0, false, 106, 0},
        {0, 0, 0, 8, 8, 0, 2, 0, false, 106, 0},
        {0, 0, 0, 8, 8, 0, 2, 0, true, 111, 0},
        {0, 0, 0, 4, 4, 0, 2, 0, true, 110, 0},
        {0, 0, 0, 0, 0, 5, 2, 0, true, 110, 0},
        {0, 0, 0, 1, 0, 0, 3, 0, true, 111, 0},  // more dice than its kind
        {0, 0, 0, 5, -6, 1, 2, 0, false, 106, 0},
        {0, 0, 0, 3, 3, 0, 2, IDENT_CURSED, false, 0, 103},
        {0, 0, 0, 0, 0, 0, 2, IDENT_BROKEN, false, 0, 104},
        {20, 0, 0, 0, 0, 0, 2, 0, true, 108, 0},
        {20, 0, 0, 0, 0, 0, 2, IDENT_CURSED, false, 0, 101},
        {0, 3, 0, 0, 0, 0, 2, 0, true, 107, 0},
        {0, 3, 2, 0, 0, 0, 2, 0, true, 112, 0},
        {0, 3, 2, 0, 0, 0, 2, 0, false, 107, 0},
        {0, 3, 0, 0, 0, 0, 2, IDENT_BROKEN, false, 0, 102},
    };
    for (const row& r : rows) {
        item object{};
        init_item_from_kind(object, SWORD);
        object.name1 = static_cast<std::uint8_t>(r.name1);
        object.name2 = static_cast<std::uint8_t>(r.name2);
        object.power_kind = static_cast<std::uint8_t>(r.power);
        object.to_h = static_cast<std::int16_t>(r.to_h);
        object.to_d = static_cast<std::int16_t>(r.to_d);
        object.to_a = static_cast<std::int16_t>(r.to_a);
        object.damage_dice = static_cast<std::uint8_t>(r.dice);
        object.ident = static_cast<std::uint8_t>(r.ident);
        // Set for every row, as the option is global and the value from the row before would
        // change the codes.
        player_options.options[OPT_variant_great_id] = r.great ? 1 : 0;
        // This works only because r is a reference into the array; a copy would have an unrelated
        // address.
        const int line = static_cast<int>(&r - rows);
        EXPECT_EQ(judge_item_magic(object), r.magic) << "row " << line;
        EXPECT_EQ(judge_item_curse(object), r.curse) << "row " << line;
    }
}

TEST_F(Detection, MagicDetectionFeelsItemsOnThePanelAndInThePack)
{
    // Needed to tell the superb sword from the good one; without the option both would be felt as
    // 106.
    player_options.options[OPT_variant_great_id] = 1;
    const int plain = drop(SWORD, 22, 100);
    const int good = drop(SWORD, 23, 100);
    // Bonuses of 3 and 3 still give 106 with the option on, whereas 4 and 4 give 110 in the table
    // of the test above.
    item_list[good].to_h = item_list[good].to_d = 3;
    const int superb = drop(SWORD, 24, 100);
    item_list[superb].to_h = item_list[superb].to_d = 8;
    // This sword has a bonus too, so only its place off the panel can keep it from being felt.
    const int far = drop(SWORD, 6, 6);
    item_list[far].to_h = 5;
    init_item_from_kind(carried_items[0], SWORD);
    carried_items[0].number = 1;
    // The pack is felt wherever the panel is. An armour bonus of 6 gives 110, and the changed item
    // leaves a request to combine the pack.
    carried_items[0].to_a = 6;

    EXPECT_TRUE(sense_magic_items());
    EXPECT_EQ(last_message(), "魔法のアイテムの存在を感じとった！");
    EXPECT_EQ(item_list[plain].discount_code, 0);
    EXPECT_FALSE(item_list[plain].noticed);
    EXPECT_EQ(item_list[good].discount_code, 106);
    EXPECT_TRUE(item_list[good].noticed);
    EXPECT_NE(item_list[good].ident & IDENT_FELT, 0);
    EXPECT_EQ(item_list[superb].discount_code, 111);
    EXPECT_EQ(item_list[far].discount_code, 0);
    EXPECT_FALSE(item_list[far].noticed);
    EXPECT_EQ(carried_items[0].discount_code, 110);
    EXPECT_NE(player.pending_notice & NOTICE_COMBINE, 0u);
}

TEST_F(Detection, CursedItemsAndPlainItemsAndGold)
{
    const int cursed = drop(SWORD, 22, 100);
    item_list[cursed].ident |= IDENT_CURSED;
    const int coins = drop(GOLD, 23, 101);
    EXPECT_TRUE(sense_cursed_items());
    EXPECT_EQ(item_list[cursed].discount_code, 103);
    EXPECT_TRUE(item_list[cursed].noticed);
    // The coins lie on the panel as well but are not cursed, so they stay unnoticed until gold is
    // sensed.
    EXPECT_FALSE(item_list[coins].noticed);

    EXPECT_TRUE(sense_gold_items());
    EXPECT_TRUE(item_list[coins].noticed);
    EXPECT_EQ(last_message(), "財宝の存在を感じとった！");
    // Cleared because the cursed sword was noticed earlier, and the old mark would satisfy the
    // next check by itself.
    item_list[cursed].noticed = 0;
    item_list[cursed].inscription = 0;
    EXPECT_TRUE(sense_items());
    EXPECT_TRUE(item_list[cursed].noticed);

    // Nothing but the player's surroundings: nothing found, nothing said.
    player.panel_row = 40;
    // The panel now shows rows 40 to 60, which leaves out the sword in row 22 and the coins in row
    // 23.
    const int logged = count_logged_messages();
    EXPECT_FALSE(sense_items());
    EXPECT_FALSE(sense_cursed_items());
    EXPECT_EQ(count_logged_messages(), logged);
}

TEST_F(Detection, MonsterDetectionsMarkTheFoundAndTeachTheirFlag)
{
    const int ghost = w.add_monster(22, 100, 2);
    const int orc = w.add_monster(23, 100, 1);
    const int wight = w.add_monster(24, 100, 3);
    const int near = w.add_monster(6, 6, 2);
    // Hidden first, so that the marks checked below come from detection and not from monsters
    // already in view.
    for (int m : {ghost, orc, wight, near}) monster_list[m].visible = 0;

    EXPECT_TRUE(sense_monsters());
    EXPECT_EQ(last_message(), "モンスターの存在を感じとった！");
    EXPECT_NE(monster_list[orc].marks & MARK_DETECTED, 0);
    EXPECT_NE(monster_list[orc].marks & MARK_FRESH_DETECTION, 0);
    // The general detection passes over the invisible race, which is left to the call for
    // invisible monsters further down.
    EXPECT_EQ(monster_list[ghost].marks & MARK_DETECTED, 0);
    EXPECT_EQ(lore_of(3)->known_flags[LORE_FLAGS3], 0u);  // all monsters teaches nothing
    EXPECT_TRUE(detection_marks_pending);
    EXPECT_TRUE(detection_recheck_pending);

    // The fixture's "auto_more" hands each message's window requests to the
    // handler at once, so the recall request shows as the window drawn.
    recording_terminal recall_window(60, 8, 1);
    player_options.window_flags[1] = WINDOW_MONSTER_RECALL;
    // The window shows this race, so it has to be the one whose flag the next call teaches;
    // otherwise the check that the window was drawn would not be about the lesson.
    player.recall_race = 2;
    EXPECT_TRUE(sense_invisible());
    EXPECT_NE(monster_list[ghost].marks & MARK_DETECTED, 0);
    EXPECT_EQ(monster_list[near].marks & MARK_DETECTED, 0);
    EXPECT_EQ(lore_of(2)->known_flags[LORE_FLAGS2], RF2_INVISIBLE);
    EXPECT_NE(recall_window.row_text(0), "");
    player_options.window_flags[1] = 0;

    EXPECT_TRUE(sense_undead());
    // Race 3 is also evil, but only the flag that was searched for is learned, hence the exact
    // comparison.
    EXPECT_EQ(lore_of(3)->known_flags[LORE_FLAGS3], RF3_UNDEAD);
    // No race here has a demon flag, so this call finds nothing.
    EXPECT_FALSE(sense_demons());
}

TEST_F(Detection, StaircasesFollowTheDepth)
{
    w.location.zones[1].first_depth = 1;
    w.location.zones[2].first_depth = 10;  // the bottom
    struct row {
        int depth;
        int terrain;
    };
    // At depth 0 the only way is down and at depth 10, the bottom, the only way is up, so neither
    // result depends on chance.
    for (const row& r : {row{0, TERRAIN_DOWN_STAIRCASE}, row{10, TERRAIN_UP_STAIRCASE}}) {
        player.depth = static_cast<std::int16_t>(r.depth);
        // The first round leaves a staircase here, so the floor has to be put back before the
        // second.
        fixture::put_terrain(5, 5, fixture::FLOOR);
        const int pile = drop(SWORD, 5, 5);
        raise_staircase_here();
        EXPECT_EQ(grid_terrain[5][5], r.terrain) << r.depth;
        EXPECT_EQ(grid_item[5][5], 0);
        // The item lying on the grid is destroyed, not moved: the grid's pile is empty and the
        // record's kind is 0.
        EXPECT_EQ(item_list[pile].kind, 0);
    }
    // A permanent wall cannot be replaced, so the spell leaves the grid alone and only logs a
    // message.
    fixture::put_terrain(5, 5, fixture::PERMANENT_WALL);
    raise_staircase_here();
    EXPECT_EQ(grid_terrain[5][5], fixture::PERMANENT_WALL);
    EXPECT_EQ(last_message(), "床上のアイテムが呪文を跳ね返した。");
}

}  // namespace
