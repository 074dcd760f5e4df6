#include <benchmark/benchmark.h>

#include "level/field_of_view.h"
#include "level/map_display.h"
#include "level/map_viewport.h"
#include "support/terminal.h"
#include "tests/level/view_fixture.h"

// The view after one step, and redrawing the map panel, on the fixture
// levels of the tests with an 80x24 main terminal (no drawing slots: only
// the game's side of drawing is timed).

namespace {

struct main_screen {
    terminal_record term{};
    main_screen()
    {
        init_terminal(&term, 80, 24, 1024);
        terminal_windows[0] = &term;
        activate_terminal(&term);
    }
    ~main_screen()
    {
        terminal_windows[0] = nullptr;
        active_terminal = nullptr;
        destroy_terminal(&term);
    }
};

// Steps the player back and forth between two grids, recomputing the view
// after each step as the pending-change dispatch would.
void step_and_recompute(benchmark::State& state, int y1, int x1, int y2, int x2,
                        bool with_screen = true)
{
    main_screen screen;
    if (!with_screen) terminal_windows[0] = nullptr;  // nothing is on the panel
    keep_player_in_panel();
    recompute_view();
    bool there = false;
    for (auto _ : state) {
        there = !there;
        if (there)
            view_world::place_player(y2, x2);
        else
            view_world::place_player(y1, x1);
        recompute_view();
    }
    state.counters["listed"] = view_count;
}

// The worst case: every grid within 20 is visited, lit and in view.
void BM_RecomputeViewOpenLitLevel(benchmark::State& state)
{
    view_world world;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] |= GRID_GLOWING;
    }
    world.place_player(33, 99);
    step_and_recompute(state, 33, 99, 33, 100);
}
BENCHMARK(BM_RecomputeViewOpenLitLevel);

// The same without a main terminal: the view alone, without the redraws of
// the grids that came into or went out of sight.
void BM_RecomputeViewOpenLitLevelNoRedraw(benchmark::State& state)
{
    view_world world;
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) grid_info[y][x] |= GRID_GLOWING;
    }
    world.place_player(33, 99);
    step_and_recompute(state, 33, 99, 33, 100, false);
}
BENCHMARK(BM_RecomputeViewOpenLitLevelNoRedraw);

void BM_RecomputeViewLitRoom(benchmark::State& state)
{
    view_world world(true);
    world.fill(T_GRANITE);
    world.draw(28, 80,
               {"%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%", "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%",
                "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%", "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%",
                "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%", "%,,,,,,,,,,,,,,,,,,&,,,,,,,,,,,,,,,,%",
                "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%", "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%",
                "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%", "%,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,%",
                "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%"});
    step_and_recompute(state, 33, 99, 33, 100);
}
BENCHMARK(BM_RecomputeViewLitRoom);

// A dark corridor by the light of a torch (radius 2).
void BM_RecomputeViewCorridor(benchmark::State& state)
{
    view_world world;
    world.fill(T_GRANITE);
    for (int x = 20; x < 180; x++) view_world::put(33, x, T_FLOOR);
    world.place_player(33, 99);
    player.light_radius = 2;
    step_and_recompute(state, 33, 99, 33, 100);
}
BENCHMARK(BM_RecomputeViewCorridor);

// A lit level whose every grid is remembered, so every panel grid draws.
struct mapped_level {
    view_world world;
    main_screen screen;
    mapped_level()
    {
        world.fill(T_FLOOR);
        for (int y = 0; y < LEVEL_HEIGHT; y++) {
            for (int x = 0; x < LEVEL_WIDTH; x++) {
                if ((x * 7 + y * 3) % 11 == 0) view_world::put(y, x, T_GRANITE);
                grid_info[y][x] |= GRID_GLOWING | GRID_REMEMBERED;
            }
        }
        world.place_player(33, 99);
        keep_player_in_panel();
        player_options.options[OPT_view_special_lite] = 1;
        player_options.options[OPT_view_granite_lite] = 1;
    }
};

void BM_RedrawMapPanel(benchmark::State& state)
{
    mapped_level level;
    for (auto _ : state) {
        // Forget what was drawn, so every cell is stored again.
        clear_terminal();
        redraw_map_panel();
    }
    state.counters["grids"] = visible_rows() * visible_cols();
}
BENCHMARK(BM_RedrawMapPanel);

void BM_RedrawOneGrid(benchmark::State& state)
{
    mapped_level level;
    for (auto _ : state) {
        clear_terminal();
        redraw_grid(33, 99);
    }
}
BENCHMARK(BM_RedrawOneGrid);

// What clearing costs in the two above, to subtract.
void BM_ClearTerminalAlone(benchmark::State& state)
{
    mapped_level level;
    for (auto _ : state) clear_terminal();
}
BENCHMARK(BM_ClearTerminalAlone);

}  // namespace
