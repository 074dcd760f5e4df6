/*
 * Picks the grid a monster heads for on its turn. choose_monster_goal reads the distances that
 * set_monster_ranges stores in the record, so those have to be set beforehand; it then tries its
 * cases in order (stored goal, rooted races, flight, blows, packs, sneaking, wall passers, plain
 * pursuit), and the first that settles the turn ends it. Pursuit runs through
 * follow_noise_or_scent and flight through plan_flight, which may call search_hiding_spot. The
 * goal stored in the monster outlasts the turn and links these paths: flight leaves a hiding place
 * there, pursuit the grid where the player stood in view.
 */
#include "monsters/monster_goals.h"

#include <algorithm>
#include <cstdlib>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/noise_scent.h"
#include "level/projection_paths.h"
#include "level/terrain_flags.h"
#include "monsters/monster_names.h"
#include "monsters/monster_steps.h"
#include "monsters/race_flags.h"
#include "monsters/race_lore.h"
#include "support/message_line.h"
#include "support/random.h"

namespace {

// Reach of the search for cover. The square is 31 by 31 with the monster at [15][15], so offsets
// from -15 to 15 become indexes 0 to 30.
constexpr int HIDING_RADIUS = 15;
constexpr int HIDING_SIZE = 2 * HIDING_RADIUS + 1;
// Marks a cell that paths may not cross; a path cost that adds up to 100 or more is not spread
// from either.
constexpr int BLOCKED = 100;
// Random edge grids tried for a town goal, then random grids anywhere.
constexpr int TOWN_EDGE_TRIES = 100;
constexpr int TOWN_ANY_TRIES = 1000;

// Null when the tables are not set or the race lies outside 1 to race_count - 1, so callers test
// the result first.
const monster_def* race_def(const monster& creature)
{
    if (monster_defs == nullptr || limits_record == nullptr || creature.race <= 0 ||
        creature.race >= limits_record->race_count)
        return nullptr;
    return &monster_defs[creature.race];
}

// Takes the slot number from the address, so the reference must be to an element of monster_list
// and not to a copy.
int index_of(const monster& creature)
{
    return static_cast<int>(&creature - monster_list);
}

// A zero in either coordinate means no goal, which is why a goal is dropped by zeroing both.
bool has_goal(const monster& creature)
{
    return creature.goal_y != 0 && creature.goal_x != 0;
}

// Goals are kept in single bytes, so both coordinates have to stay within 255.
void set_goal(monster& creature, int y, int x)
{
    creature.goal_y = static_cast<std::uint8_t>(y);
    creature.goal_x = static_cast<std::uint8_t>(x);
}

void at_player(int* y, int* x)
{
    *y = player.grid_y;
    *x = player.grid_x;
}

// Reads the map unchecked; the caller makes sure that the grid is on the level.
bool in_view(int y, int x)
{
    return grid_info[y][x] & GRID_IN_VIEW;
}
bool seen(int y, int x)
{
    return grid_info[y][x] & GRID_SEEN;
}

// Succeeds one time in `chance`, and only for a monster the player can see, since its behaviour is
// what teaches the flag.
void learn_sometimes(const monster& creature, std::uint32_t flag, std::uint32_t chance)
{
    if (creature.visible && random_below(chance) == 0)
        learn_race_flags(creature.race, LORE_FLAGS1, flag);
}

// Clearing keep_distance along with the fear matters: a leftover KEEP_FLEEING would send the
// monster back into flight on its next choice of goal.
void decide_to_fight(monster& creature)
{
    creature.fear = 0;
    creature.keep_distance = 0;
    if (creature.visible) {
        char name[MONSTER_NAME_SIZE];
        name_monster(name, sizeof name, creature, NAME_PLAIN);
        show_message_format("%^sは戦いを決意した！", name);
    }
}

// The neighbour with the smallest value, ties to the earlier in neighbour
// order; false when no neighbour has a value.
template <typename Value>
bool follow_smallest(const monster& creature, int* y, int* x, Value value)
{
    // Values above 250 are ignored. When no neighbour qualifies *y and *x keep what the caller put
    // there.
    int best = 250;
    bool found = false;
    // Counting down with <= below is what settles ties: with a value of 5 at neighbours 6 and 2,
    // neighbour 2 is looked at later and wins.
    for (int n = 7; n >= 0; n--) {
        const int ny = creature.y + neighbour_dy[n];
        const int nx = creature.x + neighbour_dx[n];
        if (!is_level_grid(ny, nx)) continue;
        const int v = value(ny, nx);
        if (v < 0) continue;
        if (v <= best) {
            best = v;
            *y = ny;
            *x = nx;
            found = true;
        }
    }
    return found;
}

// Tells whether a hiding spot has a way onward that is also out of sight, so that the monster does
// not settle in a lone dark grid.
bool has_open_unseen_neighbour(const monster& creature, int y, int x)
{
    for (int n = 0; n < 8; n++) {
        const int ny = y + neighbour_dy[n];
        const int nx = x + neighbour_dx[n];
        if (!is_level_grid(ny, nx) || seen(ny, nx)) continue;
        if (rate_grid_for_monster(creature, ny, nx, nullptr) > 0) return true;
    }
    return false;
}

}  // namespace

void set_monster_ranges(monster& creature)
{
    const monster_def* race = race_def(creature);
    if (race == nullptr) return;
    int keep;
    if (creature.fear > 0) {
        keep = KEEP_FLEEING;
    } else if ((creature.marks & MARK_TOWN_WANDERER) || (race->flags2 & RF2_MULTIPLY)) {
        keep = 1;
    } else {
        // Bit 3 of the slot number makes some monsters bolder than others of their race. At race
        // level 5, slot 7 flees from player level 27 (30 < 31), slot 8 only from level 35 (38 <
        // 39).
        const int courage = (index_of(creature) & 0x08) ? 8 : 0;
        keep = race->level + 25 + courage < player.level + 4 ? KEEP_FLEEING : 1;
    }
    // Races that cannot walk or strike gain nothing by closing in. Both together give 1 + 3 + 3 =
    // 7, still far below KEEP_FLEEING.
    if (keep < KEEP_FLEEING) {
        if (race->flags1 & RF1_NEVER_MOVE) keep += 3;
        if (race->flags1 & RF1_NEVER_BLOW) keep += 3;
    }
    // Flight is tested first, so the rule for slower monsters close to the player cannot cancel
    // it.
    if (keep >= KEEP_FLEEING)
        keep = KEEP_FLEEING;
    else if (creature.distance < 3 && creature.speed < player.speed)
        keep = 1;
    creature.keep_distance = static_cast<std::uint8_t>(keep);
    // Frequent casters like to stand 3 grids farther off: with keep 1 they prefer 4.
    const bool caster = race->innate_frequency + race->spell_frequency > 49;
    creature.preferred_distance = static_cast<std::uint8_t>(keep + (caster ? 3 : 0));
}

int get_scent_age(int y, int x)
{
    if (!is_level_grid(y, x) || scent_map == nullptr || scent_map[y][x] == 0) return -1;
    return scent_map[y][x] - scent_counter;
}

bool can_follow_scent(const monster& creature)
{
    // The age is measured under the monster itself, so it has to be standing on the trail. At age
    // 55 a 'C' still follows while an 'f' has lost it, because the keen list ends at 50.
    const monster_def* race = race_def(creature);
    if (race == nullptr) return false;
    const int age = get_scent_age(creature.y, creature.x);
    if (age < 0 || age > 60) return false;
    const char symbol = static_cast<char>(race->default_symbol);
    if (symbol == 'C' || symbol == 'Z') return true;
    if (symbol == 'W' && (race->flags1 & RF1_UNIQUE)) return true;
    constexpr const char* keen = "AfkoQyHORTY";
    for (const char* s = keen; *s != '\0'; s++) {
        if (*s == symbol) return age <= 50;
    }
    return false;
}

void pick_town_destination(monster& creature)
{
    // Cleared first so that has_goal below tells whether the entrance scan found anything.
    creature.goal_y = creature.goal_x = 0;
    if (random_below(100) < 80 && dungeon_defs != nullptr && limits_record != nullptr &&
        player.stocked_town < limits_record->dungeon_count) {
        // One of eight shop entries is drawn; a zero entry means no shop, and the choice falls
        // through to the random grids.
        const int entrance = dungeon_defs[player.stocked_town].shop_terrains[random_below(8)];
        if (entrance != 0) {
            for (int y = 1; y <= 19; y++) {
                for (int x = 1; x <= 63; x++) {
                    if (grid_terrain[y][x] == entrance) {
                        set_goal(creature, y, x);
                        break;
                    }
                }
            }
        }
    }
    if (has_goal(creature)) return;
    const auto usable = [](int y, int x) {
        return terrain_has(grid_terrain[y][x], TF_PLACE) && grid_monster[y][x] == 0;
    };
    for (int tries = 0; tries < TOWN_EDGE_TRIES; tries++) {
        int y;
        int x;
        // Half the tries fall on the top or bottom row (1 or 20), half on the left or right column
        // (1 or 64).
        if (random_below(2) == 0) {
            x = 1 + static_cast<int>(random_below(64));
            y = random_below(2) == 0 ? 1 : 20;
        } else {
            y = 1 + static_cast<int>(random_below(20));
            x = random_below(2) == 0 ? 1 : 64;
        }
        if (usable(y, x)) {
            set_goal(creature, y, x);
            return;
        }
    }
    // The search is bounded: a town without a free grid leaves it where it is.
    for (int tries = 0; tries < TOWN_ANY_TRIES; tries++) {
        const int y = 1 + static_cast<int>(random_below(20));
        const int x = 1 + static_cast<int>(random_below(64));
        if (usable(y, x)) {
            set_goal(creature, y, x);
            return;
        }
    }
}

void follow_noise_or_scent(monster& creature, int* y, int* x)
{
    const monster_def* race = race_def(creature);
    // The player's grid is the fallback: it stands when there is no trail or no neighbour carries
    // one. Wall passers need no trail and leave with it at once.
    at_player(y, x);
    if (race == nullptr || (race->flags2 & (RF2_PASS_WALL | RF2_KILL_WALL))) return;
    if (has_goal(creature)) {
        *y = creature.goal_y;
        *x = creature.goal_x;
        return;
    }
    // Noise under the monster takes precedence over scent. Zero means no noise value, so it is
    // turned into -1 for follow_smallest; otherwise silent grids would look nearest.
    if (noise_map[creature.y][creature.x] != 0) {
        follow_smallest(creature, y, x, [](int ny, int nx) {
            return noise_map[ny][nx] != 0 ? noise_map[ny][nx] : -1;
        });
    } else if (can_follow_scent(creature)) {
        follow_smallest(creature, y, x, [](int ny, int nx) { return get_scent_age(ny, nx); });
    }
}

// Spreads path costs outward from the monster ring by ring and keeps the unseen grid with the
// lowest score. The player's own cell is blocked, so no path runs through it.
bool search_hiding_spot(monster& creature, int* y, int* x)
{
    int cost[HIDING_SIZE][HIDING_SIZE] = {};
    const int cy = creature.y;
    const int cx = creature.x;
    const int py = player.grid_y;
    const int px = player.grid_x;
    // The start costs 1 because 0 means a cell not reached yet.
    cost[HIDING_RADIUS][HIDING_RADIUS] = 1;
    if (std::abs(py - cy) <= HIDING_RADIUS && std::abs(px - cx) <= HIDING_RADIUS)
        cost[py - cy + HIDING_RADIUS][px - cx + HIDING_RADIUS] = BLOCKED;

    int best = 100;
    int best_y = 0;
    int best_x = 0;
    int budget = HIDING_RADIUS;
    const auto spread_from = [&](int gy, int gx, int k) {
        if (gy < 1 || gy > 64 || gx < 1 || gx > 196) return;
        const int c = cost[gy - cy + HIDING_RADIUS][gx - cx + HIDING_RADIUS];
        if (c < 1 || c > 99) return;
        for (int n = 0; n < 8; n++) {
            const int ny = gy + neighbour_dy[n];
            const int nx = gx + neighbour_dx[n];
            if (std::abs(ny - cy) > HIDING_RADIUS || std::abs(nx - cx) > HIDING_RADIUS) continue;
            int& spot = cost[ny - cy + HIDING_RADIUS][nx - cx + HIDING_RADIUS];
            // A cell that already has a cost is worked out again only if that cost exceeds c + 1;
            // blocked cells stay blocked.
            if (!(spot == 0 || (spot > c + 1 && spot < BLOCKED))) continue;
            const int rating = rate_grid_for_monster(creature, ny, nx, nullptr);
            if (rating == 0) {
                spot = BLOCKED;
                continue;
            }
            // Poorly rated grids cost more. From a cost of 1, rating 50 gives 1 + 100 / 50 = 3,
            // and 6 if the grid touches the player.
            spot = c + 100 / rating + (grid_distance(ny, nx, py, px) <= 1 ? 3 : 0);
            if (seen(ny, nx)) continue;
            int score = spot;
            // Grids nearer to the player than to the monster score worse, judged by row and column
            // separately: a cost of 3 becomes 6, or 12 when both apply. The path cost itself is
            // unchanged.
            if (std::abs(ny - py) < std::abs(ny - cy)) score *= 2;
            if (std::abs(nx - px) < std::abs(nx - cx)) score *= 2;
            if (score < best || (score == best && random_below(2) == 0)) {
                if (has_open_unseen_neighbour(creature, ny, nx)) {
                    best = score;
                    best_y = ny;
                    best_x = nx;
                    // Limits how many more rings are tried once a spot is known. A score of 3
                    // found at k = 1 sets 3, so rings 2, 3 and 4 are still searched.
                    budget = best + 1 - k;
                }
            }
        }
    };
    for (int k = 0; k < HIDING_RADIUS; k++) {
        for (int dx = -k; dx <= k; dx++) {
            spread_from(cy - k, cx + dx, k);
            // Ring 0 is a single cell; the test keeps it from being spread twice.
            if (k > 0) spread_from(cy + k, cx + dx, k);
        }
        for (int dy = -k + 1; dy <= k - 1; dy++) {
            spread_from(cy + dy, cx - k, k);
            spread_from(cy + dy, cx + k, k);
        }
        if (budget <= 0) break;
        budget--;
    }
    // Cover that scores 50 or more is too costly, and the stored goal is then left as it was.
    if (best >= 50) return false;
    set_goal(creature, best_y, best_x);
    *y = best_y;
    *x = best_x;
    return true;
}

bool plan_flight(monster& creature, int* y, int* x)
{
    // Far enough away already: false tells the caller that no flight is needed.
    if (creature.distance >= KEEP_FLEEING) return false;
    const monster_def* race = race_def(creature);
    if (race == nullptr) return false;
    const int py = player.grid_y;
    const int px = player.grid_x;

    if (has_goal(creature)) {
        // A hiding place that has come into the player's view is useless, so a new plan is made
        // below.
        if (in_view(creature.goal_y, creature.goal_x)) {
            creature.goal_y = creature.goal_x = 0;
        } else {
            const int ry = std::abs(creature.goal_y - py);
            const int rx = std::abs(creature.goal_x - px);
            // The player is a knight's move from the goal and about to look in. A neighbour out of
            // view that rates at least as well replaces it.
            if ((ry == 2 && rx == 1) || (ry == 1 && rx == 2)) {
                const int goal_rating =
                    rate_grid_for_monster(creature, creature.goal_y, creature.goal_x, nullptr);
                for (int n = 7; n >= 0; n--) {
                    const int ny = creature.y + neighbour_dy[n];
                    const int nx = creature.x + neighbour_dx[n];
                    if (!is_level_grid(ny, nx) || in_view(ny, nx)) continue;
                    if (ny == creature.goal_y && nx == creature.goal_x) continue;
                    if (rate_grid_for_monster(creature, ny, nx, nullptr) >= goal_rating) {
                        set_goal(creature, ny, nx);
                        break;
                    }
                }
            }
            *y = creature.goal_y;
            *x = creature.goal_x;
            return true;
        }
    }

    // Noise values grow with distance from the player, so flight looks for equal or higher ones.
    const int own_noise = noise_map[creature.y][creature.x];
    if (in_view(creature.y, creature.x)) {
        const int start = static_cast<int>(random_below(8));
        for (int i = 0; i < 8; i++) {
            const int n = (start + i) % 8;
            const int ny = creature.y + neighbour_dy[n];
            const int nx = creature.x + neighbour_dx[n];
            if (!is_level_grid(ny, nx) || in_view(ny, nx)) continue;
            if (rate_grid_for_monster(creature, ny, nx, nullptr) < 50) continue;
            // With own noise 7, a neighbour at 6 is refused and one at 7 accepted; a neighbour
            // without noise counts as 0 and is refused too.
            if (noise_map[ny][nx] < own_noise) continue;
            *y = ny;
            *x = nx;
            return true;
        }
        if (search_hiding_spot(creature, y, x)) return true;
        // Cornered: in view, within 2 grids and with no cover found, the monster turns on the
        // player.
        if (in_view(creature.y, creature.x) && creature.distance < 3) {
            decide_to_fight(creature);
            at_player(y, x);
            return true;
        }
    } else if (!(race->flags2 & (RF2_PASS_WALL | RF2_KILL_WALL)) && own_noise != 0) {
        for (int n = 7; n >= 0; n--) {
            const int ny = creature.y + neighbour_dy[n];
            const int nx = creature.x + neighbour_dx[n];
            if (!is_level_grid(ny, nx) || in_view(ny, nx)) continue;
            if (noise_map[ny][nx] > own_noise) {
                *y = ny;
                *x = nx;
                return true;
            }
        }
    }

    // No better grid: an enterable neighbour farther from the player, else
    // its own grid (no move).
    *y = creature.y;
    *x = creature.x;
    for (int n = 0; n < 8; n++) {
        const int ny = creature.y + neighbour_dy[n];
        const int nx = creature.x + neighbour_dx[n];
        if (!can_monster_enter(creature.race, ny, nx, false)) continue;
        if (grid_distance(ny, nx, py, px) > creature.distance) {
            *y = ny;
            *x = nx;
            break;
        }
    }
    // True even when the target is its own grid; choose_monster_goal compares the two grids with
    // moves().
    return true;
}

bool choose_monster_goal(monster& creature, int* y, int* x, bool* fleeing, bool use_goal)
{
    *y = creature.y;
    *x = creature.x;
    *fleeing = false;
    const monster_def* race = race_def(creature);
    if (race == nullptr) return false;
    const auto moves = [&]() { return *y != creature.y || *x != creature.x; };

    if (use_goal) {
        *y = creature.goal_y;
        *x = creature.goal_x;
        return has_goal(creature) && moves();
    }

    if (race->flags1 & RF1_NEVER_MOVE) {
        learn_sometimes(creature, RF1_NEVER_MOVE, 20);
        if (creature.distance > 1) return false;
        if (race->flags1 & RF1_NEVER_BLOW) {
            learn_sometimes(creature, RF1_NEVER_BLOW, 10);
            return false;
        }
        at_player(y, x);
        return true;
    }

    // keep_distance can hold KEEP_FLEEING from an earlier fright after fear itself has run out.
    bool flee = creature.keep_distance == KEEP_FLEEING || creature.fear > 0;
    if (flee) {
        if (creature.fear > 0 || creature.distance > 2 || creature.speed >= player.speed) {
            *fleeing = true;
            return plan_flight(creature, y, x) && moves();
        }
        // Unafraid, within 2 grids and slower than the player, it cannot outrun the player, so its
        // ranges are worked out afresh. If keep drops to 1 at distance 2, it charges.
        set_monster_ranges(creature);
        if (creature.keep_distance < creature.distance) {
            at_player(y, x);
            return true;
        }
    }

    if (!flee && creature.distance < 2) {
        if (!(race->flags1 & RF1_NEVER_BLOW)) {
            at_player(y, x);
            return true;
        }
        learn_sometimes(creature, RF1_NEVER_BLOW, 10);
        flee = true;
    }

    const bool walls = race->flags2 & (RF2_PASS_WALL | RF2_KILL_WALL);
    if (!flee && (race->flags1 & RF1_FRIENDS) && (race->flags3 & RF3_ANIMAL) && !walls &&
        creature.keep_distance == 1) {
        // Zero means not worked out yet; the figure is stored in the player record and reused by
        // other pack animals. With 3 open neighbours and 30 of 60 hit points it is 3 + 2 = 5,
        // enough for the pack to attack. The test for 3 hit points or fewer also keeps the
        // division from meeting zero.
        if (player.pack_exposure == 0) {
            int open = 0;
            for (int n = 0; n < 8; n++) {
                const int ny = player.grid_y + neighbour_dy[n];
                const int nx = player.grid_x + neighbour_dx[n];
                if (is_level_grid(ny, nx) && !(grid_info[ny][nx] & GRID_BLOCKS_SIGHT)) open++;
            }
            player.pack_exposure = static_cast<std::int16_t>(
                player.hit_points <= 3 ? 100 : open + player.max_hit_points / player.hit_points);
        }
        // The player is too well covered, so the pack lurks: animals in sight back off, the others
        // creep closer.
        if (player.pack_exposure <= 4) {
            if (seen(creature.y, creature.x)) {
                if (plan_flight(creature, y, x))
                    *fleeing = true;
                else
                    at_player(y, x);
            } else {
                follow_noise_or_scent(creature, y, x);
                *fleeing = true;
            }
            return moves();
        }
    }

    // Close pack members aim at a random enterable grid beside the player instead of the player's
    // own, which spreads them around their prey.
    if (!flee && (race->flags1 & RF1_FRIENDS) && creature.distance <= 3) {
        const int start = static_cast<int>(random_below(8));
        for (int i = 0; i < 8; i++) {
            const int n = (start + i) % 8;
            const int ny = player.grid_y + neighbour_dy[n];
            const int nx = player.grid_x + neighbour_dx[n];
            if (!can_monster_enter(creature.race, ny, nx, false)) continue;
            *y = ny;
            *x = nx;
            return true;
        }
    }

    if (!flee && (race->flags2 & RF2_SNEAKY) && creature.distance >= 3) {
        if (seen(creature.y, creature.x)) {
            if (plan_flight(creature, y, x))
                *fleeing = true;
            else
                at_player(y, x);
        } else {
            follow_noise_or_scent(creature, y, x);
            *fleeing = true;
        }
        return moves();
    }

    if (!flee && walls) {
        at_player(y, x);
        return true;
    }

    if (flee) {
        *fleeing = true;
        if (!plan_flight(creature, y, x)) return false;
    } else if (!in_view(creature.y, creature.x)) {
        follow_noise_or_scent(creature, y, x);
    } else {
        // Remembers where the player was in view; once sight is lost, follow_noise_or_scent heads
        // for this grid before trying any trail.
        set_goal(creature, player.grid_y, player.grid_x);
        // With keep 4 and preferred 7, a monster closes in at 8, half the time at 6, and holds at
        // 4 if it has a clear projection to the player.
        if (creature.distance > creature.preferred_distance ||
            (creature.distance > creature.keep_distance && random_below(2) == 0) ||
            !can_project_to(creature.y, creature.x, player.grid_y, player.grid_x)) {
            at_player(y, x);
        } else if (race->flags1 & (RF1_RAND_25 | RF1_RAND_50)) {
            const int n = static_cast<int>(random_below(8));
            *y = creature.y + neighbour_dy[n];
            *x = creature.x + neighbour_dx[n];
        }
    }
    return moves();
}
