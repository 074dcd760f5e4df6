/*
 * Checks the player's status fields cell by cell on a recorded terminal, in two layouts: a sidebar
 * plus one bottom row, or two bottom rows. The tests write values straight into the global player
 * and monster records, call a draw function and read text and colour back. The last test changes
 * the character at random and compares each flag-driven redraw with a full one. Options, name
 * tables and pending flags are globals, so the fixture sets them before a test and takes its
 * tables away afterwards.
 */
#include "player/status_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/object_defs.h"
#include "data/player_defs.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "monsters/monster_record.h"
#include "player/experience.h"
#include "player/pending_changes.h"
#include "player/play_world.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/message_line.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "support/screen_text.h"

namespace {

enum : int {
    WHITE = 1,
    ORANGE = 3,
    RED = 4,
    BLUE = 6,
    UMBER = 7,
    VIOLET = 10,
    YELLOW = 11,
    LIGHT_RED = 12,
    LIGHT_GREEN = 13,
    LIGHT_BLUE = 14,
    LIGHT_UMBER = 15,
};

// A row of 80 cells with texts placed at their columns, trailing blanks cut
// as grid_row_text cuts them.
std::string row_of(const std::vector<std::pair<int, std::string>>& parts, int width = 80)
{
    // A text replaces as many cells as it has bytes, so the columns hold only where a double-byte
    // character takes two bytes for its two cells. A part running past the width would lengthen
    // the row.
    std::string row(static_cast<std::size_t>(width), ' ');
    for (const auto& [column, text] : parts)
        row.replace(static_cast<std::size_t>(column), text.size(), text);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// After any run of changes, each raising what it changed, the fields drawn
// by partial redraws equal a full redraw on a clean screen.
void check_partial_redraws_match_full(const std::function<std::string()>& cells);

// The colour of a cell, without the mark of a double-byte character's first half.
int colour_at(const recording_terminal& screen, int column, int row)
{
    return screen.grid_attribute_at(column, row) & ~SJIS_FIRST_HALF;
}

// Gives each test a tiny level, the sidebar switched on and no redraw pending. The player's own
// values are left to the test, which sets them itself or calls dress_character.
class StatusDisplay : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;
    // Entry 0 stays blank and the three books start at 1. object_defs points straight into this
    // array during a test.
    object_def kinds[4]{};

    void SetUp() override
    {
        world.set_up();
        world.draw_level({"#####", "#.@.#", "#####"});
        character_ready = 1;
        screen_busy_count = 0;

        world.races[1].display_name = world.add_name("人間");
        p_race_names = world.names.data();
        p_class_texts = world.names.data();
        world.classes[0].display_name = world.add_name("見習い");
        p_class_def& fighter = world.classes[play_world::FIGHTER];
        fighter.display_name = world.add_name("魔導戦士");
        // Ten titles for fifty levels. The tests expect index (level - 1) / 5: level 5 still gives
        // 新米, level 6 gives 見習い剣士, level 12 gives 剣士 (index 2) and level 50 gives 伝説 (index 9).
        const char* titles[] = {"新米", "見習い剣士", "剣士", "熟練剣士", "剣豪",
                                "剣聖", "勇士",       "英雄", "豪傑",     "伝説"};
        for (int i = 0; i < class_title_count; ++i) fighter.titles[i] = world.add_name(titles[i]);
        // The sidebar shows mana for a class with a book; the bottom line
        // only for one that casts from a level up to 50.
        fighter.book_tval = 90;

        // The sval is the number the SpecialtyTitles cases pass as their book: 4 brings up [The
        // Deep Arts], 2 [Dawn] and 1 [Old Songs]. Changing one here means changing those cases
        // too.
        kinds[1].tval = 90;
        kinds[1].sval = 4;
        kinds[1].name = world.add_name("[The Deep Arts]");
        kinds[2].tval = 91;
        kinds[2].sval = 2;
        kinds[2].name = world.add_name("[Dawn]");
        kinds[3].tval = 92;
        kinds[3].sval = 1;
        kinds[3].name = world.add_name("[Old Songs]");
        world.limits.kind_count = 4;
        object_defs = kinds;
        object_names = world.names.data();

        player_options.options[OPT_show_sidebar] = 1;
        player_options.low_hp_warning = 3;
        player.pending_update = player.pending_redraw = player.pending_window = 0;
    }
    void TearDown() override
    {
        // These globals point into the fixture and its world, which go away after the test, so
        // they are cleared before they can dangle.
        object_defs = nullptr;
        object_names = nullptr;
        p_race_names = nullptr;
        p_class_texts = nullptr;
        screen_busy_count = 0;
        world.tear_down();
    }

    // The fixture character of the golden pictures.
    void dress_character()
    {
        player.class_ = play_world::FIGHTER;
        player.style = 22;
        // Level and experience both lie below their maxima, which is what gives the labels レベルx
        // and 経験x and makes the numbers yellow.
        player.level = 12;
        player.max_level = 15;
        player.experience = 1234;
        player.max_experience = 2000;
        player.gold = 5678;
        // Strength (50 of 118) and constitution (30 of 40) are drained and get an x after their
        // names. A maximum of 118, shown as 18/100, adds the exclamation mark seen on strength and
        // wisdom.
        const int current[] = {50, 18, 118, 17, 30, 3};
        const int maximum[] = {118, 18, 118, 17, 40, 3};
        for (int i = 0; i < STAT_COUNT; ++i) {
            player.stat_current[i] = player.stat_effective[i] =
                static_cast<std::int16_t>(current[i]);
            player.stat_max[i] = static_cast<std::int16_t>(maximum[i]);
        }
        player.base_armour_shown = 20;
        player.armour_bonus_shown = 5;
        player.hit_points = 30;
        player.max_hit_points = 100;
        player.mana = 5;
        player.max_mana = 10;
        // The layouts word these two values differently: a cut of 150 is 重傷 in the sidebar and 傷4
        // on the bottom rows, a stun of 60 is ひどく朦朧 and STUN.
        player.cut_level = 150;
        player.stun_level = 60;
        player.satiation = 1500;
        player.confusion_timer = 3;
        player.poison_timer = 4;
        player.rest_count = 1234;
        player.speed = 100;
        player.spells_to_learn = 1;
        player.dungeon = 0;
        player.depth = 3;
        monster& orc = monster_list[1];
        orc.race = 1;
        orc.hp = 50;
        orc.max_hp = 100;
        orc.visible = 1;
        player.health_monster = 1;
    }

    void draw_everything()
    {
        show_main_status_panel();
        show_bottom_status_line();
    }

    // Every cell the status display owns in the layout, with its colour.
    std::string status_cells() const
    {
        // Holds two parts per cell, the text and then a letter for its colour, so one string
        // comparison covers both. The attribute goes in unmasked, unlike in colour_at, so a
        // differing first-half mark shows up too. WHITE, 1, becomes 'b'.
        std::string cells;
        auto take = [&](int column, int row) {
            std::string character = screen.grid_text_at(column, row, 1);
            cells += character;
            // A blank looks the same in any colour.
            cells += character == " "
                         ? '-'
                         : static_cast<char>('a' + screen.grid_attribute_at(column, row));
        };
        // With 24 rows the sidebar layout owns the left columns of rows 1 to 22 and all of row 23;
        // the other layout owns rows 22 and 23. Row 0 and the map are left out of the comparison.
        int rows = screen.height();
        if (player_options.options[OPT_show_sidebar]) {
            for (int row = 1; row < rows - 1; ++row)
                for (int column = 0; column < SIDEBAR_WIDTH; ++column) take(column, row);
            for (int column = 0; column < screen.width(); ++column) take(column, rows - 1);
        } else {
            for (int row = rows - 2; row < rows; ++row)
                for (int column = 0; column < screen.width(); ++column) take(column, row);
        }
        return cells;
    }
};

TEST_F(StatusDisplay, SidebarLayoutOfTheFixtureCharacter)
{
    dress_character();
    draw_everything();
    // clang-format off
    const char* sidebar[] = {
        "人間         ",  // 1
        "Magician     ",
        "剣士         ",
        "レベルx   12 ",
        "経験x   1234 ",
        "＄      5678 ",
        "             ",
        "腕力x! 18/32 ",  // 8: drained, and 18/100 at most
        "知能 :    18 ",
        "賢さ !18/100 ",
        "器用 :    17 ",
        "耐久x: 18/12 ",
        "魅力 :     3 ",
        "             ",
        " ＡＣ(   25) ",  // 15
        " ＨＰ / 最大 ",
        "   30 /  100 ",
        " ＭＰ / 最大 ",
        "    5 /   10 ",
        "[******----] ",  // 20
        "重傷         ",
        "ひどく朦朧   ",
    };
    // clang-format on
    for (int row = 1; row <= 22; ++row)
        EXPECT_EQ(screen.grid_text_at(0, row, SIDEBAR_WIDTH), sidebar[row - 1]) << "row " << row;
    EXPECT_EQ(screen.grid_row_text(23), row_of({{0, "空腹"},
                                                {13, "混乱状態"},
                                                {29, "毒"},
                                                {38, "休息  1200"},
                                                {49, "減速 (-10)"},
                                                {64, "学習"},
                                                {70, "   3 階"}}));

    // clang-format off
    const int colours[][3] = {
        {0, 1, LIGHT_BLUE},  {0, 2, LIGHT_BLUE},  {0, 4, WHITE},        {7, 4, YELLOW},
        {5, 5, YELLOW},      {3, 6, LIGHT_GREEN}, {6, 8, YELLOW},       {6, 9, LIGHT_GREEN},
        {6, 12, YELLOW},     {6, 15, LIGHT_GREEN}, {0, 17, RED},        {7, 17, LIGHT_GREEN},
        {0, 19, YELLOW},     {0, 20, WHITE},      {1, 20, ORANGE},      {0, 21, RED},
        {0, 22, ORANGE},     {0, 23, YELLOW},     {13, 23, ORANGE},     {29, 23, ORANGE},
        {38, 23, WHITE},     {49, 23, LIGHT_UMBER}, {64, 23, WHITE},    {73, 23, WHITE},
    };
    // clang-format on
    for (const auto& c : colours)
        EXPECT_EQ(colour_at(screen, c[0], c[1]), c[2]) << c[0] << "," << c[1];
}

TEST_F(StatusDisplay, BottomLayoutOfTheFixtureCharacter)
{
    player_options.options[OPT_show_sidebar] = 0;
    dress_character();
    draw_everything();
    // Nothing of the sidebar is drawn: race, title and health bar stay away.
    for (int row = 0; row < 22; ++row) EXPECT_EQ(screen.grid_row_text(row), "") << row;
    // The upper bottom row names drained stats alone, with two cells for each stat: strength has
    // index 0 and column 0, constitution index 4 and column 8.
    EXPECT_EQ(screen.grid_row_text(22), row_of({{0, "腕"},
                                                {8, "耐"},
                                                {18, "傷4"},
                                                {22, "STUN"},
                                                {26, "空腹"},
                                                {34, "混乱"},
                                                {42, "毒"},
                                                {46, "学習"},
                                                {52, "減速 (-10)"},
                                                {67, "休息  1200"}}));
    // No mana: the class casts nothing below level 51.
    EXPECT_EQ(screen.grid_row_text(23), row_of({{0, "Lvl 12"},
                                                {7, "経験x   1234"},
                                                {20, "＄      5678"},
                                                {33, "AC  25"},
                                                {40, "HP:  30"},
                                                {48, "/  100"},
                                                {72, "   3 階"}}));
    // clang-format off
    const int colours[][3] = {
        {0, 22, YELLOW}, {18, 22, RED},        {22, 22, ORANGE},  {26, 22, YELLOW},
        {4, 23, YELLOW}, {12, 23, YELLOW},     {23, 23, LIGHT_GREEN}, {36, 23, LIGHT_GREEN},
        {43, 23, RED},   {50, 23, LIGHT_GREEN},
    };
    // clang-format on
    for (const auto& c : colours)
        EXPECT_EQ(colour_at(screen, c[0], c[1]), c[2]) << c[0] << "," << c[1];

    // A casting class shows mana on the bottom line even without a book.
    world.classes[play_world::FIGHTER].spell_first = 5;
    world.classes[play_world::FIGHTER].book_tval = 0;
    // Called without a full redraw: the function finds the place for the current layout itself,
    // here column 55 of the last row.
    show_mana_field();
    EXPECT_EQ(screen.grid_text_at(55, 23, 14), "MP    5 /   10");
}

TEST_F(StatusDisplay, StatValuesAndTitles)
{
    // Values up to 18 are printed as they are, higher ones as 18/(value - 18) with at least two
    // digits: 19 gives 18/01, 117 gives 18/99, 168 gives 18/150. The text is right-aligned in six
    // characters.
    const std::pair<int, const char*> stats[] = {{3, "     3"},   {18, "    18"},  {19, " 18/01"},
                                                 {117, " 18/99"}, {118, "18/100"}, {168, "18/150"}};
    for (const auto& [value, text] : stats) {
        char buffer[STAT_TEXT_SIZE];
        format_stat_value(value, buffer);
        EXPECT_STREQ(buffer, text) << value;
    }

    dress_character();
    // clang-format off
    const struct { int level; bool winner; bool wizard; const char* title; } titles[] = {
        {1, false, false, "新米"}, {5, false, false, "新米"}, {6, false, false, "見習い剣士"},
        {50, false, false, "伝説"}, {30, true, false, "***勝利者***"},
        {30, true, true, "[ウィザード]"},
    };
    // clang-format on
    for (const auto& t : titles) {
        // Wizard mode beats having won, and both beat the title for the level, as the two cases at
        // level 30 show.
        player.level = static_cast<std::int16_t>(t.level);
        player.total_winner = t.winner;
        player.wizard = t.wizard;
        show_title_line();
        // The blanks extend the check to the full width of the field, so it also proves that a
        // short title wipes a longer one: 伝説 is drawn over 見習い剣士.
        std::string padded = std::string(t.title) + std::string(SIDEBAR_WIDTH, ' ');
        EXPECT_EQ(screen.grid_text_at(0, 3, SIDEBAR_WIDTH), padded.substr(0, SIDEBAR_WIDTH))
            << t.level;
    }
    // A title longer than the sidebar is cut at its edge, not drawn over the map.
    put_status_field("Martial Artist", 2, 0);
    EXPECT_EQ(screen.grid_text_at(0, 2, 14), "Martial Artis ");
}

// The field shows one condition at a time. Paralysis hides a rest, a rest hides low stamina, a
// song hides searching, and searching hides the tiredness text but keeps its colour.
TEST_F(StatusDisplay, StateFieldByPriority)
{
    struct state_case {
        const char* name;
        int paralysis, rest, repeat, stamina, searching, song;
        const char* text;
        int colour;
    };
    // A rest count below 100 is exact, while 1234 gives 1200 and 9999 gives 9900; -1 and -2 are
    // markers drawn as asterisks and ampersands. The stamina cases sit at the edges of its limits:
    // below 100 is red, below 200 orange, below 300 yellow, and 300 shows nothing.
    const state_case cases[] = {
        {"paralysed", 1, 5, 0, 500, 0, 0, "麻痺状態！", RED},
        {"rest 5", 0, 5, 0, 500, 0, 0, "休息     5", WHITE},
        {"rest 99", 0, 99, 0, 500, 0, 0, "休息    99", WHITE},
        {"rest 1234", 0, 1234, 0, 500, 0, 0, "休息  1200", WHITE},
        {"rest 9999", 0, 9999, 0, 500, 0, 0, "休息  9900", WHITE},
        {"rest as needed", 0, -1, 0, 500, 0, 0, "休息 *****", WHITE},
        {"rest until done", 0, -2, 0, 50, 0, 0, "休息 &&&&&", WHITE},
        {"repeat", 0, 0, 7, 500, 0, 0, "回数     7", WHITE},
        {"repeat 1500", 0, 0, 1500, 500, 0, 0, "回数  1500", WHITE},
        {"exhausted", 0, 0, 0, 99, 0, 0, "疲労困憊  ", RED},
        {"worn", 0, 0, 0, 199, 0, 0, "疲労困憊  ", ORANGE},
        {"tired", 0, 0, 0, 299, 0, 0, "疲労      ", YELLOW},
        {"rested", 0, 0, 0, 300, 0, 0, "          ", WHITE},
        {"searching keeps the colour", 0, 0, 0, 50, 1, 0, "探索中    ", RED},
        {"song", 0, 0, 0, 500, 1, 3, "歌唱中    ", WHITE},
    };
    for (const state_case& c : cases) {
        SCOPED_TRACE(c.name);
        player.paralysis_timer = static_cast<std::int16_t>(c.paralysis);
        player.rest_count = static_cast<std::int16_t>(c.rest);
        player.command_repeat = static_cast<std::int16_t>(c.repeat);
        player.stamina = static_cast<std::int16_t>(c.stamina);
        player.searching_mode = static_cast<std::uint8_t>(c.searching);
        player.current_song = static_cast<std::uint8_t>(c.song);
        show_state_field();
        EXPECT_EQ(screen.grid_text_at(38, 23, 10), c.text);
        EXPECT_EQ(colour_at(screen, 38, 23), c.colour);
    }

    // The speed leaves out the searching penalty.
    player.searching_mode = 1;
    // Searching costs 10, which is added back before comparing with the normal 110: 100 + 10 - 110
    // = 0 leaves the field empty, and 115 + 10 - 110 = 15 gives +15.
    player.speed = 100;
    show_speed_field();
    EXPECT_EQ(screen.grid_text_at(49, 23, 14), std::string(14, ' '));
    player.speed = 115;
    show_speed_field();
    EXPECT_EQ(screen.grid_text_at(49, 23, 14), "加速 (+15)    ");
    EXPECT_EQ(colour_at(screen, 49, 23), LIGHT_GREEN);
}

TEST_F(StatusDisplay, DepthForms)
{
    // Location 2: a ruin above depth 1; then one whose top zone starts deep.
    world.dungeons[2].zones[0] = level_zone{0, play_world::T_FLOOR, 0, 0, 0, 0};
    world.dungeons[2].zones[1] = level_zone{1, play_world::T_FLOOR, 0, 0, 0, 0};
    // Depth is counted from the top zone's own depth. With zone 0 at 20, depth 20 is the
    // wilderness, 荒野, and depth 21 is the first level, 1 階, or 50 ft when feet are chosen.
    world.dungeons[1].zones[0] = level_zone{20, play_world::T_FLOOR, 0, 0, 0, 0};
    world.dungeons[1].zones[1] = level_zone{21, play_world::T_FLOOR, 0, 0, 0, 0};
    // clang-format off
    const struct { int location, depth; bool feet; const char* text; } cases[] = {
        {0, 0, false, "     町"}, {2, 0, false, "   廃墟"}, {1, 20, false, "   荒野"},
        {1, 21, false, "   1 階"}, {1, 21, true, "  50 ft"}, {0, 10, false, "  10 階"},
    };
    // clang-format on
    for (const auto& c : cases) {
        player.dungeon = static_cast<std::uint16_t>(c.location);
        player.depth = static_cast<std::int16_t>(c.depth);
        player_options.options[OPT_depth_in_feet] = c.feet;
        // The junk fills columns 70 to 79 while the depth text is seven cells wide, so the last
        // three cells show whether the rest of the row is cleared.
        put_text_at("xxxxxxxxxx", 23, 70);
        show_depth_field();
        // The rest of the row is cleared.
        EXPECT_EQ(screen.grid_row_text(23), row_of({{70, c.text}})) << c.text;
    }
}

TEST_F(StatusDisplay, HealthBarColoursAndLengths)
{
    monster& target = monster_list[1];
    target.race = 1;
    target.max_hp = 100;
    target.visible = 1;
    player.health_monster = 1;
    // The expected bar has hp * 10 / max_hp + 1 stars, ten at most: 5 gives 1, 25 gives 3, 89
    // gives 9, and both 90 and 100 give 10. Colour follows health until a condition overrides it:
    // sleep beats stun, stun beats confusion, and confusion beats fear.
    struct bar_case {
        int hp, fear, confusion, stun, sleep;
        const char* text;
        int colour;
    };
    // clang-format off
    const bar_case cases[] = {
        {5, 0, 0, 0, 0, "[*---------]", RED},       {10, 0, 0, 0, 0, "[**--------]", LIGHT_RED},
        {25, 0, 0, 0, 0, "[***-------]", ORANGE},   {60, 0, 0, 0, 0, "[*******---]", YELLOW},
        {89, 0, 0, 0, 0, "[*********-]", YELLOW},   {90, 0, 0, 0, 0, "[**********]", YELLOW},
        {100, 0, 0, 0, 0, "[**********]", LIGHT_GREEN}, {50, 1, 0, 0, 0, "[******----]", VIOLET},
        {50, 1, 1, 0, 0, "[******----]", UMBER},    {50, 1, 1, 1, 0, "[******----]", LIGHT_BLUE},
        {100, 0, 0, 1, 9, "[**********]", BLUE},
    };
    // clang-format on
    for (const bar_case& c : cases) {
        target.hp = static_cast<std::int16_t>(c.hp);
        target.fear = static_cast<std::uint8_t>(c.fear);
        target.confusion = static_cast<std::uint8_t>(c.confusion);
        target.stun = static_cast<std::uint8_t>(c.stun);
        target.sleep = static_cast<std::int16_t>(c.sleep);
        show_monster_health_bar();
        EXPECT_EQ(screen.grid_text_at(0, 20, 12), c.text) << c.hp;
        EXPECT_EQ(colour_at(screen, 1, 20), c.colour) << c.hp;
        EXPECT_EQ(colour_at(screen, 0, 20), WHITE);
    }
    // An unseen monster and a hallucinating player each empty the bar but keep its frame, even at
    // full health. Visibility is restored before the hallucination starts, so each cause is tested
    // alone. With no monster tracked the frame goes too, even while hallucinating.
    target.visible = 0;
    show_monster_health_bar();
    EXPECT_EQ(screen.grid_text_at(0, 20, 12), "[----------]");
    target.visible = 1;
    player.hallucination_timer = 5;
    show_monster_health_bar();
    EXPECT_EQ(screen.grid_text_at(0, 20, 12), "[----------]");
    player.health_monster = 0;
    show_monster_health_bar();
    EXPECT_EQ(screen.grid_text_at(0, 20, 12), std::string(12, ' '));
}

TEST_F(StatusDisplay, SpecialtyTitles)
{
    struct title_case {
        // The book is an sval, or -1 for none, and style 0 is no specialty. With both flags off a
        // book is named without the title, [The Deep Arts] against the long Magi [The Deep Arts];
        // short_form gives the title without book or weapon.
        int class_index, style, book;
        bool long_form, short_form;
        const char* title;
    };
    const title_case cases[] = {
        {0, 6, -1, false, true, "Weaponmaster"},
        {0, 6, -1, true, false, "Weaponmaster (Hafted)"},
        {0, 6, -1, false, false, "Weaponmaster (Hafted)"},
        {0, 0, -1, false, true, "見習い"},  // no specialty: the class's name
        {0, 0, -1, true, false, ""},
        {1, 14, 3, false, true, "Sorcerer"},
        {1, 14, 4, false, true, "Magi"},
        {1, 14, 4, true, false, "Magi [The Deep Arts]"},
        {1, 14, 4, false, false, "[The Deep Arts]"},
        {1, 14, -1, false, false, ""},
        {2, 29, -1, false, true, "Exorcist"},
        {2, 31, -1, true, false, "Exorcist (Ordo Maleficarum)"},
        {5, 4, -1, true, false, "Knight Defender"},
        {5, 4, -1, false, false, "Defender"},
        {5, 15, 2, true, false, "Knight of the Order [Dawn]"},
        {5, 15, 2, false, true, "Knight Errant"},
        {8, 15, 2, true, false, "Cultist [Dawn]"},
        {9, 16, 1, true, false, "Spellsinger ([Old Songs])"},
        {7, 12, -1, false, false, "Crossbowman"},
    };
    for (const title_case& c : cases) {
        // The class is read from the global player and not passed in, and it changes the wording:
        // style 15 with book 2 is a Knight of the Order for class 5 and a Cultist for class 8.
        player.class_ = static_cast<std::uint8_t>(c.class_index);
        char buffer[64];
        get_specialty_title(buffer, sizeof buffer, c.style, c.book, c.long_form, c.short_form);
        EXPECT_STREQ(buffer, c.title) << c.class_index << " " << c.style;
    }
    // Room for five letters and the terminator: a title too long for the buffer is cut and still
    // ends properly.
    char small[6];
    player.class_ = 0;
    get_specialty_title(small, sizeof small, 1, -1, false, false);
    EXPECT_STREQ(small, "Marti");
}

TEST_F(StatusDisplay, PartialRedrawsEqualAFullRedrawInBothLayouts)
{
    for (int sidebar = 1; sidebar >= 0; --sidebar) {
        SCOPED_TRACE(sidebar ? "sidebar" : "bottom");
        player_options.options[OPT_show_sidebar] = static_cast<std::uint8_t>(sidebar);
        dress_character();
        // dress_character wrote level and points by hand, so both go back to their lowest values
        // and the level is worked out again before the random gains and losses begin.
        player.experience = player.max_experience = 0;
        player.level = player.max_level = 1;
        update_character_level();
        // Both layouts use row 22, so cells left there by the sidebar pass could otherwise be
        // taken for part of the bottom one.
        clear_terminal();
        check_partial_redraws_match_full([this] { return status_cells(); });
    }
}

// Each step makes one random change, lets the pending flags redraw what they name and takes a
// picture. The same state is then drawn in full on an empty screen. A setter that forgets its
// flag, or a field that leaves old characters behind, makes the two differ.
void check_partial_redraws_match_full(const std::function<std::string()>& cells)
{
    seed_random(99);
    // The first step redraws no more than its own fields, so it needs a complete picture to build
    // on.
    player.pending_redraw = REDRAW_STATUS_PANEL | REDRAW_STATUS_LINE;
    handle_redraw_flags();
    for (int step = 0; step < 400; ++step) {
        // Cases 0 to 9 go through game functions that must raise their own flags. Cases 10 to 12
        // write a field directly and so raise the flag by hand; a draw of 13 takes the default
        // branch.
        switch (random_below(14)) {
        case 0:
            set_cut_level(static_cast<int>(random_below(1200)));
            break;
        case 1:
            set_stun_level(static_cast<int>(random_below(130)));
            break;
        case 2:
            set_food_level(static_cast<int>(random_below(20000)));
            break;
        case 3:
            set_confused_timer(static_cast<int>(random_below(3)));
            break;
        case 4:
            set_afraid_timer(static_cast<int>(random_below(3)));
            break;
        case 5:
            set_poisoned_timer(static_cast<int>(random_below(3)));
            break;
        case 6:
            set_stamina_level(static_cast<int>(random_below(600)));
            break;
        case 7:
            set_paralysed_timer(static_cast<int>(random_below(2)));
            break;
        case 8:
            add_experience(static_cast<int>(random_below(300)));
            break;
        case 9:
            remove_experience(static_cast<int>(random_below(300)));
            break;
        case 10:
            player.gold = static_cast<std::int32_t>(random_below(100000000));
            player.pending_redraw |= REDRAW_GOLD;
            break;
        case 11:
            player.hit_points = static_cast<std::int16_t>(random_below(120));
            player.pending_redraw |= REDRAW_HIT_POINTS;
            break;
        case 12:
            // The cast to int comes before the subtraction, so draws of 0 and 1 give -2 and -1,
            // the two special rest values, even if random_below returns an unsigned type.
            player.rest_count = static_cast<std::int16_t>(static_cast<int>(random_below(2000)) - 2);
            player.pending_redraw |= REDRAW_STATE;
            break;
        default:
            // Health and visibility are written without raising a flag, so the redraw depends on
            // track_monster_health, even when it is given the same monster again. One draw in
            // three tracks nothing.
            monster_list[1].hp = static_cast<std::int16_t>(random_below(101));
            monster_list[1].visible = static_cast<std::uint8_t>(random_below(2));
            track_monster_health(random_below(3) == 0 ? 0 : 1);
            break;
        }
        handle_redraw_flags();
        std::string partial = cells();
        // The full drawing also stays on the screen as the start of the next step, so each
        // comparison judges a single change.
        clear_terminal();
        show_main_status_panel();
        show_bottom_status_line();
        ASSERT_EQ(partial, cells()) << "step " << step;
    }
}

}  // namespace
