// Thousands of seeded projections on generated, populated levels: every
// effect type, radius 0 to 4, every kind of caster and flag mix, drawn on a
// recording terminal.  After each call the lists and grids agree, the map
// shows exactly what a full redraw shows (no picture left behind), and no
// hit points stand above their maximum.  A failure prints the seed and the
// call number.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/world_defs.h"
#include "effects/effect_types.h"
#include "effects/projection.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "level/field_of_view.h"
#include "level/generation_fixture.h"
#include "level/level_generator.h"
#include "level/level_grids.h"
#include "level/level_summary.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "objects/list_invariants.h"
#include "player/timed_effects.h"
#include "screens/option_table.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/recording_terminal.h"
#include "support/terminal.h"

namespace {

void build_soak_player(int depth)
{
    reset_player();
    std::memset(player_options.options, 0, sizeof player_options.options);
    player_options.options[OPT_auto_more] = 1;
    player_options.options[OPT_fresh_before] = 1;
    player_options.options[OPT_variant_hurt_feats] = 1;
    player_options.options[OPT_variant_learn_id] = 1;
    player_options.base_delay = 1;
    player.level = player.max_level = 20;
    for (int i = 0; i < STAT_COUNT; ++i) player.stat_max[i] = player.stat_current[i] = 16;
    for (int i = 0; i < PLAYER_LEVEL_MAX; ++i)
        player.hit_point_table[i] = static_cast<std::int16_t>(15 * (i + 1));
    player.hit_points = player.max_hit_points = 300;
    player.satiation = 12000;
    player.speed = 110;
    player.dungeon = 0;
    player.depth = static_cast<std::int16_t>(depth);
    player.playing = 1;
    game_turn = 1;
    level_start_turn = 1;
}

// The map rows of the screen (the message line and the status rows left
// out), as the terminal shows them.
std::vector<std::string> map_picture(const recording_terminal& screen)
{
    std::vector<std::string> rows;
    for (int row = 1; row < screen.height() - 1; row++) rows.push_back(screen.row_text(row));
    return rows;
}

void check_state(std::vector<std::string>& faults)
{
    for (const std::string& fault : find_list_faults()) faults.push_back(fault);
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            const int occupant = grid_monster[y][x];
            if (occupant <= 0) continue;
            const monster& m = monster_list[occupant];
            if (m.race == 0 || m.y != y || m.x != x)
                faults.push_back("grid " + std::to_string(y) + "," + std::to_string(x) + " names monster " +
                                 std::to_string(occupant) + " that is not there");
        }
    }
    if (grid_monster[player.grid_y][player.grid_x] != -1) faults.push_back("the player's grid lost him");
    if (player.hit_points > player.max_hit_points) faults.push_back("player hit points above maximum");
    for (int i = 1; i < monster_list_top; i++) {
        const monster& m = monster_list[i];
        if (m.race != 0 && m.hp > m.max_hp) faults.push_back("monster " + std::to_string(i) + " above maximum");
    }
}

// A random live monster, or 0.
int any_monster()
{
    std::vector<int> live;
    for (int i = 1; i < monster_list_top; i++) {
        if (monster_list[i].race != 0) live.push_back(i);
    }
    if (live.empty()) return 0;
    return live[random_below(static_cast<std::uint32_t>(live.size()))];
}

void soak(std::uint32_t seed, int calls)
{
    recording_terminal screen;
    screen.set_out_of_keys_key(0x1b);
    load_generation_data();
    init_message_log();
    build_soak_player(5 + static_cast<int>(seed % 5) * 4);
    character_ready = 1;
    clear_item_list();
    clear_monster_list();
    seed_random(seed);
    random_state.quick_mode = 0;
    create_level();
    ASSERT_TRUE(level_ready);
    arrive_on_level();
    run_pending_handlers();
    std::vector<std::string> faults;
    int drawn = 0;
    for (int call = 0; call < calls; call++) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", call " + std::to_string(call));
        // No time passes here: what blinds the player would blind him for
        // the rest of the soak.
        if (player.blind_timer > 0) set_blind_timer(0);
        if (player.hallucination_timer > 0) set_hallucination_timer(0);
        if (player.is_dead || player.leaving) {
            player.is_dead = 0;
            player.leaving = 0;
            player.hit_points = player.max_hit_points;
        }
        int kind = static_cast<int>(random_below(4));
        int caster = kind == 0 ? -1 : kind == 1 ? -2 : kind == 2 ? 0 : any_monster();
        int radius = static_cast<int>(random_below(5));
        int effect = static_cast<int>(random_below(EFFECT_TYPE_COUNT));
        int damage = static_cast<int>(random_below(200));
        int flags = static_cast<int>(random_below(256));
        // Mostly near the player, where it is drawn.
        int y = player.grid_y + static_cast<int>(random_below(21)) - 10;
        int x = player.grid_x + static_cast<int>(random_below(41)) - 20;
        if (!is_level_grid(y, x)) continue;
        cast_projection(caster, radius, y, x, damage, effect, flags);
        drawn += screen.count_requests(request_sleep) > 0;
        run_pending_handlers();
        refresh_terminal();
        // Hallucination draws every monster and item afresh at random.
        if (player.hallucination_timer == 0 && player.blind_timer == 0) {
            std::vector<std::string> shown = map_picture(screen);
            redraw_map_panel();
            refresh_terminal();
            if (map_picture(screen) != shown) faults.push_back("a picture stayed on the map");
        }
        check_state(faults);
        if (!faults.empty()) {
            ADD_FAILURE() << faults.front() << " (caster " << caster << ", radius " << radius << ", effect "
                          << effect << ", flags " << flags << ")";
            return;
        }
        screen.clear_calls();
    }
    // The soak drew what it cast, not only hidden calls.
    EXPECT_GT(drawn, calls / 10);
}

TEST(ProjectionSoak, ThousandsOfProjectionsShallow)
{
    soak(4242, 2500);
}

TEST(ProjectionSoak, ThousandsOfProjectionsDeeper)
{
    soak(9191, 2500);
}

}  // namespace
