// Whole games on generated levels with a player built here (character
// creation is not part of these tests): 10000 game turns of walking and
// resting, and 50000 random keys from a fixed seed.  A failure prints the
// seed and the number of keys typed so far.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "monsters/race_flags.h"
#include "monsters/soak_turns.h"
#include "objects/list_invariants.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

constexpr char QUIT_KEY = 0x18;

// The soaks' plain character of level 5 in the dungeon of location 0, with
// connected stairs, and keys that interrupt what he is doing.
void build_test_player(int depth)
{
    build_soak_player(depth);
    player_options.options[OPT_avoid_abort] = 0;
    player_options.options[OPT_dungeon_stair] = 1;
}

class GameSoak : public ::testing::Test {
protected:
    // Random keys reach the menus that write dumps and preference files.
    temp_directory temp{"game_soak"};

    void SetUp() override
    {
        load_generation_data();
        user_dir = temp.sub("user");
        init_message_log();
        // These soaks walk the game's flow; monsters that strike would end
        // it in death (the fighting soak fights).
        for (int race = 0; race < limits_record->race_count; ++race) {
            if (!(monster_defs[race].flags1 & RF1_NEVER_BLOW)) harmless.push_back(race);
            monster_defs[race].flags1 |= RF1_NEVER_BLOW;
        }
        // Nor may the traps he walks into: their blows roll no damage.
        for (int t = 0; t < limits_record->terrain_count; ++t) {
            trap_sides.push_back(terrain_defs[t].trap_sides);
            terrain_defs[t].trap_sides = 0;
        }
    }
    // The loaded data outlives the test.
    void TearDown() override
    {
        for (int race : harmless) monster_defs[race].flags1 &= ~RF1_NEVER_BLOW;
        for (std::size_t t = 0; t < trap_sides.size(); ++t) terrain_defs[t].trap_sides = trap_sides[t];
        user_dir.clear();
    }
    std::vector<int> harmless;
    std::vector<std::uint8_t> trap_sides;
};

// Checks the lists while the game waits for keys, and keeps the record of
// slot calls short.
class soak_watch {
public:
    explicit soak_watch(recording_terminal& screen) : screen_(screen)
    {
        watched = this;
        forward = screen.term.handle_request;
        screen.term.handle_request = on_request;
    }
    ~soak_watch()
    {
        screen_.term.handle_request = forward;
        watched = nullptr;
    }
    std::vector<std::string> faults;
    long waits = 0;

private:
    recording_terminal& screen_;
    handle_request_slot forward = nullptr;
    static inline soak_watch* watched = nullptr;

    static int on_request(int code, int value)
    {
        soak_watch* self = watched;
        if (code == request_process_events) {
            // The keys ran out: escape leaves any prompt, then the quit key
            // ends the game (also a rest without end, through the peek for
            // an interrupting key).
            if (self->screen_.scripted_keys_left() == 0) self->screen_.script_keys("\x1b\x18");
            if (++self->waits % 64 == 0) {
                if (self->faults.empty()) self->faults = find_list_faults();
                self->screen_.clear_calls();
            }
        }
        return self->forward(code, value);
    }
};

TEST_F(GameSoak, TenThousandGameTurnsOfWalkingAndResting)
{
    recording_terminal screen;
    build_test_player(5);
    player_options.options[OPT_avoid_abort] = 1;
    seed_random(20261226);
    random_state.quick_mode = 0;
    create_level();
    character_ready = 1;
    ASSERT_TRUE(level_ready);

    std::string keys;
    for (int i = 0; i < 200; ++i) keys += ";6;4;2;8;3;7;9;1R\b30\r";
    screen.script_keys(keys);
    screen.set_out_of_keys_key(QUIT_KEY);
    soak_watch watch(screen);
    arrive_on_level();
    while (!player.leaving && game_turn <= 10000) run_game_turn();
    EXPECT_GT(game_turn, 10000);
    EXPECT_TRUE(watch.faults.empty()) << watch.faults.front();
    EXPECT_TRUE(find_list_faults().empty());
}

TEST_F(GameSoak, CheatingDeathTwice)
{
    recording_terminal screen;
    build_test_player(6);
    player_options.options[OPT_cheat_live] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    seed_random(99);
    random_state.quick_mode = 0;
    create_level();
    character_ready = 1;
    player.social_class = 40;
    player.age = 20;
    player.recall_timer = 15;
    player.poison_timer = 9;
    player.is_dead = 1;
    player.hit_points = -3;
    // Declined: back to the surface of the location, healed.
    screen.script_keys("n");
    screen.set_out_of_keys_key(QUIT_KEY);
    play_levels();
    EXPECT_EQ(player.age, 1);
    EXPECT_EQ(player.social_class, 0);
    EXPECT_EQ(player.noscore, NOSCORE_CHEATED_DEATH);
    EXPECT_EQ(player.depth, 0);
    EXPECT_EQ(player.recall_timer, 0);
    EXPECT_EQ(player.poison_timer, 0);
    EXPECT_EQ(player.satiation, 14999);
    EXPECT_EQ(player.hit_points, player.max_hit_points);
    EXPECT_STREQ(player.death_cause, "死の欺き");
    EXPECT_FALSE(player.is_dead);

    player.is_dead = 1;
    player.playing = 1;
    screen.script_keys("n");
    play_levels();
    EXPECT_EQ(player.age, 2);
    // Accepting death ends the game with the character dead.
    player.is_dead = 1;
    player.playing = 1;
    screen.script_keys("y");
    play_levels();
    EXPECT_TRUE(player.is_dead);
}

TEST_F(GameSoak, FiftyThousandRandomKeys)
{
    const std::uint32_t seed = 4242;
    recording_terminal screen;
    build_test_player(3);
    seed_random(seed);
    random_state.quick_mode = 0;
    character_ready = 1;
    soak_watch watch(screen);

    // Movement, running, resting, stairs, searching and a scatter of other
    // keys; never Ctrl-X (nor "^x"), which ends the game: it comes when the
    // keys of a round run out, and the next round starts on a new level.
    // The option pages come too: a rest until done that no key can break
    // (avoid_abort) still ends once the tick has healed him.
    const std::string common = ";.,-gsSR<>0123456789&*\r\x1b ";
    std::mt19937 draw(seed);
    constexpr int ROUNDS = 5;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        std::string keys;
        for (int i = 0; i < 50000 / ROUNDS; ++i) {
            if (draw() % 4 == 0) {
                char key = static_cast<char>(1 + draw() % 126);
                if (key == QUIT_KEY || key == '^') key = ' ';
                keys += key;
            } else {
                keys += common[draw() % common.size()];
            }
        }
        player.depth = static_cast<std::int16_t>(1 + round * 7);
        player.playing = 1;
        create_level();
        screen.script_keys(keys);
        play_levels();
        EXPECT_FALSE(player.playing);
        ASSERT_TRUE(watch.faults.empty()) << watch.faults.front();
        ASSERT_TRUE(find_list_faults().empty());
    }
}

}  // namespace
