/*
 * Plays the stairs and the journeys between locations on a tiny drawn level, then checks what the
 * global player record and the message log hold afterwards. A test sets options, depth or terrain,
 * calls the stairs or travel_to_location, and compares dungeon, depth, leaving flag and last
 * message. Menu answers are scripted on the recording terminal before the call that reads them.
 * Two rule sets are covered: with the campaign option travel goes through a menu of places,
 * without it a carried map is needed and the trip costs food and turns.
 */
#include "player/travel_and_stairs.h"

#include <gtest/gtest.h>

#include <string>

#include "data/monster_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "objects/item_record.h"
#include "player/play_world.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"

namespace {

class TravelAndStairs : public ::testing::Test {
protected:
    recording_terminal screen;
    play_world world;
    monster_def races[4]{};

    void SetUp() override
    {
        world.set_up();
        world.draw_level({"#####", "#<@>#", "#####"});
        // Must match the size of races, the table that monster_defs points to.
        world.limits.race_count = 4;
        monster_defs = races;
        player.dungeon = 0;
        player.depth = 0;
        // Well fed, since travel is already refused at 9999.
        player.satiation = 12000;
    }
    void TearDown() override
    {
        // The table is a member of this fixture, so the global pointer must not outlive it.
        monster_defs = nullptr;
        world.tear_down();
    }

    // Changes the grid under the player instead of moving him, so any terrain can be tried on the
    // same small level.
    void stand_on(int terrain)
    {
        grid_terrain[player.grid_y][player.grid_x] = static_cast<std::int16_t>(terrain);
    }
    std::string last_message() { return count_logged_messages() ? get_logged_message_text(0) : ""; }
    // The sval of a map is the number of the location it shows; it is stored in a byte, so even
    // the unknown location 200 fits.
    void carry_map(int slot, int location)
    {
        item& map = carried_items[slot];
        zero_item(map);
        map.kind = 1;
        map.tval = 72;
        map.sval = static_cast<std::uint8_t>(location);
        map.number = 1;
    }
};

TEST_F(TravelAndStairs, StaircasesFollowTheDirectionOfTheLocation)
{
    // Location 0 goes down, so its down stair leads from 3 to 4. Location 1 is climbed, so there
    // the up stair leads from 2 to 3 and the down stair back to 1.
    struct stair_case {
        int location, depth;
        bool up;
        int new_depth;
    } cases[] = {{0, 3, false, 4}, {0, 3, true, 2}, {1, 2, true, 3}, {1, 2, false, 1}};
    for (const stair_case& c : cases) {
        player.dungeon = static_cast<std::uint16_t>(c.location);
        player.depth = static_cast<std::int16_t>(c.depth);
        // The cases share one player, so flags left by the case before would hide a missing one.
        player.leaving = player.create_up_stair = player.create_down_stair = 0;
        player.command_energy = 0;
        stand_on(c.up ? play_world::T_UP_STAIR : play_world::T_DOWN_STAIR);
        if (c.up)
            climb_up_stairs();
        else
            climb_down_stairs();
        EXPECT_EQ(player.depth, c.new_depth) << c.location << " " << c.up;
        EXPECT_TRUE(player.leaving);
        EXPECT_EQ(player.command_energy, 100);
        // The stair made on arrival is the opposite of the one taken, whichever way the depth
        // number moved.
        EXPECT_EQ(player.create_down_stair != 0, c.up);
        EXPECT_EQ(player.create_up_stair != 0, !c.up);
    }
}

TEST_F(TravelAndStairs, IronmanWithoutCampaignGoesNowhereUpward)
{
    player_options.options[OPT_adult_ironman] = 1;
    player.depth = 4;
    stand_on(play_world::T_UP_STAIR);
    climb_up_stairs();
    EXPECT_EQ(last_message(), "何も起こらなかった。");
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_FALSE(player.leaving);
}

TEST_F(TravelAndStairs, TheBottomOfACampaignDungeonLeadsToThePassage)
{
    player_options.options[OPT_adult_campaign] = 1;
    player.depth = 10;  // the bottom of location 0
    stand_on(play_world::T_DOWN_STAIR);
    climb_down_stairs();
    EXPECT_EQ(last_message(), "始まりの町を通り抜ける道を発見した。");
    EXPECT_EQ(player.dungeon, 2);
    EXPECT_EQ(player.depth, 0);
    EXPECT_TRUE(player.leaving);
    // Unlike an ordinary descent, arriving in another location makes no connected stair.
    EXPECT_FALSE(player.create_up_stair);
}

TEST_F(TravelAndStairs, TravelIsRefusedInThisOrder)
{
    // clang-format off
    struct refusal { const char* name; void (*set)(); const char* message; } cases[] = {
        {"hungry", [] { player.satiation = 9999; }, "旅をするには満腹でなければ。"},
        {"blind", [] { player.blind_timer = 1; player.confusion_timer = 1; }, "地図が読めない。"},
        {"confused", [] { player.confusion_timer = 1; player.fear_timer = 1; }, "混乱していて地図が読めない。"},
        {"afraid", [] { player.fear_timer = 1; }, "怖くて旅ができない。"},
        {"seeing things", [] { player.hallucination_timer = 1; },
         "ピンクのネズミはあなたに離れて欲しくないようだ。"},
        {"cut", [] { player.cut_level = 1; }, "まず毒や負傷、朦朧状態から回復しなければ。"},
        {"wilderness middle",
         [] {
             // The loop resets neither the zone nor the position, so this case has to stay last.
             dungeon_defs[0].zones[0].base_terrain = 1;
             player.grid_y = 30;
             player.grid_x = 40;
         },
         "まず始まりの町から離れなければ。"},
    };
    // clang-format on
    player_options.options[OPT_adult_campaign] = 1;
    // Blind is set together with confused, and confused together with afraid, so those messages
    // also prove which check comes first.
    for (const refusal& c : cases) {
        player.satiation = 12000;
        player.blind_timer = player.confusion_timer = player.fear_timer = 0;
        player.hallucination_timer = player.cut_level = 0;
        c.set();
        travel_to_location();
        EXPECT_EQ(last_message(), c.message) << c.name;
        EXPECT_FALSE(player.leaving) << c.name;
    }
}

TEST_F(TravelAndStairs, CampaignTravelMenu)
{
    player_options.options[OPT_adult_campaign] = 1;
    // The passage (location 2) waits for its guardian; a map of location 1
    // (near here) is reachable, one of an unknown number is left out.
    dungeon_defs[0].zones[2].guardian = 3;
    // One may still live, so the guardian counts as undefeated and the passage stays closed.
    races[3].max_alive = 1;
    carry_map(0, 1);
    carry_map(1, 200);
    dungeon_defs[2].nearby_location = 1;
    carry_map(2, 2);
    // The menu asks again after a bad answer: d lies past the last entry, c is refused, and a
    // finally starts the journey.
    screen.script_keys("dca");
    game_turn = 100;
    travel_to_location();
    // a: location 1 (nearby), b: the map of 1, c: the map of 2 (unreachable).
    bool refused = false, invalid = false;
    // Later messages have covered both complaints, so the whole log is searched.
    for (int age = 0; age < count_logged_messages(); ++age) {
        std::string text = get_logged_message_text(age);
        refused |= text == "ここからそこへは行けない。";
        invalid |= text == "無効なキーです！";
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(invalid);
    EXPECT_EQ(player.dungeon, 1);
    EXPECT_EQ(player.depth, 0);
    EXPECT_TRUE(player.leaving);
    // A campaign journey costs neither turns nor food.
    EXPECT_EQ(game_turn, 100);
    EXPECT_EQ(player.satiation, 12000);
    EXPECT_EQ(last_message(), "旅は穏やかで快適だった。");
}

TEST_F(TravelAndStairs, WithoutCampaignAMapFromThePackShowsTheWay)
{
    travel_to_location();
    EXPECT_EQ(last_message(), "地図を持っていない。");
    EXPECT_FALSE(player.leaving);

    // The journey takes 2d4 days of food and turns.
    carry_map(0, 1);
    screen.script_keys("a");
    game_turn = 100;
    travel_to_location();
    ASSERT_TRUE(player.leaving);
    EXPECT_EQ(player.dungeon, 1);
    // A day is 4000 turns and 1000 satiation: after 5 days the turn is 20100 and satiation 7000.
    // The exact comparison below catches a remainder that this division drops.
    const int days = (game_turn - 100) / 4000;
    EXPECT_GE(days, 2);
    EXPECT_LE(days, 8);
    EXPECT_EQ(game_turn, 100 + 4000 * days);
    EXPECT_EQ(player.satiation, 12000 - 1000 * days);

    // A map of the location he is in leads to the first one.
    player.leaving = 0;
    // The first trip left at most 10000, so he is fed again before the second.
    player.satiation = 12000;
    player.depth = static_cast<std::int16_t>(get_dungeon_top_depth(1));
    screen.script_keys("a");
    travel_to_location();
    EXPECT_TRUE(player.leaving);
    EXPECT_EQ(player.dungeon, 0);
}

TEST_F(TravelAndStairs, TheMenuShowsNearAndUnreachableEntries)
{
    player.dungeon = 0;
    // An unreachable location n is stored as -n - 1, so 2 becomes -3 and even location 0 would
    // have a negative form.
    std::int16_t list[] = {1, static_cast<std::int16_t>(-2 - 1)};
    draw_travel_menu(list, 2, 1, 20);
    EXPECT_EQ(screen.grid_text_at(25, 1, 4), "場所");
    EXPECT_NE(screen.grid_row_text(2).find("a) 塔"), std::string::npos);
    EXPECT_NE(screen.grid_row_text(2).find("近い"), std::string::npos);
    EXPECT_NE(screen.grid_row_text(3).find("(始まりの町"), std::string::npos);
    EXPECT_EQ(screen.grid_attribute_at(22, 3), 2);
}

TEST_F(TravelAndStairs, ReachingTheLastLocationWinsTheGame)
{
    player_options.options[OPT_adult_campaign] = 1;
    // With none left alive the guardian no longer bars the passage, and b leads to location 2.
    races[3].max_alive = 0;
    dungeon_defs[0].zones[2].guardian = 3;
    dungeon_defs[0].nearby_location = 1;
    screen.script_keys("b");
    travel_to_location();
    EXPECT_EQ(player.dungeon, 2);
    EXPECT_TRUE(player.total_winner);
    EXPECT_EQ(last_message(), "準備が整ったら引退(自殺コマンド)しても結構です。");
}

}  // namespace
