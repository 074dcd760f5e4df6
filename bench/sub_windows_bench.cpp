// The sub-windows after a step: seven 80x24 windows sharing the nine
// contents, every content pending, on a level built from the shipped data
// with a loaded pack and a full message log.  The budget is 1 ms, so that a
// key's 2 ms leave room for the step itself.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/shipped_world.h"
#include "bench/sink_terminal.h"
#include "data/cache_file.h"
#include "data/object_defs.h"
#include "data/startup.h"
#include "data/world_defs.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/pending_change_bits.h"
#include "game/player_record.h"
#include "level/level_generator.h"
#include "objects/item_record.h"
#include "objects/pack.h"
#include "player/pending_changes.h"
#include "player/sub_windows.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

// One main terminal at index 0 and seven sub-windows. The records have static storage because
// terminal_windows keeps pointers to them after make_terminals returns.
constexpr int WINDOWS = 8;
terminal_record terminals[WINDOWS]{};

void make_terminals()
{
    for (int i = 0; i < WINDOWS; ++i) {
        terminal_record& term = terminals[i];
        init_terminal(&term, 80, 24, i == 0 ? 1024 : 16);
        give_sink_slots(&term);
        terminal_windows[i] = &term;
    }
    // The main terminal is left active, so drawing outside the sub-windows has a target.
    activate_terminal(&terminals[0]);
}

// These nine bits are the union of the window_flags that set_up_game hands out, so a pending
// content has a window to go to. A bit added here needs a window there as well.
constexpr std::uint32_t all_contents =
    WINDOW_INVENTORY | WINDOW_EQUIPMENT | WINDOW_PLAYER | WINDOW_PLAYER_EXTRA | WINDOW_MESSAGES |
    WINDOW_OVERVIEW_MAP | WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL | WINDOW_ROOM_TEXT;

void set_up_game()
{
    reset_player();
    // Options are cleared first, so the result does not depend on what was set before.
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player.level = player.max_level = 20;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 16;
    player.hit_points = player.max_hit_points = 200;
    player.satiation = 12000;
    player.speed = 110;
    player.race = 1;
    player.class_ = 1;
    player.depth = 10;
    player.playing = 1;
    character_ready = 1;
    // Seeded before create_level so that the same level is built in a later run.
    seed_random(4242);
    random_state.quick_mode = 0;
    create_level();
    arrive_on_level();

    // A pack of twenty different kinds and a full log.
    int carried = 0;
    // Kind 0 is passed over, as are records without a name or tval. A negative result from
    // add_to_pack means the item was not taken and is not counted, so the loop ends at twenty
    // taken items or at the end of the kinds.
    for (int kind = 1; kind < limits_record->kind_count && carried < 20; ++kind) {
        if (object_defs[kind].name == 0 || object_defs[kind].tval == 0) continue;
        item object{};
        init_item_from_kind(object, kind);
        if (add_to_pack(object) >= 0) ++carried;
    }
    for (int i = 0; i < 60; ++i) log_message("ゴブリンはあなたを殴った。あなたは何とか持ちこたえた。", 0);
    // Reads the first pack slot, so it must come after the pack is filled.
    set_recall_object_kind(carried_items[0].kind);
    player.recall_race = 1;

    // The index is that of terminal_windows; entry 0, the main terminal, is given no contents
    // here. Windows 6 and 7 take two contents apiece, which fits nine into seven.
    player_options.window_flags[1] = WINDOW_INVENTORY;
    player_options.window_flags[2] = WINDOW_EQUIPMENT;
    player_options.window_flags[3] = WINDOW_PLAYER;
    player_options.window_flags[4] = WINDOW_PLAYER_EXTRA;
    player_options.window_flags[5] = WINDOW_MESSAGES;
    player_options.window_flags[6] = WINDOW_OVERVIEW_MAP | WINDOW_ROOM_TEXT;
    player_options.window_flags[7] = WINDOW_MONSTER_RECALL | WINDOW_OBJECT_RECALL;
}

void BM_AllSubWindowContents(benchmark::State& state)
{
    if (!load_shipped_world() || !load_shipped_character_files()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    // The terminals must exist before set_up_game, which builds a level and logs messages with a
    // terminal active.
    make_terminals();
    set_up_game();
    double seconds = 0;
    std::int64_t passes = 0;
    for (auto _ : state) {
        // Raised again before the clock starts, so a pass begins with the nine bits set whatever
        // the last one left.
        player.pending_window = all_contents;
        const double start = monotonic_seconds();
        handle_window_flags();
        const double spent = monotonic_seconds() - start;
        // UseManualTime makes the library count this value instead of its own clock.
        state.SetIterationTime(spent);
        seconds += spent;
        ++passes;
    }
    // For example 0.5 seconds over 1000 passes gives 500, half the budget.
    state.counters["microseconds_per_pass"] = seconds * 1e6 / static_cast<double>(passes);
}
BENCHMARK(BM_AllSubWindowContents)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
