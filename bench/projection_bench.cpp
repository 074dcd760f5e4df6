// Projections through a crowd on a room of the shipped terrain, drawing off
// (PROJ_UNSEEN, no delay): a radius-3 ball over six monsters, and an
// 18-grid beam through four.  The monsters' hit points are restored after
// each call so that the same work repeats.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/shipped_world.h"
#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/projection.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/race_flags.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

constexpr int FLOOR = 1;
constexpr int GRANITE = 56;

int ignore_requests(int /*code*/, int /*value*/)
{
    return 0;
}

// At file scope because terminal_windows[0] goes on pointing here after build_room returns.
terminal_record headless{};

// A 20 x 60 room of floor in granite, the player at its left end, every
// grid in view.
void build_room()
{
    // The terminal is set up once, while the player and level below are reset for each benchmark,
    // so the second does not inherit the first one's crowd.
    static bool made = false;
    if (!made) {
        init_terminal(&headless, 80, 24, 1024);
        headless.handle_request = ignore_requests;
        terminal_windows[0] = &headless;
        activate_terminal(&headless);
        made = true;
    }
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.base_delay = 0;
    player.hit_points = player.max_hit_points = 30000;
    player.depth = 20;
    player.max_experience = 1;
    clear_monster_list();
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            // Rows 5 to 24 and columns 5 to 64 are the room; the rest of the level is granite that
            // blocks sight.
            bool inside = y >= 5 && y < 25 && x >= 5 && x < 65;
            grid_terrain[y][x] = static_cast<std::int16_t>(inside ? FLOOR : GRANITE);
            grid_info[y][x] = inside ? GRID_IN_VIEW | GRID_SEEN | GRID_GLOWING : GRID_BLOCKS_SIGHT;
            grid_item[y][x] = 0;
            grid_monster[y][x] = 0;
        }
    }
    // Comes after the fill, which zeroes grid_monster everywhere. Row 15 is also the target row in
    // run, so projections travel straight along it.
    set_player_position(15, 6);
    character_ready = 1;
}

// A race that every element hurts the same and that stays put.
int plain_race()
{
    // Takes the lowest index that passes, so the same data gives the same race. Uniques, quest
    // monsters, breeders, races immune to any of the five elements, and those with level 0, level
    // above 20 or rarity 0 are passed over. Index 0 is left out of the search because 0 is the
    // answer for "none found".
    for (int r = 1; r < limits_record->race_count; r++) {
        const monster_def& race = monster_defs[r];
        if (race.flags1 & (RF1_UNIQUE | RF1_QUESTOR)) continue;
        if (race.flags2 & RF2_MULTIPLY) continue;
        if (race.flags3 & (RF3_IM_ACID | RF3_IM_ELEC | RF3_IM_FIRE | RF3_IM_COLD | RF3_IM_POIS)) continue;
        if (race.level == 0 || race.level > 20 || race.rarity == 0) continue;
        return r;
    }
    return 0;
}

// Returns monster list indexes, read back from grid_monster after each creation. A grid where
// creation fails adds nothing, so a result shorter than grids tells the caller that the crowd is
// incomplete.
std::vector<int> place(const std::vector<std::pair<int, int>>& grids, int race)
{
    std::vector<int> placed;
    for (auto [y, x] : grids) {
        if (create_monster(y, x, race, false)) placed.push_back(grid_monster[y][x]);
    }
    return placed;
}

// Also runs before the first cast, so even that one meets monsters at 30000 hit points instead of
// their rolled ones. Positions are not restored.
void restore(const std::vector<int>& crowd)
{
    for (int index : crowd) {
        monster_list[index].hp = monster_list[index].max_hp = 30000;
        monster_list[index].stun = monster_list[index].confusion = monster_list[index].fear = 0;
    }
}

void run(benchmark::State& state, int radius, int target_x, int flags,
         const std::vector<std::pair<int, int>>& grids)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    build_room();
    // Seeded before the crowd is created, so both the creation and the casts draw from the same
    // sequence on every run.
    seed_random(2028);
    int race = plain_race();
    std::vector<int> crowd = place(grids, race);
    if (race == 0 || crowd.size() != grids.size()) {
        state.SkipWithError("the crowd did not fit");
        return;
    }
    for (auto _ : state) {
        restore(crowd);
        // The target is row 15, column target_x.
        benchmark::DoNotOptimize(cast_projection(-1, radius, 15, target_x, 1, EFFECT_MISSILE, flags));
    }
}

void BM_BallOverSixMonsters(benchmark::State& state)
{
    // Centred on the first monster at (15, 40). The others lie at most two rows and two columns
    // away, for example (17, 41), inside the radius of 3.
    run(state, 3, 40, PROJ_CREATURES | PROJ_OBJECTS | PROJ_TERRAIN | PROJ_UNSEEN,
        {{15, 40}, {14, 41}, {16, 39}, {13, 40}, {17, 41}, {15, 42}});
}
BENCHMARK(BM_BallOverSixMonsters);

void BM_BeamThroughFourMonsters(benchmark::State& state)
{
    // From the player's column 6 to column 24 is 18 grids, and the four monsters stand on that
    // line at columns 10, 14, 18 and 22.
    run(state, 0, 24, PROJ_BEAM | PROJ_CREATURES | PROJ_OBJECTS | PROJ_TERRAIN | PROJ_UNSEEN,
        {{15, 10}, {15, 14}, {15, 18}, {15, 22}});
}
BENCHMARK(BM_BeamThroughFourMonsters);

}  // namespace
