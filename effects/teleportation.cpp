/*
 * Moves the player or a monster to a random acceptable grid, or sends the player to a neighbouring
 * level. Each search takes a fitness test (suits_player, suits_player_near_spot or monster_fit),
 * tries random draws first and scans the whole level only when they fail, so it ends even on a
 * packed level. A found grid goes to exchange_grid_occupants, and the sound is requested only at
 * that point. A level shift only changes player.depth and sets player.leaving.
 */
#include "effects/teleportation.h"

#include <algorithm>
#include <cstdlib>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/dungeon_zones.h"
#include "level/level_grids.h"
#include "level/level_rooms.h"
#include "level/terrain_flags.h"
#include "monsters/monster_record.h"
#include "monsters/monster_terrain.h"
#include "player/pending_changes.h"
#include "support/key_input.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

namespace {

// The inner area of the level: every grid but the outer ring.
bool in_inner_area(int y, int x)
{
    return y >= 1 && y <= LEVEL_HEIGHT - 2 && x >= 1 && x <= LEVEL_WIDTH - 2;
}

bool has(int y, int x, int flag)
{
    return terrain_has(grid_terrain[y][x], flag);
}

// A trap blow or a spell on the grid's terrain, not bridged or covered over.
bool holds_open_trap(int y, int x)
{
    const terrain_def& def = terrain_defs[grid_terrain[y][x]];
    if (def.trap_method == 0 && def.spell == 0) return false;
    return !has(y, x, TF_BRIDGED) && !has(y, x, TF_COVERED);
}

bool in_icky_room(int y, int x)
{
    // Room 0 stands for no room, so such a grid is never icky.
    int room = room_at_grid(y, x);
    return room != 0 && (level_rooms[room].flags & ROOM_ICKY) != 0;
}

bool suits_player(int y, int x)
{
    // The bounds test must come first: the later tests index the grid arrays directly and are
    // skipped when it fails.
    return in_inner_area(y, x) && has(y, x, TF_MOVE) && !has(y, x, TF_PERMANENT) &&
           !holds_open_trap(y, x) && grid_monster[y][x] == 0 && !in_icky_room(y, x);
}

bool suits_player_near_spot(int y, int x)
{
    // Stricter than suits_player: the terrain must also have TF_PLACE and TF_DROP, and no item may
    // lie there.
    return in_inner_area(y, x) && has(y, x, TF_PLACE) && has(y, x, TF_DROP) && has(y, x, TF_MOVE) &&
           !has(y, x, TF_PERMANENT) && grid_item[y][x] == 0 && grid_monster[y][x] == 0 &&
           !holds_open_trap(y, x) && !in_icky_room(y, x);
}

// The monster's counterpart of suits_player. Passage depends on its race, and a glyph rules a grid
// out, but open traps and icky rooms do not.
struct monster_fit {
    int race;
    bool operator()(int y, int x) const
    {
        return in_inner_area(y, x) && classify_monster_passage(y, x, race) != 0 &&
               grid_monster[y][x] == 0 && !has(y, x, TF_GLYPH);
    }
};

// One of the acceptable grids of the level, chosen at random; false when
// there is none.
template <typename Fits>
bool scan_for_grid(const Fits& fits, int* y, int* x)
{
    // The first pass counts the acceptable grids and the second walks to the chosen one, giving
    // each an equal chance. The test must answer alike in both passes, so it may not roll dice.
    int count = 0;
    for (int gy = 0; gy < LEVEL_HEIGHT; gy++) {
        for (int gx = 0; gx < LEVEL_WIDTH; gx++) {
            if (fits(gy, gx)) count++;
        }
    }
    if (count == 0) return false;
    int chosen = static_cast<int>(random_below(static_cast<std::uint32_t>(count)));
    for (int gy = 0; gy < LEVEL_HEIGHT; gy++) {
        for (int gx = 0; gx < LEVEL_WIDTH; gx++) {
            if (!fits(gy, gx)) continue;
            if (chosen-- == 0) {
                *y = gy;
                *x = gx;
                return true;
            }
        }
    }
    return false;
}

// The acceptable grid nearest the centre (by grid distance), chosen at
// random among equals; false when there is none.
template <typename Fits>
bool scan_for_nearest_grid(int cy, int cx, const Fits& fits, int* y, int* x)
{
    int nearest = -1;
    int count = 0;
    for (int gy = 0; gy < LEVEL_HEIGHT; gy++) {
        for (int gx = 0; gx < LEVEL_WIDTH; gx++) {
            if (!fits(gy, gx)) continue;
            int d = grid_distance(cy, cx, gy, gx);
            if (nearest < 0 || d < nearest) {
                nearest = d;
                // A nearer grid makes the earlier count worthless. Distances 5, 5, 3, 3 count 1,
                // 2, then restart and end at 2.
                count = 0;
            }
            if (d == nearest) count++;
        }
    }
    if (nearest < 0) return false;
    int chosen = static_cast<int>(random_below(static_cast<std::uint32_t>(count)));
    for (int gy = 0; gy < LEVEL_HEIGHT; gy++) {
        for (int gx = 0; gx < LEVEL_WIDTH; gx++) {
            // The order of the tests matters: chosen may only count down on grids that are
            // acceptable and at the nearest distance.
            if (fits(gy, gx) && grid_distance(cy, cx, gy, gx) == nearest && chosen-- == 0) {
                *y = gy;
                *x = gx;
                return true;
            }
        }
    }
    return false;
}

// Rounds of 500 counted tries in the band from d / 2 to d around the centre,
// each failed round doubling d (up to the reach) and halving the minimum;
// draws outside the band are drawn again uncounted.
template <typename Fits>
bool search_teleport_grid(int cy, int cx, int d, const Fits& fits, int* y, int* x)
{
    d = std::clamp(d, 0, TELEPORT_REACH_MAX);
    // From distance 10 the bands are 5-10, 2-20, 1-40, 0-80, 0-160 and 0-200, then the full scan.
    // From 200 the reach stays and only the minimum falls: 100, 50, 25, 12, 6, 3, 1, 0.
    int minimum = d / 2;
    while (true) {
        for (int tries = 0; tries < TELEPORT_TRIES_PER_ROUND;) {
            int ty = cy - d + static_cast<int>(random_below(static_cast<std::uint32_t>(2 * d + 1)));
            int tx = cx - d + static_cast<int>(random_below(static_cast<std::uint32_t>(2 * d + 1)));
            int distance = grid_distance(cy, cx, ty, tx);
            if (distance < minimum || distance > d) continue;
            tries++;
            // Draws off the level have already been counted as tries, so a centre near the edge
            // spends part of its round on them.
            if (is_level_grid(ty, tx) && fits(ty, tx)) {
                *y = ty;
                *x = tx;
                return true;
            }
        }
        // A packed level: after a round at full reach, look at every grid.
        if (d == TELEPORT_REACH_MAX && minimum == 0) return scan_for_grid(fits, y, x);
        // The lower limit of 1 lets a search that starts at distance 0 widen at all, since
        // doubling 0 would stay at 0.
        d = std::min(std::max(2 * d, 1), TELEPORT_REACH_MAX);
        minimum /= 2;
    }
}

void move_player_to(int y, int x)
{
    request_sound(SOUND_TELEPORT);
    exchange_grid_occupants(player.grid_y, player.grid_x, y, x);
    // Comes after the exchange, so the changes are handled with the player already on the new
    // grid.
    handle_pending_changes();
}

}  // namespace

void teleport_player_within(int distance)
{
    int y = 0;
    int x = 0;
    if (!search_teleport_grid(player.grid_y, player.grid_x, distance, suits_player, &y, &x)) return;
    move_player_to(y, x);
}

void teleport_monster_away(int index, int distance)
{
    // Index 0 is not a monster, and a slot with race 0 is free; both are refused before the
    // search.
    if (monster_list == nullptr || index <= 0 || index >= monster_list_top) return;
    monster& creature = monster_list[index];
    if (creature.race == 0) return;
    int y = 0;
    int x = 0;
    if (!search_teleport_grid(creature.y, creature.x, distance, monster_fit{creature.race}, &y, &x)) {
        return;
    }
    request_sound(SOUND_TELEPORT_OTHER);
    exchange_grid_occupants(creature.y, creature.x, y, x);
}

void teleport_player_near_spot(int y, int x)
{
    for (int r = 0; r <= NEAR_SPOT_RADIUS_MAX; r++) {
        // A square that misses the inner area entirely would be drawn forever.
        if (std::max(y - r, 1) > std::min(y + r, LEVEL_HEIGHT - 2) ||
            std::max(x - r, 1) > std::min(x + r, LEVEL_WIDTH - 2)) {
            continue;
        }
        // One try per grid of the square plus two: 2 at radius 0, 11 at radius 1, 27 at radius 2.
        // Grids can be drawn twice, so a free one may be missed and a wider square used instead.
        int tries = r == 0 ? 2 : (2 * r + 1) * (2 * r + 1) + 2;
        for (int i = 0; i < tries; i++) {
            int ty = 0;
            int tx = 0;
            do {
                ty = y - r + static_cast<int>(random_below(static_cast<std::uint32_t>(2 * r + 1)));
                tx = x - r + static_cast<int>(random_below(static_cast<std::uint32_t>(2 * r + 1)));
            } while (!in_inner_area(ty, tx));
            if (suits_player_near_spot(ty, tx)) {
                move_player_to(ty, tx);
                return;
            }
        }
    }
    int ty = 0;
    int tx = 0;
    // Also the way out for a spot so far off the level that every square was skipped.
    if (scan_for_nearest_grid(y, x, suits_player_near_spot, &ty, &tx)) move_player_to(ty, tx);
}

void shift_player_level()
{
    int here = player.dungeon;
    int top = get_dungeon_top_depth(here);
    int bottom = get_dungeon_bottom_depth(here);
    // Returns before player.leaving is set, so the player stays on this level.
    if (player_options.options[OPT_adult_ironman] != 0 || bottom == 0) {
        show_message("何も起こらなかった。");
        return;
    }
    // In a reversed dungeon depth grows upwards: sinking subtracts 1 and rising adds 1, which
    // keeps message and movement in step.
    bool reversed = dungeon_defs[here].zones[0].zone_map != 0;
    const char* sink = "あなたは床を突き破って沈んでいく。";
    const char* rise = "あなたは天井を突き破って宙へ浮いていく。";
    if (player.depth == top) {
        show_message_with_sound(MESSAGE_TYPE_TELEPORT_LEVEL, sink);
        player.depth += reversed ? -1 : 1;
    } else if (!is_quest_depth(player.depth) && player.depth < bottom) {
        if (random_below(100) < 50) {
            show_message_with_sound(MESSAGE_TYPE_TELEPORT_LEVEL, sink);
            player.depth += reversed ? -1 : 1;
        } else {
            show_message_with_sound(MESSAGE_TYPE_TELEPORT_LEVEL, rise);
            player.depth += reversed ? 1 : -1;
        }
    } else {
        // Reached at the bottom or on a quest level that is not the top. The only way from here is
        // to a lesser depth, so the shift cannot carry the player past the quest or the bottom.
        show_message_with_sound(MESSAGE_TYPE_TELEPORT_LEVEL, reversed ? sink : rise);
        player.depth -= 1;
    }
    player.leaving = 1;
}
