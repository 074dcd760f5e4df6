// The world tick on a busy level: a full pack of charging rods, timed magic
// and unknown weapons, full equipment with a burning lantern, 300 floor
// items (a third of them charging) and 150 wounded monsters, on a generated
// level of the shipped data.  Only working ticks are timed (game turns
// that are multiples of 10); reported as the mean cost of one of them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/shipped_world.h"
#include "data/cache_file.h"
#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/world_tick.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "objects/floor_piles.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

constexpr int FLOOR_ITEMS = 300;
constexpr int MONSTERS = 150;
constexpr int DEPTH = 15;

// Answers 0 to whatever the terminal asks. The drawing slots stay as init_terminal leaves them.
int ignore_requests(int /*code*/, int /*value*/)
{
    return 0;
}

terminal_record headless{};

// The guard keeps a repeated call of the bench from setting up the same static record twice.
void make_headless_terminal()
{
    static bool made = false;
    if (made) return;
    init_terminal(&headless, 80, 24, 1024);
    headless.handle_request = ignore_requests;
    terminal_windows[0] = &headless;
    activate_terminal(&headless);
    made = true;
}

// Kinds come in ascending order, without kind 0. The list is empty when no kind has this tval, so
// callers must check before they index it or take a remainder by its size.
std::vector<int> kinds_of(int tval)
{
    std::vector<int> kinds;
    for (int k = 1; k < limits_record->kind_count; ++k)
        if (object_defs[k].tval == tval) kinds.push_back(k);
    return kinds;
}

// A charging count that outlasts the run.
void charge(item& object)
{
    // Even at a loss of one per tick, the 1000 timed ticks would leave 29000.
    object.timeout = 30000;
}

// Writes straight into the slots instead of adding items through the pack code, so the pack and
// equipment counts are raised by hand. They start from what the player record holds, so
// reset_player must have run. False means that rods, timed magic, swords or the lantern have no
// kind.
bool fill_carried_items()
{
    const std::vector<int> rods = kinds_of(66);
    const std::vector<int> timed = kinds_of(10);
    const std::vector<int> swords = kinds_of(23);
    if (rods.empty() || timed.empty() || swords.empty()) return false;
    for (int slot = 0; slot < PACK_SLOT_COUNT; ++slot) {
        item& object = carried_items[slot];
        const int choice = slot % 3;
        const std::vector<int>& kinds = choice == 0 ? rods : choice == 1 ? timed : swords;
        // The slot number picks both the group and the kind in it, wrapping at the end of the
        // list. With four rod kinds, slots 0, 3 and 6 hold rods of list positions 0, 3 and 2; slot
        // 5 is a sword and is not charged.
        init_item_from_kind(object, kinds[static_cast<std::size_t>(slot) % kinds.size()]);
        if (choice != 2) charge(object);
        if (choice == 0) object.number = 3;
        player.pack_count++;
    }
    const int equipment[][2] = {{INVEN_WIELD, 23}, {INVEN_BOW, 19},  {INVEN_LEFT, 45},
                                {INVEN_RIGHT, 45}, {INVEN_NECK, 40}, {INVEN_BODY, 36},
                                {INVEN_OUTER, 35}, {INVEN_ARM, 34},  {INVEN_HEAD, 32},
                                {INVEN_HANDS, 31}, {INVEN_FEET, 30}};
    for (const auto& [slot, tval] : equipment) {
        const std::vector<int> kinds = kinds_of(tval);
        // A missing piece of equipment is passed over, unlike the groups above, and leaves the
        // count lower.
        if (kinds.empty()) continue;
        init_item_from_kind(carried_items[slot], kinds.front());
        charge(carried_items[slot]);
        player.equipment_count++;
    }
    const int lantern = find_kind(39, 1);
    // Kind 0 stands for "not found" here.
    if (lantern == 0) return false;
    init_item_from_kind(carried_items[INVEN_LITE], lantern);
    carried_items[INVEN_LITE].pval = 30000;
    player.equipment_count++;
    return true;
}

// Scans the level inside its border row by row and puts at most one item on a grid, passing over
// those that hold something. Returns the number placed, which is below FLOOR_ITEMS when the floor
// runs out.
int scatter_floor_items(const std::vector<int>& kinds)
{
    int placed = 0;
    for (int y = 1; y < LEVEL_HEIGHT - 1 && placed < FLOOR_ITEMS; ++y) {
        for (int x = 1; x < LEVEL_WIDTH - 1 && placed < FLOOR_ITEMS; ++x) {
            if (!terrain_has(grid_terrain[y][x], TF_FLOOR) || grid_item[y][x] != 0) continue;
            item object{};
            init_item_from_kind(object, kinds[static_cast<std::size_t>(placed) % kinds.size()]);
            // Items 0, 3, 6 and so on charge, 100 of the 300. As the count rises on success alone,
            // a refused item is tried again on the next grid.
            if (placed % 3 == 0) charge(object);
            if (add_to_floor_pile(y, x, object)) placed++;
        }
    }
    return placed;
}

int place_monsters()
{
    // The limit on tries ends the loop on a level too crowded for the wanted number; the caller
    // compares the returned count.
    for (int tries = 0; tries < 5000 && monster_count < MONSTERS; ++tries) {
        // The added 1 and the reduced range keep the choice off the border of the level.
        const int y = 1 + static_cast<int>(random_below(LEVEL_HEIGHT - 2));
        const int x = 1 + static_cast<int>(random_below(LEVEL_WIDTH - 2));
        if (grid_monster[y][x] != 0 || !terrain_has(grid_terrain[y][x], TF_FLOOR)) continue;
        create_random_monster(y, x, true, false);
    }
    return monster_count;
}

void wound_monsters()
{
    // Goes by the top of the list and not by the monster count, since entries with race 0 are
    // empty and may lie between used ones.
    for (int i = 1; i < monster_list_top; ++i) {
        if (monster_list[i].race == 0) continue;
        // With 1 of 30000 hit points a monster stays wounded, so its regeneration has work in the
        // timed ticks.
        monster_list[i].max_hp = 30000;
        monster_list[i].hp = 1;
    }
}

void BM_WorkingWorldTick(benchmark::State& state)
{
    if (!load_shipped_world() || !load_shipped_character_files()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    make_headless_terminal();
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_avoid_abort] = 1;
    player.level = player.max_level = 20;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 16;
    // Gives 12 hit points per level: 12 at level 1, 240 at level 20.
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(12 * (i + 1));
    player.hit_points = 10;
    player.max_hit_points = 30000;
    player.mana = 0;
    player.max_mana = 30000;
    player.satiation = 12000;
    player.stamina = 600;
    player.speed = 110;
    player.dungeon = 0;
    player.depth = DEPTH;
    player.playing = 1;
    character_ready = 1;
    game_turn = 1;
    // Seeded before the level is made, so the level, the monsters' places and the ticks draw the
    // same numbers in a later run.
    seed_random(4103);
    random_state.quick_mode = 0;
    create_level();
    // Drops what the generator placed, so that the load on the level is the bench's own items and
    // monsters.
    clear_monster_list();
    clear_item_list();
    arrive_on_level();
    if (!fill_carried_items()) {
        state.SkipWithError("the shipped kinds lack rods, timed magic or lanterns");
        return;
    }
    // This list cannot be empty: fill_carried_items has already failed if there are no rods. The
    // scatter's remainder by its size relies on that.
    std::vector<int> kinds = kinds_of(66);
    for (int tval : {23, 36, 75, 70}) {
        const std::vector<int> more = kinds_of(tval);
        kinds.insert(kinds.end(), more.begin(), more.end());
    }
    if (scatter_floor_items(kinds) < FLOOR_ITEMS || place_monsters() < MONSTERS) {
        state.SkipWithError("the items or monsters did not fit");
        return;
    }
    // Must follow place_monsters, as it changes the monsters already in the list.
    wound_monsters();
    // Settles the changes raised by the set-up, so that the first timed tick does not start with
    // them pending.
    run_pending_handlers();

    // Starting at 10 and adding 10 keeps the turn a multiple of 10; after 1000 ticks it stands at
    // 10010.
    game_turn = 10;
    std::int64_t ticks = 0;
    double spent = 0;
    for (auto _ : state) {
        const double start = monotonic_seconds();
        tick_world();
        // The bench adds up its own time around tick_world alone, so the counter below leaves out
        // the cost of pausing and resuming the library's timer.
        spent += monotonic_seconds() - start;
        ++ticks;
        game_turn += 10;
        // The game loop's handlers run between ticks, untimed; the player
        // stays where he is and keeps something to regenerate.
        state.PauseTiming();
        run_pending_handlers();
        // Put back well before the maximum of 30000, where there would be nothing left to
        // regenerate.
        if (player.hit_points > 20000) player.hit_points = 10;
        if (player.mana > 20000) player.mana = 0;
        // A tick that asks to leave the level must not carry that over into the next one.
        player.leaving = 0;
        state.ResumeTiming();
    }
    state.counters["microseconds_per_working_tick"] = spent * 1e6 / static_cast<double>(ticks);
    // Both counts are taken after the run, so they show whether the ticks changed the load.
    state.counters["floor_items"] = item_count;
    state.counters["monsters"] = monster_count;
}
// A fixed count keeps the library from rerunning the bench, with its long set-up, to search for a
// number of iterations.
BENCHMARK(BM_WorkingWorldTick)->Iterations(1000);

}  // namespace
