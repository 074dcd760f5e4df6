// Long runs of monsters on generated, populated levels with breeders, and
// races with fields drawn at random, checked after every monster pass.  The
// game turn is driven here the way the loop drives it (compaction, the
// pass before the player's turn, his turn, the pass after it, the marks
// cleared) so that each pass can be checked on its own.  A failure prints
// the seed and the game turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/energy_table.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_turns.h"
#include "monsters/race_flags.h"
#include "objects/list_invariants.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"

namespace {

// The loop's compaction thresholds.
constexpr int LIST_MARGIN = 32;
constexpr int MONSTER_SQUEEZE = 64;

void build_test_player(int depth)
{
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    player.level = player.max_level = 5;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 14;
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(12 * (i + 1));
    player.hit_points = player.max_hit_points = 60;
    player.satiation = 12000;
    player.speed = 110;
    player.dungeon = 0;
    player.depth = static_cast<std::int16_t>(depth);
    player.playing = 1;
    game_turn = 1;
    level_start_turn = 1;
}

struct slot_snapshot {
    std::int16_t race;
    std::int16_t max_hp;
    std::uint16_t marks;
    std::uint8_t energy;
};

std::vector<slot_snapshot> snapshot_slots()
{
    std::vector<slot_snapshot> slots(static_cast<std::size_t>(monster_list_capacity));
    for (int i = 1; i < monster_list_capacity; i++) {
        const monster& m = monster_list[i];
        slots[i] = {m.race, m.max_hp, m.marks, m.energy};
    }
    return slots;
}

// Everything that must hold between passes, one line per fault.
void check_lists(std::vector<std::string>& faults)
{
    for (const std::string& fault : find_list_faults()) faults.push_back(fault);
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int occupant = grid_monster[y][x];
            if (occupant <= 0 || occupant >= monster_list_capacity) continue;
            const monster& m = monster_list[occupant];
            if (m.y != y || m.x != x)
                faults.push_back("grid " + std::to_string(y) + "," + std::to_string(x) +
                                 " names monster " + std::to_string(occupant) +
                                 ", which stands at " + std::to_string(m.y) + "," +
                                 std::to_string(m.x));
        }
    }
}

// What one pass may have done to each slot that held the same monster
// before it: one that had taken its turn in this game turn does nothing
// more; one that had not either took it (energy gained once, at most one
// turn) or was left for lack of energy; a free slot keeps no marks.
void check_pass(const std::vector<slot_snapshot>& before, std::uint8_t minimum,
                std::vector<std::string>& faults)
{
    for (int i = 1; i < monster_list_capacity; i++) {
        const monster& m = monster_list[i];
        const std::string slot = "monster " + std::to_string(i);
        if (m.race == 0) {
            if (m.marks != 0 || m.energy != 0)
                faults.push_back("free slot " + std::to_string(i) + " was touched");
            continue;
        }
        const slot_snapshot& was = before[i];
        const bool same = was.race == m.race && was.max_hp == m.max_hp &&
                          (was.marks & MARK_SPAWNED) == (m.marks & MARK_SPAWNED);
        if (!same) continue;
        const bool marked = m.marks & MARK_TURN_DONE;
        if (was.marks & MARK_TURN_DONE) {
            if (!marked) faults.push_back(slot + " lost its turn mark in a pass");
            if (m.energy != was.energy) faults.push_back(slot + " acted twice in one game turn");
            continue;
        }
        if (!marked) {
            if (m.energy != was.energy) faults.push_back(slot + " changed energy without its turn");
            if (was.energy >= minimum && !player.leaving)
                faults.push_back(slot + " was passed over");
            continue;
        }
        if (was.energy < minimum) faults.push_back(slot + " acted below the pass's minimum energy");
        const int gained = was.energy + energy_for_speed(m.speed);
        if (m.energy != gained && m.energy != gained - 100)
            faults.push_back(slot + " went from energy " + std::to_string(was.energy) + " to " +
                             std::to_string(m.energy));
    }
    check_lists(faults);
}

// One game turn as the loop plays it, checked after each pass; false once
// a fault is found.
bool play_checked_game_turn(std::vector<std::string>& faults)
{
    const int size = limits_record->monster_list_size;
    if (monster_count + LIST_MARGIN > size) squeeze_monster_list(MONSTER_SQUEEZE);
    if (monster_count + LIST_MARGIN < monster_list_top) squeeze_monster_list(0);

    player.energy = static_cast<std::int16_t>(player.energy + energy_for_speed(player.speed));
    while (player.energy >= 100 && !player.leaving) {
        const auto minimum = static_cast<std::uint8_t>(player.energy + 1);
        const auto before = snapshot_slots();
        run_monsters_with_energy(minimum);
        check_pass(before, minimum, faults);
        if (!faults.empty()) return false;
        if (!player.leaving) take_player_turn();
    }
    run_pending_handlers();
    if (player.leaving) return true;

    const auto before = snapshot_slots();
    run_monsters_with_energy(0);
    check_pass(before, 0, faults);
    clear_monster_turn_marks();
    for (int i = 1; i < monster_list_capacity; i++) {
        if (monster_list[i].marks & MARK_TURN_DONE)
            faults.push_back("monster " + std::to_string(i) +
                             " keeps its turn mark into the next game turn");
    }
    run_pending_handlers();
    game_turn++;
    return faults.empty();
}

// Keeps the player busy: when the keys run out the same round starts again.
class endless_keys {
public:
    endless_keys(recording_terminal& screen, std::string keys)
        : screen_(screen), keys_(std::move(keys))
    {
        current = this;
        forward_ = screen.term.handle_request;
        screen.term.handle_request = on_request;
    }
    ~endless_keys()
    {
        screen_.term.handle_request = forward_;
        current = nullptr;
    }

private:
    recording_terminal& screen_;
    std::string keys_;
    handle_request_slot forward_ = nullptr;
    static inline endless_keys* current = nullptr;

    static int on_request(int code, int value)
    {
        endless_keys* self = current;
        if (code == request_process_events) {
            if (self->screen_.scripted_keys_left() == 0) self->screen_.script_keys(self->keys_);
            self->screen_.clear_calls();
        }
        return self->forward_(code, value);
    }
};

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
        endless_keys keys(screen, ";6;4;2;8;3;7;9;1R\b30\rR&\r");
        limits_record->monster_list_size = static_cast<std::uint16_t>(list_size);
        character_ready = 1;
        int breeders_seen = 0;
        int squeezes = 0;
        int last_count = 0;
        for (int level = 0; level < levels; level++) {
            const std::uint32_t level_seed = seed + static_cast<std::uint32_t>(level);
            SCOPED_TRACE("seed " + std::to_string(level_seed) + ", list of " +
                         std::to_string(list_size));
            build_test_player(3 + static_cast<int>(level_seed % 4) * 6);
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
// ranges: flags, speed 0..199, hit dice and blows.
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

TEST_F(MonsterSoak, RandomRacesLiveThreeHundredGameTurns)
{
    const std::uint32_t seed = 777;
    std::mt19937 draw(seed);
    recording_terminal screen;
    screen.set_out_of_keys_key(0x1b);
    endless_keys keys(screen, "R&\r;6;4");
    character_ready = 1;
    const int races = limits_record->race_count - 2;
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        build_test_player(10);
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
        check_lists(faults);
        ASSERT_TRUE(faults.empty()) << faults.front();
        const std::int32_t end = game_turn + 300;
        while (!player.leaving && game_turn < end) {
            if (!play_checked_game_turn(faults)) break;
        }
        ASSERT_TRUE(faults.empty()) << "game turn " << game_turn << ": " << faults.front();
    }
}

}  // namespace
