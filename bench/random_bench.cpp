/*
 * Times single draws from the random number routines, each benchmark starting from seed 12345 so
 * that its sequence repeats.
 */
#include <benchmark/benchmark.h>

#include "support/random.h"

namespace {

void bench_random_below_additive(benchmark::State& state)
{
    seed_random(12345);
    // random_state is shared, so the mode is set here instead of being taken from whatever ran
    // before.
    random_state.quick_mode = 0;
    for (auto _ : state) benchmark::DoNotOptimize(random_below(100));
}
BENCHMARK(bench_random_below_additive);

void bench_random_below_quick(benchmark::State& state)
{
    quick_random_saved saved = start_quick_random(12345);
    for (auto _ : state) benchmark::DoNotOptimize(random_below(100));
    // Hands back what start_quick_random returned, ending quick mode for later benchmarks.
    stop_quick_random(saved);
}
BENCHMARK(bench_random_below_quick);

void bench_random_normal(benchmark::State& state)
{
    seed_random(12345);
    random_state.quick_mode = 0;
    for (auto _ : state) benchmark::DoNotOptimize(random_normal(100, 20));
}
BENCHMARK(bench_random_normal);

void bench_roll_dice(benchmark::State& state)
{
    seed_random(12345);
    random_state.quick_mode = 0;
    for (auto _ : state) benchmark::DoNotOptimize(roll_dice(10, 8));
}
BENCHMARK(bench_roll_dice);

}  // namespace
