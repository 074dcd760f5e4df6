/*
 * Checks what the player is told when a monster is hurt and what a monster learns about the
 * player's defences. An unseen monster gives a cry chosen by its symbol and remaining health,
 * while a seen one is described when a blow takes it across a wound band. The learning tests set
 * the player's resistances and compare the bits stored in the monster's record, which depend on
 * the smart_learn option and the race's mind.
 */
#include "monsters/monster_pain.h"

#include <gtest/gtest.h>

#include <string>

#include "monster_world.h"
#include "player/bonus_calculation.h"

namespace {

using namespace monster_world;

class MonsterPain : public ::testing::Test {
protected:
    world w;

    // An unseen monster of the race with hp left after damage.
    std::string cry(int race, int hp, int damage, char symbol = 0)
    {
        if (symbol != 0) w.races[race].default_symbol = static_cast<std::uint8_t>(symbol);
        // Placed with the health it had before the blow, then lowered by hand, because
        // report_monster_pain expects damage that has already been taken.
        int index = w.place(40, 40, race, hp + damage);
        monster_list[index].hp = static_cast<std::int16_t>(hp);
        int before = count_logged_messages();
        report_monster_pain(index, damage);
        // Comparing counts tells silence apart from an older message that is still the newest in
        // the log.
        std::string text = count_logged_messages() > before ? w.last_message() : "";
        remove_monster(index);
        return text;
    }
};

// Health before the blow is 100, so hp_left is also the percentage. Most rows sit on a band edge:
// 96 is silent, 95 to 76 share one cry and 75 starts the next. C and Z share a set of cries, as do
// j, Q, v and m, and a, t and p.
TEST_F(MonsterPain, UnseenCriesByBandAndSymbol)
{
    struct case_ {
        char symbol;
        int hp_left;  // of 100
        const char* text;
    };
    // clang-format off
    const case_ cases[] = {
        {'C', 96, ""},
        {'C', 95, "何かは痛みでうなった。"},
        {'C', 76, "何かは痛みでうなった。"},
        {'C', 75, "何かは痛みでキャンキャン吠えた。"},
        {'C', 51, "何かは痛みでキャンキャン吠えた。"},
        {'C', 50, "何かは痛みで鳴きわめいた。"},
        {'Z', 35, "何かは苦痛のあまり鳴きわめいた。"},
        {'Z', 20, "何かは苦痛でもだえ苦しんだ。"},
        {'Z', 10, "何かは弱々しく吠えた。"},
        {'j', 90, "何かはしり込みした。"},
        {'Q', 60, "何かは縮こまった。"},
        {'v', 40, "何かは痛みに震えた。"},
        {'m', 25, "何かは身もだえした。"},
        {'j', 15, "何かは苦痛で身もだえした。"},
        {'j', 0, "何かはぐにゃぐにゃと痙攣した。"},
        {'a', 60, "何かは痛みで叫んだ。"},
        {'t', 40, "何かは痛みで絶叫した。"},
        {'p', 30, "何かは苦痛のあまり絶叫した。"},
        {'p', 5, "何かは弱々しく叫んだ。"},
    };
    // clang-format on
    for (const case_& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.symbol << " " << c.hp_left);
        EXPECT_EQ(cry(HOUND, c.hp_left, 100 - c.hp_left, c.symbol), c.text);
    }
}

TEST_F(MonsterPain, ASeenMonsterIsDescribedOnlyWhenItCrossesABand)
{
    EXPECT_EQ(cry(HOUND, 0, 0), "");
    int index = w.place(40, 40, HOUND, 100);
    monster_list[index].visible = 1;
    monster_list[index].hp = 50;
    report_monster_pain(index, 5);  // 55 % to 50 %: no band crossed
    EXPECT_EQ(count_logged_messages(), 0);
    monster_list[index].hp = 10;
    report_monster_pain(index, 40);  // 50 % to 10 %: below 25
    EXPECT_EQ(w.last_message(), "猟犬(画面外)は重傷だ。");  // off the panel
    EXPECT_EQ(count_logged_messages(), 1);
    // Neither index has a live monster; the calls just have to return.
    report_monster_pain(0, 5);
    report_monster_pain(999, 5);
}

// A band counts when health was at or above it and ends below it. From 30 % to 20 % crosses 25;
// from 100 % to 5 % crosses 60, 25 and 10, and 60 is returned. The last row needs wide arithmetic:
// 30000 x 100 does not fit 16 bits.
TEST_F(MonsterPain, WoundBandsAreCrossedOnlyOnTheWayDown)
{
    struct case_ {
        int hp, damage, max_hp, band;
    };
    // clang-format off
    const case_ cases[] = {
        {50, 20, 100, 60},  // 70 % to 50 %
        {30, 20, 100, 0},   // 50 % to 30 %
        {20, 10, 100, 25},
        {9, 3, 100, 10},
        {5, 95, 100, 60},   // the highest band crossed
        {60, 0, 100, 0},
        {0, 0, 100, 0},
        {1, 1, 0, 0},       // no maximum: held to 1, both above every band
        {30000, 2767, 32767, 0},
    };
    // clang-format on
    for (const case_& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hp << " " << c.damage << " " << c.max_hp);
        EXPECT_EQ(crossed_wound_threshold(c.hp, c.damage, c.max_hp), c.band);
    }
}

// Code 18 stores three bits at once, matching the three fire defences set here; codes 16, 13 and
// 32 store none. The dim-witted race learns nothing from the same code.
TEST_F(MonsterPain, DefencesAreLearnedByTheirCodes)
{
    int scholar = w.place(40, 40, SHARP_WIT);
    int zombie = w.place(40, 42, DIM_WIT);
    player.abilities[ABILITY_RES_FIRE] = 1;
    player.abilities[ABILITY_IM_FIRE] = 1;
    player.resist_fire_timer = 5;
    player.abilities[ABILITY_RES_DISEN] = 1;
    player.abilities[ABILITY_RES_SOUND] = 1;
    player.berserk_timer = 3;

    note_player_defence(scholar, 18);
    EXPECT_EQ(monster_list[scholar].learned_defences, 0u);  // smart_learn off
    player_options.options[OPT_smart_learn] = 1;

    struct case_ {
        int code;
        std::uint32_t bits;
    };
    // clang-format off
    const case_ cases[] = {
        {18, 0x40000 | 0x4 | 0x4000}, {16, 0}, {15, 0x800}, {21, 0x200000},
        {26, 0x4000000}, {31, 0x80000000}, {13, 0}, {32, 0},
    };
    // clang-format on
    for (const case_& c : cases) {
        SCOPED_TRACE(c.code);
        // Cleared for each row, since bits left by the previous code would otherwise mix into the
        // result.
        monster_list[scholar].learned_defences = 0;
        note_player_defence(scholar, c.code);
        EXPECT_EQ(monster_list[scholar].learned_defences, c.bits);
    }
    note_player_defence(zombie, 18);
    EXPECT_EQ(monster_list[zombie].learned_defences, 0u);
}

// 1000 tries at one half give 500 on average with a deviation of about 16, so the limits of 400
// and 600 are some six deviations away.
TEST_F(MonsterPain, AnOrdinaryMindLearnsHalfTheTime)
{
    player_options.options[OPT_smart_learn] = 1;
    player.max_mana = 0;
    int hound = w.place(40, 40, HOUND);
    int learned = 0;
    for (int i = 0; i < 1000; i++) {
        monster_list[hound].learned_defences = 0;
        note_player_defence(hound, 15);
        learned += monster_list[hound].learned_defences == 0x800 ? 1 : 0;
    }
    EXPECT_GT(learned, 400);
    EXPECT_LT(learned, 600);
}

}  // namespace
