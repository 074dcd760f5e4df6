#include "game/character_creation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "data/player_defs.h"
#include "game/character_rolls.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "objects/item_record.h"
#include "objects/item_world.h"
#include "player/bonus_calculation.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/runtime.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_MAGIC_BOOK = 90;
constexpr int STYLE_SWORD = 7;
constexpr int STYLE_MAGIC_BOOK = 14;

// Two races and three classes: race 0 allows classes 0 and 2, race 1 only
// class 0.  Class 0 has no style entries, class 1 grants SWORD, class 2
// TWO-HANDED and MAGIC_BOOK; two magic books exist.
class CharacterCreation : public ::testing::Test {
protected:
    recording_terminal screen;
    item_world world;
    p_race_def races[2]{};
    p_class_def classes[3]{};
    style_def styles[3]{};
    p_hist_def lines[1]{};
    std::string pool = std::string(1, '\0');
    int book1 = 0, book2 = 0;

    std::uint32_t add_text(const char* text)
    {
        auto offset = static_cast<std::uint32_t>(pool.size());
        pool += text;
        pool += '\0';
        return offset;
    }

    void SetUp() override
    {
        world.set_up();
        pool.reserve(1024);
        const char* race_names[2][2] = {{"Human", "人間"}, {"Elf", "エルフ"}};
        for (int r = 0; r < 2; ++r) {
            races[r].name = add_text(race_names[r][0]);
            races[r].display_name = add_text(race_names[r][1]);
            races[r].hit_die = 10;
            races[r].age_base = 15;
            races[r].age_range = 4;
            races[r].male_height_base = races[r].female_height_base = 66;
            races[r].male_height_range = races[r].female_height_range = 2;
            races[r].male_weight_base = races[r].female_weight_base = 140;
            races[r].male_weight_range = races[r].female_weight_range = 10;
            races[r].first_chart = 1;
        }
        races[0].allowed_classes = 0x5;
        races[1].allowed_classes = 0x1;
        races[0].stat_adjust[STAT_STR] = 1;
        const char* class_names[3] = {"戦士", "剣士", "魔術師"};
        for (int c = 0; c < 3; ++c) {
            classes[c].name = classes[c].display_name = add_text(class_names[c]);
            classes[c].exp_factor = 10;
            classes[c].spell_first = 99;
        }
        classes[0].stat_adjust[STAT_STR] = 2;
        styles[0] = {1, 1, 1u << STYLE_SWORD, 1, {}};
        styles[1] = {2, 5, 1u << 3, 2, {}};
        styles[2] = {2, 1, 1u << STYLE_MAGIC_BOOK, 9, {}};
        lines[0] = {0, add_text("平凡な生まれだ。"), 100, 1, 0, 50};
        world.limits.player_race_count = 2;
        world.limits.class_count = 3;
        world.limits.style_count = 3;
        world.limits.history_count = 1;
        p_race_defs = races;
        p_class_defs = classes;
        style_defs = styles;
        p_hist_defs = lines;
        p_race_names = p_class_names = p_class_texts = p_hist_texts = pool.data();
        object_names = pool.data();
        world.add_kind(80, 35);
        world.add_kind(39, 0);
        book1 = world.add_kind(TV_MAGIC_BOOK, 1);
        book2 = world.add_kind(TV_MAGIC_BOOK, 3);
        world.kinds[book1].name = add_text("[Primer]");
        world.kinds[book2].name = add_text("[Sorcery]");
        object_names = pool.data();
        std::strcpy(player_options.full_name, "Old");
        player_options.options[OPT_birth_maximize] = 1;
    }

    void TearDown() override
    {
        p_race_defs = nullptr;
        p_class_defs = nullptr;
        style_defs = nullptr;
        p_hist_defs = nullptr;
        p_race_names = p_class_names = p_class_texts = p_hist_texts = nullptr;
        object_names = nullptr;
        world.tear_down();
    }
};

TEST_F(CharacterCreation, PointBuyingGivesTheBoughtStatsAndTheGoldLeft)
{
    player_options.options[OPT_birth_point_based] = 1;
    // Male, Human, the second class (greyed: by letter only), '*' never picks
    // the greyed "none" style.  Then strength to 14 (7 points), intelligence
    // to 18 (30), wisdom up to 16 is refused at 53 and stays 15 (11): 48.
    screen.script_keys("bab*6666" "266666666" "2666666" "\rKenji\r ");
    ASSERT_TRUE(run_character_creation());
    EXPECT_EQ(player.sex, 1);
    EXPECT_EQ(player.race, 0);
    EXPECT_EQ(player.class_, 1);
    EXPECT_EQ(player.style, STYLE_SWORD);
    const std::int16_t bought[STAT_COUNT] = {14, 18, 15, 10, 10, 10};
    for (int i = 0; i < STAT_COUNT; ++i) {
        EXPECT_EQ(player.stat_max[i], bought[i]) << i;
        EXPECT_EQ(player.stat_current[i], bought[i]) << i;
    }
    EXPECT_EQ(player.gold, 100);
    EXPECT_EQ(item_world::messages(), "能力値の合計が多すぎる！");
    EXPECT_STREQ(player_options.full_name, "Kenji");
    EXPECT_STREQ(player_options.base_name, "Kenji");
    int con_bonus = stat_adjustment(ADJ_HIT_POINTS, STAT_CON) - 128;
    EXPECT_EQ(player.max_hit_points, 10 + con_bonus / 2);
    EXPECT_EQ(player.hit_points, player.max_hit_points);
    EXPECT_EQ(player_options.options[OPT_adult_point_based], 1);
}

TEST_F(CharacterCreation, TheAutoRollerRollsUntilTheMinimumsAreMet)
{
    player_options.options[OPT_birth_auto_roller] = 1;
    screen.set_polls_type_keys(false);
    // Female, Human, the first class (no style screen).  Strength at best
    // 17 + 3 = 18/20: 18/50 is asked again, 18/10 is kept; the rest accept
    // anything, 15 for charisma.
    screen.script_keys("aaa" "18/50\r18/10\r" "\r\r\r\r" "15\r" "\r\r ");
    ASSERT_TRUE(run_character_creation());
    EXPECT_EQ(player.style, 0);
    EXPECT_EQ(auto_roller.minimums[STAT_STR], 28);
    EXPECT_EQ(auto_roller.minimums[STAT_INT], 0);
    EXPECT_EQ(auto_roller.minimums[STAT_CHR], 15);
    EXPECT_GE(rolled_stats[STAT_STR], 28);
    EXPECT_GE(rolled_stats[STAT_CHR], 15);
    EXPECT_GE(auto_roller.rolls, 1);
    EXPECT_EQ(auto_roller.successes[STAT_INT], auto_roller.rolls);
    EXPECT_LE(auto_roller.successes[STAT_STR], auto_roller.rolls);
    // Maximize keeps the stored stat unadjusted: 16 or 17 becomes 18/10 or more.
    EXPECT_GE(player.stat_max[STAT_STR], 16);
    EXPECT_STREQ(player_options.full_name, "Old");
    EXPECT_GE(player.gold, 100);
    // Every roll but the taken one was looked at; every 25th of them paused
    // 100 ms, and the counters were drawn.
    int pauses = 0;
    for (const auto& [code, value] : screen.requests())
        if (code == request_sleep && value == 100) pauses++;
    EXPECT_EQ(pauses, (auto_roller.rolls - 1) / 25);
    bool counted = false;
    for (const recorded_call& call : screen.calls_of(recorded_slot::draw_text_run))
        counted = counted || call.text.find("回数 :") != std::string::npos;
    EXPECT_EQ(counted, auto_roller.rolls > 1);
}

TEST_F(CharacterCreation, AKeptRollComesBackWithP)
{
    // Male, Elf (only class 0 allowed, chosen by letter), then roll, keep,
    // roll again and take the first one back.
    screen.script_keys("bba" "rp\r\r ");
    ASSERT_TRUE(run_character_creation());
    ASSERT_GE(screen.grid_screens_at_keys.size(), 6u);
    auto stats_rows = [](const std::string& text) {
        std::vector<std::string> rows;
        std::size_t at = 0;
        for (int row = 0; row < 9; ++row) {
            std::size_t end = text.find('\n', at);
            if (row >= 3) rows.push_back(text.substr(at + 41, 38));
            at = end + 1;
        }
        return rows;
    };
    // Screens at the keys: 'r' shows the first roll, '\r' after 'p' shows it again.
    const std::vector<std::string>& screens = screen.grid_screens_at_keys;
    EXPECT_EQ(stats_rows(screens[3]), stats_rows(screens[5]));
    EXPECT_NE(screens[4].find("'p'で前の数値"), std::string::npos);
}

TEST_F(CharacterCreation, EscapeStartsOverFromAWipedRecord)
{
    player_options.options[OPT_birth_point_based] = 1;
    // Escape on the class screen, then on the style screen; the final
    // screen's 'S' also starts over.
    screen.script_keys("ba\x1b" "aac\x1b" "aacca" "\r\rS" "aacca" "\r\r ");
    create_character();
    EXPECT_EQ(player.sex, 0);
    EXPECT_EQ(player.race, 0);
    EXPECT_EQ(player.class_, 2);
    EXPECT_EQ(player.style, STYLE_MAGIC_BOOK);
    EXPECT_EQ(player.school_book, 1);
    EXPECT_EQ(player.gold, 4900);
    EXPECT_EQ(player.dungeon, 0);
    EXPECT_EQ(player.stocked_town, 0);
    EXPECT_GT(player.pack_count, 0);
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(CharacterCreation, ChoiceScreensSkipStylesAndTakeALoneBook)
{
    // Class 0 has only style 0: no style screen.
    player.race = 0;
    player.class_ = 0;
    EXPECT_TRUE(ask_style());
    EXPECT_EQ(player.style, 0);

    // One book of the tval is taken without a menu; none refuses.
    world.kinds[book2].tval = 91;
    player.style = STYLE_MAGIC_BOOK;
    EXPECT_TRUE(ask_spell_book());
    EXPECT_EQ(player.school_book, 1);
    player.style = 16;
    player.school_book = 9;
    EXPECT_FALSE(ask_spell_book());
    EXPECT_EQ(player.school_book, 0);
    EXPECT_EQ(screen.scripted_keys_left(), 0u);
}

TEST_F(CharacterCreation, BirthAndCheatOptionsAreCopiedWhenStatsAreChosen)
{
    player_options.options[OPT_birth_point_based] = 1;
    player_options.options[OPT_birth_no_stacking] = 1;
    player_options.options[159] = 1;
    player_options.options[OPT_cheat_peek] = 1;
    player_options.options[OPT_adult_campaign] = 1;
    player_options.options[OPT_score_hear] = 1;
    screen.script_keys("aaa\x1b");
    EXPECT_FALSE(run_character_creation());
    EXPECT_EQ(player_options.options[OPT_adult_no_stacking], 1);
    EXPECT_EQ(player_options.options[223], 1);
    EXPECT_EQ(player_options.options[OPT_adult_campaign], 0);
    EXPECT_EQ(player_options.options[OPT_score_peek], 1);
    EXPECT_EQ(player_options.options[OPT_score_hear], 0);
}

TEST_F(CharacterCreation, ACampaignStartsAtTheSecondLocationAfterTheSeparators)
{
    player_options.options[OPT_birth_campaign] = 1;
    game_turn = 77;
    screen.script_keys("aaa\r\r ");
    create_character();
    EXPECT_EQ(player.dungeon, 1);
    EXPECT_EQ(player.stocked_town, 1);
    EXPECT_EQ(player.last_disturbance_turn, 77);
    EXPECT_EQ(item_world::messages(), " |  |====================|  | ");
}

// Twenty entries on a 24-row screen: 13 lines show from row 10.
class ChoiceMenu : public ::testing::Test {
protected:
    recording_terminal screen;
    std::vector<std::string> labels;
    std::vector<choice_entry> entries;

    void SetUp() override
    {
        init_message_log();
        for (int i = 0; i < 30; ++i) labels.push_back("entry" + std::to_string(i));
        for (int i = 0; i < 30; ++i) entries.push_back({i % 2 == 1, "", labels[static_cast<std::size_t>(i)].c_str()});
    }
    void TearDown() override { free_message_log(); }
};

TEST_F(ChoiceMenu, TheCursorScrollsAndLettersChoose)
{
    struct menu_case {
        std::string keys;
        int count;
        int chosen;
    } cases[] = {
        {"\r", 20, 0},
        {"222\r", 20, 3},
        {"22288\r", 20, 1},
        {"8\r", 20, 0},           // never above the first
        {"t", 20, 19},             // by letter, greyed or not
        {"B", 30, 27},
        {"Z!c", 20, 2},            // no entry Z, and "!" is no key: both refused
        {"\x1b", 20, CHOICE_ESCAPED},
        {"", 1, 0},                // a single entry is taken at once
    };
    for (const menu_case& c : cases) {
        screen.reset();
        screen.script_keys(c.keys);
        EXPECT_EQ(run_choice_menu(entries.data(), c.count, 5, 15, "x.txt", nullptr), c.chosen)
            << c.keys;
        EXPECT_EQ(screen.scripted_keys_left(), 0u) << c.keys;
    }

    // Down to entry 15: the list scrolls to keep four lines below the
    // cursor until its last entry shows.
    screen.reset();
    screen.script_keys(std::string(15, '2') + "\r");
    EXPECT_EQ(run_choice_menu(entries.data(), 20, 5, 15, "x.txt", nullptr), 15);
    EXPECT_EQ(screen.grid_text_at(5, 10, 9), "h) entry7");
    EXPECT_EQ(screen.grid_text_at(5, 22, 10), "t) entry19");
    EXPECT_EQ(screen.grid_attribute_at(5, 18), 6);  // the cursor's greyed entry
    EXPECT_EQ(screen.grid_attribute_at(5, 17), 1);
    EXPECT_EQ(screen.grid_attribute_at(5, 16), 2);
}

TEST_F(ChoiceMenu, TheRandomPickAvoidsGreyedEntries)
{
    for (int trial = 0; trial < 40; ++trial) {
        screen.reset();
        screen.script_keys("*");
        int chosen = run_choice_menu(entries.data(), 20, 0, 15, "x.txt", nullptr);
        EXPECT_EQ(chosen % 2, 0) << chosen;
    }
    for (choice_entry& entry : entries) entry.greyed = true;
    screen.reset();
    screen.script_keys("*\r");
    EXPECT_EQ(run_choice_menu(entries.data(), 20, 0, 15, "x.txt", nullptr), 0);
}

TEST_F(ChoiceMenu, HelpOpensAtTheEntrysAnchorAndTheOptionsComeBack)
{
    char pattern[] = "/tmp/choice_menu_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::filesystem::path dir = pattern;
    std::filesystem::create_directories(dir / "help");
    std::ofstream(dir / "help" / "races.txt", std::ios::binary)
        << "races\n***** <Human>\nhuman text\n***** <Elf>\nelf text\n";
    help_dir = (dir / "help").string();
    info_dir = (dir / "info").string();
    choice_entry races[2] = {{false, "Human", "人間"}, {false, "Elf", "エルフ"}};

    screen.script_keys("2?\x1b=\x1b\r");
    EXPECT_EQ(run_choice_menu(races, 2, 12, 15, "races.txt", nullptr), 1);
    const std::vector<std::string>& shown = screen.grid_screens_at_keys;
    ASSERT_EQ(shown.size(), 6u);
    // At the escape from the help: the text after the entry's anchor.
    EXPECT_NE(shown[2].find("elf text"), std::string::npos);
    EXPECT_EQ(shown[2].find("human text"), std::string::npos);
    // The option menu covered the menu; afterwards it is back.
    EXPECT_EQ(shown[4].find("b) エルフ"), std::string::npos);
    EXPECT_NE(shown[5].find("b) エルフ"), std::string::npos);
    help_dir.clear();
    info_dir.clear();
    std::filesystem::remove_all(dir);
}

void record_end(const char* text)
{
    std::_Exit(text == nullptr ? 7 : 8);
}

TEST(ChoiceMenuDeathTest, CtrlXEndsTheProgram)
{
    auto run = [] {
        recording_terminal screen;
        runtime_hooks.quit_function = record_end;
        choice_entry entries[2] = {{false, "", "a"}, {false, "", "b"}};
        screen.script_keys("\x18");
        run_choice_menu(entries, 2, 0, 15, "x.txt", nullptr);
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(7), "");
}

}  // namespace
