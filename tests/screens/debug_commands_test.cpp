/*
 * Drives the debug commands through scripted keys and checks their effect on the player, the
 * monster list, the grids and the messages. Most tests go through one helper that sets the repeat
 * count, scripts the keys, runs the command and insists that every key was read. A few call the
 * command dispatcher or the character editor directly. Player, monster list and log are shared
 * state, so tests with several rows reset what they compare before each row.
 */
#include "screens/debug_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "game/command_dispatch.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "monsters/spawn_world.h"
#include "screens/debug_character_editor.h"
#include "screens/debug_grid_query.h"
#include "support/message_log.h"

namespace {

using namespace spawn_world;

// The debug keys on the creation world: monsters about the player at
// (10, 10), a dungeon from depth 5 to 30.
class DebugKeys : public ::testing::Test {
protected:
    creation_world w;

    void SetUp() override
    {
        // The dungeon starts at depth 5, so messages count levels from there: depth 12 is level 7.
        w.location.zones[0].first_depth = 5;
        w.location.zones[1].first_depth = 10;
        w.location.zones[2].first_depth = 30;
        player.depth = 12;
        player.hit_die = 10;
        player.max_hit_points = player.hit_points = 100;
    }

    // The debug command with this count over the keys (its key first), every
    // key used.
    void debug(int count, const std::string& keys)
    {
        player.command_count = static_cast<std::int16_t>(count);
        w.screen.script_keys(keys);
        run_debug_command();
        // A key left over means that a prompt did not appear or that the command ended early.
        EXPECT_EQ(w.screen.scripted_keys_left(), 0u) << keys;
    }

    // A deleted monster leaves a record with race 0 below the top of the list, so the top alone is
    // no count. Record 0 is not used.
    static int live_monsters()
    {
        int n = 0;
        for (int i = 1; i < monster_list_top; ++i) n += monster_list[i].race != 0;
        return n;
    }
    // Places the monster on the player's row and then writes the distance by hand. The field is a
    // byte, so 255 is the largest distance that can be given.
    static int monster_at_distance(int race, int distance)
    {
        const int index = world::place(10, 10 + distance, race);
        monster_list[index].distance = static_cast<std::uint8_t>(distance);
        return index;
    }
};

TEST_F(DebugKeys, ExperienceAddsTheCountOrDoublesPlusOne)
{
    // Without a positive count the experience becomes twice itself plus one: 100 gives 201 and 10
    // gives 21. The added one lets a character with 0 gain something. A count of 50 is simply
    // added, giving 150.
    struct row {
        int count;
        int from;
        int to;
    } rows[] = {{0, 100, 201}, {0, 0, 1}, {50, 100, 150}, {-3, 10, 21}};
    for (const row& r : rows) {
        player.experience = player.max_experience = r.from;
        debug(r.count, "x");
        EXPECT_EQ(player.experience, r.to) << r.count << " " << r.from;
    }
}

TEST_F(DebugKeys, JumpsCountFromTheTopAndStayWithinTheDungeon)
{
    // Levels are added to the top depth 5 and held between 5 and 30. Level 7 gives 5 + 7 = 12,
    // 9999 stops at 30 and is reported as 30 - 5 = 25, and -4 stops at 5, reported as level 0.
    // Accepting the present level still leaves, and only escape stays.
    struct row {
        int count;
        const char* keys;
        int depth;
        bool leaving;
        const char* message;
    } rows[] = {
        {7, "j", 12, true, "You jump to dungeon level 7."},
        {9999, "j", 30, true, "You jump to dungeon level 25."},
        {0, "j99\r", 30, true, "You jump to dungeon level 25."},
        {0, "j\r", 12, true, "You jump to dungeon level 7."},  // the proposed level is where he is
        {0, "j-4\r", 5, true, "You jump to dungeon level 0."},
        {0, "j\x1b", 12, false, ""},
    };
    for (const row& r : rows) {
        player.depth = 12;
        player.leaving = 0;
        // A fresh log for each row, or the escape row would find the message of the row before
        // instead of none.
        free_message_log();
        init_message_log();
        debug(r.count, r.keys);
        EXPECT_EQ(player.depth, r.leaving ? r.depth : 12) << r.keys << " " << r.count;
        EXPECT_EQ(player.leaving, r.leaving) << r.keys << " " << r.count;
        EXPECT_EQ(world::last_message(), r.message) << r.keys << " " << r.count;
    }
}

TEST_F(DebugKeys, ACampaignJumpChoosesTheDungeonFirst)
{
    dungeon_def dungeons[2] = {w.location, w.location};
    dungeons[1].zones[0].first_depth = 20;
    dungeons[1].zones[1].first_depth = 40;
    dungeons[1].zones[2].first_depth = 0;
    // The explicit length keeps the embedded zero bytes, which end the names. Offset 0 is a zero
    // byte, the first name fills 1 to 11, 12 is its end, and the second starts at 13, which gives
    // the two display_name offsets below.
    std::string names("\0Upper Halls\0Lower Halls", 24);
    dungeons[0].display_name = 1;
    dungeons[1].display_name = 13;
    // These globals now point at locals of this test, so they are set back at its end.
    dungeon_defs = dungeons;
    dungeon_names = names.data();
    w.limits.dungeon_count = 2;
    player_options.options[OPT_adult_campaign] = 1;

    // The answer 7 is beyond the two dungeons and ends at the last one, index 1. Level 3 there is
    // depth 20 + 3 = 23.
    debug(0, "j7\r3\r");
    EXPECT_EQ(player.dungeon, 1);
    EXPECT_EQ(player.depth, 23);
    EXPECT_NE(world::last_message(), "");
    // The dungeon is announced before the level, so its message is one older than the last.
    EXPECT_EQ(count_logged_messages() >= 2 ? get_logged_message_text(1) : "", std::string("You jump to Lower Halls."));

    // ESC at the dungeon prompt ends the command.
    player.leaving = 0;
    debug(0, "j\x1b");
    EXPECT_EQ(player.leaving, 0);
    dungeon_defs = &w.location;
    dungeon_names = nullptr;
}

TEST_F(DebugKeys, NamedSummonsTakeOnlyARealRaceBeforeTheLast)
{
    // Race 0, the last race and numbers past the table create nothing; the race just before the
    // last is the highest accepted.
    struct row {
        int count;
        int created;
    } rows[] = {{0, 0}, {RACE_COUNT - 1, 0}, {9999, 0}, {HOUND, 1}, {RACE_COUNT - 2, 1}};
    // Gives each race some sleep, so that the check below can tell that a summoned monster arrives
    // asleep.
    for (int race = 1; race < RACE_COUNT; ++race) w.races[race].sleep = 10;
    for (const row& r : rows) {
        clear_monster_list();
        debug(r.count, "n");
        EXPECT_EQ(live_monsters(), r.created) << r.count;
        if (r.created) {
            const monster& m = monster_list[monster_list_top - 1];
            EXPECT_EQ(m.race, r.count);
            // The sum of both offsets is at most 2, which a diagonal neighbour reaches.
            EXPECT_LE(std::abs(m.y - 10) + std::abs(m.x - 10), 2);
            EXPECT_GT(m.sleep, 0);
        }
    }
}

TEST_F(DebugKeys, WipeAndUnhideReachTheCountsDistanceOrTheirDefault)
{
    // The limit is inclusive: 20 reaches the monster at 20 but not the one at 21. With no count, z
    // reaches the same two as 20 would, while u reaches even the one at 200.
    struct row {
        const char* key;
        int count;
        int reached;  // of the monsters at 5, 20, 21 and 200
    } rows[] = {{"z", 0, 2}, {"z", 5, 1}, {"z", 255, 4}, {"u", 0, 4}, {"u", 20, 2}};
    for (const row& r : rows) {
        clear_monster_list();
        const int near = monster_at_distance(PLAIN, 5);
        monster_at_distance(PLAIN, 20);
        monster_at_distance(PLAIN, 21);
        // It stands 80 columns away but is recorded as 200, to test a reach beyond the other
        // three.
        monster_list[monster_at_distance(PLAIN, 80)].distance = 200;
        debug(r.count, r.key);
        if (r.key[0] == 'z') {
            EXPECT_EQ(live_monsters(), 4 - r.reached) << r.count;
            // The monster at 5 is within reach in each z row, so it must be gone every time.
            EXPECT_EQ(monster_list[near].race == 0, r.reached > 0);
        } else {
            int marked = 0;
            // Both marks have to be set; a monster with only one of them is not counted.
            for (int i = 1; i < monster_list_top; ++i)
                marked += (monster_list[i].marks & (MARK_FRESH_DETECTION | MARK_DETECTED)) ==
                          (MARK_FRESH_DETECTION | MARK_DETECTED);
            EXPECT_EQ(marked, r.reached) << r.count;
            EXPECT_EQ(detection_marks_pending, 1);
            EXPECT_EQ(detection_recheck_pending, 1);
        }
    }
}

TEST_F(DebugKeys, RandomSummonsComeInTheCountOrOne)
{
    // PLAIN is the only race in the table, so the random choice has a single outcome.
    w.table({{PLAIN, 1, 100}});
    for (auto [count, made] : {std::pair{0, 1}, std::pair{3, 3}}) {
        clear_monster_list();
        debug(count, "s");
        EXPECT_EQ(live_monsters(), made) << count;
    }
}

TEST_F(DebugKeys, TheTargetJumpNeedsAValidTarget)
{
    // No target has been set yet, so the command must leave him where he is.
    debug(0, "b");
    EXPECT_EQ(player.grid_y, 10);
    EXPECT_EQ(player.grid_x, 10);

    // A grid target always holds.
    player.target_active = 1;
    player.target_monster = 0;
    player.target_grid_y = 30;
    player.target_grid_x = 40;
    debug(0, "b");
    // The jump may end on a grid near the target, so a small distance is allowed.
    EXPECT_LE(std::abs(player.grid_y - 30) + std::abs(player.grid_x - 40), 4);
}

TEST_F(DebugKeys, CureEverythingMendsTheBodyAndTheTimers)
{
    player.hit_points = 3;
    player.mana = 0;
    player.max_mana = 40;
    player.blind_timer = player.confusion_timer = player.poison_timer = 5;
    player.fear_timer = player.paralysis_timer = player.hallucination_timer = 5;
    player.stun_level = player.cut_level = player.slow_timer = 5;
    // A drained stat, to show that the cure also brings the current value back up to the maximum.
    player.stat_max[STAT_CON] = 16;
    player.stat_current[STAT_CON] = 9;
    player.satiation = 100;
    debug(0, "a");
    EXPECT_EQ(player.hit_points, player.max_hit_points);
    EXPECT_EQ(player.mana, 40);
    EXPECT_EQ(player.stat_current[STAT_CON], 16);
    for (std::int16_t timer : {player.blind_timer, player.confusion_timer, player.poison_timer,
                               player.fear_timer, player.paralysis_timer,
                               player.hallucination_timer, player.stun_level, player.cut_level,
                               player.slow_timer})
        EXPECT_EQ(timer, 0);
    // Satiation is set to a fixed value, whatever it was before; here it was 100.
    EXPECT_EQ(player.satiation, 14999);
}

TEST_F(DebugKeys, NewHitDiceStayWithinTheirBoundsAndTellTheRating)
{
    debug(0, "h");
    const int last = player.hit_point_table[PLAYER_LEVEL_MAX - 1];
    EXPECT_EQ(player.hit_point_table[0], 10);
    // The 9 is the hit die 10 less one. In whole numbers the bounds are 168 + 50 = 218 and 281 +
    // 50 = 331, so the rating checked below lies between 87 and 132.
    EXPECT_GE(last, 9 * 150 / 8 + 50);
    EXPECT_LE(last, 9 * 250 / 8 + 50);
    EXPECT_EQ(world::last_message(),
              "Current Life Rating is " + std::to_string(last * 200 / 500) + "/100.");
}

TEST_F(DebugKeys, OtherKeysSayTheyAreNotCommandsAndBlanksDoNothing)
{
    debug(0, "Y");
    EXPECT_EQ(world::last_message(), "That is not a valid debug command.");
    // Empties the log, so that the count after the loop belongs to the blank keys alone.
    free_message_log();
    init_message_log();
    for (const char* keys : {"\r", "\n", " ", "\x1b"}) debug(0, keys);
    EXPECT_EQ(count_logged_messages(), 0);
}

TEST_F(DebugKeys, TheQuoteOpensTheSpoilerMenu)
{
    debug(0, "\"\x1b");
    // A screen is kept for each key read: the first at the command prompt, the second with the
    // menu open.
    ASSERT_EQ(w.screen.grid_screens_at_keys.size(), 2u);
    EXPECT_NE(w.screen.grid_screens_at_keys[1].find("スポイラーファイル作成"), std::string::npos);
    EXPECT_EQ(count_logged_messages(), 0);
}

TEST_F(DebugKeys, ControlAAsksFirstWithVerifySpecialAndMarksTheCharacter)
{
    player_options.options[OPT_verify_special] = 1;
    player.experience = 10;
    // Control-A, the key that leads to the debug commands.
    player.command_key = 0x01;
    w.screen.script_keys("n");
    dispatch_command();
    EXPECT_EQ(player.experience, 10);
    // Declining must leave no mark; the bit is set only once the answer is yes.
    EXPECT_EQ(player.noscore & NOSCORE_DEBUG_COMMANDS, 0);

    // The y answers the question and x is the debug command itself, which turns 10 into 21.
    w.screen.script_keys("yx");
    dispatch_command();
    EXPECT_EQ(player.experience, 21);
    EXPECT_NE(player.noscore & NOSCORE_DEBUG_COMMANDS, 0);
    EXPECT_EQ(w.screen.scripted_keys_left(), 0u);
}

TEST_F(DebugKeys, TheEditorClampsStatsAndKeepsWhatWasStoredBeforeEscape)
{
    player.gold = 500;
    player.stat_max[STAT_STR] = player.stat_current[STAT_STR] = 10;
    // There are six stats and then gold. 200 is cut to 118, 1 is raised to 3, four returns keep
    // the other stats, and escape at the gold prompt keeps 500 while the stats already entered
    // stay changed.
    w.screen.script_keys("200\r1\r\r\r\r\r\x1b");
    edit_character_values();
    EXPECT_EQ(player.stat_max[STAT_STR], 118);
    EXPECT_EQ(player.stat_current[STAT_STR], 118);
    EXPECT_EQ(player.stat_max[STAT_INT], 3);
    EXPECT_EQ(player.stat_current[STAT_INT], 3);
    EXPECT_EQ(player.gold, 500);

    // Negative amounts become 0; experience sets the level.
    player.experience = player.max_experience = 5000;
    player.experience_factor = 100;
    // Starts well above level 1, so that the drop caused by the new experience shows.
    player.level = player.max_level = 20;
    // Six returns pass the stats; then -7 for gold is stored as 0, and the zeros that follow take
    // the experience away.
    w.screen.script_keys("\r\r\r\r\r\r-7\r0\r0\r");
    edit_character_values();
    EXPECT_EQ(player.gold, 0);
    EXPECT_EQ(player.experience, 0);
    EXPECT_EQ(player.level, 1);
    EXPECT_EQ(w.screen.scripted_keys_left(), 0u);
}

TEST_F(DebugKeys, TheQueryMarksGridsWithTheChosenBitOrThoseNotRemembered)
{
    player.panel_row = player.panel_col = 0;
    for (int y = 0; y < LEVEL_HEIGHT; ++y) {
        // A uniform start, so that just the grids changed below can qualify for a mark.
        for (int x = 0; x < LEVEL_WIDTH; ++x) grid_info[y][x] = GRID_REMEMBERED;
    }
    grid_info[3][4] |= GRID_BLOCKS_SIGHT;
    grid_info[10][10] |= GRID_BLOCKS_SIGHT;  // the player's grid
    grid_info[0][5] |= GRID_BLOCKS_SIGHT;    // the outer row is never marked
    grid_info[6][7] = 0;                     // not remembered
    // With auto_more on, the wait that keeps the marks on the screen could be passed without a
    // key.
    player_options.options[OPT_auto_more] = 0;
    // The screen is refreshed only when the reader finds no key waiting.
    w.screen.set_polls_type_keys(false);

    // Both w and 7 pick the two inner grids that block sight, (3, 4) and the player's own, which
    // keeps its @ and only changes colour. The x chooses no bit and marks the one grid not
    // remembered. The final space answers the wait.
    struct row {
        const char* keys;
        int y, x;
        char shown;
        int colour;
        int marks;
    } rows[] = {
        {"qw ", 3, 4, '#', 4, 2},
        {"q7 ", 10, 10, '@', 4, 2},
        {"qx ", 6, 7, '*', 11, 1},
    };
    for (const row& r : rows) {
        // Starts the list anew, so that index 2 is the screen at the third key of this row.
        w.screen.grid_screens_at_keys.clear();
        debug(0, r.keys);
        // The marks stand while "Press any key." waits.
        ASSERT_EQ(w.screen.grid_screens_at_keys.size(), 3u);
        int column = 0, screen_row = 0;
        ASSERT_TRUE(grid_panel_cell(r.y, r.x, &column, &screen_row));
        EXPECT_EQ(w.screen.text_at(column, screen_row, 1), std::string(1, r.shown)) << r.keys;
        EXPECT_EQ(w.screen.colour_at(column, screen_row), r.colour) << r.keys;
        // Below the message row, only the qualifying grids.
        const std::string& marked = w.screen.grid_screens_at_keys[2];
        int marks = 0;
        // Counting begins at the first line break, because text in the message row could contain
        // the same characters.
        for (char c : marked.substr(marked.find('\n'))) marks += c == '#' || c == '*' || c == '@';
        EXPECT_EQ(marks, r.marks) << r.keys << "\n" << marked;
    }
}

}  // namespace
