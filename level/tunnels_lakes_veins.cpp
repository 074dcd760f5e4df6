/*
 * Shapes the rock of a level on the shared grid arrays: tunnels, junction doors, mineral veins,
 * ruined areas, lakes and rivers. Tunnels, lakes and rivers are random walks that draw a step,
 * test the new grid and then move on or stop. A tunnel is walked first and dug afterwards, with
 * generation_work holding its grids in between; the other passes change terrain as they go. The
 * junction test looks for finished floor, so it belongs after the digging.
 */
#include "level/tunnels_lakes_veins.h"

#include <cstdlib>

#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/generation_work.h"
#include "level/level_grids.h"
#include "level/terrain_blending.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "level/terrain_placement.h"
#include "monsters/monster_record.h"
#include "objects/item_record.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

// Passes in which the tunnel cannot move count too, so a tunnel stuck against a wall still comes
// to an end.
constexpr int TUNNEL_PASSES = 2001;
// A target outside the inner area could keep a tunnel turning in place.
constexpr int TUNNEL_TURNS_PER_PASS = 100;

int sign(int value)
{
    return (value > 0) - (value < 0);
}

bool chance_in_100(int percent)
{
    return static_cast<int>(random_below(100)) < percent;
}

int random_int(int n)
{
    return static_cast<int>(random_below(static_cast<std::uint32_t>(n)));
}

void step_of_keypad(int digit, int* dy, int* dx)
{
    *dy = direction_dy[digit];
    *dx = direction_dx[digit];
}

bool is_corridor_floor(int y, int x)
{
    if (!is_level_grid(y, x)) return false;
    return !(grid_info[y][x] & (GRID_BLOCKS_SIGHT | GRID_IN_ROOM)) &&
           grid_terrain[y][x] == TERRAIN_FLOOR;
}

bool is_wall_number(int y, int x)
{
    return !is_level_grid(y, x) || grid_terrain[y][x] >= TERRAIN_FIRST_WALL_NUMBER;
}

bool blocks_tunnels(int terrain)
{
    return terrain == TERRAIN_BORDER || terrain == TERRAIN_INNER_PERMANENT ||
           terrain == TERRAIN_SOLID_WALL;
}

void seal_outer_wall_around(int y, int x)
{
    // Covers the pierced grid and its eight neighbours. Solid walls stop tunnels, so no later
    // piercing can open the same wall right beside this one.
    for (int wy = y - 1; wy <= y + 1; wy++) {
        for (int wx = x - 1; wx <= x + 1; wx++) {
            if (is_level_grid(wy, wx) && grid_terrain[wy][wx] == TERRAIN_OUTER_WALL)
                change_grid_terrain(wy, wx, TERRAIN_SOLID_WALL);
        }
    }
}

bool is_permanent_at(int y, int x)
{
    return terrain_has(grid_terrain[y][x], TF_PERMANENT);
}

void wreck_grid(int y, int x)
{
    // The monster goes even when the grid may not be altered; items and terrain are touched only
    // past that test.
    remove_monster_at(y, x);
    if (!can_alter_grid(y, x)) return;
    int terrain = grid_terrain[y][x];
    remove_items_at(y, x);
    if (terrain_has(terrain, TF_OUTSIDE)) {
        // Open ground burns or is strewn with rubble, and stays what it was.
        if (terrain_has(terrain, TF_HURT_FIRE))
            apply_grid_action(y, x, TF_HURT_FIRE);
        else if (!terrain_has(terrain, TF_CHASM) && chance_in_100(15))
            change_grid_terrain(y, x, TERRAIN_RUBBLE);
        return;
    }
    // Of 200 rolls 20 give granite, 50 mineral B, 30 mineral A, 30 rubble and 70 floor: 10, 25,
    // 15, 15 and 35 percent. Terrain that fire hurts burns instead, whatever the roll.
    int roll = random_int(200);
    if (terrain_has(terrain, TF_HURT_FIRE))
        apply_grid_action(y, x, TF_HURT_FIRE);
    else if (roll < 20)
        change_grid_terrain(y, x, TERRAIN_GRANITE);
    else if (roll < 70)
        change_grid_terrain(y, x, TERRAIN_MINERAL_B);
    else if (roll < 100)
        change_grid_terrain(y, x, TERRAIN_MINERAL_A);
    else if (roll < 130)
        change_grid_terrain(y, x, TERRAIN_RUBBLE);
    else
        change_grid_terrain(y, x, TERRAIN_FLOOR);
    grid_info[y][x] &= static_cast<std::uint8_t>(~(GRID_IN_ROOM | GRID_GLOWING));
}

void blend_lake_square(int y, int x, int reach, int terrain, int edge, bool big)
{
    // The test below is strict on a roll of 1 to 100, so 40 means 39 times in 100 and 20 means 19.
    // The outer ring takes only edge terrain, or stays as it was when edge is 0.
    int edge_chance = big ? 40 : 20;
    for (int ly = y - reach; ly <= y + reach; ly++) {
        for (int lx = x - reach; lx <= x + reach; lx++) {
            if (!is_inner_grid(ly, lx)) continue;
            bool rim = ly == y - reach || ly == y + reach || lx == x - reach || lx == x + reach;
            if (rim) {
                if (edge != 0) blend_terrain_at(ly, lx, edge);
                continue;
            }
            if (1 + random_int(100) < edge_chance) {
                if (edge != 0) blend_terrain_at(ly, lx, edge);
            } else {
                blend_terrain_at(ly, lx, terrain);
            }
        }
    }
}

}  // namespace

void pick_direction_towards(int* dy, int* dx, int y1, int x1, int y2, int x2)
{
    *dy = sign(y2 - y1);
    *dx = sign(x2 - x1);
    // From (10, 10) to (5, 20) the signs are -1 and 1, and a coin decides which one stays. Equal
    // grids give 0 and 0, a step the tunnel loop skips.
    if (*dy != 0 && *dx != 0) {
        if (chance_in_100(50))
            *dy = 0;
        else
            *dx = 0;
    }
}

void pick_random_cardinal(int* dy, int* dx)
{
    int i = random_int(4);
    *dy = neighbour_dy[i];
    *dx = neighbour_dx[i];
}

void dig_tunnel_between(int y1, int x1, int y2, int x2)
{
    generation_work.piercing_count = 0;
    generation_work.tunnel_count = 0;
    int y = y1;
    int x = x1;
    bool door_noted = false;
    int dy = 0;
    int dx = 0;
    pick_direction_towards(&dy, &dx, y1, x1, y2, x2);

    for (int pass = 0; pass < TUNNEL_PASSES && (y != y2 || x != x2); pass++) {
        // Three passes in ten aim at the target again, and one in ten of those then takes a random
        // direction, so about 3 percent of passes may stray. The rest keep their direction.
        if (chance_in_100(30)) {
            pick_direction_towards(&dy, &dx, y, x, y2, x2);
            if (chance_in_100(10)) pick_random_cardinal(&dy, &dx);
        }
        int ny = y + dy;
        int nx = x + dx;
        for (int turn = 0; !is_inner_grid(ny, nx) && turn < TUNNEL_TURNS_PER_PASS; turn++) {
            pick_direction_towards(&dy, &dx, y, x, y2, x2);
            if (chance_in_100(10)) pick_random_cardinal(&dy, &dx);
            ny = y + dy;
            nx = x + dx;
        }
        if (!is_inner_grid(ny, nx) || (ny == y && nx == x)) continue;

        int terrain = grid_terrain[ny][nx];
        if (blocks_tunnels(terrain)) continue;
        if (terrain == TERRAIN_OUTER_WALL) {
            // Pierce a room's wall only where open ground lies behind it.
            int beyond = grid_terrain[ny + dy][nx + dx];
            // Refusing a second outer wall behind the first keeps the tunnel from boring along a
            // wall.
            if (blocks_tunnels(beyond) || beyond == TERRAIN_OUTER_WALL) continue;
            y = ny;
            x = nx;
            record_wall_piercing(y, x);
            seal_outer_wall_around(y, x);
        } else if (grid_info[ny][nx] & GRID_IN_ROOM) {
            y = ny;
            x = nx;
        } else if (terrain_has(terrain, TF_TUNNEL) || terrain_has(terrain, TF_BRIDGE)) {
            y = ny;
            x = nx;
            // Only noted for now: the walk goes on reading the rock as it was, and the digging
            // comes at the end.
            record_tunnel_grid(y, x);
            door_noted = false;
        } else {
            y = ny;
            x = nx;
            // Only the first open grid of a stretch is noted; crossing rock clears the mark, so
            // the next stretch gets a spot of its own.
            if (!door_noted) {
                record_door_spot(y, x);
                door_noted = true;
            }
            // Far from its start, a tunnel that reaches open ground has
            // usually joined the rest.
            if (random_int(100) > 14 && (std::abs(y - y1) > 10 || std::abs(x - x1) > 10)) break;
        }
    }

    for (int i = 0; i < generation_work.tunnel_count; i++) {
        int ty = generation_work.tunnel_grids[i].y;
        int tx = generation_work.tunnel_grids[i].x;
        apply_grid_action(ty, tx,
                          terrain_has(grid_terrain[ty][tx], TF_BRIDGE) ? TF_BRIDGE : TF_TUNNEL);
    }
    // Sealing has turned these grids into solid wall, so they are opened here; about one in four
    // gets a door.
    for (int i = 0; i < generation_work.piercing_count; i++) {
        int py = generation_work.wall_piercings[i].y;
        int px = generation_work.wall_piercings[i].x;
        change_grid_terrain(py, px, TERRAIN_FLOOR);
        if (chance_in_100(25)) set_random_door(py, px);
    }
}

int count_tunnel_neighbours(int y, int x)
{
    int count = 0;
    for (int i = 0; i < 4; i++)
        count += is_corridor_floor(y + neighbour_dy[i], x + neighbour_dx[i]);
    return count;
}

bool is_tunnel_junction(int y, int x)
{
    // A straight corridor passes too, with floor left and right and wall above and below. A plain
    // bend fails, as its walls are not opposite, and so does a crossing with floor on all four
    // sides.
    if (count_tunnel_neighbours(y, x) < 2) return false;
    return (is_wall_number(y - 1, x) && is_wall_number(y + 1, x)) ||
           (is_wall_number(y, x - 1) && is_wall_number(y, x + 1));
}

void try_junction_door(int y, int x)
{
    if (!is_level_grid(y, x)) return;
    if (grid_terrain[y][x] >= TERRAIN_FIRST_WALL_NUMBER || (grid_info[y][x] & GRID_IN_ROOM)) return;
    if (chance_in_100(90) && is_tunnel_junction(y, x)) set_random_door(y, x);
}

void lay_mineral_vein(int terrain, int treasure_chance)
{
    // Starts on rows 23 to 43 and columns 84 to 114. The walk ends only by leaving the inner area,
    // so each of the eight steps has to move.
    int y = 23 + random_int(21);
    int x = 84 + random_int(31);
    int dy = 0;
    int dx = 0;
    step_of_keypad(keypad_directions[random_int(8)], &dy, &dx);

    while (is_inner_grid(y, x)) {
        for (int i = 0; i < 5; i++) {
            // The vein's own grid is inner, so a draw always lands at last.
            int ty;
            int tx;
            do {
                ty = y - 2 + random_int(5);
                tx = x - 2 + random_int(5);
            } while (!is_inner_grid(ty, tx));
            int old = grid_terrain[ty][tx];
            // Only numbers 56 to 59 are replaced, so floor, existing veins and permanent walls
            // stay. Treasure in vein 50 makes it 54, still below 56, so a later draw passes that
            // grid by.
            if (old < TERRAIN_GRANITE || old > TERRAIN_SOLID_WALL) continue;
            change_grid_terrain(ty, tx, terrain);
            // Treasure is a change of number only: nothing else may notice.
            if (treasure_chance != 0 && random_int(treasure_chance) == 0)
                grid_terrain[ty][tx] =
                    static_cast<std::int16_t>(grid_terrain[ty][tx] + VEIN_TREASURE_OFFSET);
        }
        y += dy;
        x += dx;
    }
}

void wreck_level_area()
{
    if (player_options.options[OPT_cheat_room]) show_message("Destroyed Level");
    // A fresh draw of 1 to 5 precedes each area: the first is certain, a second follows with 4 in
    // 5, a third then with 3 in 5, and no sixth can come.
    for (int made = 0; 1 + random_int(5) > made; made++) {
        int cy = 5 + random_int(56);
        int cx = 5 + random_int(188);
        for (int y = cy - 15; y <= cy + 15; y++) {
            for (int x = cx - 15; x <= cx + 15; x++) {
                if (!is_inner_grid(y, x) || grid_distance(cy, cx, y, x) >= 16) continue;
                wreck_grid(y, x);
            }
        }
    }
}

void spread_lake_terrain(int y, int x, int terrain, bool big)
{
    int edge = terrain_defs[terrain].edge;
    if (terrain_has(terrain, TF_WALL) && player_options.options[OPT_variant_big_feats]) big = true;
    bool top = player.depth == get_dungeon_top_depth(player.dungeon);
    // At the top depth a terrain without an edge serves as its own edge, so the rim is filled as
    // well.
    if (top && edge == 0) edge = terrain;
    bool river = terrain_has(terrain, TF_RIVER);
    if (!river) record_room_centre(y, x);

    if (terrain_has(terrain, TF_LAKE) || !river) {
        int reach = big ? 3 : 2;
        // A big lake takes 200 passes; at depth 30 a small one takes 16 to 30. Refused draws use
        // up passes too.
        int passes = big ? 200 : 16 + random_int(player.depth / 2);
        for (int pass = 0; pass < passes && is_inner_grid(y, x); pass++) {
            int ty = y - reach + random_int(2 * reach + 1);
            int tx = x - reach + random_int(2 * reach + 1);
            if (!is_inner_grid(ty, tx) || is_permanent_at(ty, tx)) continue;
            y = ty;
            x = tx;
            if (grid_terrain[y][x] == terrain) {
                // Already lake: walk out to its shore.
                int dy = 0;
                int dx = 0;
                step_of_keypad(keypad_directions[random_int(4)], &dy, &dx);
                while (is_inner_grid(y, x) && !is_permanent_at(y, x) &&
                       grid_terrain[y][x] == terrain) {
                    y += dy;
                    x += dx;
                }
            }
            // The walk to the shore may have left the allowed ground. The lake ends then, and the
            // river loop, which would start from this same grid, does nothing either.
            if (!is_inner_grid(y, x) || is_permanent_at(y, x)) break;
            if (!big && !top) mark_block_used_at(y, x);
            blend_lake_square(y, x, reach, terrain, edge, big);
        }
    }

    if (!river) return;
    // The river starts where the lake walk ended, so a terrain with both flags gets a river
    // running out of its lake.
    int main_dy = 0;
    int main_dx = 0;
    step_of_keypad(keypad_directions[random_int(4)], &main_dy, &main_dx);
    while (is_inner_grid(y, x) && !is_permanent_at(y, x)) {
        if (!terrain_has(terrain, TF_WALL)) mark_block_used_at(y, x);
        blend_terrain_at(y, x, terrain);
        if (edge != 0) {
            for (int i = 0; i < 8; i++) {
                int ny = y + direction_dy[keypad_directions[i]];
                int nx = x + direction_dx[keypad_directions[i]];
                if (is_inner_grid(ny, nx) && !is_permanent_at(ny, nx))
                    blend_terrain_at(ny, nx, edge);
            }
        }
        // The main course is restored every round, so a random step bends the river once without
        // turning it for good.
        int dy = main_dy;
        int dx = main_dx;
        if (chance_in_100(50)) step_of_keypad(keypad_directions[random_int(4)], &dy, &dx);
        y += dy;
        x += dx;
    }
}
