/*
 * Traces the straight line of grids between two points by integer arithmetic alone, and answers
 * from it whether a projection arrives. The tracer stores each grid before testing it, so a
 * blocking grid is the last one on the path; can_project_to relies on that and looks at the final
 * grid. The random pick works apart from the tracer and asks for line of sight instead.
 */
#include "level/projection_paths.h"

#include <cstdlib>

#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "support/random.h"

namespace {

// What ends the path at a grid already stored.
bool path_stops_at(int y, int x, int y2, int x2, int flags)
{
    if (!(flags & PROJ_PAST_TARGET) && y == y2 && x == x2) return true;
    if (!terrain_has(grid_terrain[y][x], TF_PROJECT)) return true;
    if (flags & PROJ_STOP_AT_MONSTER) {
        int occupant = grid_monster[y][x];
        if (occupant < 0) return true;
        if (occupant > 0) {
            // A monster hiding in its terrain lets the path pass.
            if (monster_list == nullptr || occupant >= monster_list_capacity) return true;
            if (!(monster_list[occupant].marks & MARK_HIDDEN)) return true;
        }
    }
    return false;
}

}  // namespace

int trace_projection_path(grid_key* path, int max, int y1, int x1, int y2, int x2, int flags)
{
    if (y1 == y2 && x1 == x2) return 0;
    if (max < 1) return 0;

    int ay = std::abs(y2 - y1);
    int ax = std::abs(x2 - x1);
    int sy = y2 < y1 ? -1 : 1;
    int sx = x2 < x1 ? -1 : 1;
    // frac is the sideways error scaled to integers. Going 4 down and 2 across gives half 8, full
    // 16, frac 4 and m 8, so the columns stored are 0, 1, 1, 2 and the path lands on the target.
    int half = ay * ax;
    int full = 2 * half;
    int n = 0;
    int k = 0;

    // The level's border normally ends a path; a border that lets
    // projections through must not let it run off the arrays.
    auto step_ends_path = [&](int y, int x) {
        path[n++] = to_grid_key(y, x);
        // Stops at n equal to max at the latest, so the buffer cannot overflow.
        if (n + k / 2 >= max) return true;
        return path_stops_at(y, x, y2, x2, flags);
    };

    if (ay > ax) {
        int y = y1 + sy;
        int x = x1;
        int frac = ax * ax;
        int m = 2 * ax * ax;
        while (is_level_grid(y, x)) {
            if (step_ends_path(y, x)) break;
            // With no sideways distance half is 0 too, and the test below would shift the path at
            // every step.
            if (m != 0) {
                frac += m;
                if (frac >= half) {
                    x += sx;
                    frac -= full;
                    k++;
                }
            }
            y += sy;
        }
    } else if (ax > ay) {
        int y = y1;
        int x = x1 + sx;
        int frac = ay * ay;
        int m = 2 * ay * ay;
        while (is_level_grid(y, x)) {
            if (step_ends_path(y, x)) break;
            if (m != 0) {
                frac += m;
                if (frac >= half) {
                    y += sy;
                    frac -= full;
                    k++;
                }
            }
            x += sx;
        }
    } else {
        int y = y1 + sy;
        int x = x1 + sx;
        while (is_level_grid(y, x)) {
            // With max 18 a pure diagonal ends after 12 grids, as 12 + 12 / 2 is 18.
            k = n + 1;  // every step so far, this one included, is slanted
            if (step_ends_path(y, x)) break;
            y += sy;
            x += sx;
        }
    }
    return n;
}

bool can_project_to(int y1, int x1, int y2, int x2)
{
    grid_key path[PROJECTION_RANGE];
    int n = trace_projection_path(path, PROJECTION_RANGE, y1, x1, y2, x2, 0);
    if (n == 0) return false;
    grid_key last = path[n - 1];
    if (last != to_grid_key(y2, x2)) return false;
    // A target that blocks is still stored, so reaching it does not yet mean entering it.
    return terrain_has(grid_terrain[y2][x2], TF_PROJECT);
}

bool pick_scatter_grid(int* y, int* x, int cy, int cx, int d)
{
    for (int tries = 0; tries < PICK_SCATTER_TRIES; tries++) {
        int ty = cy - d + static_cast<int>(random_below(2 * d + 1));
        int tx = cx - d + static_cast<int>(random_below(2 * d + 1));
        if (ty < 1 || ty > LEVEL_HEIGHT - 2 || tx < 1 || tx > LEVEL_WIDTH - 2) continue;
        if (d > 1 && grid_distance(cy, cx, ty, tx) > d) continue;
        if (!has_line_of_sight(cy, cx, ty, tx)) continue;
        *y = ty;
        *x = tx;
        return true;
    }
    return false;
}
