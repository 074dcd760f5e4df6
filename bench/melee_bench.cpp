// Fighting costs on the shipped world: a pit of 64 monsters whose races
// drop 2d2 good objects, each killed through damage_monster (death text,
// experience, drops, removal), timed as one pit; and one six-blow melee
// attack on a monster that does not die.  Both on a headless terminal whose
// drawing slots do nothing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/shipped_world.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/terrain_placement.h"
#include "monsters/monster_damage.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "objects/item_record.h"
#include "player/melee.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

constexpr int PIT_SIDE = 8;
constexpr int DEPTH = 20;
// The pit's corner; the player stands just outside it.
constexpr int PIT_Y = 20;
constexpr int PIT_X = 60;

// Answers every terminal request with 0, so no key is ever queued from here.
int ignore_requests(int /*code*/, int /*value*/)
{
    return 0;
}

terminal_record headless{};

// Does its work once for both benchmarks. The flag is set last, so a failed load leaves it false
// and the next call tries again, while after a success the terminal and the message log are not
// initialised twice.
bool set_up_world()
{
    static bool ready = false;
    if (ready) return true;
    if (!load_shipped_world()) return false;
    init_terminal(&headless, 80, 24, 1024);
    headless.handle_request = ignore_requests;
    terminal_windows[0] = &headless;
    activate_terminal(&headless);
    init_message_log();
    ready = true;
    return true;
}

// Everything here is written after reset_player, which would otherwise wipe it. The hit point
// table rises by 12 a level, so level 25 has 12 * 25 = 300, the same as the hit points set below.
void build_player()
{
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    player.level = player.max_level = 25;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 18;
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(12 * (i + 1));
    player.hit_points = player.max_hit_points = 300;
    player.satiation = 12000;
    player.speed = 110;
    player.depth = DEPTH;
    player.playing = 1;
    character_ready = 1;
    game_turn = 1;
}

// A level of floor around the pit, the player beside it.
void build_arena()
{
    // The fixed seed makes both benchmarks start from the same generator state.
    seed_random(2028);
    random_state.quick_mode = 0;
    create_level();
    clear_monster_list();
    clear_item_list();
    // Floors rows 14 to 33 and columns 54 to 73, which is the pit with a margin of six cells on
    // each side. Terrain left by create_level could otherwise stand where the monsters or the
    // player go.
    for (int y = PIT_Y - 6; y < PIT_Y + PIT_SIDE + 6; ++y)
        for (int x = PIT_X - 6; x < PIT_X + PIT_SIDE + 6; ++x) {
            grid_terrain[y][x] = TERRAIN_FLOOR;
            grid_item[y][x] = 0;
        }
    // The player's old cell is released before the coordinates change, because afterwards it could
    // no longer be found. The value -1 marks the cell he stands on. He ends at row 19, column 59,
    // touching the pit's corner diagonally.
    grid_monster[player.grid_y][player.grid_x] = 0;
    player.grid_y = PIT_Y - 1;
    player.grid_x = PIT_X - 1;
    grid_monster[player.grid_y][player.grid_x] = -1;
}

// Living races of the level's depth that neither breed nor are unique,
// made to drop 2d2 good objects.
std::vector<int> pit_races()
{
    // Takes at most eight races, in table order. The drop flags are changed in the shared
    // monster_defs table and stay changed after the return; a second call picks the same races, as
    // the tests do not look at those flags.
    std::vector<int> races;
    for (int r = 1; r < limits_record->race_count - 1; r++) {
        monster_def& race = monster_defs[r];
        if (race.flags1 & (RF1_UNIQUE | RF1_QUESTOR | RF1_GUARDIAN)) continue;
        if (race.flags2 & RF2_MULTIPLY) continue;
        if (race.level == 0 || race.level > DEPTH || race.rarity == 0) continue;
        // The two flags that restrict drops to gold or to items are cleared before the new drop
        // flags are added.
        race.flags1 = (race.flags1 & ~(RF1_ONLY_GOLD | RF1_ONLY_ITEM)) | RF1_DROP_2D2 |
                      RF1_DROP_GOOD;
        races.push_back(r);
        if (races.size() == 8) break;
    }
    return races;
}

// Hands out the races in turn by cell number. With eight races each column holds one race; with
// three, the first cell of the second row is number 8 and gets race 8 % 3 = 2. The list must not
// be empty, or the modulo divides by zero. The result is the number of monsters actually
// installed.
int fill_pit(const std::vector<int>& races)
{
    int placed = 0;
    for (int dy = 0; dy < PIT_SIDE; ++dy)
        for (int dx = 0; dx < PIT_SIDE; ++dx) {
            monster record{};
            record.race = static_cast<std::int16_t>(races[(dy * PIT_SIDE + dx) % races.size()]);
            record.hp = record.max_hp = 50;
            record.speed = 110;
            if (install_monster_record(PIT_Y + dy, PIT_X + dx, record)) placed++;
        }
    return placed;
}

void BM_KillAPitOfSixtyFourThatDropGoodObjects(benchmark::State& state)
{
    if (!set_up_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    build_player();
    build_arena();
    const std::vector<int> races = pit_races();
    if (races.empty()) {
        state.SkipWithError("no race for the pit");
        return;
    }
    double seconds = 0;
    std::int64_t pits = 0, objects = 0;
    for (auto _ : state) {
        // Rebuilding the pit is kept off the clock. Old monsters and objects go first, together
        // with the item indexes in the grid, which would otherwise point into an emptied list.
        state.PauseTiming();
        clear_monster_list();
        clear_item_list();
        for (int y = PIT_Y - 6; y < PIT_Y + PIT_SIDE + 6; ++y)
            for (int x = PIT_X - 6; x < PIT_X + PIT_SIDE + 6; ++x) grid_item[y][x] = 0;
        // The living counts and the player's experience and level are put back, so what one pit's
        // kills added does not carry over into the next.
        for (int r : races) monster_defs[r].alive = 0;
        player.experience = 0;
        player.level = 25;
        // A pit with fewer than 64 monsters would lower the time per pit without any sign of it,
        // so the run is given up.
        if (fill_pit(races) != PIT_SIDE * PIT_SIDE) {
            state.SkipWithError("the pit did not fill");
            return;
        }
        state.ResumeTiming();
        double start = monotonic_seconds();
        // Slot 0 is not used for a monster, and a slot with race 0 is empty. The damage is one
        // more than the hit points, 51 against 50, so a single call takes the monster below zero.
        for (int i = 1; i < monster_list_top; ++i) {
            if (monster_list[i].race == 0) continue;
            bool afraid = false;
            damage_monster(i, monster_list[i].hp + 1, &afraid, nullptr);
        }
        seconds += monotonic_seconds() - start;
        ++pits;
        state.PauseTiming();
        // Counts the objects lying in the item list after the kills; the list was emptied before
        // the pit was filled.
        objects += item_count;
        state.ResumeTiming();
    }
    state.counters["milliseconds_per_pit"] = seconds * 1e3 / static_cast<double>(pits);
    state.counters["objects_per_pit"] = static_cast<double>(objects) / static_cast<double>(pits);
}
BENCHMARK(BM_KillAPitOfSixtyFourThatDropGoodObjects)->Iterations(200);

// The first sword of the object file.
int find_sword_kind()
{
    // Kind 0 is not searched, so a result of 0 can stand for no match, and the caller gives up on
    // it.
    for (int k = 1; k < limits_record->kind_count; ++k)
        if (object_defs[k].tval == 23 && object_defs[k].dice_count > 0) return k;
    return 0;
}

void BM_SixBlowAttack(benchmark::State& state)
{
    if (!set_up_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    build_player();
    build_arena();
    const std::vector<int> races = pit_races();
    int sword = find_sword_kind();
    if (races.empty() || sword == 0) {
        state.SkipWithError("no race or sword");
        return;
    }
    // The other slots are emptied first, so the sword is the only thing carried.
    std::memset(carried_items, 0, sizeof carried_items);
    init_item_from_kind(carried_items[INVEN_WIELD], sword);
    player.blows = 6;
    player.melee_skill = 120;
    monster record{};
    record.race = static_cast<std::int16_t>(races.front());
    record.hp = record.max_hp = 30000;
    record.speed = 110;
    // The result is the monster's index in monster_list, with 0 for failure.
    const int target = install_monster_record(PIT_Y, PIT_X, record);
    if (target == 0) {
        state.SkipWithError("no target");
        return;
    }
    monster_list[target].visible = 1;
    double seconds = 0;
    std::int64_t attacks = 0;
    for (auto _ : state) {
        // Hit points and fear are restored before each attack, so damage does not add up over the
        // 20000 attacks and each one meets the same unafraid target.
        monster_list[target].hp = 30000;
        monster_list[target].fear = 0;
        double start = monotonic_seconds();
        strike_monster_at(PIT_Y, PIT_X);
        seconds += monotonic_seconds() - start;
        ++attacks;
    }
    state.counters["microseconds_per_attack"] = seconds * 1e6 / static_cast<double>(attacks);
}
BENCHMARK(BM_SixBlowAttack)->Iterations(20000);

}  // namespace
