/*
 * Strikes monsters in a freshly built melee_world and reads the outcome back from the message log,
 * the monster list and the player. Wizard mode makes a landed blow log its damage and the hit
 * points left, which the helpers parse into numbers. The player, the monsters and the log are
 * global, so cases build a new world and repeated attacks clear the log first. Some blows miss or
 * land whatever the skill, so tests either try seeds until the needed result comes up or use
 * bounds wide enough for those blows.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/object_flag_bits.h"
#include "player/bonus_calculation.h"
#include "player/melee.h"
#include "player/melee_world.h"
#include "player/player_step.h"

namespace {

using namespace monster_world;

constexpr int TV_SWORD = 23;
constexpr int TV_GLOVES = 31;
constexpr int TV_BOOTS = 30;
constexpr int BENEFIT_HIT = 1;
constexpr int BENEFIT_CRITICAL = 7;

std::vector<std::string> log_texts()
{
    std::vector<std::string> texts;
    // Age 0 is the newest text. Counting down from the oldest returns them in the order they were
    // said, so back() is the last one.
    for (int age = count_logged_messages() - 1; age >= 0; --age)
        texts.push_back(get_logged_message_text(age));
    return texts;
}

// Without this, counts and damages of an earlier attack would be added to those of the next.
void clear_log()
{
    free_message_log();
    init_message_log();
}

struct wizard_line {
    int damage, left;
};

// The damage and hit points left of each landed blow, from the wizard texts.
std::vector<wizard_line> wizard_lines()
{
    std::vector<wizard_line> lines;
    for (const std::string& text : log_texts()) {
        wizard_line line{};
        // Only texts that begin with two numbers around a slash convert both fields; hit, miss and
        // critical texts give fewer and are skipped.
        if (std::sscanf(text.c_str(), "%d/%d", &line.damage, &line.left) == 2)
            lines.push_back(line);
    }
    return lines;
}

std::vector<int> wizard_damages()
{
    std::vector<int> damages;
    for (const wizard_line& line : wizard_lines()) damages.push_back(line.damage);
    return damages;
}

int count_of(const std::string& wanted)
{
    int n = 0;
    // Compares whole texts, not parts: the text of the second highest critical grade is also the
    // tail of the highest one, and a substring search would count it twice.
    for (const std::string& text : log_texts()) n += text == wanted;
    return n;
}

// A wizard whose blows land but for the sure miss.
void make_sure_striker(int blows)
{
    // Wizard mode is what puts the damage texts in the log; without it wizard_lines finds nothing.
    player.wizard = 1;
    player.melee_skill = 5000;
    player.blows = static_cast<std::int16_t>(blows);
}

TEST(Melee, EachBlowRollsTheWeaponAndTheWizardSeesDamageAndHitPointsLeft)
{
    melee_world w;
    make_sure_striker(6);
    int orc = w.foe(ORC_WOMAN, 1000);
    item& sword = w.carry(INVEN_WIELD, w.kind(TV_SWORD, 2, 5, 0));
    sword.to_d = 3;
    player.damage_bonus = 4;
    strike_monster_at(10, 11);
    std::vector<wizard_line> lines = wizard_lines();
    // Guards the loop below, which would pass without checking anything if all six blows missed.
    ASSERT_FALSE(lines.empty());
    int left = 1000;
    for (const wizard_line& line : lines) {
        // 2d5 gives 2 to 10, plus 3 from the sword and 4 from the player: 9 to 17.
        EXPECT_GE(line.damage, 2 + 3 + 4);
        EXPECT_LE(line.damage, 10 + 3 + 4);
        left -= line.damage;
        EXPECT_EQ(line.left, left);
    }
    EXPECT_EQ(monster_list[orc].hp, left);
    EXPECT_EQ(count_of("オークを攻撃した。"), static_cast<int>(lines.size()));
    // Hits and misses together account for all six blows, so none was dropped without a text.
    EXPECT_EQ(count_of("オークを攻撃した。") + count_of("ミス！ オークにかわされた。"), 6);
    EXPECT_EQ(player.health_monster, orc);
    EXPECT_EQ(player.recall_race, ORC_WOMAN);
}

TEST(Melee, AKillEndsTheAttack)
{
    melee_world w;
    make_sure_striker(5);
    w.foe(ORC_WOMAN, 3);
    // 1d1 + 10 = 11 against 3 hit points, so the first blow to land kills.
    w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 0)).to_d = 10;
    // All five blows of an attack can miss, so seeds are tried until the orc is gone. The log is
    // cleared each time, leaving only the killing attack to count.
    for (std::uint32_t seed = 1; seed < 10 && grid_monster[10][11] != 0; ++seed) {
        clear_log();
        seed_random(seed);
        strike_monster_at(10, 11);
    }
    EXPECT_EQ(grid_monster[10][11], 0);
    // One damage text despite five blows: those after the kill are not struck.
    EXPECT_EQ(wizard_damages().size(), 1u);
    EXPECT_EQ(count_of("オークを葬り去った。"), 1);
}

TEST(Melee, AnAfraidPlayerCannotStrikeButWakesTheMonster)
{
    melee_world w;
    make_sure_striker(3);
    int orc = w.foe(ORC_WOMAN, 50);
    monster_list[orc].sleep = 40;
    player.fear_timer = 5;
    strike_monster_at(10, 11);
    EXPECT_EQ(log_texts().back(), "恐くてオークを攻撃できない！");
    EXPECT_EQ(monster_list[orc].hp, 50);
    // The attack is refused, yet the attempt has already woken the orc.
    EXPECT_EQ(monster_list[orc].sleep, 0);
}

TEST(Melee, MissesAreSaidAndHurtNothing)
{
    melee_world w;
    make_sure_striker(20);
    player.melee_skill = 0;
    w.races[ORC_WOMAN].ac = 200;
    int orc = w.foe(ORC_WOMAN, 50);
    strike_monster_at(10, 11);
    int hits = count_of("オークを攻撃した。");
    EXPECT_EQ(hits + count_of("ミス！ オークにかわされた。"), 20);
    EXPECT_LT(hits, 5);  // chance 0: the sure hit only
    // The sure hits still do damage, so the expected hit points are 50 less what the log reports,
    // not a flat 50.
    int dealt = 0;
    for (int d : wizard_damages()) dealt += d;
    EXPECT_EQ(monster_list[orc].hp, 50 - dealt);
}

// Which slot each blow used, told by a to-dam of its own; empty hands and
// feet hit for 1.
struct slot_case {
    const char* what;
    bool wield, stack, arm, gloves, two_weapon, unarmed;
    std::vector<int> damages;  // six blows
};

TEST(Melee, BlowsTakeTheirSlotFromTheStyle)
{
    // Each slot adds its own bonus to a 1d1 roll: wielded weapon 1 + 9 = 10, off hand 1 + 19 = 20,
    // boots 1 + 29 = 30, gloves 1 + 39 = 40. The damage of a blow thus names its slot. Boots are
    // worn in every case, so a wrong kick would show as 30.
    const slot_case cases[] = {
        {"one weapon", true, false, false, true, false, false, {10, 10, 10, 10, 10, 10}},
        {"two weapons", true, false, true, true, true, false, {10, 20, 10, 20, 10, 20}},
        {"off hand without the style", true, false, true, true, false, false,
         {10, 10, 10, 10, 10, 10}},
        {"unarmed: hands then feet", false, false, false, true, false, true,
         {40, 30, 40, 30, 40, 30}},
        {"unarmed, bare hands", false, false, false, false, false, true, {1, 30, 1, 30, 1, 30}},
        {"a stack in the hand kicks", true, true, false, true, false, true,
         {30, 30, 30, 30, 30, 30}},
    };
    for (const slot_case& c : cases) {
        melee_world w;
        make_sure_striker(6);
        w.races[ORC_WOMAN].ac = 0;
        // Enough hit points for every seed: 49 attacks of six blows at 40 at most come to 11760.
        w.foe(ORC_WOMAN, 30000);
        int kind = w.kind(TV_SWORD, 1, 1, 0);
        if (c.wield) {
            w.carry(INVEN_WIELD, kind).to_d = 9;
            // A stack in the hand is not used as a weapon or as a fist, so the feet strike every
            // blow.
            if (c.stack) carried_items[INVEN_WIELD].number = 3;
        }
        if (c.arm) w.carry(INVEN_ARM, kind).to_d = 19;
        w.carry(INVEN_FEET, w.kind(TV_BOOTS, 1, 1, 0)).to_d = 29;
        if (c.gloves) w.carry(INVEN_HANDS, w.kind(TV_GLOVES, 1, 1, 0)).to_d = 39;
        player.style_bits = (c.two_weapon ? 1u << STYLE_TWO_WEAPON : 0) |
                            (c.unarmed ? 1u << STYLE_UNARMED : 0);
        // Pass over the seeds whose sure misses hide a slot.
        std::vector<int> got;
        for (std::uint32_t seed = 1; seed < 50; ++seed) {
            clear_log();
            seed_random(seed);
            strike_monster_at(10, 11);
            got = wizard_damages();
            // A miss leaves no damage text and would shift the pattern, so only an attack with six
            // landed blows is compared. If no seed gives one, the comparison below fails on
            // length.
            if (got.size() == 6) break;
        }
        EXPECT_EQ(got, c.damages) << c.what;
    }
}

TEST(Melee, ASleepingOrAfraidMonsterIsBackstabbedWithALightSword)
{
    struct backstab_case {
        const char* what;
        int style;
        int weight;
        bool asleep, afraid;
        bool backstab;
    };
    // The first two rows meet the conditions in different ways; each later row takes one away: the
    // helpless target, the light sword or the style.
    const backstab_case cases[] = {
        {"asleep", 13, 50, true, false, true},
        {"afraid", 13, 50, false, true, true},
        {"awake", 13, 50, false, false, false},
        {"heavy sword", 13, 100, true, false, false},
        {"another style", 7, 50, true, false, false},
    };
    for (const backstab_case& c : cases) {
        melee_world w;
        make_sure_striker(3);
        player.style = static_cast<std::uint8_t>(c.style);
        player.style_bits = 1u << STYLE_SWORD;
        int orc = w.foe(ORC_WOMAN, 30000);
        monster_list[orc].sleep = c.asleep ? 20 : 0;
        monster_list[orc].fear = c.afraid ? 20 : 0;
        w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, c.weight));
        strike_monster_at(10, 11);
        EXPECT_EQ(count_of("オークを奇襲した。") > 0, c.backstab) << c.what;
        if (c.backstab) {
            // Every landed blow of the three must use the backstab text, not just the first.
            EXPECT_EQ(count_of("オークを攻撃した。"), 0) << c.what;
        }
    }
}

TEST(Melee, AStyleEntryAddsToHitOnlyAgainstTheKindItNames)
{
    melee_world w;
    make_sure_striker(40);
    w.style(1 << 24, BENEFIT_HIT, 1);  // SLAY_ORC
    player.style = 24;
    player.level = 50;  // (50 - 1) / 2 = 24, x 3 = 72
    w.races[ORC_WOMAN].ac = 0;
    w.races[PLAIN].ac = 0;
    w.foe(ORC_WOMAN, 30000);
    w.foe(PLAIN, 30000, 11, 10);

    // The style's 72 exactly cancels this skill. One point more, below, gives chance 1, which
    // beats armour 0 nearly every time, so the two counts of 40 blows lie far apart.
    player.melee_skill = -72;  // chance 0: sure hits only
    strike_monster_at(10, 11);
    EXPECT_LT(count_of("オークを攻撃した。"), 10);

    player.melee_skill = -71;  // chance 1 against armour 0
    clear_log();
    strike_monster_at(10, 11);
    EXPECT_GT(count_of("オークを攻撃した。"), 30);

    // Same skill, but the slime is not of the named kind. Without the 72 the chance is far below 0
    // and only sure hits are left.
    clear_log();
    strike_monster_at(11, 10);
    EXPECT_LT(count_of("スライムを攻撃した。"), 10);
}

TEST(Melee, TheCriticalBonusNeedsASeenLivingThinkingTarget)
{
    struct critical_case {
        const char* what;
        int race;
        bool visible;
        bool high_grades;
    };
    // The first row meets every condition and each other row breaks one, so a high grade there
    // would point to the condition that was ignored.
    const critical_case cases[] = {
        {"seen orc", ORC_WOMAN, true, true},
        {"unseen orc", ORC_WOMAN, false, false},
        {"stupid", DIM_WIT, true, false},
        {"not living", DEEP_DWELLER, true, false},
    };
    for (const critical_case& c : cases) {
        melee_world w;
        make_sure_striker(20);
        // Six CRITICAL entries lift every roll past 900 (the top two
        // grades); without them a weightless blow never gets there.
        for (int i = 0; i < 6; ++i) w.style(0, BENEFIT_CRITICAL, 1);
        player.hit_bonus = 1000;  // every landed blow is a critical
        int index = w.foe(c.race, 30000);
        monster_list[index].visible = c.visible ? 1 : 0;
        w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 0));
        strike_monster_at(10, 11);
        int high = count_of("比類なき最高の会心の一撃だ！") + count_of("最高の会心の一撃だ！");
        int hits = static_cast<int>(wizard_damages().size());
        // Keeps the next check from passing on an attack in which hardly anything landed.
        EXPECT_GT(hits, 15) << c.what;
        EXPECT_EQ(high, c.high_grades ? hits : 0) << c.what;
    }
}

TEST(Melee, SlaysMultiplyBlowsAndAreLearnedOnlyInSight)
{
    for (bool visible : {false, true}) {
        melee_world w;
        make_sure_striker(4);
        w.races[ORC_WOMAN].ac = 0;
        int orc = w.foe(ORC_WOMAN, 30000);
        monster_list[orc].visible = visible ? 1 : 0;
        item& sword = w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 0, FLAG1_SLAY_ORC));
        // Learning the slay opens a screen that waits for a key. The unseen case teaches nothing,
        // so no key is scripted for it.
        if (visible) w.screen.script_keys(" ");  // the lesson's screen
        strike_monster_at(10, 11);
        ASSERT_FALSE(wizard_damages().empty());
        // 1d1 tripled by the slay is 3. The slay works unseen too; sight decides only whether the
        // sword's flag is learned.
        for (int d : wizard_damages()) EXPECT_EQ(d, 3) << visible;
        EXPECT_EQ((sword.has_flags[0] & FLAG1_SLAY_ORC) != 0, visible);
    }
}

TEST(Melee, ScaledDamageLosesTheArmoursShare)
{
    melee_world w;
    make_sure_striker(8);
    player_options.options[OPT_variant_scale_dam] = 1;
    w.races[ORC_WOMAN].ac = 100;  // 100 / 250 of the damage
    // 1 + 49 = 50 damage, of which the armour takes 50 * 100 / 250 = 20, leaving 30.
    w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 0)).to_d = 49;
    w.foe(ORC_WOMAN, 30000);
    strike_monster_at(10, 11);
    ASSERT_FALSE(wizard_damages().empty());
    for (int d : wizard_damages()) EXPECT_EQ(d, 30);
}

TEST(Melee, AFrightenedSeenMonsterIsSaidToFlee)
{
    // Fright is up to chance, and the blow may miss, so each seed gets a new world with an unhurt
    // orc. The first seed that frightens it is checked and ends the test.
    for (std::uint32_t seed = 1; seed < 100; ++seed) {
        melee_world w;
        make_sure_striker(1);
        w.races[ORC_WOMAN].ac = 0;
        int orc = w.foe(ORC_WOMAN, 100);
        w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 0)).to_d = 94;  // leaves 5 of 100
        seed_random(seed);
        strike_monster_at(10, 11);
        if (monster_list[orc].fear == 0) continue;
        EXPECT_EQ(log_texts().back(), "オークは恐怖して逃げ出した！");
        return;
    }
    ADD_FAILURE() << "never frightened";
}

TEST(Melee, SteppingIntoAMonsterStrikesIt)
{
    melee_world w;
    make_sure_striker(1);
    int orc = w.foe(ORC_WOMAN, 500);
    w.carry(INVEN_WIELD, w.kind(TV_SWORD, 1, 1, 0));
    // Direction 6 leads from column 10 to the orc in column 11. The step turns into an attack, so
    // neither of them moves and the single blow is a hit or a miss.
    step_player(6, false);
    EXPECT_EQ(player.grid_x, 10);
    EXPECT_EQ(grid_monster[10][11], orc);
    EXPECT_EQ(count_of("オークを攻撃した。") + count_of("ミス！ オークにかわされた。"), 1);
}

TEST(Melee, ACharacterKilledBeforeHisBlowsStrikesNoMore)
{
    // What the aura of a monster leaves: a dead character, whose attack ends.
    melee_world w;
    make_sure_striker(4);
    int orc = w.foe(ORC_WOMAN, 50);
    player.is_dead = 1;
    strike_monster_at(10, 11);
    EXPECT_EQ(monster_list[orc].hp, 50);
    // Neither a hit nor a miss is logged, so the attack stopped before its first blow.
    EXPECT_EQ(count_of("オークを攻撃した。") + count_of("ミス！ オークにかわされた。"), 0);
}

}  // namespace
