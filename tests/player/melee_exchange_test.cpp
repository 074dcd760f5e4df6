// A melee exchange in a corridor: a known sword against an orc that hits
// and bites, blow by blow, with the texts of both sides in order, the
// monster's hit points as the wizard texts give them, and the cuts and
// stuns of the orc's critical blows by their tables.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "effects/effect_types.h"
#include "monsters/monster_blows.h"
#include "objects/object_knowledge.h"
#include "player/melee.h"
#include "player/melee_world.h"
#include "player/player_step.h"
#include "player/timed_effects.h"

namespace {

using namespace monster_world;

constexpr int TV_SWORD = 23;

std::vector<std::string> take_log()
{
    std::vector<std::string> texts;
    for (int age = count_logged_messages() - 1; age >= 0; --age)
        texts.push_back(get_logged_message_text(age));
    free_message_log();
    init_message_log();
    return texts;
}

bool is_critical_text(const std::string& text)
{
    static const std::set<std::string> texts = {
        "手ごたえがあった！", "かなりの手ごたえがあった！", "会心の一撃だ！",
        "最高の会心の一撃だ！", "比類なき最高の会心の一撃だ！"};
    return texts.count(text) != 0;
}

struct amount_range {
    int low, high;
    bool holds(int n) const { return n >= low && n <= high; }
};

// The fighter's numbers; the small world's bonus calculation, which a stun
// runs, knows no class skills.
void ready_the_fighter()
{
    player.wizard = 1;
    player.melee_skill = 70;
    player.blows = 2;
    player.hit_bonus = player.damage_bonus = 0;
}

TEST(MeleeExchange, AKnownSwordAgainstAnOrcThatHitsAndBites)
{
    melee_world w;
    for (int x = 0; x < 30; ++x) grid_terrain[9][x] = grid_terrain[11][x] = GRANITE;
    monster_def& orc_race = w.races[ORC_WOMAN];
    orc_race.level = 4;
    orc_race.ac = 24;
    // The wound always rolls its most, critical level 3: a cut of 21..40,
    // or a stun of 16..30 when it stuns (1 in 5, then half the time).  The
    // bite's 1d5 reaches level 1 (cut 1..5) at 4 and 2 (6..10) at 5.
    orc_race.blows[0] = {BLOW_HIT, EFFECT_WOUND, 10, 1};
    orc_race.blows[1] = {BLOW_BITE, EFFECT_HURT, 1, 5};
    player.level = 10;
    player.base_armour = 12;
    item& sword = w.carry(INVEN_WIELD, w.kind(TV_SWORD, 2, 5, 300));
    sword.to_h = 3;
    sword.to_d = 2;
    make_item_known(sword);
    const int orc = w.foe(ORC_WOMAN, 250);
    seed_random(2026);

    int hp = 250;
    std::set<std::string> seen;
    bool killed = false;
    for (int round = 0; round < 60 && !killed; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        take_log();
        ready_the_fighter();
        // The orc's blows hurt: the fighter is healed each round so that the
        // exchange runs to the kill.
        player.hit_points = player.max_hit_points;
        step_player(6, false);
        // The player's blows: each a hit (a critical text may follow) with
        // the wizard's damage and hit points left, or a miss.
        int blows = 0;
        bool critical_allowed = false;
        for (const std::string& text : take_log()) {
            int damage = 0, left = 0;
            if (text == "オークを攻撃した。" || text == "ミス！ オークにかわされた。") {
                ++blows;
                critical_allowed = text == "オークを攻撃した。";
                seen.insert(text);
            } else if (is_critical_text(text)) {
                EXPECT_TRUE(critical_allowed) << text;
                critical_allowed = false;
                seen.insert("critical");
            } else if (std::sscanf(text.c_str(), "%d/%d", &damage, &left) == 2) {
                hp -= damage;
                EXPECT_EQ(left, hp);
                critical_allowed = false;
            } else if (text == "オークを葬り去った。") {
                killed = true;
            } else if (text != "オークは恐怖して逃げ出した！" && !killed) {
                ADD_FAILURE() << "unexpected text of the attack: " << text;
            }
        }
        EXPECT_EQ(blows, killed ? blows : 2);
        if (killed) {
            EXPECT_LT(hp, 0);
            EXPECT_EQ(grid_monster[10][11], 0);
            break;
        }
        EXPECT_EQ(monster_list[orc].hp, hp);

        const int cut = player.cut_level, stun = player.stun_level;
        EXPECT_TRUE(strike_player_with_blows(orc));
        int orc_blows = 0;
        bool wounded = false;
        amount_range bite{0, 0};
        for (const std::string& text : take_log()) {
            if (text == "オークに切られた。") {
                wounded = true;
            } else if (text == "オークに軽く噛まれた。") {
                bite = {0, 5};
            } else if (text == "オークに噛まれた。") {
                bite = {0, 10};
            } else if (text != "オークが攻撃をはずした。") {
                continue;
            }
            ++orc_blows;
            seen.insert(text);
        }
        EXPECT_EQ(orc_blows, 2);
        const int cut_added = player.cut_level - cut, stun_added = player.stun_level - stun;
        if (!wounded) {
            EXPECT_EQ(stun_added, 0);
            EXPECT_TRUE(bite.holds(cut_added)) << cut_added;
        } else if (stun_added != 0) {
            EXPECT_TRUE((amount_range{16, 30}.holds(stun_added))) << stun_added;
            EXPECT_TRUE(bite.holds(cut_added)) << cut_added;
            seen.insert("stun");
        } else {
            EXPECT_TRUE((amount_range{21 + bite.low, 40 + bite.high}.holds(cut_added)))
                << cut_added;
        }
        if (player.cut_level > cut) seen.insert("cut");
        set_cut_level(0);
        set_stun_level(0);
    }
    EXPECT_TRUE(killed);
    for (const char* text : {"オークを攻撃した。", "ミス！ オークにかわされた。", "オークが攻撃をはずした。"})
        EXPECT_TRUE(seen.count(text)) << text;
    EXPECT_TRUE(seen.count("オークに切られた。"));
    EXPECT_TRUE(seen.count("オークに噛まれた。") || seen.count("オークに軽く噛まれた。"));
    EXPECT_TRUE(seen.count("critical"));
    EXPECT_TRUE(seen.count("cut"));
}

}  // namespace
