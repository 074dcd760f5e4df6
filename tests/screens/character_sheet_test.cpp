/*
 * Checks the character sheet cell by cell on a recorded terminal, together with the skill words,
 * the innate flags and the naming of the character. The fixture installs one race, one class and
 * two styles through global pointers, with their texts in a shared pool addressed by offset, and
 * fills the player record with known numbers. The sheet tests change what they look at, draw a
 * page and compare text and colours at fixed columns. Widths count bytes, a Japanese character
 * taking two.
 */
#include "screens/character_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/lib_paths.h"
#include "data/object_flag_bits.h"
#include "data/player_defs.h"
#include "game/character_names.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "objects/item_record.h"
#include "objects/item_world.h"
#include "objects/object_knowledge.h"
#include "player/bonus_calculation.h"
#include "player/pending_changes.h"
#include "screens/character_screen.h"
#include "screens/innate_player_flags.h"
#include "support/recording_terminal.h"
#include "support/runtime.h"

namespace {

enum : int {
    WHITE = 1,
    SLATE = 2,
    RED = 4,
    GREEN = 5,
    LIGHT_DARK = 8,
    LIGHT_SLATE = 9,
    YELLOW = 11,
    LIGHT_GREEN = 13,
    LIGHT_BLUE = 14,
};

constexpr int TV_SWORD = 23;
constexpr int TV_BOW = 19;
constexpr int TV_RING = 45;
constexpr int TV_SOFT_ARMOUR = 36;
constexpr int BENEFIT_HIT = 1;
constexpr int BENEFIT_RES_FEAR = 14;

// Builds an expected row by writing the parts over 80 blanks at their byte columns, then trims the
// right end to match the recorded rows. A column beyond the end of the string makes replace throw.
std::string row_of(const std::vector<std::pair<int, std::string>>& parts)
{
    std::string row(80, ' ');
    // Later parts overwrite earlier ones. The melee row needs that: "S1H" fills columns 32 to 34
    // and must come after the field starting at 34, whose leading blank would otherwise wipe out
    // the H.
    for (const auto& [column, text] : parts) row.replace(static_cast<std::size_t>(column), text.size(), text);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// A level-5 human fighter of the sword style with known numbers; the tests
// change what they look at.
class CharacterSheet : public ::testing::Test {
protected:
    recording_terminal screen;
    item_world world;

    int colour(int column, int row) const
    {
        return screen.grid_attribute_at(column, row) & ~SJIS_FIRST_HALF;
    }
    p_race_def races[1]{};
    p_class_def classes[1]{};
    style_def styles[2]{};
    // Starts with a lone terminator, so offset 0 reads as an empty text and the first real text
    // gets offset 1.
    std::string pool = std::string(1, '\0');
    int sword = 0, bow = 0, ring = 0, armour = 0;

    // Returns an offset instead of a pointer, since a growing pool may move. The four bytes of the
    // race name take offsets 1 to 4 and its terminator 5, so the class name starts at 6.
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
        races[0].display_name = add_text("人間");
        classes[0].name = add_text("戦士");
        classes[0].titles[0] = add_text("新兵");
        const std::int16_t race_adjust[STAT_COUNT] = {1, 0, 0, 0, 2, -1};
        const std::int16_t class_adjust[STAT_COUNT] = {2, 0, 0, 1, 1, 0};
        std::memcpy(races[0].stat_adjust, race_adjust, sizeof race_adjust);
        std::memcpy(classes[0].stat_adjust, class_adjust, sizeof class_adjust);
        // Asks for level 1 and style bit 7, which the level 5 player with 0x80 in style_bits
        // meets; its benefit is the style's +2 to hit on page zero.
        styles[0] = {0, 1, 1u << 7, BENEFIT_HIT, {}};
        world.limits.player_race_count = 1;
        world.limits.class_count = 1;
        world.limits.style_count = 2;
        p_race_defs = races;
        p_class_defs = classes;
        style_defs = styles;
        p_race_names = p_class_names = p_class_texts = pool.data();

        sword = world.add_kind(TV_SWORD, 1);
        bow = world.add_kind(TV_BOW, 12);
        ring = world.add_kind(TV_RING, 1, FLAG1_STR);
        armour = world.add_kind(TV_SOFT_ARMOUR, 1, 0, FLAG2_RES_FIRE);
        world.kinds[sword].symbol = '|';
        world.kinds[ring].symbol = '=';
        world.kinds[armour].symbol = '(';

        std::strcpy(player_options.full_name, "Taro");
        player_options.options[OPT_adult_maximize] = 1;
        player.sex = 1;
        player.level = player.max_level = 5;
        player.hit_points = 12;
        player.max_hit_points = 15;
        player.age = 20;
        // Shown in metric: 70 inches as 177 cm and, below, 150 pounds as 68 kg, with fractions cut
        // off.
        player.height = 70;
        player.weight = 150;
        player.social_class = 35;
        player.experience = player.max_experience = 100;
        player.experience_factor = 120;
        player.gold = 1234;
        player.total_weight = 123;
        player.base_armour_shown = 10;
        player.armour_bonus_shown = 3;
        player.hit_bonus = player.hit_bonus_shown = 2;
        player.damage_bonus_shown = 1;
        player.style = 7;
        player.style_bits = 0x80 | 0x04 | 0x200;
        player.blows = 2;
        player.shots = 1;
        player.infravision = 3;
        player.saving_throw = 35;
        player.stealth = 3;
        player.melee_skill = 40;
        player.shooting_skill = 30;
        player.disarm_skill = 20;
        player.device_skill = 0;
        player.perception = 60;
        player.searching = 108;
        // Values above 18 are shown as 18/xx with xx the excess: 38 becomes 18/20, 68 becomes
        // 18/50 and 118 becomes 18/100.
        const std::int16_t max[STAT_COUNT] = {16, 10, 12, 18, 68, 118};
        const std::int16_t peak[STAT_COUNT] = {38, 10, 12, 28, 98, 118};
        std::memcpy(player.stat_max, max, sizeof max);
        std::memcpy(player.stat_peak, peak, sizeof peak);
        std::memcpy(player.stat_effective, peak, sizeof peak);
        // Below its peak of 28, so dexterity counts as drained: its row gains the x mark and an
        // extra yellow 15 at the end.
        player.stat_effective[STAT_DEX] = 15;
        player.stat_equip_bonus[STAT_STR] = 1;
        std::strcpy(player.history, "A brave soul.");

        item& weapon = world.carry(INVEN_WIELD, sword);
        weapon.to_h = 3;
        weapon.to_d = 4;
        // Once known, the sword's numbers join the shown totals: 2 + 3 + 2 = 7 to hit with the
        // style's share, and 1 + 4 = 5 to damage.
        weapon.ident |= IDENT_KNOWN;
    }

    void TearDown() override
    {
        // These globals point into the fixture, so they are cleared before its arrays and pool go
        // away.
        p_race_defs = nullptr;
        p_class_defs = nullptr;
        style_defs = nullptr;
        p_race_names = p_class_names = p_class_texts = nullptr;
        world.tear_down();
    }
};

TEST_F(CharacterSheet, PageZeroRowsStandWhereTheyBelong)
{
    show_character_sheet(0);
    const std::vector<std::string> expected = {
        row_of({{1, "名前"}, {8, "Taro, the Swordmaster"}, {47, "  現在"}, {54, " 種"}, {58, " 職"},
                {62, " 装"}, {66, "  最大"}}),
        row_of({{1, "性別"}, {8, "男性"}, {22, "年齢"}, {32, "  20"}, {37, "才"},
                {41, "腕力"}, {47, "    16"}, {54, " +1"}, {58, " +2"}, {62, " +1"},
                {66, " 18/20"}}),
        row_of({{1, "種族"}, {8, "人間"}, {22, "身長"}, {32, " 177"}, {37, "cm"},
                {41, "知能"}, {47, "    10"}, {54, " +0"}, {58, " +0"}, {62, " +0"},
                {66, "    10"}}),
        row_of({{1, "職業"}, {8, "Swordmaster"}, {22, "体重"}, {32, "  68"}, {37, "kg"},
                {41, "賢さ"}, {47, "    12"}, {54, " +0"}, {58, " +0"}, {62, " +0"},
                {66, "    12"}}),
        row_of({{1, "称号"}, {8, "新兵"}, {22, "社会的地位"}, {35, "  35"}, {41, "器用x"},
                {47, "    18"}, {54, " +0"}, {58, " +1"}, {62, " +0"}, {66, " 18/10"},
                {73, "    15"}}),
        row_of({{1, "ＨＰ"}, {8, "12/15"}, {22, "最大化モード"}, {35, "オン"}, {41, "耐久"},
                {47, " 18/50"}, {54, " +2"}, {58, " +1"}, {62, " +0"}, {66, " 18/80"}}),
        row_of({{1, "ＭＰ"}, {8, "0/0"}, {22, "保存  モード"}, {35, "オフ"}, {41, "魅力"},
                {46, "!18/100"}, {54, " -1"}, {58, " +0"}, {62, " +0"}, {66, "18/100"}}),
        "",
        row_of({{1, "レベル"}, {9, "         5"}, {22, "防御力(AC)"}, {33, "     [10,+3]"},
                {49, "魔法防御能力"}, {63, "     良い"}}),
        row_of({{1, "現経験値"}, {9, "       100"}, {22, "基本攻撃修正"}, {34, "    (+2,+1)"},
                {49, "隠密行動能力"}, {63, "     普通"}}),
        // The sword's known +3/+4 and the style's +2 to hit; the marks S and 1H.
        row_of({{1, "最大経験"}, {9, "       100"}, {22, "打撃修正"}, {34, "    (+7,+5)"}, {32, "S1H"},
                {49, "打撃攻撃能力"}, {63, "     良い"}}),
        row_of({{1, "次レベル"}, {9, "       120"}, {22, "射撃修正"}, {34, "    (+2,+0)"}, {32, "T"},
                {49, "射撃攻撃能力"}, {63, "     普通"}}),
        row_of({{22, "打撃回数"}, {33, "    2/ターン"}, {49, "解除能力"}, {63, "     劣る"}}),
        row_of({{1, "所持金"}, {9, "      1234"}, {22, "射撃回数"}, {33, "    1/ターン"},
                {49, "魔法道具使用"}, {63, "     悪い"}}),
        row_of({{49, "知覚能力"}, {63, "     超越"}}),
        row_of({{1, "荷物重量"}, {9, "   6.15 kg"}, {22, "赤外線視力"}, {33, "       30 ft"},
                {49, "探索能力"}, {63, "   伝説的"}}),
        "",
        row_of({{1, "A brave soul."}}),
    };
    // expected[0] is screen row 2. Whole rows are compared, so stray text in a gap fails as well,
    // and an empty string demands a blank row.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(screen.grid_row_text(static_cast<int>(i) + 2), expected[i]) << "row " << i + 2;
    EXPECT_EQ(screen.grid_row_text(0), "");
    EXPECT_EQ(colour(8, 2), LIGHT_BLUE);
    EXPECT_EQ(colour(1, 2), WHITE);
    EXPECT_EQ(colour(47, 3), LIGHT_GREEN);
    EXPECT_EQ(colour(76, 6), YELLOW);  // the drained dexterity
    EXPECT_EQ(colour(18, 10), LIGHT_GREEN);
    EXPECT_EQ(colour(32, 12), YELLOW);
    // The rating is right-aligned in nine columns from 63, so a four-column word starts at 63 + 5
    // and a six-column one at 63 + 3.
    EXPECT_EQ(colour(63 + 5, 12), YELLOW);
    EXPECT_EQ(colour(63 + 5, 15), RED);
    EXPECT_EQ(colour(63 + 3, 17), LIGHT_GREEN);
}

TEST_F(CharacterSheet, DrainsAndTheLastLevelsShowAsTheyShould)
{
    struct level_case {
        int level, max_level;
        long experience;
        std::string next;
        int level_colour, experience_colour;
    } cases[] = {
        {50, 50, 5000000, "  ********", LIGHT_GREEN, LIGHT_GREEN},
        {49, 49, 4500000, "   5400000", LIGHT_GREEN, LIGHT_GREEN},
        {3, 5, 60, "        54", YELLOW, YELLOW},
    };
    for (const level_case& c : cases) {
        player.level = static_cast<std::int16_t>(c.level);
        player.max_level = static_cast<std::int16_t>(c.max_level);
        player.experience = static_cast<std::int32_t>(c.experience);
        // Only the level 3 row keeps a maximum above its experience and so shows the drained
        // yellow; the other rows get equal values and stay light green.
        player.max_experience = 5000000;
        if (c.level != 3) player.max_experience = player.experience;
        show_character_sheet(0);
        EXPECT_EQ(screen.grid_text_at(9, 13, 10), c.next) << c.level;
        EXPECT_EQ(colour(18, 10), c.level_colour) << c.level;
        EXPECT_EQ(colour(18, 11), c.experience_colour) << c.level;
    }
}

TEST_F(CharacterSheet, AnUnknownWeaponHidesItsBonusButNotItsSkill)
{
    carried_items[INVEN_WIELD].ident = 0;
    carried_items[INVEN_WIELD].to_h = 5;
    show_character_sheet(0);
    // Only the style's +2 joins the shown +2; the rating counts the +5.
    EXPECT_EQ(screen.grid_text_at(38, 12, 7), "(+4,+1)");
    // 40 + 3 x (2 + 5 + 2) = 67: 5 over 12, still "良い"; 8 more to-hit makes it "大変良い".
    EXPECT_EQ(screen.grid_text_at(63, 12, 9), "     良い");
    // 40 + 3 x (2 + 9 + 2) = 79, and 79 / 12 is 6, where the next word begins. The shown bonus
    // stays, since the sword is still unknown.
    carried_items[INVEN_WIELD].to_h = 9;
    show_character_sheet(0);
    EXPECT_EQ(screen.grid_text_at(38, 12, 7), "(+4,+1)");
    EXPECT_EQ(screen.grid_text_at(63, 12, 9), " 大変良い");
}

// The word follows value / divisor in whole numbers: 17 / 6 is 2 and red, 18 / 6 is 3 and yellow,
// 42 / 6 is 7 and light green. A negative value needs its own test, since -1 / 6 is 0 in C++ and
// would read as the better "悪い". A divisor of 0 or below counts as 1, so 5 stays 5.
TEST(SkillRatings, WordsAndColoursFollowTheQuotient)
{
    struct rating_case {
        int value, divisor;
        const char* word;
        int colour;
    } cases[] = {
        {-1, 6, "最低", RED},      {0, 6, "悪い", RED},      {17, 6, "劣る", RED},
        {18, 6, "普通", YELLOW},   {35, 6, "良い", YELLOW},  {36, 6, "大変良い", YELLOW},
        {42, 6, "卓越", LIGHT_GREEN}, {54, 6, "超越", LIGHT_GREEN}, {84, 6, "英雄的", LIGHT_GREEN},
        {108, 6, "伝説的", LIGHT_GREEN}, {5, 0, "良い", YELLOW}, {5, -3, "良い", YELLOW},
    };
    for (const rating_case& c : cases) {
        std::uint8_t colour = 0;
        EXPECT_STREQ(rate_skill(c.value, c.divisor, &colour), c.word) << c.value << "/" << c.divisor;
        EXPECT_EQ(colour, c.colour) << c.value << "/" << c.divisor;
    }
}

TEST_F(CharacterSheet, PageOneGridsShowStatsSustainsAndAbilities)
{
    item& left = world.carry(INVEN_LEFT, ring);
    left.pval = 2;
    left.ident |= IDENT_KNOWN;
    item& right = world.carry(INVEN_RIGHT, ring);
    // Too wide for a single cell, so it is drawn as a red *, while the other ring's 2 appears as
    // its digit.
    right.pval = -12;
    right.ident |= IDENT_KNOWN;
    item& body = world.carry(INVEN_BODY, armour);
    body.ident |= IDENT_KNOWN;
    body.has_flags[1] |= FLAG2_SUST_CON | FLAG2_IM_COLD;
    // The fixture gives this kind no symbol, so its column stays blank in the glyph row, between |
    // and the first =.
    item& bow_item = world.carry(INVEN_BOW, bow);
    // A maybe flag draws ?, a known resistance + and an immunity *.
    bow_item.maybe_flags[1] = FLAG2_RES_POIS;
    // Race flags land in the thirteenth column, @, after the twelve equipment slots a to l. Slot
    // 24 is column a, which is screen column 26 in the stat grid and 6 in the resistance grid.
    races[0].flags2 = FLAG2_SUST_WIS | FLAG2_RES_ACID | FLAG2_IM_ELEC;

    show_character_sheet(1);
    EXPECT_EQ(screen.grid_text_at(1, 9, 6), "レベル");
    EXPECT_EQ(screen.grid_text_at(8, 9, 1), "5");
    EXPECT_EQ(screen.grid_text_at(26, 2, 13), "abcdefghijkl@");

    // Strength row: the rings' +2 and -12 in the columns of c and d.
    EXPECT_EQ(screen.grid_text_at(26, 3, 13), "..2*.........");
    EXPECT_EQ(colour(28, 3), LIGHT_GREEN);
    EXPECT_EQ(colour(29, 3), RED);
    EXPECT_EQ(colour(26, 3), SLATE);
    // Constitution: the armour's known sustain; wisdom: the race's.
    EXPECT_EQ(screen.grid_text_at(26, 7, 13), "......s......");
    EXPECT_EQ(colour(32, 7), GREEN);
    EXPECT_EQ(screen.grid_text_at(26, 5, 13), "............s");
    EXPECT_EQ(colour(38, 5), GREEN);
    // The glyphs under the second header.
    EXPECT_EQ(screen.grid_text_at(26, 10, 13), "| ==  (      ");

    // Resistance panel: acid innate, cold immune on the armour, electricity
    // immune innate, poison maybe on the bow, fire known on the armour.
    EXPECT_EQ(screen.grid_text_at(0, 12, 19), "耐酸  ............+");
    EXPECT_EQ(screen.grid_text_at(0, 13, 19), "耐電撃............*");
    EXPECT_EQ(screen.grid_text_at(0, 14, 19), "耐火炎......+......");
    EXPECT_EQ(screen.grid_text_at(0, 15, 19), "耐冷気......*......");
    EXPECT_EQ(screen.grid_text_at(0, 16, 19), "耐毒  .?...........");
    EXPECT_EQ(colour(6, 16), SLATE);        // slot 24, even
    EXPECT_EQ(colour(8, 16), SLATE);        // slot 26 holds a ring
    EXPECT_EQ(colour(9, 16), SLATE + 7);    // slot 27 odd: light slate
    EXPECT_EQ(colour(10, 16), LIGHT_DARK);  // slot 28 empty
    EXPECT_EQ(colour(18, 16), SLATE);
    EXPECT_EQ(screen.grid_text_at(66, 11, 13), "abcdefghijkl@");
    EXPECT_EQ(screen.grid_text_at(60, 12, 6), "隠密行");
    EXPECT_EQ(screen.grid_text_at(66, 20, 13), "abcdefghijkl@");
    EXPECT_EQ(screen.grid_text_at(66, 21, 7), "| ==  (");
}

TEST_F(CharacterSheet, InnateFlagsAreTheRaceAndAFearlessStyle)
{
    races[0].flags1 = FLAG1_INFRA;
    races[0].flags3 = FLAG3_SEE_INVIS;
    // Needs level 3 and, with a mask of 0, no particular style.
    styles[1] = {0, 3, 0, BENEFIT_RES_FEAR, {}};
    std::uint32_t flags[3];
    get_innate_player_flags(flags);
    EXPECT_EQ(flags[0], FLAG1_INFRA);
    EXPECT_EQ(flags[1], FLAG2_RES_FEAR);
    EXPECT_EQ(flags[2], FLAG3_SEE_INVIS);

    // Too low a level, or a style mask the current weapons do not meet.
    player.level = 2;
    get_innate_player_flags(flags);
    EXPECT_EQ(flags[1], 0u);
    // Level 5 qualifies again, so the style mask alone decides from here on.
    player.level = 5;
    styles[1].styles = 1u << 3;  // TWO-HANDED
    // Choosing style 3 is not enough: style_bits holds bits 2, 7 and 9 until bit 3 is added below,
    // and the mask is matched against those bits.
    player.style = 3;
    get_innate_player_flags(flags);
    EXPECT_EQ(flags[1], 0u);
    player.style_bits |= 1u << 3;
    get_innate_player_flags(flags);
    EXPECT_EQ(flags[1], FLAG2_RES_FEAR);
}

TEST_F(CharacterSheet, TheBonusCalculationAndLearningCountInnateFlags)
{
    races[0].flags2 = FLAG2_RES_FIRE;
    // handle_update_flags works from the pending bits, so the recalculation has to be requested
    // before the call.
    player.pending_update |= UPDATE_BONUSES;
    handle_update_flags();
    EXPECT_EQ(player.abilities[ABILITY_RES_FIRE], 1);

    // What the race explains is not learned of the armour worn.
    player_options.options[OPT_variant_learn_id] = 1;
    // Worn only after the check above, so the 1 counted there cannot come from this armour.
    item& body = world.carry(INVEN_BODY, armour);
    std::uint32_t seen[3] = {0, FLAG2_RES_FIRE, 0};
    observe_equipment_effect(seen);
    EXPECT_EQ(body.maybe_flags[1] & FLAG2_RES_FIRE, 0u);
    // With the innate source gone, the same observation now points to the armour, whose kind
    // carries the flag.
    races[0].flags2 = 0;
    observe_equipment_effect(seen);
    EXPECT_NE(body.maybe_flags[1] & FLAG2_RES_FIRE, 0u);
}

TEST_F(CharacterSheet, TheCharacterScreenTurnsPagesAndRenames)
{
    // The x is the one invalid key, so the single message checked below also shows that both h
    // keys were accepted. After c, one backspace has to be enough to get rid of the old name;
    // return accepts the new one and escape leaves.
    screen.script_keys("hxhc\bJiro Oda\r\x1b");
    open_character_screen();
    EXPECT_STREQ(player_options.full_name, "Jiro Oda");
    EXPECT_STREQ(player_options.base_name, "Jiro_Oda");
    EXPECT_EQ(item_world::messages(), "無効なキーです！");
    // The screen the command found is back.
    EXPECT_EQ(screen.grid_row_text(2), "");
}

// The base name holds at most 8 bytes; a blank, a dot or an exclamation mark becomes _, and an
// empty name becomes PLAYER. The bytes of a double-byte character pass unchanged and count as two.
TEST(CharacterNames, TheBaseNameIsFileSafe)
{
    struct name_case {
        const char* full;
        const char* base;
    } cases[] = {
        {"Abc Defgh", "Abc_Defg"},
        {"", "PLAYER"},
        {"a.b", "a_b"},
        {"\x82\xA0\x82\xA2x!", "\x82\xA0\x82\xA2x_"},
        {"123456789012345", "12345678"},
    };
    for (const name_case& c : cases) {
        std::memset(player_options.full_name, 0, sizeof player_options.full_name);
        std::strcpy(player_options.full_name, c.full);
        derive_base_name();
        EXPECT_STREQ(player_options.base_name, c.base) << c.full;
    }
}

TEST(CharacterNamesTest, ThePathFlagNamesTheSavefileInTheSaveDirectory)
{
    // save_dir is global, so its value is kept and put back at the end. EXPECT checks do not stop
    // the test, so a failed one still reaches that line.
    std::string kept_save_dir = save_dir;
    save_dir = "/games/save";
    savefile_path[0] = '\0';
    std::strcpy(player_options.full_name, "Ann Marie");
    derive_base_name();
    EXPECT_STREQ(savefile_path, "");
    derive_base_name(true);
    EXPECT_STREQ(savefile_path, "/games/save/Ann_Mari");
    // A new name keeps the savefile where it is.
    std::strcpy(player_options.full_name, "Bob");
    derive_base_name();
    EXPECT_STREQ(savefile_path, "/games/save/Ann_Mari");
    savefile_path[0] = '\0';
    save_dir = kept_save_dir;
}

// Used as the quit hook: prints the text for the death test to match and ends with code 3. _Exit
// skips destructors and exit handlers, and a null text prints as empty.
void quit_with_text(const char* text)
{
    std::fprintf(stderr, "quit: %s\n", text ? text : "");
    std::_Exit(3);
}

TEST(CharacterNamesDeathTest, ALongNameOrAControlCodeEndsTheProgram)
{
    // Runs in the death test's child process, so the changed hook and name do not reach the
    // parent. Exit code 0 marks a name that was accepted, which fails the checks for 3.
    auto derive = [](const char* name) {
        runtime_hooks.quit_function = quit_with_text;
        std::strcpy(player_options.full_name, name);
        derive_base_name();
        std::_Exit(0);
    };
    // 16 characters, one more than the longest name the table above accepts.
    EXPECT_EXIT(derive("1234567890123456"), testing::ExitedWithCode(3), "quit: ");
    EXPECT_EXIT(derive("ab\tc"), testing::ExitedWithCode(3), "quit: ");
}

}  // namespace
