/*
 * Calls the functions that set the player's timers and levels and checks the stored value, the
 * return value, the messages and the pending bits. A setter clamps what it is given and stores it;
 * it returns true and raises bits only when the change crosses an edge that the player notices.
 * One table runs the setters over such edges, and two further tests follow the effects on bonuses,
 * resting and searching. Player record and message log are globals, so the fixture starts from
 * known values and each row resets its counter and the pending bits.
 */
#include "player/timed_effects.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "player/play_world.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

class TimedEffects : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;

    void SetUp() override
    {
        world.set_up();
        world.draw_level({"#####", "#.@.#", "#####"});
        // A screen over the map keeps the redraw and map bits pending to be read.
        character_ready = 1;
        screen_busy_count = 1;
        // Cleared last, after the level is drawn, so that any bit a test finds was raised by the
        // test itself.
        player.pending_update = player.pending_redraw = player.pending_window = 0;
    }
    void TearDown() override
    {
        // The count is a global; left at 1, later tests would run as though a screen still covered
        // the map.
        screen_busy_count = 0;
        world.tear_down();
    }

    // The messages logged since `before`, oldest first, joined by '|'.
    static std::string messages_since(int before)
    {
        std::string joined;
        // With 5 messages before and 7 now, the loop reads ages 1 and 0, the two new ones. With
        // nothing new it starts at -1 and gives the empty string that the silent rows expect.
        for (int age = count_logged_messages() - before - 1; age >= 0; --age) {
            if (!joined.empty()) joined += '|';
            joined += get_logged_message_text(age);
        }
        return joined;
    }
};

// One call of one setter: the value the counter starts from, the value asked for and what must
// come of it. The stored value differs from the one asked for where the clamp acts, as with
// confusion, where 30000 becomes 10000, or poison, where -5 becomes 0.
struct setter_case {
    const char* name;
    bool (*setter)(int);
    // A pointer to member lets a single loop write and read a different field of the player for
    // each row.
    std::int16_t player_record::*counter;
    int old_value;
    int new_value;
    // The setter's return value. When it is false, the loop also insists that no redraw or update
    // bit was raised.
    bool noticed;
    int stored;
    const char* message;  // "" none
    std::uint32_t redraw;
    std::uint32_t update;  // map bits that stay pending without a character
};

// Levels are noticed by band, not by amount. Stun changes band between 50 and 51 and again between
// 100 and 101, so 50 to 51 is noticed while 60 to 100 is not. Food has edges such as 500, 2000 and
// 15000, so 3000 to 9999 passes unnoticed.
TEST_F(TimedEffects, SettersAtTheirEdges)
{
    // Going blind and seeing again both need the view forgotten and rebuilt and the visible
    // monsters worked out anew.
    constexpr std::uint32_t blind_map =
        UPDATE_FORGET_VIEW | UPDATE_VIEW | UPDATE_MONSTER_VISIBILITY;
    // clang-format off
    const setter_case cases[] = {
        {"blind starts", set_blind_timer, &player_record::blind_timer, 0, 5, true, 5,
         "目が見えなくなってしまった！", REDRAW_MAP | REDRAW_BLIND, blind_map},
        {"blind ends", set_blind_timer, &player_record::blind_timer, 3, 0, true, 0,
         "やっと目が見えるようになった！", REDRAW_MAP | REDRAW_BLIND, blind_map},
        {"blind longer", set_blind_timer, &player_record::blind_timer, 3, 40, false, 40, "", 0, 0},
        {"confusion clamped", set_confused_timer, &player_record::confusion_timer, 0, 30000, true,
         10000, "あなたは混乱した！", REDRAW_CONFUSED, 0},
        {"poison negative ends", set_poisoned_timer, &player_record::poison_timer, 7, -5, true, 0,
         "やっと毒の痛みがなくなった。", REDRAW_POISONED, 0},
        {"fear zero stays", set_afraid_timer, &player_record::fear_timer, 0, -1, false, 0, "", 0, 0},
        {"paralysis", set_paralysed_timer, &player_record::paralysis_timer, 0, 2, true, 2,
         "体が麻痺してしまった！", REDRAW_STATE, 0},
        {"hallucination", set_hallucination_timer, &player_record::hallucination_timer, 0, 9, true,
         9, "薬物に侵されてしまった！", REDRAW_MAP, 0},
        {"see invisible", set_see_invisible_timer, &player_record::see_invisible_timer, 0, 9, true,
         9, "目が非常に敏感になった気がする！", 0, UPDATE_MONSTER_VISIBILITY},
        {"protection ends", set_protection_timer, &player_record::protect_evil_timer, 1, 0, true, 0,
         "邪悪なる存在から守られている感じがなくなった。", 0, 0},
        {"resist cold", set_cold_resist_timer, &player_record::resist_cold_timer, 0, 20, true, 20,
         "冷気への耐性がついた気がする！", 0, 0},
        {"stun band 1", set_stun_level, &player_record::stun_level, 0, 50, true, 50,
         "意識がもうろうとしてきた。", REDRAW_STUN, 0},
        {"stun band 2", set_stun_level, &player_record::stun_level, 50, 51, true, 51,
         "意識がひどくもうろうとしてきた。", REDRAW_STUN, 0},
        {"stun band 3", set_stun_level, &player_record::stun_level, 20, 101, true, 101,
         "頭がクラクラして意識が遠のいてきた。", REDRAW_STUN, 0},
        {"stun falls silently", set_stun_level, &player_record::stun_level, 80, 30, true, 30, "",
         REDRAW_STUN, 0},
        {"stun same band", set_stun_level, &player_record::stun_level, 60, 100, false, 100, "", 0, 0},
        {"stun ends", set_stun_level, &player_record::stun_level, 3, 0, true, 0,
         "やっと朦朧状態から回復した。", REDRAW_STUN, 0},
        {"cut band 1", set_cut_level, &player_record::cut_level, 0, 10, true, 10,
         "かすり傷を負ってしまった。", REDRAW_CUT, 0},
        {"cut band 4", set_cut_level, &player_record::cut_level, 10, 51, true, 51,
         "大変な傷を負ってしまった。", REDRAW_CUT, 0},
        {"cut band 7 clamped", set_cut_level, &player_record::cut_level, 0, 12000, true, 10000,
         "致命的な傷を負ってしまった。", REDRAW_CUT, 0},
        {"cut heals", set_cut_level, &player_record::cut_level, 200, 0, true, 0, "やっと出血が止まった。",
         REDRAW_CUT, 0},
        {"cut falls silently", set_cut_level, &player_record::cut_level, 201, 200, true, 200, "",
         REDRAW_CUT, 0},
        {"food gorged clamped", set_food_level, &player_record::satiation, 9000, 25000, true, 20000,
         "食べ過ぎだ！", REDRAW_HUNGER, 0},
        {"food hungry", set_food_level, &player_record::satiation, 2000, 1999, true, 1999,
         "お腹が空いてきた。", REDRAW_HUNGER, 0},
        {"food faint", set_food_level, &player_record::satiation, 500, 499, true, 499,
         "あまりにも空腹で気を失ってしまった！", REDRAW_HUNGER, 0},
        {"food weak rising", set_food_level, &player_record::satiation, 100, 500, true, 500,
         "まだ空腹で倒れそうだ。", REDRAW_HUNGER, 0},
        {"food full falls", set_food_level, &player_record::satiation, 15000, 14999, true, 14999,
         "やっとお腹がきつくなくなった。", REDRAW_HUNGER, 0},
        {"food same band", set_food_level, &player_record::satiation, 3000, 9999, false, 9999, "",
         0, 0},
        {"stamina rested", set_stamina_level, &player_record::stamina, 299, 300, true, 300,
         "やっと疲れがとれた。", REDRAW_STATE, 0},
        {"stamina rises silently", set_stamina_level, &player_record::stamina, 50, 150, true, 150,
         "", REDRAW_STATE, 0},
        {"stamina tired", set_stamina_level, &player_record::stamina, 400, 250, true, 250,
         "疲れがたまってきた。", REDRAW_STATE, 0},
        {"stamina faint", set_stamina_level, &player_record::stamina, 100, 99, true, 99,
         "疲労のあまり気を失ってしまった！", REDRAW_STATE, 0},
        {"stamina clamped", set_stamina_level, &player_record::stamina, 500, 900, false, 600, "",
         0, 0},
    };
    // clang-format on
    for (const setter_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The start value is written straight into the field, not through the setter, so that it
        // logs nothing and raises no bits.
        player.*c.counter = static_cast<std::int16_t>(c.old_value);
        player.pending_update = player.pending_redraw = player.pending_window = 0;
        int before = count_logged_messages();
        EXPECT_EQ(c.setter(c.new_value), c.noticed);
        // The value is stored even if nothing is noticed: blindness going from 3 to 40 returns
        // false and yet holds 40, and stamina asked for 900 holds 600.
        EXPECT_EQ(player.*c.counter, c.stored);
        // Noticed does not always mean a message: stun falling from 80 to 30 changes band and is
        // redrawn, but says nothing.
        EXPECT_EQ(messages_since(before), c.message);
        // The recalculation a change causes raises bits of its own too.
        EXPECT_EQ(player.pending_redraw & c.redraw, c.redraw);
        EXPECT_EQ(player.pending_update & c.update, c.update);
        if (!c.noticed) {
            EXPECT_EQ(player.pending_redraw | player.pending_update, 0u);
        }
    }
}

TEST_F(TimedEffects, NoticedChangesRecalculateTheBonuses)
{
    // A plain starting speed, so that the 120 below shows the 10 that haste adds.
    player.speed = 110;
    EXPECT_TRUE(set_haste_timer(10));
    // Read straight after the setter with no update step between, so the recalculation must have
    // happened inside the call.
    EXPECT_EQ(player.speed, 120);
    EXPECT_TRUE(set_haste_timer(0));
    EXPECT_EQ(player.speed, 110);
    // A stun band change reaches the to-hit totals at once.
    int plain = player.hit_bonus;
    // The jump from no stun to 60 lands in the second band.
    EXPECT_TRUE(set_stun_level(60));
    EXPECT_LT(player.hit_bonus, plain);
}

TEST_F(TimedEffects, DisturbStateStopsRestingButNotSearching)
{
    player_options.options[OPT_disturb_state] = 1;
    player.rest_count = 50;
    player.searching_mode = 1;
    // Confusion starting is a noticed change, and with the option on such a change breaks off the
    // rest.
    EXPECT_TRUE(set_confused_timer(4));
    EXPECT_EQ(player.rest_count, 0);
    EXPECT_EQ(player.searching_mode, 1);

    player_options.options[OPT_disturb_state] = 0;
    // The first half left the count at 0, so it is set again. Confusion ending is noticed as well,
    // but with the option off the rest goes on.
    player.rest_count = 50;
    EXPECT_TRUE(set_confused_timer(0));
    EXPECT_EQ(player.rest_count, 50);
}

}  // namespace
