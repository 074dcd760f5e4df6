// A whole random-artifact run with "adult_rand_artifacts" on the shipped
// data, as every new game and every load makes one: one iteration is 100
// seeds (seed number k is k x 2654435761); the counters give the mean run,
// the slowest run and its seed number.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/shipped_world.h"
#include "game/player_record.h"
#include "objects/artifact_generator.h"
#include "support/option_words.h"

namespace {

void BM_ArtifactRandomizerRun(benchmark::State& state)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data did not load");
        return;
    }
    player_options.options[OPT_adult_rand_artifacts] = 1;
    constexpr std::uint32_t SEEDS = 100;
    double total = 0;
    double worst = 0;
    std::uint32_t worst_seed = 0;
    long runs = 0;
    for (auto _ : state) {
        for (std::uint32_t seed = 1; seed <= SEEDS; seed++) {
            double start = monotonic_seconds();
            run_artifact_randomizer(seed * 2654435761u);
            double took = monotonic_seconds() - start;
            total += took;
            runs++;
            if (took > worst) {
                worst = took;
                worst_seed = seed;
            }
        }
    }
    state.counters["mean_ms"] = runs ? total / static_cast<double>(runs) * 1000.0 : 0.0;
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["worst_seed_number"] = static_cast<double>(worst_seed);
}

}  // namespace

BENCHMARK(BM_ArtifactRandomizerRun)->Unit(benchmark::kMillisecond)->Iterations(3);
