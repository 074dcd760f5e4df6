// Loading a character standing on a full generated level from the shipped
// data: the writer's whole file, held in memory, read back into the game's
// arrays (the level, its items and monsters, the pack, lore and messages).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/shipped_world.h"
#include "data/startup.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "game/savefile.h"
#include "game/savefile_reader.h"
#include "level/level_generator.h"
#include "level/level_summary.h"
#include "objects/item_record.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"

namespace {

// Builds the character once and fills the log and pack, so that the saved image has more to load
// than a bare level.
bool prepare_character()
{
    static bool ready = false;
    if (ready) return true;
    if (!load_shipped_world()) return false;
    // The log may already exist; it is created only when absent, and must be there before the
    // messages below.
    if (!message_log) init_message_log();
    reset_player();
    std::memcpy(player_options.options, option_defaults.data(), OPTION_COUNT);
    std::strcpy(player_options.full_name, "Bench");
    player.level = 30;
    player.max_level = 30;
    player.hit_points = player.max_hit_points = 300;
    player.depth = 30;
    game_turn = 500000;
    level_start_turn = 1;
    seed_random(4711);
    random_state.quick_mode = 0;
    create_level();
    for (int i = 0; i < 200; ++i) log_message("A message of moderate length for the log.", 0);
    for (int slot = 0; slot < 20; ++slot) {
        // The remainder is taken before 1 is added, so kinds stay within 1 to kind_count - 1 and
        // never reach 0. Slot 0 gets kind 1, slot 1 kind 8, slot 2 kind 15.
        int kind = 1 + slot * 7 % (limits_record->kind_count - 1);
        init_item_from_kind(carried_items[slot], kind);
        carried_items[slot].number = 1;
    }
    // level_ready decides success; if it is not set, the next call prepares everything again.
    ready = level_ready;
    return ready;
}

// Returns an empty vector if the stream cannot be opened or the writer fails.
std::vector<std::uint8_t> save_to_memory()
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (!stream) return {};
    bool ok = write_savefile_body(stream);
    // The buffer and size are final only after the close, so the copy waits until then.
    std::fclose(stream);
    std::vector<std::uint8_t> bytes;
    if (ok) bytes.assign(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

void BM_LoadCharacterOnGeneratedLevel(benchmark::State& state)
{
    if (!prepare_character()) {
        state.SkipWithError("no character on a generated level");
        return;
    }
    // The image is made once outside the loop, so only reading is timed, and each pass loads the
    // same bytes over the same global arrays.
    const std::vector<std::uint8_t> bytes = save_to_memory();
    for (auto _ : state) {
        if (read_save_bytes(bytes.data(), bytes.size()) != 0) {
            state.SkipWithError(last_load_note());
            return;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

BENCHMARK(BM_LoadCharacterOnGeneratedLevel)->Unit(benchmark::kMillisecond);
