/*
 * These tests drive targeting, looking, map locating and aiming with scripted keys, then check the
 * global player state, the message log and the top screen row recorded as each key was read. The
 * fixture supplies a world with the player at row 10, column 10, and a derived fixture adds three
 * monsters for the selection screens. Grids are given as row, then column. Much of the state is
 * global, so tests reset the screen, the repeat buffer or the stored direction between steps that
 * must not influence each other.
 */
#include "player/target_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/command_dispatch.h"
#include "game/pending_change_bits.h"
#include "data/object_defs.h"
#include "level/map_display.h"
#include "objects/floor_piles.h"
#include "objects/item_names.h"
#include "player/callback_sort.h"
#include "player/direction_prompt.h"
#include "player/locate_command.h"
#include "player/targets.h"
#include "player/targeting_world.h"
#include "support/command_repeat.h"
#include "support/keymaps.h"
#include "support/message_log.h"

using namespace monster_world;

namespace {

class Targeting : public ::testing::Test {
protected:
    targeting_world world;

    void TearDown() override
    {
        // The sort hooks and keymap tables are global and are set by some of these tests, so they
        // are dropped here before another test can run into them.
        sort_compare_hook = nullptr;
        sort_swap_hook = nullptr;
        free_keymap_tables();
    }

    // Searches the whole log from age 0 upwards and needs the full text to match, not a part of
    // it.
    static bool logged(const std::string& text)
    {
        for (int age = 0; age < count_logged_messages(); ++age) {
            if (text == get_logged_message_text(age)) return true;
        }
        return false;
    }
    // Key 0 is the first key read since the recorded screens were last emptied. If fewer keys were
    // read the result is an empty string, so a prompt that never came up fails the comparison
    // instead of indexing past the end.
    std::string top_row_when_key(std::size_t key) const
    {
        const auto& screens = world.screen.grid_screens_at_keys;
        if (key >= screens.size()) return "";
        return screens[key].substr(0, screens[key].find('\n'));
    }
};

// Pairs of (key, name) sorted by key alone.
std::vector<std::pair<int, char>> sort_entries;
// Equal keys count as being in order because of the <=. Both hooks ignore their pointer arguments
// and work on sort_entries, which is why the sort is called with null pointers.
bool entry_before(void*, void*, int i, int j)
{
    return sort_entries[i].first <= sort_entries[j].first;
}
void swap_entries(void*, void*, int i, int j)
{
    std::swap(sort_entries[i], sort_entries[j]);
}
// Leaves its hooks and sort_entries in place afterwards. Names are joined in sorted order, so
// entries with equal keys can still be told apart in the result.
std::string sorted_names(std::vector<std::pair<int, char>> entries)
{
    sort_entries = std::move(entries);
    sort_compare_hook = entry_before;
    sort_swap_hook = swap_entries;
    sort_with_callbacks(nullptr, nullptr, static_cast<int>(sort_entries.size()));
    std::string names;
    for (const auto& entry : sort_entries) names += entry.second;
    return names;
}

TEST_F(Targeting, TheCallbackSortOrdersTiesByItsPivot)
{
    struct sort_case {
        std::vector<std::pair<int, char>> entries;
        const char* order;
    };
    // The order of ties is part of what is checked, and it is not that of a stable sort: three
    // entries with key 2 come out as "bca", where a stable sort would give "abc". Replacing the
    // algorithm would change these strings.
    const sort_case cases[] = {
        {{}, ""},
        {{{3, 'a'}}, "a"},
        // Two equals change places: the pivot is compared with itself.
        {{{0, 'a'}, {0, 'b'}}, "ba"},
        {{{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}}, "bdac"},
        {{{5, 'a'}, {4, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}}, "edcba"},
        {{{2, 'a'}, {2, 'b'}, {2, 'c'}}, "bca"},
    };
    for (const sort_case& c : cases) EXPECT_EQ(sorted_names(c.entries), c.order);

    // Any input comes out ordered.
    std::vector<std::pair<int, char>> many;
    // 7919 leaves 50 modulo 61, so the keys run 0, 50, 39, 28 and so on. 300 entries share 61
    // keys, which gives plenty of ties in a scattered order.
    for (int i = 0; i < 300; i++) many.push_back({(i * 7919) % 61, 'x'});
    sort_entries = many;
    // Uses the hooks that sorted_names installed in the loop above.
    sort_with_callbacks(nullptr, nullptr, 300);
    for (int i = 1; i < 300; i++) EXPECT_LE(sort_entries[i - 1].first, sort_entries[i].first);
}

TEST_F(Targeting, TargetsFollowTheLineOfFire)
{
    const int slime = world.visible_monster(10, 14, PLAIN);
    set_target_monster(slime);
    EXPECT_TRUE(is_target_valid());

    // The wall stands on row 10 between the player at column 10 and the slime at column 14.
    world.wall(10, 12);
    EXPECT_FALSE(is_target_valid());
    EXPECT_EQ(player.target_monster, slime);  // kept, only not valid now

    grid_terrain[10][12] = FLOOR;
    // The move is done by hand, so the map cell left, the cell entered and the monster's own
    // coordinates must all be changed together.
    grid_monster[10][14] = 0;
    grid_monster[11][15] = static_cast<std::int16_t>(slime);
    monster_list[slime].y = 11;
    monster_list[slime].x = 15;
    // The target is not set again after the move; the stored grid follows the monster through this
    // call, as the next two checks show.
    EXPECT_TRUE(is_target_valid());
    EXPECT_EQ(player.target_grid_y, 11);
    EXPECT_EQ(player.target_grid_x, 15);

    // Unseen, or seen while hallucinating: no target at all.
    monster_list[slime].visible = 0;
    // Trying to target an unseen monster also drops the target held until now.
    set_target_monster(slime);
    EXPECT_EQ(player.target_active, 0);
    monster_list[slime].visible = 1;
    player.hallucination_timer = 3;
    EXPECT_FALSE(is_monster_targetable(slime));
    player.hallucination_timer = 0;

    // Targeted afresh so that remove_monster has a target to clear.
    set_target_monster(slime);
    remove_monster(slime);
    EXPECT_EQ(player.target_active, 0);
    EXPECT_EQ(player.target_monster, 0);
}

TEST_F(Targeting, GridTargetsStayInsideTheLevelBorder)
{
    choose_target_grid(1, 196);
    EXPECT_EQ(player.target_active, 1);
    EXPECT_TRUE(is_target_valid());
    // Each pair breaks one bound by a single step: row 0, row 65, column 0 and column 197. The
    // grid 1, 196 above is still accepted. A refused grid also wipes the earlier target.
    for (auto [y, x] : {std::pair{0, 5}, {65, 5}, {5, 0}, {5, 197}}) {
        choose_target_grid(y, x);
        EXPECT_EQ(player.target_active, 0) << y << "," << x;
        EXPECT_EQ(player.target_grid_y, 0);
    }
}

TEST_F(Targeting, WoundWords)
{
    struct wound_case {
        int hp;
        std::uint32_t flags3;
        const char* short_word;
        const char* sentence;
    };
    // The hit points sit on both sides of the steps at 60, 25 and 10: 60 is still a light wound,
    // 59 the next one, and 9 falls below the last step. The rows with flags use the damage wording
    // instead, and there 0 hit points still gets a word.
    const wound_case cases[] = {
        {100, 0, "無傷", "無傷だ"},
        {60, 0, "軽傷", "軽傷だ"},
        {59, 0, "負傷", "負傷している"},
        {25, 0, "負傷", "負傷している"},
        {24, 0, "重傷", "重傷だ"},
        {10, 0, "重傷", "重傷だ"},
        {9, 0, "半死半生", "半死半生だ"},
        {100, RF3_UNDEAD, "無ダメージ", "無ダメージだ"},
        {70, RF3_DEMON, "小ダメージ", "小ダメージだ"},
        {30, RF3_DEEP_DWELLER, "中ダメージ", "中ダメージだ"},
        {15, RF3_UNDEAD, "大ダメージ", "大ダメージだ"},
        {0, RF3_UNDEAD, "倒れかけ", "倒れかけだ"},
    };
    const int index = world.visible_monster(12, 12, PLAIN);
    for (const wound_case& c : cases) {
        world.races[PLAIN].flags3 = c.flags3;
        monster_list[index].hp = static_cast<std::int16_t>(c.hp);
        EXPECT_STREQ(describe_monster_wounds(index, true), c.short_word) << c.hp;
        EXPECT_STREQ(describe_monster_wounds(index, false), c.sentence) << c.hp;
    }
    monster_list[index].hp = 50;
    // The flags belong to the race and the last case left RF3_UNDEAD set; without this the damage
    // wording would be used. 50 hit points then fall in the step from 25 to 59, and the states
    // follow in the order sleep, fear, stun.
    world.races[PLAIN].flags3 = 0;
    monster_list[index].sleep = 3;
    monster_list[index].fear = 2;
    monster_list[index].stun = 1;
    EXPECT_STREQ(describe_monster_state_for_look(index), "負傷,睡眠,恐怖,朦朧");
}

// Three monsters whose scan order (row by row) differs from their order by
// distance: the hound 9 away above, the slime 12 away to the right, the orc
// 4 away below.
class TargetSelection : public Targeting {
protected:
    // Indexes into monster_list, kept so that tests can compare them with player.target_monster.
    int hound = 0, slime = 0, orc = 0;
    void SetUp() override
    {
        // The distances quoted above count the longer axis twice: the hound is 3 up and 3 right, 6
        // + 3 = 9; the slime 6 right, 12; the orc 2 down, 4. The cycle is thus orc, hound, slime,
        // while a scan by rows would give hound, slime, orc.
        hound = world.visible_monster(7, 13, HOUND);
        slime = world.visible_monster(10, 16, PLAIN);
        orc = world.visible_monster(12, 10, ORC_WOMAN);
    }
};

TEST_F(TargetSelection, StarCyclesByDistanceAndTSetsTheTarget)
{
    // The space steps from the orc to the hound, and "t" takes the hound.
    world.screen.script_keys(" t");
    set_target_command();
    EXPECT_EQ(player.target_monster, hound);
    EXPECT_TRUE(logged("ターゲット決定。"));
    EXPECT_EQ(top_row_when_key(0), "オーク(無傷)が見える[r思 q止 t決 p自 o現 +次 -前 <向>]");
    EXPECT_EQ(top_row_when_key(1), "猟犬(無傷)が見える[r思 q止 t決 p自 o現 +次 -前 <向>]");
    EXPECT_EQ(world.screen.grid_row_text(0), "");
    EXPECT_EQ(player.health_monster, hound);
}

TEST_F(TargetSelection, KeysOfTheInterestingMode)
{
    struct key_case {
        const char* keys;
        bool expand_list;
        int target;  // 0: none
    };
    const key_case cases[] = {
        {"  +", false, 0},       // past the last point with "expand_list" off: the end
        {"  +t", true, 2},       // wraps to the first (the orc)
        {"-", false, 0},         // before the first: the end
        {"-t", true, 1},         // wraps to the last (the slime)
        {"8t", false, 3},        // up from the orc: the hound; the slime lies too far aside
        {"6t", false, 1},        // right from the orc: the slime
        {"x\x1b", false, 0},     // no direction: a bell
        {"q", false, 0},
    };
    // Indexed by key_case::target: 1 is the slime, 2 the orc, 3 the hound. Entry 0 stands for no
    // target, and then the selection must return false too.
    const int expected[] = {0, slime, orc, hound};
    for (const key_case& c : cases) {
        world.screen.reset();
        world.option(OPT_expand_list, c.expand_list);
        world.screen.script_keys(c.keys);
        EXPECT_EQ(run_target_selection(1), c.target != 0) << c.keys;
        EXPECT_EQ(player.target_monster, expected[c.target]) << c.keys;
        // With no key left over, the selection did not end before the last key of the case.
        EXPECT_EQ(world.screen.scripted_keys_left(), 0u) << c.keys;
    }
}

TEST_F(TargetSelection, TheCommandKeysReachTheScreens)
{
    // The first escape closes "*", the second closes "l". "L" gets the "q", which does not close
    // it, and then the last escape.
    world.screen.script_keys("\x1b\x1bq\x1b");
    for (int key : {'*', 'l', 'L'}) {
        player.command_key = static_cast<std::int16_t>(key);
        dispatch_command();
    }
    EXPECT_TRUE(logged("ターゲット解除。"));
    EXPECT_EQ(top_row_when_key(0), "オーク(無傷)が見える[r思 q止 t決 p自 o現 +次 -前 <向>]");
    // Looking starts at the player's own grid, where the line offers no "t", while "*" above
    // started at the nearest monster.
    EXPECT_EQ(top_row_when_key(1), "あなたは床の上にいる[q止 p自 o現 +次 -前 <向>]");
    EXPECT_EQ(top_row_when_key(2), "マップ位置 [0,0] (プレイヤーの真上)  方向?");
}

TEST_F(TargetSelection, FreeModeMovesACursorAndTargetsAGrid)
{
    // Free mode starts at the orc on 12, 10, and two steps right lead to 12, 12. No monster stands
    // there, so "t" stores a grid and target_monster stays 0.
    world.screen.script_keys("o66t");
    EXPECT_TRUE(run_target_selection(1));
    EXPECT_EQ(player.target_monster, 0);
    EXPECT_EQ(player.target_grid_y, 12);
    EXPECT_EQ(player.target_grid_x, 12);
    EXPECT_EQ(top_row_when_key(2), "床が見える[q止 t決 p自 m近 +次 -前 <向>]");

    // "m" goes back to the point nearest the cursor; "p" to the player.
    world.screen.reset();
    // Four diagonal steps up from 12, 10 put the cursor on 8, 14. The hound at 7, 13 is one step
    // off each way and the slime at 10, 16 two, so "m" picks the hound.
    world.screen.script_keys("o9999mt");
    run_target_selection(1);
    EXPECT_EQ(player.target_monster, hound);
    world.screen.reset();
    world.screen.script_keys("opt");
    run_target_selection(1);
    EXPECT_EQ(player.target_grid_y, 10);
    EXPECT_EQ(player.target_grid_x, 10);

    // Without "scroll_target" the cursor stays inside the panel.
    world.screen.reset();
    // Thirty steps are more than the twelve between the orc's row and row 0, so the surplus ones
    // push against the edge.
    world.screen.script_keys(std::string("o") + std::string(30, '8') + "t");
    run_target_selection(1);
    EXPECT_EQ(player.target_active, 0);  // row 0 is no grid target
}

TEST_F(TargetSelection, LookNamesTheGridContentsInTurn)
{
    monster_list[orc].hp = 40;
    monster_list[orc].sleep = 5;
    world.screen.script_keys("  \x1b");
    look_command();
    EXPECT_EQ(top_row_when_key(0), "あなたは床の上にいる[q止 p自 o現 +次 -前 <向>]");
    EXPECT_EQ(top_row_when_key(1), "オーク(負傷,睡眠)が見える[r思 q止 t決 p自 o現 +次 -前 <向>]");
    EXPECT_EQ(top_row_when_key(2), "猟犬(無傷)が見える[r思 q止 t決 p自 o現 +次 -前 <向>]");
    // Looking walks over the same monsters but leaves no target and logs no choice.
    EXPECT_EQ(player.target_active, 0);
    EXPECT_FALSE(logged("ターゲット決定。"));
}

TEST_F(TargetSelection, RSwapsTheLookLineForTheRaceRecallAndBack)
{
    // The key that ends the description is returned to the caller, here the escape. Each "r"
    // toggles the view, so the third screen equals the first. The "h" is the caller's hint,
    // printed inside the brackets.
    world.screen.script_keys("rr\x1b");
    EXPECT_EQ(describe_grid_for_look(12, 10, 2, "h"), 0x1b);
    EXPECT_EQ(top_row_when_key(0), "オーク(無傷)が見える[r思 h]");
    EXPECT_EQ(top_row_when_key(1), "オーク ('o')/('o'):  [r思 h]");
    EXPECT_NE(world.screen.grid_screens_at_keys[1].find("このモンスターは"), std::string::npos);
    EXPECT_EQ(top_row_when_key(2), "オーク(無傷)が見える[r思 h]");
    // The map is back once the recall is left.
    EXPECT_EQ(world.screen.grid_screen_text().find("このモンスターは"), std::string::npos);
}

TEST_F(Targeting, LookWordsForHallucinationAndUnknownGrids)
{
    player.hallucination_timer = 5;
    // Enter does not end the description while hallucinating: the same line stands there for the
    // second key, and the escape is what comes back.
    world.screen.script_keys("\r\x1b");
    EXPECT_EQ(describe_grid_for_look(10, 10, 2, "h"), 0x1b);
    EXPECT_EQ(top_row_when_key(0), "あなたは何か奇妙な物の上にいる [h]");
    EXPECT_EQ(top_row_when_key(1), "あなたは何か奇妙な物の上にいる [h]");

    player.hallucination_timer = 0;
    world.screen.reset();
    // Clears all of the grid's flags, so nothing marks it as seen or remembered and the look line
    // calls the terrain unknown.
    grid_info[3][40] = 0;
    world.screen.script_keys("q");
    EXPECT_EQ(describe_grid_for_look(3, 40, 2, "h"), 'q');
    EXPECT_EQ(top_row_when_key(0), "未知の地形が見える[h]");
}

TEST_F(Targeting, APileIsNamedItemByItemOrAsAHeap)
{
    static constexpr char pool[] = "\0矢\0石";
    // The length is passed because the pool starts with a null byte; built from the bare pointer,
    // the string would be empty.
    std::string names(pool, sizeof pool);
    object_def kinds[3]{};
    kinds[1] = {};
    kinds[1].name = 1;
    kinds[1].tval = 18;
    kinds[2].name = 4;
    kinds[2].tval = 16;
    world.limits.kind_count = 3;
    object_defs = kinds;
    object_names = names.data();
    std::string item_names[2];
    for (int kind = 1; kind <= 2; kind++) {
        item object{};
        init_item_from_kind(object, kind);
        object.number = static_cast<std::uint8_t>(kind + 1);
        const int index = add_to_floor_pile(12, 12, object);
        ASSERT_GT(index, 0);
        item_list[index].noticed = 1;
        char name[ITEM_NAME_SIZE];
        build_item_name(name, sizeof name, item_list[index], true, 3);
        item_names[kind - 1] = name;
    }
    // Which item lies on top is decided by add_to_floor_pile, so the test reads it back instead of
    // assuming it.
    const int first = grid_item[12][12];
    const std::string top = item_names[item_list[first].kind - 1];
    // With kinds 1 and 2, index 2 - kind is the other item's name: kind 1 on top gives index 1,
    // the name of kind 2.
    const std::string below = item_names[2 - item_list[first].kind];

    world.screen.script_keys(" \x1b");
    EXPECT_EQ(describe_grid_for_look(12, 12, 2, "h"), 0x1b);
    EXPECT_EQ(top_row_when_key(0), top + "が見える[r思 h]");
    EXPECT_EQ(top_row_when_key(1), below + "が見える[r思 h]");

    // "r" swaps an item's line for its description and back.
    world.screen.reset();
    world.screen.script_keys("rr\x1b");
    EXPECT_EQ(describe_grid_for_look(12, 12, 2, "h"), 0x1b);
    // The kinds were zeroed and given no weight, hence 0.00 kg. The stacks hold 2 and 3 items.
    EXPECT_NE(world.screen.grid_screens_at_keys[1].find("の重さはそれぞれ 0.00 kg だ。"),
              std::string::npos);
    EXPECT_NE(world.screen.grid_screens_at_keys[1].find("[r思 h]"), std::string::npos);
    EXPECT_EQ(top_row_when_key(2), top + "が見える[r思 h]");

    // With this option the pile gets a single line with its count, and "r" opens the list of
    // items.
    world.option(OPT_easy_floor, true);
    world.screen.reset();
    world.screen.script_keys("r\x1b");
    EXPECT_EQ(describe_grid_for_look(12, 12, 2, "h"), 0x1b);
    EXPECT_EQ(top_row_when_key(0), "2つのアイテムの山が見える[r思 h]");
    // Over the pile's list; the map comes back afterwards.
    EXPECT_NE(world.screen.grid_screens_at_keys[1].find(below), std::string::npos);
    EXPECT_EQ(world.screen.grid_screen_text().find(below), std::string::npos);
    // Both globals point at locals of this test and must be cleared before those go out of scope.
    object_defs = nullptr;
    object_names = nullptr;
}

TEST_F(Targeting, CollectingClipsAPanelLargerThanTheLevel)
{
    world.option(OPT_expand_look, true);
    player.panel_row = 60;  // 21 rows from here would run 15 rows past the level
    const int bottom = world.visible_monster(65, 20, PLAIN);
    world.visible_monster(59, 20, PLAIN);  // above the panel
    // The level ends at row 65, so the clipped panel covers rows 60 to 65: the monster on 65 is
    // collected and the one on 59 is not.
    collect_target_points(2);
    ASSERT_EQ(target_point_count, 1);
    EXPECT_EQ(target_point_y[0], 65);
    EXPECT_EQ(grid_monster[65][20], bottom);
}

TEST_F(Targeting, LocateStepsThePanelAndComesBack)
{
    // "2" moves the panel down, "3" down and right from there. "x" is no direction, so the fourth
    // screen repeats the third, and escape brings the panel back.
    world.screen.script_keys("23x\x1b");
    locate_map_view();
    EXPECT_EQ(top_row_when_key(0), "マップ位置 [0,0] (プレイヤーの真上)  方向?");
    EXPECT_EQ(top_row_when_key(1), "マップ位置 [1,0] (プレイヤーの南)  方向?");
    EXPECT_EQ(top_row_when_key(2), "マップ位置 [2,1] (プレイヤーの南東)  方向?");
    EXPECT_EQ(top_row_when_key(3), "マップ位置 [2,1] (プレイヤーの南東)  方向?");
    EXPECT_EQ(player.panel_row, 0);  // back around the player
    EXPECT_EQ(player.panel_col, 0);

    // A terminal taller than the level: the panel cannot move down at all.
    world.screen.resize(100, 90);
    // Emptied so that key numbers count from 0 again for the second run.
    world.screen.grid_screens_at_keys.clear();
    world.screen.script_keys("2\x1b");
    locate_map_view();
    EXPECT_EQ(top_row_when_key(1), "マップ位置 [0,0] (プレイヤーの真上)  方向?");
    EXPECT_EQ(player.panel_row, 0);
}

TEST_F(Targeting, DirectionsFromKeysAndBetweenGrids)
{
    // An action's last digit decides, not its first: ";1a7" gives 7. A 5 counts as no direction
    // whether typed or mapped, so "z" gives 0, as does "w", which has no action here.
    set_keymap_action(KEY_SET_ORIGINAL, 'y', ";1a7");
    set_keymap_action(KEY_SET_ORIGINAL, 'z', ";5");
    const std::pair<int, int> keys[] = {{'3', 3}, {'5', 0}, {'0', 0}, {'y', 7}, {'z', 0}, {'w', 0}};
    for (auto [key, direction] : keys) EXPECT_EQ(direction_from_key(key), direction) << key;

    struct between_case {
        int y2, x2, direction;
    };
    // Rows grow downwards and results follow the keypad: 9, 5 lies below 5, 5 and gives 2, while
    // 1, 9 lies up and right and gives 9. The same grid twice gives 5.
    const between_case cases[] = {{5, 5, 5}, {9, 5, 2}, {1, 5, 8}, {5, 9, 6}, {5, 1, 4},
                                  {9, 9, 3}, {9, 1, 1}, {1, 9, 9}, {1, 1, 7}};
    for (const between_case& c : cases) EXPECT_EQ(direction_between(5, 5, c.y2, c.x2), c.direction);
}

TEST_F(Targeting, AimingReusesARepeatedFiveOnlyAtAValidTarget)
{
    const int slime = world.visible_monster(10, 14, PLAIN);
    set_target_monster(slime);
    push_repeat_value(5);
    // Pushing a value moves the position on; back at 0, the next prompt takes the stored 5 as its
    // answer, and no screen is recorded because no key is read.
    repeat_buffer.position = 0;
    int direction = 0;
    EXPECT_TRUE(prompt_for_aim_direction(&direction));
    EXPECT_EQ(direction, 5);
    EXPECT_EQ(world.screen.grid_screens_at_keys.size(), 0u);

    world.wall(10, 12);
    repeat_buffer = {};
    push_repeat_value(5);
    repeat_buffer.position = 0;
    // With the slime blocked, the stored 5 is not taken and the prompt asks, without offering "5".
    // "t" brings no direction either, so it asks again until the 4.
    world.screen.script_keys("t4");
    EXPECT_TRUE(prompt_for_aim_direction(&direction));
    EXPECT_EQ(direction, 4);
    EXPECT_EQ(top_row_when_key(0), "方向 ('*'でターゲット選択, ESCで中断)?");
    EXPECT_TRUE(logged("無効な方向です！"));
    EXPECT_EQ(player.command_direction, 4);
}

TEST_F(Targeting, AimingChoosesATargetWithStarAndGivesUpOnEscape)
{
    const int slime = world.visible_monster(10, 14, PLAIN);
    // "*" opens the target selection and "t" takes the slime; the aim then counts as 5, meaning at
    // the target.
    world.screen.script_keys("*t");
    int direction = 0;
    EXPECT_TRUE(prompt_for_aim_direction(&direction));
    EXPECT_EQ(direction, 5);
    EXPECT_EQ(player.target_monster, slime);

    // A stored direction or a repeated value would answer the prompt before any key is read, so
    // both are cleared.
    player.command_direction = 0;
    repeat_buffer = {};
    world.screen.script_keys("\x1b");
    EXPECT_FALSE(prompt_for_aim_direction(&direction));
    // The screen was not reset, so "*" and "t" were keys 0 and 1 and this escape is key 2. The
    // prompt now offers "5" because a valid target exists.
    EXPECT_EQ(top_row_when_key(2),
              "方向 ('5'でターゲットへ, '*'でターゲット再選択, ESCで中断)?");

    // "use_old_target" aims at a valid target without asking.
    world.option(OPT_use_old_target, true);
    EXPECT_TRUE(prompt_for_aim_direction(&direction));
    EXPECT_EQ(direction, 5);
}

TEST_F(Targeting, ConfusedAimIsAlwaysRandomAndSaidOnlyWhenItDiffers)
{
    player.confusion_timer = 10;
    bool saw_same = false, saw_other = false;
    for (int seed = 1; seed < 60 && !(saw_same && saw_other); seed++) {
        seed_random(seed);
        // Draws the direction by hand, then seeds again with the same number, so the prompt's
        // first draw must give the same result. An extra random draw before it in the prompt would
        // break this test.
        const int drawn = keypad_directions[random_below(8)];
        seed_random(seed);
        // Emptied for each seed; otherwise a message logged for an earlier seed would be found
        // again.
        init_message_log();
        // Answers the prompt without a key. The confused result goes to direction alone, and the
        // stored 6 must stay as it was.
        player.command_direction = 6;
        repeat_buffer = {};
        int direction = 0;
        ASSERT_TRUE(prompt_for_aim_direction(&direction));
        EXPECT_EQ(direction, drawn);
        EXPECT_EQ(player.command_direction, 6);
        EXPECT_EQ(logged("あなたは混乱している。"), drawn != 6);
        (drawn == 6 ? saw_same : saw_other) = true;
    }
    // Guards against a loop that met just one of the two outcomes and so tested half the rule.
    EXPECT_TRUE(saw_same && saw_other);
}

TEST_F(Targeting, ConfusedStepsScrambleFiveAlwaysAndOthersMostly)
{
    player.confusion_timer = 10;
    int changed = 0;
    for (int i = 0; i < 400; i++) {
        int direction = 5;
        EXPECT_TRUE(scramble_direction_if_confused(&direction));
        EXPECT_NE(direction, 5);
        direction = 2;
        // The return value tells whether the direction really changed: a redraw that lands on 2
        // again counts as no change.
        if (scramble_direction_if_confused(&direction)) {
            changed++;
            EXPECT_NE(direction, 2);
        } else {
            EXPECT_EQ(direction, 2);
        }
    }
    // Three in four are redrawn, and one in eight of those lands on 2 again.
    EXPECT_GT(changed, 220);
    EXPECT_LT(changed, 300);
    player.confusion_timer = 0;
    // Without confusion even a 5 is left alone and the call reports no change.
    int direction = 5;
    EXPECT_FALSE(scramble_direction_if_confused(&direction));
}

}  // namespace
