// The "/" command: the title by key, the races it lists, the two sorts and
// the browsing with its recall, on the monster world's races.

#include "player/symbol_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/command_dispatch.h"
#include "game/player_record.h"
#include "monsters/monster_world.h"
#include "player/callback_sort.h"

namespace {

using namespace monster_world;

class SymbolQuery : public ::testing::Test {
protected:
    world w;

    void TearDown() override
    {
        sort_compare_hook = nullptr;
        sort_swap_hook = nullptr;
    }

    void name(int race, const char* text)
    {
        w.races[race].name = static_cast<std::uint32_t>(w.names.size());
        w.names += text;
        w.names += '\0';
        monster_names = w.names.data();
    }
    static void seen(int race, int this_life = 0, int all_lives = 0)
    {
        race_lore& lore = *lore_of(race);
        lore.sightings = 1;
        lore.kills_this_life = static_cast<std::uint16_t>(this_life);
        lore.kills_all_lives = static_cast<std::uint16_t>(all_lives);
    }
    std::string top_row_at_key(std::size_t key) const
    {
        const auto& screens = w.screen.grid_screens_at_keys;
        if (key >= screens.size()) return "";
        return screens[key].substr(0, screens[key].find('\n'));
    }
    // The races whose header stood on row 0 when the browsing keys were read,
    // from the key after `first` on.
    std::vector<std::string> browsed(std::size_t first) const
    {
        std::vector<std::string> names;
        for (std::size_t key = first; key < w.screen.grid_screens_at_keys.size(); key++) {
            const std::string row = top_row_at_key(key);
            names.push_back(row.substr(0, row.find(" ('")));
        }
        return names;
    }
};

TEST_F(SymbolQuery, ANameSearchMatchesTheLowerCasedNameOrThePlainDisplayName)
{
    name(PLAIN, "Snaga ORC");
    name(ORC_WOMAN, "Cave Orc");
    w.races[FISH].display_name = static_cast<std::uint32_t>(w.names.size());
    w.names += "orcの手下";
    w.names += '\0';
    w.races[HOUND].display_name = static_cast<std::uint32_t>(w.names.size());
    w.names += "ORC犬";  // only a lower-case display name matches
    w.names += '\0';
    monster_names = w.names.data();
    for (int race : {PLAIN, FISH, ORC_WOMAN, HOUND}) seen(race);

    w.screen.script_keys("\x0dORC\ry   ");
    identify_symbol();
    EXPECT_EQ(top_row_at_key(5),
              "'ORC'のリスト" + std::string(19, ' ') + "思い出を見ますか? (k:殺害順/p:階数順/y/n):");
    EXPECT_EQ(browsed(6), (std::vector<std::string>{"オーク", "orcの手下", "スライム"}));
    EXPECT_EQ(top_row_at_key(6), "オーク ('o')/('o'): ['r'思い出, ESC]");
    EXPECT_EQ(w.screen.grid_row_text(0), "'ORC'のリスト");
    EXPECT_EQ(player.recall_race, PLAIN);
}

TEST_F(SymbolQuery, KillOrderFallsBackToAllLivesLevelExperienceAndIndex)
{
    for (int race : {PLAIN, DIGGER, GHOST, BIRD, ORC_WOMAN, CLIMBER, OOZE})
        w.races[race].default_symbol = 'o';
    seen(PLAIN, 2, 2);
    seen(DIGGER, 1, 5);
    seen(GHOST, 1, 3);
    seen(BIRD, 1, 3);
    w.races[BIRD].level = 4;
    for (int race : {ORC_WOMAN, CLIMBER, OOZE}) {
        seen(race, 1, 3);
        w.races[race].level = 2;
        w.races[race].experience = 10;
    }
    w.races[OOZE].experience = 5;

    w.screen.script_keys("ok       ");
    identify_symbol();
    EXPECT_EQ(top_row_at_key(1).rfind("o - オーク. ", 0), 0u);
    EXPECT_EQ(browsed(2), (std::vector<std::string>{"スライム", "モグラ", "カラス", "オーク", "ヤモリ",
                                                    "ゼリー", "幽霊"}));
}

TEST_F(SymbolQuery, DepthOrderAndTheRacesLeftOut)
{
    w.races[PLAIN].level = 9;
    w.races[ORC_WOMAN].level = 3;
    for (int race : {PLAIN, ORC_WOMAN, SNEAK}) {
        w.races[race].default_symbol = 'x';
        seen(race);
    }
    w.races[HOUND].default_symbol = 'x';  // never seen

    // "x" is no symbol of the table, yet its races are listed; the reserved
    // last race never is.
    w.screen.script_keys("xp  ");
    identify_symbol();
    EXPECT_EQ(top_row_at_key(1).rfind("x - 無効な文字 ", 0), 0u);
    EXPECT_EQ(browsed(2), (std::vector<std::string>{"スライム", "オーク"}));

    player_options.options[OPT_cheat_know] = 1;
    w.screen.reset();
    w.screen.script_keys("xy   ");
    identify_symbol();
    EXPECT_EQ(browsed(2), (std::vector<std::string>{"オーク", "猟犬", "スライム"}));
}

TEST_F(SymbolQuery, TitlesByKeyAndKeysThatEnd)
{
    struct {
        const char* keys;
        const char* title;
    } cases[] = {
        {"\x01n", "全モンスターのリスト"},
        {"\x15n", "ユニーク・モンスターのリスト"},
        {"\x0en", "ユニーク外モンスターのリスト"},
        {"jn", "j - ゼリー."},
        {" ", "  - 暗闇."},  // no race: ends before the question
    };
    seen(PLAIN);
    w.races[PLAIN].flags1 = RF1_UNIQUE;
    seen(OOZE);
    for (const auto& c : cases) {
        w.screen.reset();
        w.screen.script_keys(c.keys);
        identify_symbol();
        EXPECT_EQ(w.screen.grid_row_text(0), c.title) << c.keys;
        EXPECT_EQ(w.screen.scripted_keys_left(), 0u) << c.keys;
    }

    // Escape, or an empty name, ends at once; so does a symbol without races.
    for (const char* keys : {"\x1b", "\x0d\r", "\x0d\x1b", "Q"}) {
        w.screen.reset();
        w.screen.script_keys(keys);
        identify_symbol();
        EXPECT_EQ(w.screen.scripted_keys_left(), 0u) << keys;
    }
}

TEST_F(SymbolQuery, BrowsingPastTheEndsAndTheRecallKeptOn)
{
    for (int race : {PLAIN, OOZE}) seen(race);

    // "-" on the last entry ends without "expand_list" ...
    w.screen.script_keys("jy-");
    identify_symbol();
    EXPECT_EQ(browsed(2), (std::vector<std::string>{"ゼリー"}));

    // ... and wraps to the first with it.
    player_options.options[OPT_expand_list] = 1;
    w.screen.reset();
    w.screen.script_keys("jy--\x1b");
    identify_symbol();
    EXPECT_EQ(browsed(2), (std::vector<std::string>{"ゼリー", "スライム", "ゼリー"}));

    // "r" shows the recall, and it stays on for the next race.
    w.screen.reset();
    w.screen.script_keys("jyr \x1b");
    identify_symbol();
    const auto& screens = w.screen.grid_screens_at_keys;
    ASSERT_EQ(screens.size(), 5u);
    EXPECT_EQ(screens[2].find("このモンスターは"), std::string::npos);
    EXPECT_EQ(top_row_at_key(3), "ゼリー ('j')/('j'): ['r'思い出, ESC]");
    EXPECT_NE(screens[3].find("このモンスターは"), std::string::npos);
    EXPECT_EQ(top_row_at_key(4), "スライム ('j')/('j'): ['r'思い出, ESC]");
    EXPECT_NE(screens[4].find("このモンスターは"), std::string::npos);
    // The screen under the recall is back afterwards.
    EXPECT_EQ(w.screen.grid_screen_text().find("このモンスターは"), std::string::npos);
}

TEST_F(SymbolQuery, TheSlashKeyAsks)
{
    player.command_key = '/';
    w.screen.script_keys("\x1b");
    dispatch_command();
    EXPECT_EQ(top_row_at_key(0),
              "知りたい文字を入力して下さい(記号 or ^A全,^Uユ,^N非ユ,^M名前):");
}

}  // namespace
