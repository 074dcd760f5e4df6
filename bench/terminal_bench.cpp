/*
 * Times refresh_terminal after one changed cell, after a wholly changed screen and after no
 * change. A bench_terminal in each bench sets up and activates a terminal, then refreshes it once
 * so that the first timed refresh does not pay for the initial screen. The loops draw untimed and
 * pass the duration from timed_refresh to SetIterationTime.
 */
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "bench/sink_terminal.h"
#include "support/terminal.h"

// Refresh cost on an 80x24 terminal whose slots draw nothing; only the
// refresh itself is timed, not the drawing that precedes it.

namespace {

struct bench_terminal {
    terminal_record term{};
    bench_terminal()
    {
        init_terminal(&term, 80, 24, 1024);
        give_sink_slots(&term);
        activate_terminal(&term);
        clear_terminal();
        refresh_terminal();
    }
    // Deactivated first, so the active terminal does not point at a destroyed record.
    ~bench_terminal()
    {
        activate_terminal(nullptr);
        destroy_terminal(&term);
    }
};

// <chrono> does not compile with a Shift-JIS execution character set.
double seconds_now()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

double timed_refresh()
{
    double start = seconds_now();
    benchmark::DoNotOptimize(refresh_terminal());
    return seconds_now() - start;
}

void BM_RefreshOneCell(benchmark::State& state)
{
    bench_terminal screen;
    int n = 0;
    for (auto _ : state) {
        // The letter runs from 'a' to 'p' and wraps, so it differs from the one before and the
        // refresh has a changed cell to find.
        draw_cell(40, 12, 1, 'a' + (n++ & 15));
        state.SetIterationTime(timed_refresh());
    }
}
BENCHMARK(BM_RefreshOneCell)->UseManualTime();

void BM_RefreshFullScreen(benchmark::State& state)
{
    bench_terminal screen;
    std::string rows[2] = {std::string(80, 'a'), std::string(80, 'b')};
    int n = 0;
    for (auto _ : state) {
        // Alternating rows of 'a' and 'b' change all 1920 cells between passes.
        const std::string& text = rows[n++ & 1];
        for (int y = 0; y < 24; ++y) queue_text(0, y, 80, 1, text.c_str());
        state.SetIterationTime(timed_refresh());
    }
}
BENCHMARK(BM_RefreshFullScreen)->UseManualTime();

void BM_RefreshNothingChanged(benchmark::State& state)
{
    bench_terminal screen;
    for (auto _ : state) state.SetIterationTime(timed_refresh());
}
BENCHMARK(BM_RefreshNothingChanged)->UseManualTime();

}  // namespace
