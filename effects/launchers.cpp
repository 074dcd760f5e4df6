/*
 * Sends out the player's balls, clouds, bolts and beams by turning a direction into a grid and
 * passing it to cast_projection with fitting flags. Direction 5 with a valid target aims at the
 * target's grid; the two adjacent attacks use the direction alone. strike_adjacent skips the
 * projection and acts on the monster grid directly.
 */
#include "effects/launchers.h"

#include "effects/projection.h"
#include "effects/projection_monster.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "player/targets.h"
#include "support/random.h"

namespace {

constexpr int far_steps = 99;

bool aims_at_target(int direction)
{
    return direction == 5 && is_target_valid();
}

int step_y(int direction)
{
    // Guards the table lookup: a direction outside 0 to 9 gives no movement.
    return direction >= 0 && direction <= 9 ? direction_dy[direction] : 0;
}

int step_x(int direction)
{
    return direction >= 0 && direction <= 9 ? direction_dx[direction] : 0;
}

// A far grid for balls and clouds, the adjacent one for aimed shots; the
// path tracer stops at the level's edge, so a far grid off the map is fine.
void aimed_grid(int direction, int steps, int* y, int* x)
{
    if (aims_at_target(direction)) {
        *y = player.target_grid_y;
        *x = player.target_grid_x;
        return;
    }
    *y = player.grid_y + steps * step_y(direction);
    *x = player.grid_x + steps * step_x(direction);
}

}  // namespace

bool launch_ball(int effect, int direction, int damage, int radius)
{
    int flags = PROJ_STOP_AT_MONSTER | PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES;
    // With a target the ball must not burst on a monster standing in the way, so it flies on to
    // the chosen grid.
    if (aims_at_target(direction))
        flags &= ~PROJ_STOP_AT_MONSTER;
    int y, x;
    aimed_grid(direction, far_steps, &y, &x);
    return cast_projection(-1, radius, y, x, damage, effect, flags);
}

bool launch_cloud(int effect, int direction, int damage, int radius)
{
    // Same stopping rule as launch_ball, but neither terrain nor objects are affected.
    int flags = aims_at_target(direction) ? PROJ_CREATURES : PROJ_STOP_AT_MONSTER | PROJ_CREATURES;
    int y, x;
    aimed_grid(direction, far_steps, &y, &x);
    return cast_projection(-1, radius, y, x, damage, effect, flags);
}

bool launch_aimed(int effect, int direction, int damage, int flags)
{
    int y, x;
    aimed_grid(direction, 1, &y, &x);
    // Without a target the aimed grid is just one step away, so PROJ_PAST_TARGET is what carries
    // the shot beyond it.
    return cast_projection(-1, 0, y, x, damage, effect, flags | PROJ_PAST_TARGET);
}

bool launch_bolt(int effect, int direction, int damage)
{
    return launch_aimed(effect, direction, damage, PROJ_STOP_AT_MONSTER | PROJ_TERRAIN | PROJ_CREATURES);
}

bool launch_beam(int effect, int direction, int damage)
{
    return launch_aimed(effect, direction, damage, PROJ_BEAM | PROJ_TERRAIN | PROJ_CREATURES);
}

bool launch_bolt_or_beam(int chance, int effect, int direction, int damage)
{
    // A chance of 30 gives a beam for rolls 0 to 29; 0 never does and 100 always does.
    if (static_cast<int>(random_below(100)) < chance)
        return launch_beam(effect, direction, damage);
    return launch_bolt(effect, direction, damage);
}

// Centred one step away with radius 1, even when a target is set.
bool burst_adjacent(int effect, int direction, int damage)
{
    int y = player.grid_y + step_y(direction);
    int x = player.grid_x + step_x(direction);
    return cast_projection(-1, 1, y, x, damage, effect, PROJ_TERRAIN | PROJ_OBJECTS | PROJ_CREATURES);
}

bool strike_adjacent(int effect, int direction, int damage)
{
    int y = player.grid_y + step_y(direction);
    int x = player.grid_x + step_x(direction);
    // No path is traced here, so a grid off the level has to be refused before it is used.
    if (!is_level_grid(y, x))
        return false;
    return apply_projection_to_monster(-1, 0, y, x, damage, effect);
}
