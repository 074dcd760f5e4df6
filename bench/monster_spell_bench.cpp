// One monster's spell try per iteration: a caster of many breaths, balls,
// bolts, curses and status spells (no summons, no teleports) in plain view
// of the player, smart monsters and auto_more on, nothing drawn with delay.
// The player and the caster are restored after each try so that the same
// work repeats.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "bench/shipped_world.h"
#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "monsters/monster_creation.h"
#include "monsters/monster_record.h"
#include "monsters/monster_spell_choice.h"
#include "monsters/race_flags.h"
#include "support/option_words.h"
#include "support/random.h"
#include "support/terminal.h"

namespace {

// Terrain numbers of the loaded data, written straight into grid_terrain by build_room.
constexpr int FLOOR = 1;
constexpr int GRANITE = 56;

int ignore_requests(int /*code*/, int /*value*/)
{
    return 0;
}

terminal_record headless{};

// The terminal is initialised once, but the player and the room are rebuilt on each call. The
// guard matters because the benchmark library may call the function several times while it settles
// on an iteration count.
void build_room()
{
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
    player_options.options[OPT_smart_monsters] = 1;
    player_options.options[OPT_auto_more] = 1;
    player_options.base_delay = 0;
    player.depth = 20;
    player.max_experience = 1;
    clear_monster_list();
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            // The open part covers rows 5 to 24 and columns 5 to 64. The view flags are written by
            // hand for the whole of it, so the caster's cell counts as seen without any view being
            // computed.
            bool inside = y >= 5 && y < 25 && x >= 5 && x < 65;
            grid_terrain[y][x] = static_cast<std::int16_t>(inside ? FLOOR : GRANITE);
            grid_info[y][x] = inside ? GRID_IN_VIEW | GRID_SEEN | GRID_GLOWING : GRID_BLOCKS_SIGHT;
            grid_item[y][x] = 0;
            grid_monster[y][x] = 0;
        }
    }
    // This has to follow the loop, which sets every cell of grid_monster to 0.
    set_player_position(15, 10);
    character_ready = 1;
}

// Returns the first race that passes the tests, or 0 when none does. Its own spells do not matter,
// as the benchmark replaces them.
int caster_race()
{
    for (int r = 1; r < limits_record->race_count; r++) {
        const monster_def& race = monster_defs[r];
        if (race.flags1 & (RF1_UNIQUE | RF1_QUESTOR)) continue;
        if (race.flags2 & (RF2_MULTIPLY | RF2_HAS_AURA)) continue;
        if (race.level == 0 || race.level > 30 || race.rarity == 0) continue;
        return r;
    }
    return 0;
}

void restore_player()
{
    player.hit_points = player.max_hit_points = 30000;
    player.is_dead = 0;
    player.leaving = 0;
    player.blind_timer = player.confusion_timer = player.fear_timer = 0;
    player.paralysis_timer = player.slow_timer = 0;
    player.mana = player.max_mana = 20;
    // Nexus and gravity carry him off: back to his place.
    if (player.grid_y != 15 || player.grid_x != 10) {
        // The cell he was carried to is released first, while the player's coordinates still name
        // it.
        grid_monster[player.grid_y][player.grid_x] = 0;
        set_player_position(15, 10);
    }
}

void BM_ManySpelledMonsterTry(benchmark::State& state)
{
    if (!load_shipped_world()) {
        state.SkipWithError("the shipped data files did not load");
        return;
    }
    build_room();
    seed_random(2029);
    const int race = caster_race();
    if (race == 0 || !create_monster(15, 20, race, false)) {
        state.SkipWithError("no caster");
        return;
    }
    const int index = grid_monster[15][20];
    monster_def& def = monster_defs[race];
    // The race record belongs to the shared table, so a copy is taken before the changes and put
    // back after the loop.
    const monster_def saved = def;
    def.spell_frequency = def.innate_frequency = 50;
    def.flags2 |= RF2_SMART;
    // The first mask covers bits 8 to 27, and bits 4 and 31 are added to it.
    def.spells1 = 0x0FFFFF00u | (1u << 4) | (1u << 31);  // breaths, SPIT, THROW
    // Starts from all bits except 26 and then takes out 14 and 15, which leaves 0xFBFF3FFF.
    def.spells2 = 0xFBFFFFFFu & ~(1u << 14) & ~(1u << 15);  // balls, curses, bolts, status
    def.spells3 = (1u << 0) | (1u << 2);                    // HASTE, HEAL
    monster& caster = monster_list[index];
    caster.visible = 1;
    caster.sleep = 0;
    // Matches the positions: the player stands in column 10 and the caster in column 20 of the
    // same row.
    caster.distance = 10;
    std::int64_t cast = 0;
    for (auto _ : state) {
        restore_player();
        // The spell list includes HASTE, so speed is taken from the race again before each try,
        // along with hit points and conditions. Otherwise later tries would start from a changed
        // caster.
        caster.hp = caster.max_hp = 30000;
        caster.speed = def.speed;
        caster.distance = 10;
        caster.fear = caster.confusion = caster.stun = 0;
        cast += try_monster_spellcast(index) ? 1 : 0;
    }
    // The share of tries that led to a cast: 500 casts in 1000 tries give 0.5. The lower bound of
    // 1 keeps the divisor from being zero.
    state.counters["cast_share"] =
        static_cast<double>(cast) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    def = saved;
}
BENCHMARK(BM_ManySpelledMonsterTry);

}  // namespace
