/*
 * Drives the door, rubble, trap-setting, bashing and disarming actions on the grid beside the
 * player, then checks the terrain left behind, the messages logged and the energy charged. Most
 * tests go through run_command, which scripts the keys and lets dispatch_command choose the
 * action. Others call bash_at, dig_at, unlock_or_open_at or disarm_or_arm_at directly, to repeat a
 * try many times or over many seeds, and the two always-repeat tests run play_level. Terrain,
 * player and message log are globals, so loops that need an untouched world call set_up again.
 */
#include "player/terrain_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/command_dispatch.h"
#include "game/game_loop.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/pack.h"
#include "player/bonus_calculation.h"
#include "player/player_step.h"
#include "player/trap_world.h"
#include "support/command_repeat.h"

namespace {

// One grid east of the player, the grid that direction key 6 in the scripted answers points to.
constexpr int EAST_Y = trap_world::PLAYER_Y;
constexpr int EAST_X = trap_world::PLAYER_X + 1;
// The key the screen hands out once the script has run dry, which lets play_level come to an end
// in the tests that run it.
constexpr char QUIT_KEY = 0x18;

constexpr int OPEN_DOOR = 4;
constexpr int BROKEN_DOOR = 5;
// Closed without a lock, so a single 'o' opens it; 33, the next number, is already a locked door
// that may take several tries.
constexpr int CLOSED_DOOR = 32;
constexpr int SPIKED_DOOR = 40;
constexpr int LOCKED_DOOR = 39;  // the strongest lock
constexpr int RUBBLE = TERRAIN_RUBBLE;
constexpr int MISSILE_TRAP = 64;
constexpr int PIT = 8;

class TerrainActions : public ::testing::Test {
protected:
    trap_world world;
    void SetUp() override
    {
        // The loops further down call world.set_up again on their own, without repeating the
        // out-of-keys setting below.
        world.set_up();
        world.screen.set_out_of_keys_key(QUIT_KEY);
    }

    // The messages logged since the start, oldest first.
    static std::vector<std::string> messages()
    {
        std::vector<std::string> all;
        // Age 0 is the newest message, so counting down from count - 1 gives the oldest first.
        // With an empty log the loop starts at -1 and does not run.
        for (int age = count_logged_messages() - 1; age >= 0; --age)
            all.push_back(get_logged_message_text(age));
        return all;
    }
    static int count_of(const std::string& text)
    {
        // Counts messages equal to the whole text, not those that merely contain it; each
        // comparison adds 0 or 1.
        int count = 0;
        for (const std::string& said : messages()) count += said == text;
        return count;
    }
    // One command through the dispatch, its answers typed.
    void run_command(char key, const std::string& answers)
    {
        // The answers must be in place before the dispatch, because the command asks for its item
        // and direction while it runs.
        world.screen.script_keys(answers);
        player.command_key = key;
        // Energy is zeroed so that what a test reads afterwards was charged by this command alone,
        // and no direction is carried over from an earlier one.
        player.command_energy = 0;
        player.command_direction = 0;
        dispatch_command();
    }
};

TEST_F(TerrainActions, AnUnseenGridHoldsNothingAndCostsNothing)
{
    trap_world::put_terrain(EAST_Y, EAST_X, CLOSED_DOOR);
    // The door stays in the terrain grid, but the player no longer knows of it, and the command
    // has to go by what he knows. The ~ works on an int, so the cast brings the mask back to eight
    // bits.
    grid_info[EAST_Y][EAST_X] &= static_cast<std::uint8_t>(~GRID_REMEMBERED);
    run_command('o', "6");
    EXPECT_EQ(trap_world::last_message(), "そこには何も見当たらない。");
    EXPECT_EQ(player.command_energy, 0);
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], CLOSED_DOOR);
}

TEST_F(TerrainActions, TheMessageNamesWhatIsMissing)
{
    // clang-format off
    const struct { char key; const char* said; } rows[] = {
        {'o', "そこには開けるものが見当たらない。"},
        {'c', "そこには閉じるものが見当たらない。"},
        {'T', "そこには掘るものが見当たらない。"},
        {'D', "そこには解除するものが見当たらない。"},
        {'B', "そこには体当たりするものが見当たらない。"},
    };
    // clang-format on
    for (const auto& row : rows) {
        // An emptied log means last_message can only come from this row's command.
        init_message_log();
        run_command(row.key, "6");
        EXPECT_EQ(trap_world::last_message(), row.said) << row.key;
        EXPECT_EQ(player.command_energy, 0) << row.key;
    }
}

TEST_F(TerrainActions, ALockedDoorUnderAlwaysRepeatIsTriedUntilItOpens)
{
    player_options.options[OPT_always_repeat] = 1;
    trap_world::put_terrain(EAST_Y, EAST_X, 33);  // the weakest lock
    // One command and one direction are all the keys given, so each further try has to come from
    // the repeat and not from the keyboard.
    world.screen.script_keys("o6");
    play_level();
    const std::vector<std::string> said = messages();
    const int failures = count_of("鍵をはずせなかった。");
    EXPECT_GT(failures, 0);
    // An ASSERT, because the search below needs the message to be there: without it find would
    // give end() and the count after it would be 0, passing without having tested a thing.
    ASSERT_EQ(count_of("鍵をはずした。"), 1) << trap_world::all_messages();
    // Every failure came before the success, and then the trying stopped.
    auto success = std::find(said.begin(), said.end(), std::string("鍵をはずした。"));
    EXPECT_EQ(std::count(success, said.end(), std::string("鍵をはずせなかった。")), 0);
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], OPEN_DOOR);
    // The success must also cancel what is left of the repeat count.
    EXPECT_EQ(player.command_repeat, 0);
}

// A lock gives at least 2 in 100 whatever the skill, and a blind, confused
// player works with a hundredth of his.
TEST_F(TerrainActions, LockChancesFollowTheSkill)
{
    // clang-format off
    const struct { int skill; bool blind; bool confused; int power; int low; int high; } rows[] = {
        {0, false, false, 30, 30, 140},       // 2 %
        {300, false, false, 30, 3500, 4500},  // 300 - 120: always
        {300, true, true, 1, 30, 140},        // 3 - 4: the 2 % floor
        {800, true, false, 5, 2400, 3500},    // 80 - 20: 60 %
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.skill);
        // The record is shared by all tests, so its power is saved here and put back after the
        // tries. An early exit from the loop between the two would leave the changed lock to later
        // tests.
        const int saved = terrain_defs[33].power;
        // The lock takes four times its power off the skill: power 30 takes 120, power 5 takes 20.
        terrain_defs[33].power = static_cast<std::uint8_t>(row.power);
        int opened = 0;
        for (int attempt = 0; attempt < 4000; attempt++) {
            // A success turns the grid into an open door, so the locked one is put back before
            // each try. At the 2 % floor, 4000 tries open about 80 doors, well inside the bounds
            // of 30 and 140.
            trap_world::put_terrain(EAST_Y, EAST_X, 33);
            // Skill and timers are written anew for each try, so nothing that one try changes
            // reaches the next.
            player.disarm_skill = static_cast<std::int16_t>(row.skill);
            player.blind_timer = row.blind ? 10 : 0;
            player.confusion_timer = row.confused ? 10 : 0;
            unlock_or_open_at(EAST_Y, EAST_X);
            opened += grid_terrain[EAST_Y][EAST_X] == OPEN_DOOR;
        }
        terrain_defs[33].power = static_cast<std::uint8_t>(saved);
        EXPECT_GE(opened, row.low);
        EXPECT_LE(opened, row.high);
    }
}

TEST_F(TerrainActions, ADoorClosesForHalfATurn)
{
    trap_world::put_terrain(EAST_Y, EAST_X, OPEN_DOOR);
    run_command('c', "6");
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], CLOSED_DOOR);
    // Half of the 100 that a full turn costs.
    EXPECT_EQ(player.command_energy, 50);
    // A door that shuts can cut off sight, so the view has to be marked for rebuilding.
    EXPECT_TRUE(player.pending_update & UPDATE_VIEW);
}

// Seeds show each of the four ends of a bash, each with its own result.
TEST_F(TerrainActions, EveryBashOutcomeBySeed)
{
    int broken = 0, burst = 0, sturdy = 0, stumbled = 0;
    for (std::uint32_t seed = 1; seed <= 400; seed++) {
        // A fresh world per seed keeps one bash's paralysis, position and messages out of the
        // next.
        world.set_up(seed);
        const int saved = terrain_defs[33].power;
        // About a third of the blows break it.
        const int blow = stat_adjustment(ADJ_BLOW_POWER, STAT_STR);
        // The power follows the player's own blow: a blow of 60 gives (60 - 30) / 10 = 3. A weak
        // blow of 20 would give -1, which the cast would wrap to 255, so max holds it at 0.
        terrain_defs[33].power = static_cast<std::uint8_t>(std::max(0, (blow - 30) / 10));
        trap_world::put_terrain(EAST_Y, EAST_X, 33);
        const bool again = bash_at(EAST_Y, EAST_X);
        terrain_defs[33].power = static_cast<std::uint8_t>(saved);
        const std::string said = trap_world::last_message();
        // Broken and burst doors log the same text, so only the terrain tells these two ends
        // apart.
        if (grid_terrain[EAST_Y][EAST_X] == BROKEN_DOOR) {
            broken++;
            EXPECT_FALSE(again);
            EXPECT_EQ(said, "閉じたドアを壊した！");
        } else if (grid_terrain[EAST_Y][EAST_X] == OPEN_DOOR) {
            burst++;
            EXPECT_FALSE(again);
            EXPECT_EQ(said, "閉じたドアを壊した！");
        } else if (again) {
            // The door held and bash_at returned true, the sign that the bash may go on; the other
            // three ends return false.
            sturdy++;
            EXPECT_EQ(said, "この閉じたドアは頑丈だ。");
        } else {
            // What remains is a door still shut with no further try: the player lost his balance
            // and is paralysed for at least 2.
            stumbled++;
            EXPECT_TRUE(trap_world::logged("体のバランスをくずしてしまった。"));
            EXPECT_GE(player.paralysis_timer, 2);
        }
        EXPECT_TRUE(trap_world::logged("閉じたドアに体当たりをした！"));
    }
    // The checks inside a branch prove nothing if the branch is not reached, so each end must turn
    // up at least once in the 400 seeds.
    EXPECT_GT(broken, 0);
    EXPECT_GT(burst, 0);
    EXPECT_GT(sturdy, 0);
    EXPECT_GT(stumbled, 0);
}

TEST_F(TerrainActions, BashingASecretDoorRevealsItAndMayBreakItAtOnce)
{
    int broken_at_once = 0;
    for (std::uint32_t seed = 1; seed <= 100; seed++) {
        world.set_up(seed);
        trap_world::put_terrain(EAST_Y, EAST_X, TERRAIN_SECRET_DOOR);
        bash_at(EAST_Y, EAST_X);
        const int now = grid_terrain[EAST_Y][EAST_X];
        // Whatever the blow does, the secret door has to be gone: it is first turned into an
        // ordinary door, and the same bash then acts on that one.
        EXPECT_NE(now, TERRAIN_SECRET_DOOR);
        EXPECT_FALSE(terrain_has(now, TF_SECRET));
        // Either terrain means that one call both revealed the door and broke it open.
        broken_at_once += now == BROKEN_DOOR || now == OPEN_DOOR;
    }
    EXPECT_GT(broken_at_once, 0);
}

TEST_F(TerrainActions, JSpikesADoor)
{
    const item spikes = trap_world::make(5, 0, 5);
    // Slot 0 is the one that the answer 'a' picks below. The stack holds five spikes, so four are
    // left after one is used.
    ASSERT_EQ(add_to_pack(spikes), 0);
    trap_world::put_terrain(EAST_Y, EAST_X, CLOSED_DOOR);
    run_command('j', "a6");
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], SPIKED_DOOR);
    EXPECT_EQ(carried_items[0].number, 4);
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(TerrainActions, RubbleIsDugUntilItCrumbles)
{
    player_options.options[OPT_always_repeat] = 1;
    trap_world::put_terrain(EAST_Y, EAST_X, RUBBLE);
    world.screen.script_keys("T6");
    play_level();
    const int digs = count_of("瓦礫に穴を掘っている。");
    EXPECT_GT(digs, 0);
    ASSERT_EQ(count_of("瓦礫をくずした。"), 1);
    EXPECT_EQ(trap_world::last_message(), "瓦礫をくずした。");
    // The expected floor is looked up in the terrain data, so the test holds whatever number the
    // data gives for dug rubble.
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], lookup_terrain_transition(RUBBLE, TF_TUNNEL));
}

TEST_F(TerrainActions, DiggingNeedsMoreThanTheHardness)
{
    // clang-format off
    const struct { int terrain; int digging; bool ever; } rows[] = {
        {RUBBLE, 0, false},        // CAN_DIG: random_below(40) < 0
        {CLOSED_DOOR, 30, false},  // a door: 30 + random_below(1200) < 30
        {CLOSED_DOOR, 1300, true},
    };
    // clang-format on
    for (const auto& row : rows) {
        int through = 0;
        for (int attempt = 0; attempt < 2000; attempt++) {
            trap_world::put_terrain(EAST_Y, EAST_X, row.terrain);
            player.digging = static_cast<std::int16_t>(row.digging);
            dig_at(EAST_Y, EAST_X);
            // Any change of terrain counts as having dug through, so the test needs no knowledge
            // of what each terrain turns into.
            through += grid_terrain[EAST_Y][EAST_X] != row.terrain;
        }
        EXPECT_EQ(through > 0, row.ever) << row.terrain << " " << row.digging;
        if (row.ever) {
            // The door resists with 30 plus at most 1199, that is 1229, which is below 1300; each
            // of the 2000 tries has to succeed, not just some.
            EXPECT_EQ(through, 2000);
        }
    }
}

// The same world with a bow in pack slot 0, so that the answers "a6" to 'j' mean setting the bow
// on the grid to the east.
class SetTrap : public TerrainActions {
protected:
    item bow;
    void SetUp() override
    {
        // The base set-up comes first, since it prepares the world and the pack that the bow then
        // goes into.
        TerrainActions::SetUp();
        bow = trap_world::make(19, 12);
        ASSERT_EQ(add_to_pack(bow), 0);
    }
};

TEST_F(SetTrap, ABowTrapIsSetOnArrows)
{
    const item arrows = trap_world::make(17, 1, 10);
    add_to_floor_pile(EAST_Y, EAST_X, arrows);
    run_command('j', "a6");
    EXPECT_EQ(player.command_energy, 100);
    EXPECT_EQ(carried_items[0].kind, 0);  // the bow went
    // The arrows and the bow are two entries of one pile, and the next check finds the bow at its
    // head, on top of the arrows.
    EXPECT_EQ(trap_world::pile_entries(EAST_Y, EAST_X), 2);
    EXPECT_EQ(item_list[grid_item[EAST_Y][EAST_X]].kind, bow.kind);
    // Setting a trap can fail by chance, so both ends are accepted. Either way the bow has left
    // the pack and the turn is spent; only the terrain and the message differ.
    const bool armed = trap_world::logged("射出機の罠を設置した。");
    if (armed) {
        EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], MISSILE_TRAP);
    } else {
        EXPECT_FALSE(terrain_has(grid_terrain[EAST_Y][EAST_X], TF_HIT_TRAP));
    }
    EXPECT_TRUE(armed || trap_world::logged("射出機の罠の設置に失敗した。"))
        << trap_world::all_messages();
}

TEST_F(SetTrap, ABowTrapOnAPotionIsRefusedAfterTheTurn)
{
    add_to_floor_pile(EAST_Y, EAST_X, trap_world::make(75, 1));
    run_command('j', "a6");
    EXPECT_EQ(player.command_energy, 100);
    // A refusal costs the full turn but must leave both items where they were: the bow in the
    // pack, the potion alone on the floor.
    EXPECT_EQ(carried_items[0].kind, bow.kind);
    EXPECT_EQ(carried_items[0].number, 1);
    EXPECT_EQ(trap_world::pile_entries(EAST_Y, EAST_X), 1);
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], trap_world::FLOOR);
}

TEST_F(TerrainActions, AFailedDisarmPullsThePlayerOn)
{
    trap_world::put_terrain(EAST_Y, EAST_X, PIT);
    player.disarm_skill = 0;  // 2 in 100, then always sprung
    std::uint32_t seed = 1;
    for (;; seed++) {
        // Even without skill 2 tries in 100 succeed, so seeds are tried until one fails. Each
        // set_up resets the world, so trap and skill must be set again before the try.
        world.set_up(seed);
        trap_world::put_terrain(EAST_Y, EAST_X, PIT);
        player.disarm_skill = 0;
        disarm_or_arm_at(EAST_Y, EAST_X, true);
        if (!trap_world::logged("落とし穴を解除した。")) break;
    }
    EXPECT_TRUE(trap_world::logged("落とし穴を作動させてしまった！"));
    EXPECT_TRUE(trap_world::logged("落とし穴に落ちた！"));
    // The player began one grid to the west, so standing here shows that the sprung pit drew him
    // onto it.
    EXPECT_EQ(player.grid_y, EAST_Y);
    EXPECT_EQ(player.grid_x, EAST_X);
    EXPECT_LT(player.hit_points, player.max_hit_points);
}

TEST_F(TerrainActions, EasyAlterOpensADoorByWalkingIntoIt)
{
    player_options.options[OPT_easy_alter] = 1;
    trap_world::put_terrain(EAST_Y, EAST_X, CLOSED_DOOR);
    run_command(';', "6");
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], OPEN_DOOR);
    // Opening takes the place of the step: the player stays where he was and still pays a full
    // turn.
    EXPECT_EQ(player.grid_x, trap_world::PLAYER_X);
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(TerrainActions, AMonsterInTheWayIsStruck)
{
    trap_world::put_terrain(EAST_Y, EAST_X, OPEN_DOOR);
    monster record{};
    record.race = 1;
    // Far more hit points than a blow takes, so the monster is still in the doorway afterwards.
    record.hp = record.max_hp = 30000;
    install_monster_record(EAST_Y, EAST_X, record);
    run_command('c', "6");
    EXPECT_TRUE(trap_world::logged("モンスターが立ちふさがっている！"));
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], OPEN_DOOR);
    // The energy stays at the 50 of closing a door, although a blow was struck instead.
    EXPECT_EQ(player.command_energy, 50);
}

TEST_F(TerrainActions, EasyOpenTakesTheOnlyDoorWithoutAsking)
{
    player_options.options[OPT_easy_open] = 1;
    trap_world::put_terrain(EAST_Y + 1, EAST_X - 1, CLOSED_DOOR);  // south
    // No answer is scripted. Had the command asked for a direction, it would have got QUIT_KEY and
    // the door would have stayed shut.
    run_command('o', "");
    EXPECT_EQ(grid_terrain[EAST_Y + 1][EAST_X - 1], OPEN_DOOR);
}

TEST_F(TerrainActions, AHeldPlayerActsOnHisOwnGrid)
{
    // Rubble holds whoever stands in it.
    trap_world::put_terrain(trap_world::PLAYER_Y, trap_world::PLAYER_X, RUBBLE);
    // This door is what the typed 6 would reach if the direction counted; that it stays shut shows
    // the command was turned to the player's own grid.
    trap_world::put_terrain(EAST_Y, EAST_X, CLOSED_DOOR);
    run_command('o', "6");
    EXPECT_EQ(trap_world::last_message(), "ここには開けるものが見当たらない。");
    EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], CLOSED_DOOR);
}

TEST_F(TerrainActions, AlterPicksWhatTheGridOffers)
{
    // clang-format off
    const struct { int terrain; int after; } rows[] = {
        {CLOSED_DOOR, OPEN_DOOR},
        {RUBBLE, -1},   // dug (or still being dug)
    };
    // clang-format on
    for (const auto& row : rows) {
        world.set_up();
        trap_world::put_terrain(EAST_Y, EAST_X, row.terrain);
        // Set after set_up, which resets the player. With 2000 the rubble, whose roll stays below
        // 40, gives way to a single command.
        player.digging = 2000;
        run_command('+', "6");
        if (row.after >= 0) {
            EXPECT_EQ(grid_terrain[EAST_Y][EAST_X], row.after);
        } else {
            EXPECT_NE(grid_terrain[EAST_Y][EAST_X], row.terrain);
        }
    }
    // With no terrain put to the east, the command finds nothing to alter; it logs only its mishap
    // text and still costs a full turn.
    world.set_up();
    run_command('+', "6");
    EXPECT_EQ(trap_world::last_message(), "おっと...");
    EXPECT_EQ(player.command_energy, 100);
}

}  // namespace
