/*
 * Sends a projection from its source along a traced path to a centre, spreads it over the grids
 * around that centre and lets it act on what is there. cast_projection does this in a fixed order:
 * source, travel, gathering, drawing of the blast, then the handlers for terrain, floor items,
 * monsters and the player, as far as the flags ask for them. The gathered affected_area feeds both
 * the drawing and the handlers. The drawing never decides what is hit, so a blind player's
 * projection reaches the same grids. The result is true when a handler or the opening flash was
 * noticed.
 */
#include "effects/projection.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "data/world_defs.h"
#include "effects/bolt_pictures.h"
#include "effects/effect_types.h"
#include "effects/projection_monster.h"
#include "effects/projection_player.h"
#include "effects/projection_terrain.h"
#include "game/player_record.h"
#include "level/disturbance.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "player/pending_changes.h"
#include "support/option_words.h"
#include "support/terminal.h"

// These three describe the latest cast that had PROJ_CREATURES: they are cleared before its
// monsters are handled and read right after. A cast without that flag leaves them as they were.
int projection_hit_count = 0;
int last_hit_x = 0;
int last_hit_y = 0;

namespace {

// The grids of one call in gathering order; ring d holds the entries from
// ring_end[d] up to ring_end[d + 1].  Ends are ints so a full list of 256
// never wraps.
struct affected_area {
    std::uint8_t rows[PROJECTION_GRID_MAX];
    std::uint8_t columns[PROJECTION_GRID_MAX];
    int count;
    // Ring d ends at index d + 1, so the largest radius needs two entries more than its own
    // number.
    int ring_end[PROJECTION_RADIUS_MAX + 2];
};

void add_grid(affected_area& area, int y, int x)
{
    // Grids beyond the limit are dropped silently; those gathered first, nearest the centre, are
    // kept.
    if (area.count >= PROJECTION_GRID_MAX) return;
    area.rows[area.count] = static_cast<std::uint8_t>(y);
    area.columns[area.count] = static_cast<std::uint8_t>(x);
    area.count++;
}

bool fresh_before()
{
    return player_options.options[OPT_fresh_before] != 0;
}

void refresh_if_fresh_before()
{
    if (fresh_before()) refresh_terminal();
}

void pause_a_step()
{
    int delay = player_options.base_delay;
    // The wait grows with the square of the setting: 4 asks for 16. At 0 no request is sent.
    if (delay > 0) send_terminal_request(request_sleep, delay * delay);
}

bool shows_on_map(int y, int x)
{
    int column = 0;
    int row = 0;
    return grid_panel_cell(y, x, &column, &row) && (grid_info[y][x] & GRID_IN_VIEW) != 0;
}

void draw_picture(int picture, int y, int x)
{
    // One number carries two bytes: 0x1234 is passed on as 0x34 and 0x12.
    print_glyph_at_grid(picture & 0xFF, (picture >> 8) & 0xFF, y, x);
}

bool grid_lets_projections_in(int y, int x)
{
    return terrain_has(grid_terrain[y][x], TF_PROJECT);
}

bool is_live_monster(int index)
{
    return monster_list != nullptr && index > 0 && index < monster_list_top &&
           monster_list[index].race != 0;
}

// The player cast a projection that affected exactly one monster: it becomes
// the tracked one while he can see it.
void track_single_hit()
{
    // The monster may have died or gone since it was hit, so the grid is looked at again and must
    // still hold a live, visible one.
    if (!is_level_grid(last_hit_y, last_hit_x)) return;
    int index = grid_monster[last_hit_y][last_hit_x];
    if (!is_live_monster(index) || !monster_list[index].visible) return;
    track_monster_race(monster_list[index].race);
    if (monster_list[index].visible) track_monster_health(index);
}

}  // namespace

bool cast_projection(int caster, int radius, int y, int x, int damage, int effect, int flags)
{
    // PROJ_FROM_TARGET is cleared from flags below, but the tracking test near the end still needs
    // to know of it.
    int given_flags = flags;
    // Keeps every ring index within ring_end.
    radius = std::clamp(radius, 0, PROJECTION_RADIUS_MAX);
    if (!is_level_grid(y, x)) return false;

    // Source.
    int source_y = y;
    int source_x = x;
    if (flags & PROJ_FROM_TARGET) {
        flags &= ~PROJ_FROM_TARGET;
    } else if (caster < 0) {
        source_y = player.grid_y;
        source_x = player.grid_x;
    } else if (caster > 0) {
        if (!is_live_monster(caster)) return false;
        source_y = monster_list[caster].y;
        source_x = monster_list[caster].x;
    }
    if (!is_level_grid(source_y, source_x)) return false;

    bool noticed = false;
    bool unseen = (flags & PROJ_UNSEEN) != 0;
    switch (effect) {
    case EFFECT_PLASMA:
    case EFFECT_ELEC:
    case EFFECT_FIRE:
    case EFFECT_LITE:
    case EFFECT_LAVA:
        if (!unseen && flash_reveal_grid(source_y, source_x)) noticed = true;
        break;
    default:
        break;
    }

    // With source and target on one grid there is no direction in which to go on past it.
    if ((flags & PROJ_PAST_TARGET) && source_y == y && source_x == x) flags &= ~PROJ_PAST_TARGET;

    affected_area area;
    area.count = 0;
    std::fill(std::begin(area.ring_end), std::end(area.ring_end), 0);
    bool beam = (flags & PROJ_BEAM) != 0;
    if (beam) add_grid(area, source_y, source_x);

    grid_key path[PROJECTION_RANGE];
    int path_length = trace_projection_path(path, PROJECTION_RANGE, source_y, source_x, y, x, flags);
    handle_pending_changes();

    // Travel.
    bool may_draw = player.blind_timer == 0 && !unseen;
    bool drawn = false;
    // Starts at the source, so a ball stopped at its first step bursts there.
    int centre_y = source_y;
    int centre_x = source_x;
    for (int i = 0; i < path_length; i++) {
        int step_y = grid_key_y(path[i]);
        int step_x = grid_key_x(path[i]);
        // A ball bursts in front of what stops it; a bolt takes the grid.
        if (radius > 0 && !grid_lets_projections_in(step_y, step_x)) break;
        int previous_y = centre_y;
        int previous_x = centre_x;
        centre_y = step_y;
        centre_x = step_x;
        if (beam) add_grid(area, step_y, step_x);
        // Stands after the centre and the beam grids are updated, so skipping the picture changes
        // nothing else.
        if (!may_draw) continue;
        if (shows_on_map(step_y, step_x)) {
            draw_picture(pick_bolt_picture(previous_y, previous_x, step_y, step_x, effect), step_y,
                         step_x);
            move_cursor_to_grid(step_y, step_x);
            refresh_if_fresh_before();
            pause_a_step();
            // Wipes the flying picture before the next step. A beam then gets a resting one, which
            // stays until the blast is redrawn.
            redraw_grid(step_y, step_x);
            refresh_if_fresh_before();
            if (beam) draw_picture(pick_bolt_picture(step_y, step_x, step_y, step_x, effect), step_y, step_x);
            drawn = true;
        } else if (drawn) {
            // Once the flight has been seen, steps out of sight take their time too, which keeps
            // the pace even.
            pause_a_step();
        }
    }

    // The centre comes back as ring 0 after the beam grids.
    area.ring_end[1] = area.count;
    // A beam over 3 steps holds 4 grids, the last being the centre. The count drops to 3 and the
    // loop below adds the centre again, so ring 0 ends at 4 and the whole beam is handled at
    // distance 0.
    if (beam && area.count > 0) area.count--;

    for (int d = 0; d <= radius; d++) {
        for (int ry = centre_y - d; ry <= centre_y + d; ry++) {
            for (int rx = centre_x - d; rx <= centre_x + d; rx++) {
                if (!is_level_grid(ry, rx)) continue;
                if (grid_distance(centre_y, centre_x, ry, rx) != d) continue;
                // Sight is measured from the centre, not from the caster, so walls shelter what
                // lies behind them.
                if (!has_line_of_sight(centre_y, centre_x, ry, rx)) continue;
                add_grid(area, ry, rx);
            }
        }
        area.ring_end[d + 1] = area.count;
    }
    if (area.count == 0) return false;

    // Blast.
    if (may_draw) {
        bool blast_drawn = false;
        for (int d = 0; d <= radius; d++) {
            for (int i = area.ring_end[d]; i < area.ring_end[d + 1]; i++) {
                int gy = area.rows[i];
                int gx = area.columns[i];
                if (!shows_on_map(gy, gx)) continue;
                draw_picture(pick_bolt_picture(gy, gx, gy, gx, effect), gy, gx);
                blast_drawn = true;
            }
            move_cursor_to_grid(centre_y, centre_x);
            refresh_if_fresh_before();
            if (drawn || blast_drawn) pause_a_step();
        }
        if (blast_drawn) {
            for (int i = 0; i < area.count; i++) {
                if (shows_on_map(area.rows[i], area.columns[i])) {
                    redraw_grid(area.rows[i], area.columns[i]);
                }
            }
            move_cursor_to_grid(centre_y, centre_x);
            refresh_if_fresh_before();
        }
    }

    // Handlers, each over the whole list, each grid with its ring's distance.
    auto for_each_grid = [&](auto&& handle) {
        // The list is ordered by ring, so d only moves forward, past empty rings too. With ends 0,
        // 1, 9 entry 0 has distance 0 and entries 1 to 8 have distance 1.
        int d = 0;
        for (int i = 0; i < area.count; i++) {
            while (d <= radius && i >= area.ring_end[d + 1]) d++;
            handle(d, area.rows[i], area.columns[i]);
        }
    };
    if (flags & PROJ_TERRAIN) {
        for_each_grid([&](int d, int gy, int gx) {
            if (apply_projection_to_terrain(caster, d, gy, gx, damage, effect)) noticed = true;
        });
    }
    // Terrain changes reach view and light before items and creatures.
    if (player.pending_update != 0) handle_update_flags();
    if (flags & PROJ_OBJECTS) {
        for_each_grid([&](int d, int gy, int gx) {
            if (apply_projection_to_floor_items(caster, d, gy, gx, damage, effect)) noticed = true;
        });
    }
    if (flags & PROJ_CREATURES) {
        projection_hit_count = 0;
        last_hit_x = 0;
        last_hit_y = 0;
        for_each_grid([&](int d, int gy, int gx) {
            const int index = grid_monster[gy][gx];
            // Hidden monsters are passed over entirely, so they neither suffer nor count as hit.
            if (index <= 0 || (monster_list[index].marks & MARK_HIDDEN)) return;
            if (apply_projection_to_monster(caster, d, gy, gx, damage, effect)) noticed = true;
        });
        if (caster < 0 && projection_hit_count == 1 && !(given_flags & PROJ_FROM_TARGET)) {
            track_single_hit();
        }
        // Runs after all monsters are done and for each grid, without checking here where the
        // player stands.
        for_each_grid([&](int d, int gy, int gx) {
            if (apply_projection_to_player(caster, d, gy, gx, damage, effect)) noticed = true;
        });
    }
    return noticed;
}
