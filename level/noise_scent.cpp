/*
 * Keeps two byte maps that spread out from the player. noise_map holds a value that grows by one
 * for each step of a breadth-first search, while scent_map holds a value that is lower the newer
 * the trail. update_noise_map decides whether the noise can stay, needs refresh_noise_near_player
 * or has to start over with rebuild_noise_map, going by noise_base and the two remembered
 * positions. lay_scent stamps a pattern around the player and lowers scent_counter at each call.
 */
#include "level/noise_scent.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/terrain_flags.h"

std::int32_t noise_base = NOISE_BASE_START;
// The rebuild position moves with a full rebuild alone, the update position with a refresh as
// well; update_noise_map measures its distance from both.
std::int32_t noise_rebuild_y = 0, noise_rebuild_x = 0;
std::int32_t noise_update_y = 0, noise_update_x = 0;
std::int32_t scent_counter = SCENT_COUNTER_START;

namespace {

// A frontier is part of one ring around the player clipped to the level:
// at most 8 x 45 grids.
constexpr int FRONTIER_SIZE = 360;

struct frontier {
    grid_key grids[FRONTIER_SIZE];
    int count = 0;

    void push(int y, int x)
    {
        if (count < FRONTIER_SIZE) grids[count++] = to_grid_key(y, x);
    }
};

int chebyshev(int y1, int x1, int y2, int x2)
{
    return std::max(std::abs(y1 - y2), std::abs(x1 - x2));
}

// Breadth-first rings from the player's grid.  `take` decides for a
// neighbour whether it joins the next ring (and marks it so it is not taken
// twice); `ring_done` is told each finished ring and returns false to stop.
template <typename Take, typename RingDone>
void search_rings(int max_rings, Take take, RingDone ring_done)
{
    // Static, so each instantiation reuses its own pair of buffers and a callback must not start
    // the same search again.
    static frontier buffers[2];
    frontier* current = &buffers[0];
    frontier* next = &buffers[1];
    current->count = 0;
    // The centre joins without passing through `take`, yet its neighbours offer it again later, so
    // callers set its map value first.
    current->push(player.grid_y, player.grid_x);
    for (int ring = 1; ring <= max_rings && current->count > 0; ring++) {
        next->count = 0;
        for (int i = 0; i < current->count; i++) {
            int y = grid_key_y(current->grids[i]);
            int x = grid_key_x(current->grids[i]);
            for (int d = 0; d < 8; d++) {
                int ny = y + neighbour_dy[d];
                int nx = x + neighbour_dx[d];
                if (!is_level_grid(ny, nx)) continue;
                if (take(ny, nx, ring)) next->push(ny, nx);
            }
        }
        if (!ring_done(ring, *next)) return;
        std::swap(current, next);
    }
}

void fill_noise(bool after_rebuild)
{
    std::uint8_t base = static_cast<std::uint8_t>(noise_base);
    noise_map[player.grid_y][player.grid_x] = base;
    search_rings(
        NOISE_FILL_RINGS,
        [after_rebuild, base](int y, int x, int ring) {
            std::uint8_t& value = noise_map[y][x];
            // Walls are tested only after a rebuild, when the map is zeroed; a refresh takes
            // marked grids, and marks go on grids that already held noise.
            if (after_rebuild) {
                if (value != 0 || terrain_has(grid_terrain[y][x], TF_WALL)) return false;
            } else if (value != NOISE_MARK) {
                return false;
            }
            value = static_cast<std::uint8_t>(base + ring);
            return true;
        },
        [](int, const frontier&) { return true; });
}

}  // namespace

void rebuild_noise_map()
{
    if (noise_map == nullptr || !is_level_grid(player.grid_y, player.grid_x)) return;
    noise_base = NOISE_BASE_START;
    noise_rebuild_y = noise_update_y = player.grid_y;
    noise_rebuild_x = noise_update_x = player.grid_x;
    std::memset(noise_map, 0, sizeof(noise_map[0]) * LEVEL_HEIGHT);
    fill_noise(true);
}

void refresh_noise_near_player()
{
    if (noise_map == nullptr || !is_level_grid(player.grid_y, player.grid_x)) return;
    int rings = 1;
    bool centre_reached = player.grid_y == noise_update_y && player.grid_x == noise_update_x;
    std::uint8_t& own = noise_map[player.grid_y][player.grid_x];
    if (own != 0 && own != NOISE_MARK) own = NOISE_MARK;
    if (!centre_reached) {
        search_rings(
            NOISE_SEARCH_RINGS - 1,
            [&centre_reached](int y, int x, int) {
                std::uint8_t& value = noise_map[y][x];
                if (value == 0 || value == NOISE_MARK) return false;
                value = NOISE_MARK;
                if (y == noise_update_y && x == noise_update_x) centre_reached = true;
                return true;
            },
            [&rings, &centre_reached](int, const frontier&) {
                rings++;
                return !centre_reached;
            });
    }
    // With base 50 and the old centre two steps away, rings is 3: the refilled grids get 47 to 49,
    // below the old centre's former 50, so values still fall toward the player.
    noise_base -= rings;
    // The base has run out, and the rebuild also clears the marks just set.
    if (noise_base < 0) {
        rebuild_noise_map();
        return;
    }
    noise_update_y = player.grid_y;
    noise_update_x = player.grid_x;
    fill_noise(false);
}

void update_noise_map()
{
    if (noise_map == nullptr || !is_level_grid(player.grid_y, player.grid_x)) return;
    int py = player.grid_y;
    int px = player.grid_x;
    int from_update = chebyshev(py, px, noise_update_y, noise_update_x);
    // A 0 under the player means the noise never reached this grid or was cleared, so there is
    // nothing to refresh.
    if (noise_map[py][px] == 0 ||
        chebyshev(py, px, noise_rebuild_y, noise_rebuild_x) >= NOISE_REBUILD_DISTANCE ||
        noise_base - (from_update + NOISE_QUIET_DISTANCE) <= 0) {
        rebuild_noise_map();
        return;
    }
    if (from_update < NOISE_QUIET_DISTANCE &&
        has_line_of_sight(py, px, noise_update_y, noise_update_x)) {
        return;
    }
    refresh_noise_near_player();
}

namespace {

constexpr int SCENT_NONE = 250;
// clang-format off
constexpr std::uint8_t scent_pattern[5][5] = {
    {SCENT_NONE, 2, 2, 2, SCENT_NONE},
    {2, 1, 1, 1, 2},
    {2, 1, 0, 1, 2},
    {2, 1, 1, 1, 2},
    {SCENT_NONE, 2, 2, 2, SCENT_NONE},
};
// clang-format on

void age_scent()
{
    for (int y = 0; y < LEVEL_HEIGHT; y++) {
        for (int x = 0; x < LEVEL_WIDTH; x++) {
            std::uint8_t& value = scent_map[y][x];
            // 0 means no scent and has to stay 0, or ageing would lay a trail where nobody walked.
            if (value == 0) continue;
            // Old trails stay, still older than any new scent.
            value = value <= SCENT_KEPT_AT_AGEING ? static_cast<std::uint8_t>(value + 190) : 0;
        }
    }
    scent_counter = SCENT_COUNTER_START;
}

}  // namespace

void lay_scent()
{
    if (scent_map == nullptr) return;
    scent_counter--;
    // Ageing runs before the stamp, so the new scent is laid with the counter back at its start.
    if (scent_counter <= 0) age_scent();
    int py = player.grid_y;
    int px = player.grid_x;
    for (int row = 0; row < 5; row++) {
        for (int column = 0; column < 5; column++) {
            int offset = scent_pattern[row][column];
            if (offset == SCENT_NONE) continue;
            int y = py + row - 2;
            int x = px + column - 2;
            if (!is_level_grid(y, x)) continue;
            int terrain = grid_terrain[y][x];
            if (terrain_has(terrain, TF_WALL) || terrain_has(terrain, TF_SHALLOW) ||
                terrain_has(terrain, TF_DEEP) || terrain_has(terrain, TF_FILLED)) {
                continue;
            }
            if (!has_line_of_sight(py, px, y, x)) continue;
            // With the counter at 100 the player's grid gets 100 and the two rings 101 and 102; at
            // the next call, one step on, the counter is 99 and the old centre gets 100 again.
            scent_map[y][x] = static_cast<std::uint8_t>(offset + scent_counter);
        }
    }
}

void clear_noise_and_scent()
{
    // With the noise zeroed, the next update_noise_map finds 0 under the player and rebuilds;
    // scent_counter runs on unchanged.
    if (noise_map != nullptr) std::memset(noise_map, 0, sizeof(noise_map[0]) * LEVEL_HEIGHT);
    if (scent_map != nullptr) std::memset(scent_map, 0, sizeof(scent_map[0]) * LEVEL_HEIGHT);
}
