/*
 * Lets a monster strike the player, or another monster, and checks the outcome through the message
 * log, the player's counters, the race lore and the grids. The fixture provides a world with a
 * level 10 player and an orc beside him; a test gives the orc's race its blows, strikes, then
 * reads the messages logged since a count taken just before. Most blows involve random rolls, so
 * many tests repeat them and accept a band around the expected rate. Armour bonuses far out of
 * range push the hit roll to its two ends, where only the sure hits or the sure misses remain.
 */
#include "monsters/monster_blows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effects/effect_types.h"
#include "level/level_rooms.h"
#include "monsters/monster_steps.h"
#include "monsters/monster_world.h"
#include "support/message_log.h"

namespace {

using namespace monster_world;

class MonsterBlows : public ::testing::Test {
protected:
    world w;

    // With 300 hit points a small blow stays well under the third of the hit points that changes a
    // message's ending, so the expected texts are stable.
    void SetUp() override
    {
        player.level = 10;
        player.hit_points = player.max_hit_points = 300;
        w.races[ORC_WOMAN].level = 10;
    }

    // Fills the race's blow slots from 0 in list order. Slots past the end of the list keep what
    // they held, so a shorter list after a longer one leaves the old later blows standing. The
    // blows belong to the race, so a monster already placed strikes with them too.
    void blows(int race, std::initializer_list<monster_blow> list)
    {
        int slot = 0;
        for (const monster_blow& blow : list) w.races[race].blows[slot++] = blow;
    }

    // A visible orc next to the player.
    static int orc()
    {
        const int index = world::place(10, 11, ORC_WOMAN, 50);
        monster_list[index].visible = 1;
        return index;
    }

    // Ages count back from the newest message at 0, so the loop runs from the oldest new one down.
    // With 5 messages before and 7 now it reads ages 1 and 0; with nothing new it starts at -1 and
    // returns an empty list.
    static std::vector<std::string> messages_since(int before)
    {
        std::vector<std::string> texts;
        for (int age = count_logged_messages() - before - 1; age >= 0; --age)
            texts.emplace_back(get_logged_message_text(age));
        return texts;
    }
};

TEST_F(MonsterBlows, CriticalLevels)
{
    // WOUND and BATTER count from seven tenths of the most and add a level.
    EXPECT_EQ(rate_monster_crit(2, 10, 13, EFFECT_WOUND), 0);
    for (int i = 0; i < 50; i++) {
        const int at_most = rate_monster_crit(2, 10, 20, EFFECT_WOUND);
        EXPECT_GE(at_most, 3);  // 1 + 1 for the most + random_below(2) + 1
        EXPECT_LE(at_most, 4);
        // 14 is exactly seven tenths of the 20 that 2d10 can reach, and without the extra level
        // for the most the range drops to 2..3. The 13 above falls just short and gives 0.
        const int at_seven_tenths = rate_monster_crit(2, 10, 14, EFFECT_BATTER);
        EXPECT_GE(at_seven_tenths, 2);
        EXPECT_LE(at_seven_tenths, 3);
        // Others never below nine tenths of the most.
        EXPECT_EQ(rate_monster_crit(2, 10, 17, EFFECT_HURT), 0);
        // 18 of 20 is exactly nine tenths, yet such a blow may still give no critical. When it
        // does, the level lacks the one that WOUND and BATTER add, hence 1..2.
        const int other = rate_monster_crit(2, 10, 18, EFFECT_HURT);
        EXPECT_TRUE(other == 0 || (other >= 1 && other <= 2));
    }
    // Big blows reach past the tables: the last rows hold.
    int top = 0;
    // The highest of 200 rolls must equal 8, which fails both when a level goes beyond 8 and when
    // 8 is never reached.
    for (int i = 0; i < 200; i++) top = std::max(top, rate_monster_crit(10, 10, 100, EFFECT_WOUND));
    EXPECT_EQ(top, 8);
    EXPECT_EQ(cut_for_critical(7), 500);
    EXPECT_EQ(cut_for_critical(8), 500);
    EXPECT_EQ(stun_for_critical(8), 100);
    EXPECT_EQ(cut_for_critical(6), 300);
    EXPECT_EQ(cut_for_critical(0), 0);
}

TEST_F(MonsterBlows, HitRollAgainstArmour)
{
    const int index = orc();
    player.armour_bonus = 30;
    player.base_armour = 10;  // armour 40: a roll must pass 30
    // Returns whole percent, rounded down. Over 4000 trials the standard error near one half is
    // about 0.8 points, so a tolerance of 4 leaves about five of them.
    auto rate = [&](int trials) {
        int hits = 0;
        for (int i = 0; i < trials; i++) hits += test_monster_blow_hits(0, 20, index);
        return hits * 100 / trials;
    };
    // Chance 60: 5 + 90 * 30/60 = 50; stunned, chance 40: 5 + 90 * 10/40 = 27.
    EXPECT_NEAR(rate(4000), 50, 4);
    // The stun stays on for the rest of the test, so the later rates start from chance 40, not 60.
    monster_list[index].stun = 3;
    EXPECT_NEAR(rate(4000), 27, 4);

    // A cursed room halves the armour: chance 40 against 15, 5 + 90 * 25/40.
    level_rooms[1].flags = ROOM_CURSED;
    // Ties the player's grid to room 1: the map entry of his block names the room, and the grid
    // itself is marked as lying in one.
    room_map[player.grid_y / ROOM_BLOCK_SIZE][player.grid_x / ROOM_BLOCK_SIZE] = 1;
    grid_info[player.grid_y][player.grid_x] |= GRID_IN_ROOM;
    EXPECT_NEAR(rate(4000), 61, 4);

    // Impossible armour: only the sure hits.
    player.armour_bonus = 10000;
    // The curse still halves the armour, but three quarters of 5000 is far beyond any roll of 40.
    EXPECT_NEAR(rate(4000), 5, 2);
    // No chance at all: still the sure hits.
    EXPECT_NEAR([&] {
        int hits = 0;
        for (int i = 0; i < 4000; i++) hits += test_monster_blow_hits(0, 0, index);
        return hits * 100 / 4000;
    }(), 5, 2);
}

TEST_F(MonsterBlows, VerbsAndTheirMarks)
{
    // One-sided dice fix the damage: 5d1 is 5 and 25d1 is 25. The 1d4 bite reads as light even at
    // its most, 4, while 5 is already a plain bite. Effect 0 matters as well, since the test
    // leaves no room for a miss in any row.
    struct {
        int method;
        int effect;
        int dice, sides;
        int hit_points;
        const char* text;
    } cases[] = {
        {BLOW_HIT, 0, 1, 1, 300, "オークに攻撃された。"},
        {BLOW_HIT, 0, 1, 1, 2, "オークに攻撃された！"},  // above a third of the hit points
        {BLOW_BITE, 0, 1, 4, 300, "オークに軽く噛まれた。"},
        {BLOW_BITE, 0, 5, 1, 300, "オークに噛まれた。"},
        {BLOW_CLAW, 0, 25, 1, 300, "オークに切り裂かれた。"},
        {BLOW_CRUSH, 0, 10, 1, 300, "オークに押しつぶされた。"},
        {BLOW_TOUCH, 0, 0, 0, 300, "オークに触られた。"},
        {BLOW_WAIL, 0, 0, 0, 300, "オークが泣き叫んだ。"},
        {BLOW_ENGULF, 0, 0, 0, 300, "オークに飲み込まれた。"},
        {BLOW_GAZE, 0, 0, 0, 300, "オークににらまれた。"},
        {BLOW_BEG, 0, 0, 0, 300, "オークに金をせがまれた。"},
    };
    for (const auto& c : cases) {
        blows(ORC_WOMAN, {{static_cast<std::uint8_t>(c.method), static_cast<std::uint8_t>(c.effect),
                           static_cast<std::uint8_t>(c.dice), static_cast<std::uint8_t>(c.sides)}});
        // Set anew for each row, because the ending depends on the damage against the current hit
        // points: 1 point exceeds a third of 2 but not of 300.
        player.hit_points = static_cast<std::int16_t>(c.hit_points);
        player.cut_level = player.stun_level = 0;
        const int index = orc();
        const int before = count_logged_messages();
        EXPECT_TRUE(strike_player_with_blows(index));
        ASSERT_FALSE(messages_since(before).empty()) << c.text;
        EXPECT_EQ(messages_since(before).front(), c.text);
        // Clears the grid, since the next row's orc is placed on the same one.
        remove_monster(index);
    }
}

TEST_F(MonsterBlows, InsultsAndMoansHaveNoEnding)
{
    const std::vector<std::string> insults = {
        "オークがあなたを侮辱した！",   "オークがあなたの母を侮辱した！",
        "オークがあなたを軽蔑した！",   "オークがあなたを辱めた！",
        "オークがあなたを汚した！",     "オークがあなたの回りで踊った！",
        "オークが猥褻な身ぶりをした！", "オークがあなたをぼんやりと見た！！！"};
    const std::vector<std::string> moans = {
        "オークは何かを悲しんでいるようだ。", "オークが彼の飼い犬を見なかったかと尋ねている。",
        "オークが縄張りから出て行けと言っている。", "オークはキノコがどうとか呟いている。"};
    blows(ORC_WOMAN, {{BLOW_INSULT, 0, 0, 0}, {BLOW_MOAN, 0, 0, 0}});
    const int index = orc();
    for (int i = 0; i < 10; i++) {
        const int before = count_logged_messages();
        strike_player_with_blows(index);
        const std::vector<std::string> texts = messages_since(before);
        // Must stop the test on failure, as the next lines index both texts. The insult comes
        // first because the slots strike in order.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(std::find(insults.begin(), insults.end(), texts[0]), insults.end()) << texts[0];
        EXPECT_NE(std::find(moans.begin(), moans.end(), texts[1]), moans.end()) << texts[1];
    }
}

TEST_F(MonsterBlows, MissesOfTouchingBlowsAreAnnounced)
{
    player.armour_bonus = 10000;  // only the sure hits land
    blows(ORC_WOMAN, {{BLOW_BITE, EFFECT_HURT, 1, 4}, {BLOW_DROOL, EFFECT_HURT, 1, 4}});
    const int index = orc();
    int misses = 0, other = 0;
    for (int i = 0; i < 100; i++) {
        const int before = count_logged_messages();
        strike_player_with_blows(index);
        for (const std::string& text : messages_since(before)) {
            if (text == "オークが攻撃をはずした。")
                misses++;
            else if (text != "オークに軽く噛まれた。" && text != "オークに噛まれた。" &&
                     text != "オークによだれをたらされた。")
                other++;
        }
    }
    // About 95 of 100 bites miss. If the drool's misses were announced too, the count would come
    // near 190 and break the upper bound.
    EXPECT_GT(misses, 85);  // the bite's misses only: the drool's are silent
    EXPECT_LT(misses, 100);
    EXPECT_EQ(other, 0);

    // An unseen monster's misses go unannounced.
    monster_list[index].visible = 0;
    const int before = count_logged_messages();
    for (int i = 0; i < 20; i++) strike_player_with_blows(index);
    for (const std::string& text : messages_since(before)) EXPECT_NE(text, "オークが攻撃をはずした。");
}

TEST_F(MonsterBlows, ProtectionFromEvilRepels)
{
    w.races[ORC_WOMAN].flags3 |= RF3_EVIL;
    blows(ORC_WOMAN, {{BLOW_HIT, 0, 1, 1}});
    player.protect_evil_timer = 100;
    player.level = 50;  // repelled unless random_below(100) draws 0
    const int index = orc();
    int repelled = 0;
    for (int i = 0; i < 50; i++) {
        const int before = count_logged_messages();
        strike_player_with_blows(index);
        repelled += messages_since(before) == std::vector<std::string>{"オークは撃退された。"};
    }
    // One draw in a hundred gets through, so about 49 or 50 are expected.
    EXPECT_GE(repelled, 45);
    EXPECT_TRUE(lore_of(ORC_WOMAN)->known_flags[LORE_FLAGS3] & RF3_EVIL);

    // A monster above the player's level is never repelled.
    w.races[ORC_WOMAN].level = 60;
    const int before = count_logged_messages();
    strike_player_with_blows(index);
    EXPECT_EQ(messages_since(before), std::vector<std::string>{"オークに攻撃された。"});
}

TEST_F(MonsterBlows, AWoundAtItsMostCutsOrStuns)
{
    // 1d1 is always the most: critical level 3, cut 21..40 or stun 16..30.
    blows(ORC_WOMAN, {{BLOW_HIT, EFFECT_WOUND, 1, 1}});
    player.armour_bonus = -1000;  // chance always above the armour
    const int index = orc();
    int cuts = 0, stuns = 0;
    for (int i = 0; i < 200; i++) {
        // Both start from zero each round, so that the ranges below measure a single blow and the
        // branch tells which of the two it caused.
        player.cut_level = player.stun_level = 0;
        const int before = count_logged_messages();
        strike_player_with_blows(index);
        if (messages_since(before) == std::vector<std::string>{"オークが攻撃をはずした。"})
            continue;  // a sure miss
        if (player.cut_level > 0) {
            cuts++;
            EXPECT_GE(player.cut_level, 21);
            EXPECT_LE(player.cut_level, 40);
            EXPECT_EQ(player.stun_level, 0);
        } else {
            stuns++;
            EXPECT_GE(player.stun_level, 16);
            EXPECT_LE(player.stun_level, 30);
        }
    }
    // Stuns only one time in five, then half of those: about 10 %.
    EXPECT_GT(cuts, 150);
    // About 190 of the 200 blows land, which makes some 19 stuns and 171 cuts.
    EXPECT_GT(stuns, 5);
    EXPECT_LT(stuns, 40);
}

TEST_F(MonsterBlows, SkippedMethodsLoreAndNeverBlow)
{
    // The throw in slot 0 gives neither a message nor a lore count, and the slots after it must
    // still strike.
    blows(ORC_WOMAN, {{BLOW_THROW, 0, 1, 1}, {BLOW_TOUCH, 0, 0, 0}, {BLOW_HIT, 0, 1, 1}});
    const int index = orc();
    const int before = count_logged_messages();
    strike_player_with_blows(index);
    EXPECT_EQ(messages_since(before),
              (std::vector<std::string>{"オークに触られた。", "オークに攻撃された。"}));
    // Contact without an effect is always noticed.
    const race_lore& lore = *lore_of(ORC_WOMAN);
    EXPECT_EQ(lore.blow_counts[0], 0);
    EXPECT_EQ(lore.blow_counts[1], 1);
    EXPECT_EQ(lore.blow_counts[2], 1);

    w.races[ORC_WOMAN].flags1 |= RF1_NEVER_BLOW;
    EXPECT_FALSE(strike_player_with_blows(index));
}

TEST_F(MonsterBlows, ADeathEndsTheBlowsAndIsRemembered)
{
    player.armour_bonus = -1000;
    player.hit_points = 1;
    blows(ORC_WOMAN, {{BLOW_HIT, EFFECT_HURT, 10, 1}, {BLOW_HIT, EFFECT_HURT, 10, 1}});
    const int index = orc();
    // One landed blow of 10 kills a player with 1 hit point, but both blows of a round can miss,
    // hence the repeats.
    for (int i = 0; i < 20 && !player.is_dead; i++) strike_player_with_blows(index);
    ASSERT_TRUE(player.is_dead);
    EXPECT_EQ(lore_of(ORC_WOMAN)->deaths, 1);
    // The dead are struck no more.
    const int counted = lore_of(ORC_WOMAN)->blow_counts[0] + lore_of(ORC_WOMAN)->blow_counts[1];
    strike_player_with_blows(index);
    EXPECT_EQ(lore_of(ORC_WOMAN)->blow_counts[0] + lore_of(ORC_WOMAN)->blow_counts[1], counted);
    EXPECT_EQ(lore_of(ORC_WOMAN)->deaths, 1);
}

TEST_F(MonsterBlows, AConfusedMonsterStrikesTheOneInItsWay)
{
    blows(ORC_WOMAN, {{BLOW_HIT, EFFECT_HURT, 5, 1}, {BLOW_BITE, EFFECT_HURT, 3, 1}});
    const int attacker = world::place(5, 5, ORC_WOMAN, 50);
    const int victim = world::place(5, 6, PLAIN, 50);
    monster_list[attacker].confusion = 5;
    // The move aims at an occupied grid: the attacker strikes instead of moving, and both monsters
    // keep their grids.
    perform_monster_move(attacker, 5, 6, false);
    EXPECT_EQ(grid_monster[5][5], attacker);
    EXPECT_EQ(grid_monster[5][6], victim);
    EXPECT_LT(monster_list[victim].hp, 50);

    // An afraid one only stays.
    const int hp = monster_list[victim].hp;
    monster_list[attacker].fear = 10;
    perform_monster_move(attacker, 5, 6, false);
    EXPECT_EQ(monster_list[victim].hp, hp);
}

TEST_F(MonsterBlows, AMonsterSteppingOntoThePlayerStrikes)
{
    blows(ORC_WOMAN, {{BLOW_HIT, 0, 1, 1}});
    const int index = orc();
    const int before = count_logged_messages();
    // Moving onto the player's own grid must turn into blows, with the orc left where it stood.
    // Effect 0 again keeps a miss from changing the single expected message.
    perform_monster_move(index, player.grid_y, player.grid_x, false);
    EXPECT_EQ(messages_since(before), std::vector<std::string>{"オークに攻撃された。"});
    EXPECT_EQ(grid_monster[10][11], index);
}

TEST_F(MonsterBlows, AHurtingBlowTakesHitPoints)
{
    player.armour_bonus = -1000;
    blows(ORC_WOMAN, {{BLOW_BITE, EFFECT_HURT, 4, 1}});
    const int index = orc();
    int hits = 0;
    for (int i = 0; i < 20; i++) {
        const int before_hp = player.hit_points;
        const int before = count_logged_messages();
        strike_player_with_blows(index);
        // A missed round proves nothing about damage and is left out. With only the sure misses,
        // about 19 of 20 rounds should count.
        if (messages_since(before).front() == "オークが攻撃をはずした。") continue;
        hits++;
        EXPECT_LT(player.hit_points, before_hp);
    }
    EXPECT_GT(hits, 15);
    EXPECT_GT(lore_of(ORC_WOMAN)->blow_counts[0], 15);
}

}  // namespace
