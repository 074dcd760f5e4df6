/*
 * Drives the game clock on a small drawn level and checks what a tick does to hunger, healing,
 * timers, light fuel, carried and floor items, monsters, shops, recall and special rooms. Most
 * tests write straight into the global player, level and item records, pick a game turn, run one
 * tick and compare the counters and the message log with worked numbers. The tests of rest and
 * daylight go through the game loop with scripted keys instead. The fixture lends its own tables
 * to the global definition pointers, so they have to be unhooked again before the fixture dies. A
 * second fixture builds on the first with named item kinds and monster races.
 */
#include "game/world_tick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "data/lib_paths.h"
#include "data/object_defs.h"
#include "data/store_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/level_lighting.h"
#include "level/level_rooms.h"
#include "level/terrain_flags.h"
#include "data/monster_defs.h"
#include "effects/effect_types.h"
#include "monsters/monster_record.h"
#include "objects/store_record.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "objects/item_names.h"
#include "player/bonus_calculation.h"
#include "player/play_world.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "screens/pref_file.h"
#include "support/message_log.h"
#include "support/recording_terminal.h"
#include "support/temp_directory.h"

namespace {

// The terminal hands this key out once the scripted keys are used up, so a game loop run from a
// test comes to an end instead of waiting for input.
constexpr char QUIT_KEY = 0x18;

// The tick on the player's fixture world, driven either directly (one tick
// at a chosen game turn) or through the game loop with scripted keys.
class WorldTick : public ::testing::Test {
protected:
    // The screen both feeds the scripted keys and records what is drawn and requested, so one
    // object serves for input and for checks of the output.
    recording_terminal screen;
    play_world world;
    // Kind 0 stays blank, since a slot whose kind is 0 counts as empty; tests fill in entries from
    // 1 on.
    object_def kinds[8]{};

    void SetUp() override
    {
        // The world has to be set up first: the lines below change its limits and draw on its
        // level.
        world.set_up();
        player.playing = 1;
        player.dungeon = 0;
        player.depth = 1;
        player.hit_points = player.max_hit_points = 50;
        // High enough that a plain tick gives neither hunger nor slowed healing; tests of those
        // effects set their own value.
        player.satiation = 5000;
        player.stamina = 600;
        player_options.options[OPT_avoid_abort] = 1;
        character_ready = 1;
        screen.set_out_of_keys_key(QUIT_KEY);
        world.draw_level({"#######", "#.....#", "#..@..#", "#.....#", "#######"});
        world.remember_all();
        // The old count is kept before it is overwritten, because TearDown puts it back.
        kind_count_before = world.limits.kind_count;
        world.limits.kind_count = 8;
        // The global now points into this fixture, so it is valid only until TearDown; its eight
        // entries match the count set above.
        object_defs = kinds;
    }
    void TearDown() override
    {
        // The pointer goes and the count returns before the world itself is torn down, the reverse
        // of the order in SetUp.
        object_defs = nullptr;
        world.limits.kind_count = kind_count_before;
        world.tear_down();
    }

    // Sets the clock outright, so a test can jump to any turn, or back, without playing the turns
    // between. The check for a tenth, hundredth or ten thousandth turn is left to tick_world,
    // which is why the turn chosen decides what happens.
    void tick_at(int turn)
    {
        game_turn = turn;
        tick_world();
    }

    // Runs the loop until the script is exhausted and the quit key arrives. A test that plays a
    // second time sets player.playing to 1 again first.
    void play(const std::string& keys)
    {
        screen.script_keys(keys);
        play_level();
    }

    // The log from the oldest message on.
    std::vector<std::string> log() const
    {
        // Age 0 is the newest message, so counting down from the highest age gives the order in
        // which they were logged.
        std::vector<std::string> texts;
        for (int age = count_logged_messages() - 1; age >= 0; --age)
            texts.emplace_back(get_logged_message_text(age));
        return texts;
    }
    bool logged(const std::string& text) const
    {
        const auto texts = log();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // Gives the first match, or the size of the log when the text is absent. A missing text
    // therefore sorts after all others, so an order check needs a check that the text was logged
    // beside it.
    long position_in_log(const std::string& text) const
    {
        const auto texts = log();
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    }

    // Replaces whatever is in the light slot and returns a reference to the slot itself, so a test
    // can read the fuel again after later ticks. The fuel is held in pval; sval 0 is the torch and
    // 1 the lantern.
    item& wear_light(int sval, int fuel)
    {
        item& light = carried_items[INVEN_LITE];
        light = item{};
        light.kind = 1;
        light.tval = 39;
        light.sval = static_cast<std::uint8_t>(sval);
        light.number = 1;
        light.pval = static_cast<std::int16_t>(fuel);
        // Set rather than increased, so that a second light in the same test isn't counted twice.
        player.equipment_count = 1;
        return light;
    }

private:
    int kind_count_before = 0;
};

TEST_F(WorldTick, WorksOnlyOnEveryTenthGameTurn)
{
    // Turn 11 is no tenth turn, so the poison must stay at 5. At 20 the tick runs, the poison
    // falls and costs one point, 50 to 49. The empty death cause shows that a survivor is left
    // without one.
    set_poisoned_timer(5);
    tick_at(11);
    EXPECT_EQ(player.poison_timer, 5);
    tick_at(20);
    EXPECT_LT(player.poison_timer, 5);
    EXPECT_EQ(player.hit_points, 49);
    EXPECT_STREQ(player.death_cause, "");
}

TEST_F(WorldTick, DayAndNightOnlyOnTheSurface)
{
    // Marks the floors as open to the sky so that they follow day and night. The distance from the
    // start of the table gives the terrain's index, which is what terrain_has wants.
    for (terrain_def& t : world.terrains) {
        if (terrain_has(&t - world.terrains, TF_FLOOR))
            t.flags3 |= terrain_flag_bit(TF_OUTSIDE);
    }
    player.depth = 0;
    // Lights the level as by day; the assertion after it makes sure that a dark grid later on is
    // the work of nightfall and not the starting state.
    light_surface_level(true);
    ASSERT_TRUE(grid_info[1][1] & GRID_GLOWING);

    // Thirty rests of ten game turns each cross game turn 50000.
    game_turn = 49851;
    play("R\b30\r");
    EXPECT_TRUE(logged("日が沈んだ。"));
    EXPECT_FALSE(logged("夜が明けた。"));
    EXPECT_FALSE(grid_info[1][1] & GRID_GLOWING);
    EXPECT_FALSE(grid_info[player.grid_y][player.grid_x] & GRID_GLOWING);

    // From 99851 the 300 game turns of rest pass 100000. Nightfall came at 50000, so the two
    // changes lie half a day of 50000 turns apart.
    game_turn = 99851;
    player.playing = 1;
    play("R\b30\r");
    EXPECT_TRUE(logged("夜が明けた。"));
    EXPECT_TRUE(grid_info[1][1] & GRID_GLOWING);

    // Below the surface the sky is not seen.
    init_message_log();
    // The same two crossings one day later, at 150000 and 200000, with only the depth changed. The
    // log was emptied because the texts from the surface would otherwise still be found.
    player.depth = 1;
    player.playing = 1;
    game_turn = 149851;
    play("R\b30\r");
    game_turn = 199851;
    player.playing = 1;
    play("R\b30\r");
    EXPECT_FALSE(logged("日が沈んだ。"));
    EXPECT_FALSE(logged("夜が明けた。"));
}

TEST_F(WorldTick, HungerStopsALongRestAtEachStage)
{
    player_options.options[OPT_disturb_state] = 1;
    // Just above the first limit of 2000. Each later stage carries on from where the last rest
    // broke off, so the rows must stay in falling order.
    player.satiation = 2005;
    player.hit_points = 10;
    player.max_hit_points = 999;  // never full: only hunger ends the rests

    const char* const stages[] = {"お腹が空いてきた。", "お腹が空いて倒れそうだ。",
                                  "あまりにも空腹で気を失ってしまった！"};
    // The last two stages share one status word, so only the message tells them apart.
    const char* const fields[] = {"空腹", "衰弱", "衰弱"};
    const int below[] = {2000, 1000, 500};
    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        player.playing = 1;
        play("R\b9999\r");
        EXPECT_TRUE(logged(stages[stage]));
        // The rest stopped within a tick of the crossing.
        EXPECT_LT(player.satiation, below[stage]);
        // The margin of 20 shows that the rest broke off at the crossing; had it run on, satiation
        // would have sunk well below the limit.
        EXPECT_GE(player.satiation, below[stage] - 20);
        EXPECT_EQ(player.rest_count, 0);
        EXPECT_NE(screen.grid_screen_text().find(fields[stage]), std::string::npos);
    }
    EXPECT_LT(position_in_log(stages[0]), position_in_log(stages[1]));
    EXPECT_LT(position_in_log(stages[1]), position_in_log(stages[2]));
}

TEST_F(WorldTick, FoodIsEatenByTheClock)
{
    // Gorged: 100 at once every tick, until below 15000.
    player.satiation = 15050;
    // At turn 10 the gorged player loses 100, from 15050 to 14950. At 20 he is below 15000 and the
    // turn is no hundredth one, so nothing is taken.
    tick_at(10);
    EXPECT_EQ(player.satiation, 14950);
    tick_at(20);
    EXPECT_EQ(player.satiation, 14950);
    // Then twice the speed's energy every 100 game turns, 30 more with
    // regeneration, 10 less with slow digestion.
    tick_at(100);
    // 14950 less 2 x 10 energy is 14930. With regeneration the next step takes 20 + 30 = 50, which
    // leaves 14880.
    EXPECT_EQ(player.satiation, 14930);
    player.abilities[ABILITY_REGEN] = 1;
    tick_at(200);
    EXPECT_EQ(player.satiation, 14880);
    player.abilities[ABILITY_REGEN] = 0;
    player.abilities[ABILITY_SLOW_DIGEST] = 1;
    player.speed = 0;  // 1 energy a game turn: 2 - 10, at least 1
    tick_at(300);
    // 2 x 1 - 10 would be -8 and would feed him, so the floor of 1 applies: 14880 - 1.
    EXPECT_EQ(player.satiation, 14879);
}

TEST_F(WorldTick, StarvationHurts)
{
    // Hunger this deep costs 6 points in a tick and also stops healing, so the result is exactly
    // 44. The second tick takes more than the 3 points left, and only then is the cause of death
    // written.
    player.satiation = 40;
    tick_at(10);
    EXPECT_EQ(player.hit_points, 50 - 6);
    EXPECT_STREQ(player.death_cause, "");
    player.hit_points = 3;
    tick_at(20);
    EXPECT_TRUE(player.is_dead);
    EXPECT_STREQ(player.death_cause, "空腹");
}

TEST_F(WorldTick, RegenerationSlowsWithHungerAndFatigue)
{
    struct row {
        int satiation;
        int stamina;
        int amount;
    };
    // Hunger and fatigue each pull the amount down, from 197 to 98 to 33, and either one alone is
    // enough. At satiation 50 the amount is 0, yet the fixed 524 is still added to the fraction.
    const row rows[] = {
        {5000, 600, 197}, {900, 600, 98}, {5000, 150, 98}, {400, 600, 33},
        {5000, 50, 33},   {50, 600, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.satiation * 1000 + r.stamina);
        player.satiation = static_cast<std::int16_t>(r.satiation);
        player.stamina = static_cast<std::int16_t>(r.stamina);
        // Set afresh in each row because the tick counts it down. Mana is measured here since it
        // still comes back during paralysis.
        player.paralysis_timer = 1;  // no faints; paralysis also stops hit points
        player.mana = 0;
        player.max_mana = 3000;
        player.mana_fraction = 0;
        tick_at(10);
        // 3000 x amount + 524 in 1/65536.
        const long gain = 3000L * r.amount + 524;
        EXPECT_EQ(player.mana, gain / 65536);
        EXPECT_EQ(player.mana_fraction, gain % 65536);
    }
}

TEST_F(WorldTick, RestingAndRegenerationDoubleTheAmount)
{
    player.max_hit_points = 32000;
    player.hit_points = 0;
    player.abilities[ABILITY_REGEN] = 1;
    player.rest_count = 5;
    tick_at(10);
    // Rest and regeneration each double the amount, so together they make four times 197. That
    // gives 25217442, or 384 points with 51618 in the fraction.
    const long gain = 32000L * 197 * 4 + 1442;
    EXPECT_EQ(player.hit_points, gain / 65536);
    EXPECT_EQ(player.hit_point_fraction, gain % 65536);
    EXPECT_TRUE(player.pending_redraw & REDRAW_HIT_POINTS);
}

TEST_F(WorldTick, RestoringCarriesTheFractionAndStopsAtTheMaximum)
{
    player.max_hit_points = 100;
    player.hit_points = 10;
    player.hit_point_fraction = 65000;
    restore_hit_points(197);  // 100 x 197 + 1442 = 21142: a carry
    // 65000 + 21142 = 86142 passes 65536 once: one whole point is added and 20606 stays in the
    // fraction.
    EXPECT_EQ(player.hit_points, 11);
    EXPECT_EQ(player.hit_point_fraction, (65000 + 21142) - 65536);
    player.hit_points = 99;
    player.hit_point_fraction = 60000;
    // 60000 + 21142 carries as well and reaches the maximum of 100. The 15606 left over are
    // dropped, so that no part of a point is stored above the maximum.
    restore_hit_points(197);
    EXPECT_EQ(player.hit_points, 100);
    EXPECT_EQ(player.hit_point_fraction, 0);

    // The maximum of the field is never wrapped past.
    player.max_hit_points = 32767;
    player.hit_points = 32700;
    player.pending_redraw = 0;
    // An amount of 65536 x 4 asks for four times the maximum, more than a 32-bit product or the
    // 16-bit field can hold. The result has to stop at 32767 and not turn negative.
    restore_hit_points(65536 * 4);
    EXPECT_EQ(player.hit_points, 32767);
    EXPECT_TRUE(player.pending_redraw & REDRAW_HIT_POINTS);

    // Nothing changed, nothing redrawn.
    player.pending_redraw = 0;
    player.pending_window = 0;
    restore_mana(197);  // no mana at all
    EXPECT_EQ(player.pending_redraw, 0u);
    EXPECT_EQ(player.pending_window, 0u);
}

TEST_F(WorldTick, AilmentsAndBloodyRoomsStopHitPoints)
{
    // Two things put the player in this room: room_map gives his block the number 1, and
    // GRID_IN_ROOM on his grid says that he stands in a room at all. The flag is switched per row,
    // the map stays.
    level_rooms[1].flags = ROOM_BLOODY;
    room_map[0][0] = 1;
    player.max_hit_points = 10000;
    struct row {
        const char* what;
        bool (*set)(int);
        bool in_room;
    };
    // The room row comes last because its grid flag isn't cleared in the loop; further up it would
    // spoil the rows after it. The checks after the loop also count on the flag still being set.
    const row rows[] = {
        {"poison", set_poisoned_timer, false},
        {"stun", set_stun_level, false},
        {"cut", set_cut_level, false},
        {"bloody room", nullptr, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // All three ailments are cleared first, so that each row tests one cause alone.
        set_poisoned_timer(0);
        set_stun_level(0);
        set_cut_level(0);
        if (r.set) r.set(50);
        if (r.in_room)
            grid_info[player.grid_y][player.grid_x] |= GRID_IN_ROOM;
        player.hit_points = 5000;
        tick_at(10);
        // Not an equality, because poison and cuts take points of their own; the check is only
        // that nothing is gained.
        EXPECT_LE(player.hit_points, 5000);
    }
    // In the bloody room poison and cuts grow instead of healing.
    set_poisoned_timer(20);
    set_cut_level(20);
    tick_at(20);
    EXPECT_EQ(player.poison_timer, 21);
    EXPECT_EQ(player.cut_level, 21);
    // Out of it they heal by the CON entry + 1.
    grid_info[player.grid_y][player.grid_x] &= static_cast<std::uint8_t>(~GRID_IN_ROOM);
    tick_at(30);
    EXPECT_LT(player.poison_timer, 21);
    EXPECT_LT(player.cut_level, 21);
    // A mortal wound never heals by itself.
    set_cut_level(1001);
    tick_at(40);
    EXPECT_EQ(player.cut_level, 1001);
}

TEST_F(WorldTick, TwentyTimersEndInOrder)
{
    // Entry for entry this list matches the endings below, which stand in the order in which the
    // tick ends the timers. The order in which the setters are called has no bearing on the
    // result.
    bool (*const setters[])(int) = {
        set_hallucination_timer, set_blind_timer,          set_see_invisible_timer,
        set_infravision_timer,   set_paralysed_timer,      set_confused_timer,
        set_afraid_timer,        set_haste_timer,          set_slowness_timer,
        set_protection_timer,    set_invulnerability_timer, set_heroism_timer,
        set_berserk_timer,       set_blessing_timer,       set_shield_timer,
        set_acid_resist_timer,   set_lightning_resist_timer, set_fire_resist_timer,
        set_cold_resist_timer,   set_poison_resist_timer,
    };
    const char* const endings[] = {
        "やっとはっきりと物が見えるようになった。", "やっと目が見えるようになった！",
        "目の敏感さがなくなったようだ。", "目の輝きがなくなった。", "やっと動けるようになった。",
        "やっと混乱がおさまった。", "やっと恐怖を振り払った。",
        "動きの素早さがなくなったようだ。", "動きの遅さがなくなったようだ。",
        "邪悪なる存在から守られている感じがなくなった。", "傷つけられない感じがなくなった。",
        "ヒーローの気分が消え失せた。", "野蛮な気持ちが消え失せた。", "高潔な気分が消え失せた。",
        "神秘のシールドが砕け散った。", "酸への耐性が薄れた気がする。",
        "電撃への耐性が薄れた気がする。", "火への耐性が薄れた気がする。",
        "冷気への耐性が薄れた気がする。", "毒への耐性が薄れた気がする。",
    };
    // One point each, so that a single tick ends them all. The log is emptied afterwards because
    // the setters announce the start of an effect too.
    for (auto set : setters) set(1);
    init_message_log();
    tick_at(10);
    std::vector<std::string> texts = log();
    std::vector<std::string> wanted(std::begin(endings), std::end(endings));
    // The whole log is compared, so an extra message fails the test just as a missing or misplaced
    // one does.
    EXPECT_EQ(texts, wanted);
}

TEST_F(WorldTick, ATorchWarnsOnceAtFifteenHundredAndDims)
{
    wear_light(0, 1502);
    // The torch was written straight into the slot, so the light has to be flagged for
    // recalculation before its radius means anything.
    player.pending_update |= UPDATE_LIGHT;
    play(std::string("R\b5\r"));
    EXPECT_LT(carried_items[INVEN_LITE].pval, 1500);
    EXPECT_GT(carried_items[INVEN_LITE].pval, 1490);
    int warnings = 0;
    // A match counts as 1 in the sum. The rest runs on past 1500, so a warning repeated at lower
    // fuel would show up as a second match.
    for (const std::string& text : log()) warnings += text == "松明の明かりが弱まった。";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(player.light_radius, 1);

    // A lantern at the same fuel says nothing.
    init_message_log();
    wear_light(1, 1501);
    tick_at(10);
    EXPECT_EQ(carried_items[INVEN_LITE].pval, 1500);
    EXPECT_EQ(count_logged_messages(), 0);
}

TEST_F(WorldTick, LowFuelWarningsAndTheEndOfTheLight)
{
    // One tick burns 31 down to 30, which brings the warning; the next, at 29, stays silent. The
    // reference is to the slot, so setting the fuel to 1 further down changes the worn light.
    item& light = wear_light(1, 31);
    tick_at(10);
    EXPECT_TRUE(logged("明かりが微かになってきている。"));
    init_message_log();
    tick_at(20);
    EXPECT_EQ(count_logged_messages(), 0);
    light.pval = 1;
    // A rest under way, to show that the light's going out breaks it off.
    player.rest_count = 10;
    tick_at(30);
    EXPECT_TRUE(logged("明かりが消えてしまった！"));
    EXPECT_EQ(light.pval, 0);
    EXPECT_EQ(player.rest_count, 0);
    // Out of fuel nothing more burns.
    tick_at(40);
    EXPECT_EQ(light.pval, 0);
    EXPECT_TRUE(player.pending_update & UPDATE_LIGHT);
}

TEST_F(WorldTick, ABlindPlayersLastPointOfFuelLasts)
{
    item& light = wear_light(0, 3);
    set_blind_timer(50);
    init_message_log();
    // Ten ticks on three points of fuel: two are burnt and the last one is kept for as long as he
    // is blind. Once he sees again, a single tick uses it up and the message appears.
    for (int t = 1; t <= 10; ++t) tick_at(t * 10);
    EXPECT_EQ(light.pval, 1);
    EXPECT_FALSE(logged("明かりが消えてしまった！"));
    set_blind_timer(0);
    tick_at(200);
    EXPECT_EQ(light.pval, 0);
    EXPECT_TRUE(logged("明かりが消えてしまった！"));
}

TEST_F(WorldTick, ArtifactLightsBurnNoFuel)
{
    item& light = wear_light(0, 100);
    // A number in name1 makes the light an artifact. It is a torch otherwise, so this field alone
    // is what keeps the fuel at 100.
    light.name1 = 3;
    tick_at(10);
    EXPECT_EQ(light.pval, 100);
}

}  // namespace

namespace {

// Below the surface the shops turn over every 10000 game turns; on the
// surface and between those turns they stay as they are.
TEST_F(WorldTick, ShopsTurnOverBelowTheSurfaceEveryTenThousandTurns)
{
    // The only ware in this world. The shop's table below names the same tval and sval and has no
    // other entry with a weight, so whatever is stocked must be this kind.
    kinds[1].name = 1;
    kinds[1].tval = 80;
    kinds[1].sval = 1;
    kinds[1].cost = 30;
    kinds[1].aware = 1;
    store_def table{};
    table.name = 1;
    table.stock_tval[0] = 80;
    table.stock_sval[0] = 1;
    table.stock_weight[0] = 1;
    shop_own_def keepers[16]{};
    world.limits.store_count = 1;
    world.limits.owners_per_store = 2;
    // These two lines tie the shop's terrain to the dungeon, so that the turnover finds shop 0
    // there.
    world.terrains[play_world::T_SHOP].default_symbol = '1';
    world.dungeons[0].shop_terrains[0] = play_world::T_SHOP;
    store_defs = &table;
    shop_own_defs = keepers;
    for (store_record& store : stores) store.stock_capacity = STORE_STOCK_SIZE;
    player_options.options[OPT_cheat_xtra] = 1;

    // Each tick but the last breaks one condition: 10010 is no multiple of 10000, and at 20000 the
    // player is on the surface. Only at 30000 below ground do both hold.
    tick_at(10010);
    EXPECT_EQ(stores[0].stock_count, 0);
    player.depth = 0;
    tick_at(20000);
    EXPECT_EQ(stores[0].stock_count, 0);
    player.depth = 1;
    tick_at(30000);
    EXPECT_GE(stores[0].stock_count, 1) << "one kind stacks, so the shop may hold one row";
    EXPECT_GE(stores[0].stock[0].number, 1);
    EXPECT_TRUE(logged("店を更新しています..."));
    EXPECT_TRUE(logged("終了。"));
    // The home had the same capacity as the shops, so it is empty because the turnover leaves it
    // out and not for want of room.
    EXPECT_EQ(stores[STORE_HOME].stock_count, 0);

    // The table and the keepers are locals of this test, so the globals must let go of them before
    // it returns. The stores are global as well and would carry their stock into the next test.
    store_defs = nullptr;
    shop_own_defs = nullptr;
    for (store_record& store : stores) store = store_record{};
}

}  // namespace

namespace {

// Items, monsters and traps on the same fixture: a kind table with names,
// a few races, and a terrain that is a trap.
class WorldTickItems : public WorldTick {
protected:
    monster_def races[3]{};

    void SetUp() override
    {
        // The base comes first because it hooks up the kinds and resets the world to which the
        // names are added.
        WorldTick::SetUp();
        const char* names[] = {"", "光", "杖", "魔法", "剣", "鎧"};
        for (int k = 1; k < 6; ++k) {
            kinds[k].name = world.add_name(names[k]);
            kinds[k].aware = 1;
            kinds[k].cost = 100;  // not broken
        }
        // Kind 2 recharges and stays when its timeout ends, kind 3 vanishes, kind 4 is the weapon
        // and kind 5 the armour. Tests refer to them by these numbers.
        kinds[2].tval = 66;
        kinds[3].tval = 10;
        kinds[4].tval = 23;
        // Two dice of five sides are the weapon's normal dice; the test of feelings rates a third
        // die as better than the kind.
        kinds[4].dice_count = 2;
        kinds[4].dice_sides = 5;
        kinds[5].tval = 36;
        // Taken only after the loop, since adding names can grow the buffer and move it.
        object_names = world.names.data();
        races[1].flags1 = RF1_UNIQUE;
        races[2].flags2 = RF2_REGENERATE;
        monster_defs = races;
        world.limits.race_count = 3;
    }
    void TearDown() override
    {
        monster_defs = nullptr;
        object_names = nullptr;
        WorldTick::TearDown();
    }

    // Puts an item into an empty slot and keeps the matching count in step. It doesn't look for a
    // free place: pack slots have to be filled from 0 upwards without gaps, and a slot used twice
    // would be counted twice.
    item& carry(int slot, int kind, int number = 1)
    {
        item& object = carried_items[slot];
        init_item_from_kind(object, kind);
        object.number = static_cast<std::uint8_t>(number);
        if (slot <= OVERFLOW_SLOT)
            player.pack_count++;
        else
            player.equipment_count++;
        return object;
    }

    int count_logged_ending(const std::string& ending) const
    {
        int count = 0;
        // Only the ending is compared because the item's name comes first in the message. The
        // length is tested before the subtraction, which would wrap round for a text shorter than
        // the ending.
        for (const std::string& text : log())
            count += text.size() >= ending.size() &&
                     text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
        return count;
    }
};

TEST_F(WorldTickItems, AStackOfRodsRechargesOneByOne)
{
    item& rods = carry(0, 2, 3);
    // The timeout falls 3, 2, 1, 0 over three ticks and spread follows it down. Each step gives
    // one message, so the stack reports three times in all.
    rods.timeout = 3;  // all three charging, one point each
    tick_at(10);
    EXPECT_EQ(rods.timeout, 2);
    EXPECT_EQ(rods.spread, 2);
    EXPECT_TRUE(player.pending_notice & NOTICE_COMBINE);
    EXPECT_TRUE(player.pending_window & WINDOW_INVENTORY);
    tick_at(20);
    EXPECT_EQ(rods.spread, 1);
    tick_at(30);
    EXPECT_EQ(rods.timeout, 0);
    EXPECT_EQ(rods.spread, 0);
    EXPECT_EQ(count_logged_ending("の魔力が回復した。"), 3);
    // A charged rod stays quiet.
    tick_at(40);
    EXPECT_EQ(count_logged_ending("の魔力が回復した。"), 3);
}

TEST_F(WorldTickItems, TimedMagicWarnsThenVanishes)
{
    item& wielded = carry(INVEN_WIELD, 3);
    // The tick brings 41 down to 40, where the warning is given. The jump to 1 then lets the next
    // tick end the effect.
    wielded.timeout = 41;
    tick_at(10);
    EXPECT_EQ(count_logged_ending("の効果が消えそうだ。"), 1);
    wielded.timeout = 1;
    player.pending_window = 0;
    tick_at(20);
    EXPECT_EQ(count_logged_ending("の効果が消えた。"), 1);
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, 0);
    EXPECT_EQ(player.equipment_count, 0);
    EXPECT_TRUE(player.pending_window & WINDOW_EQUIPMENT);
}

TEST_F(WorldTickItems, TwoPackItemsEndingInOneTickBothGo)
{
    // The first one's slot closes up under the second, which must still be
    // counted down in the same tick.
    carry(0, 3).timeout = 1;
    carry(1, 3).timeout = 1;
    // The two items before this rod vanish, so it slides from slot 2 to slot 0 within the tick. It
    // must still be counted down exactly once, from 5 to 4.
    carry(2, 2).timeout = 5;
    tick_at(10);
    EXPECT_EQ(count_logged_ending("の効果が消えた。"), 2);
    EXPECT_EQ(player.pack_count, 1);
    EXPECT_EQ(carried_items[0].tval, 66);
    EXPECT_EQ(carried_items[0].timeout, 4);
}

TEST_F(WorldTickItems, FloorItemsCountDownSilently)
{
    // The items are claimed in the list without being laid on a grid, which is enough for the
    // countdown. The rod stays with a timeout of 0, while the other item's entry is wiped.
    const int rod = claim_item_slot();
    init_item_from_kind(item_list[rod], 2);
    item_list[rod].timeout = 1;
    const int magic = claim_item_slot();
    init_item_from_kind(item_list[magic], 3);
    item_list[magic].timeout = 1;
    tick_at(10);
    EXPECT_EQ(item_list[rod].timeout, 0);
    EXPECT_EQ(item_list[magic].kind, 0);
    EXPECT_EQ(count_logged_messages(), 0);
}

TEST_F(WorldTickItems, HeavyAndLightFeelings)
{
    struct row {
        const char* what;
        int name1, name2, power;
        std::uint8_t ident;
        int to_h, to_d, to_a, dice;
        bool great;
        int heavy, light;
    };
    // A 0 in the last two columns means no feeling. A curse outranks bonuses: +5 and +5 on a
    // cursed blade still give 103. The great option changes only the heavy rating: armour with +5
    // is 110 with it and 106 without, and the light rating is 109 both times.
    const row rows[] = {
        {"artifact", 1, 0, 0, 0, 0, 0, 0, 2, false, 108, 109},
        {"cursed artifact", 1, 0, 0, IDENT_CURSED, 0, 0, 0, 2, false, 101, 103},
        {"ego", 0, 1, 0, 0, 0, 0, 0, 2, false, 107, 109},
        {"broken ego", 0, 1, 0, IDENT_BROKEN, 0, 0, 0, 2, false, 102, 104},
        {"ego with a power, great", 0, 1, 3, 0, 0, 0, 0, 2, true, 112, 109},
        {"cursed", 0, 0, 0, IDENT_CURSED, 5, 5, 0, 2, false, 103, 103},
        {"broken", 0, 0, 0, IDENT_BROKEN, 0, 0, 0, 2, false, 104, 104},
        {"great bonus", 0, 0, 0, 0, 8, 7, 0, 2, true, 111, 109},
        {"great dice", 0, 0, 0, 0, 0, 0, 0, 3, true, 111, 0},
        {"good armour, great", 0, 0, 0, 0, 0, 0, 5, 2, true, 110, 109},
        {"good armour", 0, 0, 0, 0, 0, 0, 5, 2, false, 106, 109},
        {"plain", 0, 0, 0, 0, 0, 0, 0, 2, true, 0, 0},
        {"negative bonus", 0, 0, 0, 0, -3, 1, 0, 2, false, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        item object{};
        // Each row starts from a fresh kind 4, so the third die is judged against that kind's two
        // and no field is left over from the row before.
        init_item_from_kind(object, 4);
        object.name1 = static_cast<std::uint8_t>(r.name1);
        object.name2 = static_cast<std::uint8_t>(r.name2);
        object.power_kind = static_cast<std::uint8_t>(r.power);
        object.ident = r.ident;
        object.to_h = static_cast<std::int16_t>(r.to_h);
        object.to_d = static_cast<std::int16_t>(r.to_d);
        object.to_a = static_cast<std::int16_t>(r.to_a);
        object.damage_dice = static_cast<std::uint8_t>(r.dice);
        player_options.options[OPT_variant_great_id] = r.great;
        EXPECT_EQ(rate_heavy_feeling(object), r.heavy);
        EXPECT_EQ(rate_light_feeling(object), r.light);
    }
}

TEST_F(WorldTickItems, SensingNamesTheSlotAndMarksTheItem)
{
    world.classes[play_world::FIGHTER].sense_base = 1;  // every tick
    world.classes[play_world::FIGHTER].sense_heavy = 1;
    item& sword = carry(INVEN_WIELD, 4);
    sword.to_h = 3;
    item& armour = carry(0, 5);
    armour.to_a = -2;
    armour.ident |= IDENT_CURSED;

    // Confusion keeps the senses shut even though this class would sense on every tick, so the
    // sword must still be unmarked.
    set_confused_timer(5);
    tick_at(10);
    EXPECT_EQ(sword.discount_code, 0);
    set_confused_timer(0);

    tick_at(20);
    // discount_code holds the feeling, here the good weapon's 106 out of the heavy ratings.
    EXPECT_EQ(sword.discount_code, 106);
    EXPECT_TRUE(sword.ident & IDENT_FELT);
    EXPECT_TRUE(logged("打撃用に装備している剣(a)は上質という感じがする..."));
    // Pack items are sensed in one tick of five on average.
    for (int t = 3; t < 60 && !armour.discount_code; ++t) tick_at(t * 10);
    EXPECT_EQ(armour.discount_code, 103);
    EXPECT_TRUE(logged("ザックの中の鎧(a)は呪われているという感じがする..."));
    // A felt item is never sensed again.
    const int messages = count_logged_messages();
    tick_at(1000);
    EXPECT_EQ(count_logged_messages(), messages);
}

TEST_F(WorldTickItems, SensingLearnsThatTheEquipmentLacksAbilities)
{
    world.classes[play_world::FIGHTER].sense_base = 1;
    player_options.options[OPT_variant_learn_id] = 1;
    item& sword = carry(INVEN_WIELD, 4);
    // The sword is fully known and its kind grants nothing, so the tick can note for it each
    // ability that it doesn't give.
    sword.ident |= IDENT_KNOWN;
    tick_at(10);
    EXPECT_TRUE(sword.lacks_flags[0] & FLAG1_STR);
    EXPECT_TRUE(sword.lacks_flags[0] & FLAG1_SPEED);
    EXPECT_TRUE(sword.lacks_flags[2] & FLAG3_REGEN);
}

TEST_F(WorldTickItems, MonstersHealByAHundredth)
{
    // Race 1 is unique, race 2 regenerates; each doubles the gain.
    struct row {
        int race, hp, max_hp, healed;
    };
    // A hundredth of 1000 is 10, doubled to 20: 100 becomes 120. For 50 the hundredth rounds down
    // to 0 and is raised to 1, then doubled: 10 becomes 12. The last row would reach 1019 and
    // stops at its maximum.
    const row rows[] = {{1, 100, 1000, 120}, {2, 100, 1000, 120}, {2, 10, 50, 12},
                        {2, 999, 1000, 1000}};
    int index[4];
    for (int i = 0; i < 4; ++i) {
        monster m{};
        m.race = static_cast<std::int16_t>(rows[i].race);
        m.hp = static_cast<std::int16_t>(rows[i].hp);
        m.max_hp = static_cast<std::int16_t>(rows[i].max_hp);
        index[i] = install_monster_record(1, 1 + i, m);
        ASSERT_GT(index[i], 0);
    }
    // The health bar follows the third monster, which does gain points, so its redraw must be
    // asked for.
    player.health_monster = static_cast<std::int16_t>(index[2]);
    player.pending_redraw = 0;
    // Called directly, without regard to the clock. Through the tick it runs at 200 but not at
    // 110, which takes the first monster from 120 to 140 and no further.
    heal_monsters_over_time();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(monster_list[index[i]].hp, rows[i].healed) << i;
    EXPECT_TRUE(player.pending_redraw & REDRAW_HEALTH_BAR);
    // Only every hundredth game turn.
    tick_at(110);
    EXPECT_EQ(monster_list[index[0]].hp, 120);
    tick_at(200);
    EXPECT_EQ(monster_list[index[0]].hp, 140);
}

TEST_F(WorldTickItems, RecallUpDownOrNowhere)
{
    struct row {
        int dungeon, depth, max_depth;
        const char* text;
        int depth_after;
        bool leaving;
    };
    // Below ground recall leads up to 0. From the surface it leads to the deepest level reached,
    // but at least to 1 and at most to 10, so 40 gives 10. In the last row's dungeon it only fades
    // away.
    const row rows[] = {
        {0, 4, 4, "上に引っ張りあげられる感じがする！", 0, true},
        {0, 0, 6, "下に引きずり降ろされる感じがする！", 6, true},
        {0, 0, 0, "下に引きずり降ろされる感じがする！", 1, true},
        {0, 0, 40, "下に引きずり降ろされる感じがする！", 10, true},
        {2, 0, 40, "張りつめた大気が流れ去った...", 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text + std::to_string(r.max_depth));
        init_message_log();
        player.dungeon = static_cast<std::uint16_t>(r.dungeon);
        player.depth = static_cast<std::int16_t>(r.depth);
        player.max_depth = static_cast<std::int16_t>(r.max_depth);
        player.leaving = 0;
        // Two ticks: the first brings the timer to 1 and must do nothing yet, the second ends it
        // and moves him.
        player.recall_timer = 2;
        tick_at(10);
        EXPECT_EQ(player.recall_timer, 1);
        EXPECT_FALSE(player.leaving);
        // Forgets the calls so far, so that the one sound counted below belongs to the recall
        // itself.
        screen.clear_calls();
        tick_at(20);
        EXPECT_TRUE(logged(r.text));
        EXPECT_EQ(player.depth, r.depth_after);
        EXPECT_EQ(player.leaving, r.leaving);
        EXPECT_EQ(screen.count_requests(request_play_sound), 1);
    }
}

TEST_F(WorldTickItems, AHelplessPlayerDrowns)
{
    struct row {
        char ground;
        const char* text;
    };
    const row rows[] = {{'W', "深い水の中で溺れている！"}, {'%', "溶岩で溺れている！"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        world.draw_level({"#####", std::string("#.") + r.ground + "@#", "#####"});
        // The grid with the @ is drawn as plain floor, so the water or lava beside him is copied
        // under his feet.
        grid_terrain[1][3] = grid_terrain[1][2];
        player.hit_points = 50;
        // The row before left him paralysed. The first tick needs him free to move, which shows
        // that the ground alone doesn't drown him.
        set_paralysed_timer(0);
        tick_at(10);
        EXPECT_FALSE(logged(r.text));
        set_paralysed_timer(20);
        tick_at(20);
        EXPECT_TRUE(logged(r.text));
        EXPECT_LT(player.hit_points, 50);
    }
}

TEST_F(WorldTickItems, ATrapUnderfootSpringsEveryTick)
{
    // The change is made to the floor terrain itself, so the grid under the player becomes a trap
    // without any redrawing.
    terrain_def& floor = world.terrains[play_world::T_FLOOR];
    floor.trap_method = 1;
    floor.trap_effect = EFFECT_MISSILE;
    // One die with one side always does 1 point, so two ticks take him from 50 to exactly 48.
    floor.trap_dice = 1;
    floor.trap_sides = 1;
    floor.text = world.add_name("ちくりとした。");
    terrain_texts = world.names.data();
    tick_at(10);
    tick_at(20);
    EXPECT_EQ(count_logged_ending("ちくりとした。"), 2);
    EXPECT_EQ(player.hit_points, 48);
    // A HIT_TRAP terrain waits for something to set it off.
    floor.flags1 |= terrain_flag_bit(TF_HIT_TRAP);
    tick_at(30);
    EXPECT_EQ(player.hit_points, 48);
    terrain_texts = nullptr;
}

TEST_F(WorldTickItems, CursedEquipmentDrains)
{
    player.abilities[ABILITY_DRAIN_HP] = 1;
    player.abilities[ABILITY_DRAIN_MANA] = 1;
    player.mana = player.max_mana = 30;
    player.hit_points = 30;
    // A remainder to be wiped: losing a point also clears the fraction, which is checked at the
    // end.
    player.hit_point_fraction = 100;
    player.poison_timer = 0;
    for (int t = 1; t <= 100; ++t) {
        // Refilled in each round, so that the loss of hit points can't come from hunger.
        player.satiation = 5000;
        player.paralysis_timer = 1;  // nothing regenerates
        player.abilities[ABILITY_DRAIN_HP] = player.abilities[ABILITY_DRAIN_MANA] = 1;
        tick_at(t * 10);
    }
    // About one tick in ten drains each.
    EXPECT_LT(player.hit_points, 27);
    // A wide range, since the drain is random: it must have struck several times, but not on every
    // tick.
    EXPECT_GT(player.hit_points, 5);
    EXPECT_LT(player.mana, 27);
    EXPECT_EQ(player.hit_point_fraction, 0);
}

TEST_F(WorldTickItems, ThePortalRoomFlashesAndTeleports)
{
    std::vector<std::string> rows(20, std::string(60, '.'));
    rows[10][30] = '@';
    world.draw_level(rows);
    level_rooms[1].flags = ROOM_PORTAL;
    // All blocks get room 1 and all drawn grids the room flag, so he is still in the portal room
    // wherever he lands.
    for (auto& row : room_map)
        for (auto& entry : row) entry = 1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) grid_info[y][x] |= GRID_IN_ROOM;
    int t = 1;
    while (t < 2000 && !logged("まぶしい閃光が発生した！")) tick_at(10 * t++);
    EXPECT_TRUE(logged("まぶしい閃光が発生した！"));
    EXPECT_FALSE(player.grid_y == 10 && player.grid_x == 30);
    // A -1 in the monster grid marks the player, so this shows that his marker moved with his
    // coordinates.
    EXPECT_EQ(grid_monster[player.grid_y][player.grid_x], -1);
}

TEST_F(WorldTickItems, TheTrackedLoreIsSentAgainOnlyWhenItChanged)
{
    // One entry for each race of the fixture, including the blank race 0.
    allocate_lore_table(3);
    player.recall_race = 1;
    // This bit serves as a probe: when the window handler runs it clears the whole mask, and when
    // it doesn't the bit is still there.
    player.pending_window = WINDOW_INVENTORY;
    refresh_tracked_lore();  // first sight of the race: the handler runs
    EXPECT_EQ(player.pending_window, 0u);
    player.pending_window = WINDOW_INVENTORY;
    refresh_tracked_lore();
    EXPECT_EQ(player.pending_window, WINDOW_INVENTORY);
    // A change in what the window shows, so the lore must be sent again although the race is the
    // same.
    lore_table[1].cast_spell = 4;
    refresh_tracked_lore();
    EXPECT_EQ(player.pending_window, 0u);
    // Sightings are not part of what the window shows.
    player.pending_window = WINDOW_INVENTORY;
    lore_table[1].sightings = 9;
    refresh_tracked_lore();
    EXPECT_EQ(player.pending_window, WINDOW_INVENTORY);
    free_lore_table();
}

}  // namespace

namespace {

TEST_F(WorldTick, StartupPrefsReadTheUserFileThenTheCharactersOwn)
{
    temp_directory temp{"startup_prefs"};
    pref_dir = temp.sub("pref");
    user_dir = temp.sub("user");
    autopick_dir = temp.sub("user/autopick");
    std::ofstream(user_dir + "/user.prf") << "Y:quick_messages\nY:ring_bell\n";
    // The two files disagree about quick_messages, so its final 0 proves that this one is read
    // second. ring_bell stands only in the first and must survive.
    std::ofstream(user_dir + "/Hero.prf") << "X:quick_messages\nY:always_pickup\n";
    // The base name picks the character's own file, so it has to be set before the load.
    std::strcpy(player_options.base_name, "Hero");
    load_startup_prefs();
    EXPECT_EQ(player_options.options[OPT_quick_messages], 0);
    EXPECT_EQ(player_options.options[OPT_ring_bell], 1);
    EXPECT_EQ(player_options.options[OPT_always_pickup], 1);
    EXPECT_FALSE(pick_rule_mode);
    // The three paths are globals that point into the temporary directory, which goes away with
    // this test.
    pref_dir.clear();
    user_dir.clear();
    autopick_dir.clear();
}

}  // namespace
