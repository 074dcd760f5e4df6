/*
 * Measures how fast auto_roll_once works through rolls for one made-up race and class, with the
 * maximize option on and then off. set_up_character points the global definition tables at records
 * local to this benchmark, resets the player and seeds the generator, and this has to happen
 * before the first roll. The benchmark then makes batches of 1000 calls, reading the number of
 * rolls back from the shared auto_roller record after each batch, and clears the table pointers
 * when it is done.
 */
#include <benchmark/benchmark.h>

#include <cstring>

#include "data/player_defs.h"
#include "data/world_defs.h"
#include "game/character_creation.h"
#include "game/character_rolls.h"
#include "game/player_record.h"
#include "support/random.h"

// The auto-roller's rolls per second against demanding minimums, without
// its display and waits: a hard roll must end in seconds.

namespace {

limits_def limits;
p_race_def race;
p_class_def fighter;

void set_up_character(bool maximize)
{
    limits = limits_def{};
    limits.player_race_count = 1;
    limits.class_count = 1;
    race = p_race_def{};
    fighter = p_class_def{};
    const std::int16_t race_adjust[STAT_COUNT] = {1, 0, 0, 1, 1, 0};
    const std::int16_t class_adjust[STAT_COUNT] = {3, -2, -2, 2, 2, -1};
    std::memcpy(race.stat_adjust, race_adjust, sizeof race_adjust);
    std::memcpy(fighter.stat_adjust, class_adjust, sizeof class_adjust);
    limits_record = &limits;
    p_race_defs = &race;
    p_class_defs = &fighter;
    reset_player();
    player_options.options[OPT_adult_maximize] = maximize ? 1 : 0;
    seed_random(424242);
    random_state.quick_mode = 0;
}

void bench_auto_roller(benchmark::State& state)
{
    bool maximize = state.range(0) != 0;
    set_up_character(maximize);
    // Strength 18/30 (its best: 17 and 4 steps), dexterity and constitution
    // 18/10: about one roll in fifty thousand meets them.
    const std::int16_t minimums[STAT_COUNT] = {48, 0, 0, 28, 28, 0};
    std::int64_t rolls = 0;
    std::int64_t taken = 0;
    for (auto _ : state) {
        // A fresh record starts the roll counter over, so the sum after the batch adds this batch
        // alone. It also drops the minimums, which is why they are copied in again.
        auto_roller = auto_roller_record{};
        std::memcpy(auto_roller.minimums, minimums, sizeof minimums);
        for (int i = 0; i < 1000; ++i) {
            if (auto_roll_once()) taken++;
        }
        rolls += auto_roller.rolls;
    }
    state.counters["rolls_per_second"] =
        benchmark::Counter(static_cast<double>(rolls), benchmark::Counter::kIsRate);
    state.counters["taken"] = static_cast<double>(taken);
    limits_record = nullptr;
    p_race_defs = nullptr;
    p_class_defs = nullptr;
}
BENCHMARK(bench_auto_roller)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
