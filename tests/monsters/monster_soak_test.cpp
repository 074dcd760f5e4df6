// Long runs of monsters on generated, populated levels with breeders, and
// races with fields drawn at random, checked after every monster pass.  The
// game turn is driven here the way the loop drives it (compaction, the
// pass before the player's turn, his turn, the pass after it, the marks
// cleared; monsters/soak_turns.h) so that each pass can be checked on its
// own.  A failure prints the seed and the game turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/energy_table.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_turns.h"
#include "monsters/race_flags.h"
#include "monsters/soak_turns.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "objects/list_invariants.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"

namespace {

bool is_plain_breeder(const monster_def& race)
{
    return (race.flags2 & RF2_MULTIPLY) && !(race.flags1 & (RF1_UNIQUE | RF1_QUESTOR));
}

// Puts up to `wanted` breeders of the lowest-level breeding races near the
// player; how many stood.
int place_breeders(int wanted)
{
    std::vector<int> races;
    for (int r = 1; r < limits_record->race_count - 1; r++)
        if (is_plain_breeder(monster_defs[r])) races.push_back(r);
    std::sort(races.begin(), races.end(),
              [](int a, int b) { return monster_defs[a].level < monster_defs[b].level; });
    if (races.size() > 3) races.resize(3);
    int placed = 0;
    for (int radius = 2; radius <= 6 && placed < wanted && !races.empty(); radius++) {
        for (int dy = -radius; dy <= radius && placed < wanted; dy++) {
            for (int dx = -radius; dx <= radius && placed < wanted; dx += 2 * radius) {
                const int y = player.grid_y + dy, x = player.grid_x + dx;
                if (y <= 0 || x <= 0 || y >= LEVEL_HEIGHT - 1 || x >= LEVEL_WIDTH - 1) continue;
                if (create_monster(y, x, races[placed % races.size()], false)) placed++;
            }
        }
    }
    return placed;
}

class MonsterSoak : public ::testing::Test {
protected:
    void SetUp() override
    {
        load_generation_data();
        init_message_log();
    }

    // `turns` game turns on each of `levels` levels from `seed`, with a list
    // of `list_size` entries; how often the list lost several monsters at
    // once (squeezed) in a game turn.
    int soak(std::uint32_t seed, int levels, int turns, int list_size)
    {
        recording_terminal screen;
        screen.set_out_of_keys_key(0x1b);
        key_feeder keys(screen, [] { return std::string(";6;4;2;8;3;7;9;1R\b30\rR&\r"); });
        limits_record->monster_list_size = static_cast<std::uint16_t>(list_size);
        character_ready = 1;
        int breeders_seen = 0;
        int squeezes = 0;
        int last_count = 0;
        for (int level = 0; level < levels; level++) {
            const std::uint32_t level_seed = seed + static_cast<std::uint32_t>(level);
            SCOPED_TRACE("seed " + std::to_string(level_seed) + ", list of " +
                         std::to_string(list_size));
            build_soak_player(3 + static_cast<int>(level_seed % 4) * 6);
            // The player only watches here: blows must not end the soak.
            player.invulnerable_timer = TIMED_COUNTER_MAX;
            clear_item_list();
            allocate_monster_list(list_size);
            seed_random(level_seed);
            random_state.quick_mode = 0;
            create_level();
            if (!level_ready) ADD_FAILURE() << "no level";
            arrive_on_level();
            EXPECT_GT(place_breeders(8), 0);
            std::vector<std::string> faults;
            check_lists(faults);
            const std::int32_t end = game_turn + turns;
            while (!player.leaving && game_turn < end) {
                if (breeder_count > breeders_seen) breeders_seen = breeder_count;
                // Squeezing the short list can take every monster: bring
                // the breeders back so that it fills and squeezes again.
                if (breeder_count == 0 && game_turn % 100 == 0) place_breeders(8);
                squeezes += monster_count < last_count - 1;
                last_count = monster_count;
                if (!play_checked_game_turn(faults)) break;
            }
            EXPECT_TRUE(faults.empty()) << "game turn " << game_turn << ": " << faults.front();
            EXPECT_FALSE(player.leaving);
            if (!faults.empty()) break;
        }
        // The breeders bred.
        EXPECT_GT(breeders_seen, 8);
        return squeezes;
    }
};

// 20000 game turns in two halves, so that they run side by side.
TEST_F(MonsterSoak, TenThousandGameTurnsWithBreedersShallow)
{
    soak(20261227, 2, 5000, 1024);
}

TEST_F(MonsterSoak, TenThousandGameTurnsWithBreedersDeeper)
{
    soak(31, 2, 5000, 1024);
}

TEST_F(MonsterSoak, TwentyThousandGameTurnsOnA64EntryList)
{
    EXPECT_GT(soak(5150, 4, 5000, 64), 10);
}

// Races with every field the data file sets drawn at random within its
// ranges: flags, speed 0..199, hit dice and blows (dice to 255), among trap
// grids loaded with piles drawn the same way.
void draw_race(monster_def& race, std::mt19937& draw)
{
    race.flags1 = draw();
    race.flags2 = draw();
    race.flags3 = draw();
    race.speed = static_cast<std::uint8_t>(draw() % SPEED_TABLE_SIZE);
    race.hit_dice = static_cast<std::uint8_t>(draw() % 256);
    race.hit_sides = static_cast<std::uint8_t>(draw() % 256);
    race.sleep = static_cast<std::uint16_t>(draw() % 256);
    race.vision = static_cast<std::uint8_t>(draw() % 256);
    race.level = static_cast<std::uint8_t>(draw() % 100);
    race.ac = static_cast<std::uint16_t>(draw() % 256);
    for (monster_blow& blow : race.blows) {
        blow.method = static_cast<std::uint8_t>(draw() % 52);
        blow.effect = static_cast<std::uint8_t>(draw() % 105);
        blow.dice = static_cast<std::uint8_t>(draw() % 256);
        blow.sides = static_cast<std::uint8_t>(draw() % 256);
    }
}

// Kinds a trap may be loaded with, by the tval groups the trap handles
// differently: launchers with ammunition, missiles and weapons, charged and
// timed devices, food, scrolls, potions and flasks, rune stones, and others.
std::vector<int> kinds_of_tval(int tval)
{
    std::vector<int> kinds;
    for (int k = 1; k < limits_record->kind_count; k++)
        if (object_defs[k].tval == tval) kinds.push_back(k);
    return kinds;
}

void add_drawn_item(int y, int x, int tval, std::mt19937& draw)
{
    const std::vector<int> kinds = kinds_of_tval(tval);
    if (kinds.empty()) return;
    item object{};
    init_item_from_kind(object, kinds[draw() % kinds.size()]);
    object.number = static_cast<std::uint8_t>(1 + draw() % 40);
    object.pval = static_cast<std::int16_t>(static_cast<int>(draw() % 256) - 64);
    object.spread = static_cast<std::uint8_t>(draw() % (object.number + 1u));
    object.timeout = static_cast<std::int16_t>(draw() % 3 == 0 ? 0 : draw() % 200);
    object.to_h = static_cast<std::int16_t>(static_cast<int>(draw() % 61) - 30);
    object.to_d = static_cast<std::int16_t>(static_cast<int>(draw() % 61) - 30);
    object.damage_dice = static_cast<std::uint8_t>(draw() % 256);
    object.damage_sides = static_cast<std::uint8_t>(draw() % 256);
    add_to_floor_pile(y, x, object);
}

// Up to `count` trap grids near the player, each loaded with a pile drawn
// from one tval group (an empty load now and then).
void place_trap_piles(int count, std::mt19937& draw)
{
    std::vector<int> traps;
    for (int t = 1; t < limits_record->terrain_count; t++)
        if (terrain_has(t, TF_HIT_TRAP) && terrain_has(t, TF_MOVE)) traps.push_back(t);
    if (traps.empty()) return;
    static const std::vector<std::vector<int>> loads = {
        {19, 16, 17, 18}, {16}, {21, 22, 23}, {55}, {65}, {38}, {66},
        {80}, {70}, {75}, {77}, {93}, {45}, {}};
    for (int placed = 0, tries = 0; placed < count && tries < 400; tries++) {
        const int y = player.grid_y - 8 + static_cast<int>(draw() % 17);
        const int x = player.grid_x - 8 + static_cast<int>(draw() % 17);
        if (y <= 0 || x <= 0 || y >= LEVEL_HEIGHT - 1 || x >= LEVEL_WIDTH - 1) continue;
        if (grid_monster[y][x] != 0 || !terrain_has(grid_terrain[y][x], TF_FLOOR)) continue;
        set_grid_terrain(y, x, traps[draw() % traps.size()]);
        const std::vector<int>& load = loads[draw() % loads.size()];
        for (std::size_t i = 0; i < load.size(); i++) {
            const int pieces = i == 0 ? 1 : static_cast<int>(draw() % 4);
            for (int p = 0; p < pieces; p++) add_drawn_item(y, x, load[i], draw);
        }
        placed++;
    }
}

TEST_F(MonsterSoak, RandomRacesLiveThreeHundredGameTurns)
{
    const std::uint32_t seed = 777;
    std::mt19937 draw(seed);
    recording_terminal screen;
    screen.set_out_of_keys_key(0x1b);
    key_feeder keys(screen, [] { return std::string("R&\r;6;4"); });
    character_ready = 1;
    const int races = limits_record->race_count - 2;
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        build_soak_player(10);
        clear_item_list();
        allocate_monster_list(limits_record->monster_list_size);
        generate_seeded_level(seed + static_cast<std::uint32_t>(round), 0, 10);
        arrive_on_level();
        clear_monster_list();
        for (int r = 1; r <= races; r++) monster_defs[r].alive = 0;

        std::vector<std::string> faults;
        // Forty distinct races, so that no live monster's race changes.
        std::vector<int> picked;
        while (picked.size() < 40) {
            const int r = 1 + static_cast<int>(draw() % static_cast<unsigned>(races));
            if (std::find(picked.begin(), picked.end(), r) == picked.end()) picked.push_back(r);
        }
        for (int r : picked) {
            draw_race(monster_defs[r], draw);
            for (int tries = 0; tries < 400; tries++) {
                const int y = player.grid_y - 8 + static_cast<int>(draw() % 17);
                const int x = player.grid_x - 8 + static_cast<int>(draw() % 17);
                if (y <= 0 || x <= 0 || y >= LEVEL_HEIGHT - 1 || x >= LEVEL_WIDTH - 1) continue;
                if (create_monster(y, x, r, draw() % 2 == 0)) break;
            }
        }
        EXPECT_GE(monster_count, 5);
        player_options.options[OPT_variant_hit_traps] = 1;
        place_trap_piles(12, draw);
        check_lists(faults);
        ASSERT_TRUE(faults.empty()) << faults.front();
        const std::int32_t end = game_turn + 300;
        while (!player.leaving && game_turn < end) {
            // Blows of dice up to 255 can kill him; he gets up again.
            if (player.is_dead || player.hit_points < player.max_hit_points / 2) {
                player.is_dead = 0;
                player.hit_points = player.max_hit_points;
            }
            if (!play_checked_game_turn(faults)) break;
        }
        ASSERT_TRUE(faults.empty()) << "game turn " << game_turn << ": " << faults.front();
    }
}

}  // namespace
