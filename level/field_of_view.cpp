#include "level/field_of_view.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/monster_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_grids.h"
#include "level/map_display.h"
#include "monsters/monster_record.h"
#include "support/format.h"

view_table_entry view_table[VIEW_TABLE_SIZE];
int view_table_count = 0;

namespace {

// Per octant, the row and column step of every entry from the player's
// grid: the clipped sweep near the level's edge works with these instead of
// key offsets, which would wrap from one row into the next.
std::int8_t octant_dy[8][VIEW_TABLE_SIZE];
std::int8_t octant_dx[8][VIEW_TABLE_SIZE];

// The sweep lists at most the player's grid and 160 entries per octant; the
// rest of the list is left for grids lit by monsters.
constexpr int sweep_list_room = 1 + 8 * (VIEW_TABLE_SIZE - 1);
constexpr int monster_list_room = GRID_LIST_SIZE - sweep_list_room;

constexpr std::uint8_t seen_and_in_view = GRID_SEEN | GRID_IN_VIEW;

// (a, b) of octant o for the octant-0 grid (y, x).
void octant_grid(int octant, int y, int x, int* a, int* b)
{
    switch (octant) {
    case 0: *a = y; *b = x; break;
    case 1: *a = x; *b = y; break;
    case 2: *a = x; *b = -y; break;
    case 3: *a = y; *b = -x; break;
    case 4: *a = -y; *b = -x; break;
    case 5: *a = -x; *b = -y; break;
    case 6: *a = -x; *b = y; break;
    default: *a = -y; *b = x; break;
    }
}

void set_slope_bit(std::uint32_t words[VIEW_SLOPE_WORDS], int slope)
{
    words[3 - slope / 32] |= 1u << (slope % 32);
}

}  // namespace

void build_view_table()
{
    constexpr int side = VIEW_RADIUS + 1;
    int slopes[VIEW_SLOPE_COUNT];
    int slope_count = 0;
    int min_slope[side][side];
    int max_slope[side][side];
    int grid_count = 0;

    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            min_slope[y][x] = 999999999;
            max_slope[y][x] = 0;
        }
    }

    for (int y = 0; y <= VIEW_RADIUS; y++) {
        for (int x = y; x <= VIEW_RADIUS; x++) {
            if (grid_distance(0, 0, y, x) > VIEW_RADIUS) continue;
            if (grid_count >= VIEW_TABLE_SIZE)
                quit_formatted("Too many grids (%d >= %d)!", grid_count, VIEW_TABLE_SIZE);
            grid_count++;
            const int corners[4] = {
                100000 * (1000 * y - 500) / (1000 * x + 500),
                100000 * (1000 * y - 500) / (1000 * x - 500),
                100000 * (1000 * y + 500) / (1000 * x + 500),
                100000 * (1000 * y + 500) / (1000 * x - 500),
            };
            for (int slope : corners) {
                if (slope > 0 && slope <= 100000 &&
                    std::find(slopes, slopes + slope_count, slope) == slopes + slope_count) {
                    if (slope_count >= VIEW_SLOPE_COUNT)
                        quit_formatted("Too many slopes (%d)!", VIEW_SLOPE_COUNT);
                    slopes[slope_count++] = slope;
                }
                min_slope[y][x] = std::min(min_slope[y][x], slope);
                max_slope[y][x] = std::max(max_slope[y][x], slope);
            }
        }
    }
    if (grid_count < VIEW_TABLE_SIZE)
        quit_formatted("Too few grids (%d < %d)!", grid_count, VIEW_TABLE_SIZE);
    if (slope_count < VIEW_SLOPE_COUNT)
        quit_formatted("Too few slopes (%d < %d)!", slope_count, VIEW_SLOPE_COUNT);
    std::sort(slopes, slopes + slope_count);

    // Breadth first from (0, 0); each grid gets its entry the first time a
    // link reaches it.
    int entry_of[side + 1][side + 1];
    for (auto& row : entry_of) std::fill(std::begin(row), std::end(row), -1);
    std::memset(view_table, 0, sizeof view_table);
    int queued = 1;
    entry_of[0][0] = 0;
    auto link = [&](int y, int x) -> std::uint8_t {
        if (y > VIEW_RADIUS || x > VIEW_RADIUS || grid_distance(0, 0, y, x) > VIEW_RADIUS)
            return 0;
        if (entry_of[y][x] < 0) {
            if (queued >= VIEW_TABLE_SIZE)
                quit_formatted("Too many grids (%d >= %d)!", queued, VIEW_TABLE_SIZE);
            entry_of[y][x] = queued;
            view_table[queued].y = static_cast<std::uint8_t>(y);
            view_table[queued].x = static_cast<std::uint8_t>(x);
            queued++;
        }
        return static_cast<std::uint8_t>(entry_of[y][x]);
    };
    for (int index = 0; index < queued; index++) {
        view_table_entry& e = view_table[index];
        int y = e.y, x = e.x;
        for (int octant = 0; octant < 8; octant++) {
            int a, b;
            octant_grid(octant, y, x, &a, &b);
            e.octant_offsets[octant] = static_cast<std::int16_t>(a * 256 + b);
            octant_dy[octant][index] = static_cast<std::int8_t>(a);
            octant_dx[octant][index] = static_cast<std::int8_t>(b);
        }
        if (index != 0) {
            for (int i = 0; i < slope_count; i++) {
                if (slopes[i] > min_slope[y][x] && slopes[i] < max_slope[y][x])
                    set_slope_bit(e.slope_words, i);
            }
        }
        e.next_along = link(y, x + 1);
        e.next_diagonal = link(y + 1, x + 1);
        if (y == x) e.next_along = e.next_diagonal;
        e.distance = static_cast<std::uint8_t>(grid_distance(0, 0, y, x));
    }
    if (queued != VIEW_TABLE_SIZE)
        quit_formatted("Too few grids (%d < %d)!", queued, VIEW_TABLE_SIZE);

    const std::uint32_t full[VIEW_SLOPE_WORDS] = {0x3FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                                  0xFFFFFFFFu};
    for (int w = 0; w < VIEW_SLOPE_WORDS; w++) {
        if ((view_table[1].slope_words[w] | view_table[2].slope_words[w]) != full[w])
            quit_formatted("Incorrect bit masks!");
    }
    view_table_count = VIEW_TABLE_SIZE;
}

namespace {

struct sweep_state {
    int py, px;
    int radius;
    int count;  // grids listed so far
};

// Keys in the list always name grids of the level; one that does not is
// passed over rather than followed off the arrays.
inline bool is_level_key(grid_key key)
{
    return grid_key_y(key) < LEVEL_HEIGHT && grid_key_x(key) < LEVEL_WIDTH;
}

inline void list_grid(sweep_state& s, grid_key key)
{
    view_list[s.count++] = key;
}

inline int step_toward(int from, int to)
{
    return from < to ? from + 1 : from > to ? from - 1 : from;
}

// One octant.  With `clipped` every grid is checked against the level's
// bounds and a grid off the level stops sight like a wall; without it the
// caller has made sure the whole radius lies on the level.
template <bool clipped>
void sweep_octant(sweep_state& s, int octant)
{
    std::uint32_t live0 = 0x3FFFFFFFu, live1 = 0xFFFFFFFFu, live2 = 0xFFFFFFFFu,
                  live3 = 0xFFFFFFFFu;
    // Every entry is queued at most once per octant (links into the queue
    // are only ever the last entry queued or a new one), so twice the table
    // is more than enough.
    constexpr int queue_size = 2 * VIEW_TABLE_SIZE;
    std::uint8_t queue[queue_size];
    int head = 0, tail = 0;
    std::uint8_t last = 0;
    queue[tail++] = 1;
    queue[tail++] = 2;
    const grid_key player_key = to_grid_key(s.py, s.px);
    std::uint8_t* const info = &grid_info[0][0];

    while (head < tail) {
        const int index = queue[head++];
        const view_table_entry& e = view_table[index];
        if (!((e.slope_words[0] & live0) | (e.slope_words[1] & live1) |
              (e.slope_words[2] & live2) | (e.slope_words[3] & live3)))
            continue;

        int gy, gx;
        grid_key key;
        if constexpr (clipped) {
            gy = s.py + octant_dy[octant][index];
            gx = s.px + octant_dx[octant][index];
            if (!is_level_grid(gy, gx)) {
                live0 &= ~e.slope_words[0];
                live1 &= ~e.slope_words[1];
                live2 &= ~e.slope_words[2];
                live3 &= ~e.slope_words[3];
                continue;
            }
            key = to_grid_key(gy, gx);
        } else {
            key = static_cast<grid_key>(player_key + e.octant_offsets[octant]);
            gy = grid_key_y(key);
            gx = grid_key_x(key);
        }
        std::uint8_t& g = info[key];

        if (g & GRID_BLOCKS_SIGHT) {
            live0 &= ~e.slope_words[0];
            live1 &= ~e.slope_words[1];
            live2 &= ~e.slope_words[2];
            live3 &= ~e.slope_words[3];
            if (!(g & GRID_IN_VIEW)) {
                g |= GRID_IN_VIEW;
                // A glowing wall is lit on the side that faces the player
                // only when the grid in front of it glows too.
                if (e.distance < s.radius ||
                    ((g & GRID_GLOWING) &&
                     (grid_info[step_toward(gy, s.py)][step_toward(gx, s.px)] & GRID_GLOWING)))
                    g |= GRID_SEEN;
                list_grid(s, key);
            }
            continue;
        }

        if (tail + 2 <= queue_size) {
            if (e.next_along != 0 && e.next_along != last) queue[tail++] = last = e.next_along;
            if (e.next_diagonal != 0 && e.next_diagonal != last)
                queue[tail++] = last = e.next_diagonal;
        }
        if (!(g & GRID_IN_VIEW)) {
            g |= (e.distance < s.radius || (g & GRID_GLOWING)) ? seen_and_in_view : GRID_IN_VIEW;
            list_grid(s, key);
        }
    }
}

bool monster_carries_light(const monster& m, int radius, int py, int px)
{
    if (m.race <= 0 || m.sleep != 0 || (m.marks & MARK_HIDDEN)) return false;
    if (!monster_defs || !limits_record || m.race >= limits_record->race_count) return false;
    std::uint32_t flags2 = monster_defs[m.race].flags2;
    if (flags2 & race_flag2_has_lite) return true;
    return (flags2 & race_flag2_need_lite) && radius == 0 &&
           !(grid_info[py][px] & GRID_GLOWING);
}

// Grids around light-carrying monsters that the player can see.  A grid lit
// twice is listed once; past the room the sweep leaves, further grids are
// not lit.
void light_from_monsters(sweep_state& s)
{
    if (!monster_list) return;
    int top = std::min<int>(monster_list_top, monster_list_capacity);
    for (int index = 1; index < top; index++) {
        const monster& m = monster_list[index];
        if (!monster_carries_light(m, s.radius, s.py, s.px)) continue;
        for (int n = 0; n < 9; n++) {
            int y = m.y + neighbour_dy[n];
            int x = m.x + neighbour_dx[n];
            if (!is_level_grid(y, x)) continue;
            if (!has_line_of_sight(s.py, s.px, y, x)) continue;
            std::uint8_t& g = grid_info[y][x];
            if (g & GRID_IN_VIEW) {
                g |= GRID_SEEN;
                continue;
            }
            if (s.count >= monster_list_room) return;
            g |= seen_and_in_view;
            list_grid(s, to_grid_key(y, x));
        }
    }
}

}  // namespace

void recompute_view()
{
    if (view_table_count == 0) build_view_table();
    if (!grid_info || !view_list || !temp_grid_list) return;

    // Forget the old view, keeping the grids that were seen.
    std::uint8_t* const rows = temp_grid_rows();
    std::uint8_t* const columns = temp_grid_columns();
    int old_count = std::clamp(view_count, 0, GRID_LIST_SIZE);
    int previous = 0;
    for (int i = 0; i < old_count; i++) {
        grid_key key = view_list[i];
        if (!is_level_key(key)) continue;
        std::uint8_t& g = grid_info_at(key);
        if (g & GRID_SEEN) {
            rows[previous] = static_cast<std::uint8_t>(grid_key_y(key));
            columns[previous] = static_cast<std::uint8_t>(grid_key_x(key));
            previous++;
            g |= GRID_MARKED;
        }
        g &= static_cast<std::uint8_t>(~seen_and_in_view);
    }
    view_count = 0;

    sweep_state s;
    s.py = player.grid_y;
    s.px = player.grid_x;
    s.radius = player.light_radius + (player.light_radius > 0 ? 1 : 0);
    s.count = 0;

    if (is_level_grid(s.py, s.px)) {
        light_from_monsters(s);

        std::uint8_t& here = grid_info[s.py][s.px];
        bool lit = s.radius > 0 || (here & GRID_GLOWING);
        if (!(here & GRID_IN_VIEW)) {
            here |= GRID_IN_VIEW;
            list_grid(s, to_grid_key(s.py, s.px));
        }
        if (lit) here |= GRID_SEEN;

        bool inside = s.py >= VIEW_RADIUS && s.py + VIEW_RADIUS < LEVEL_HEIGHT &&
                      s.px >= VIEW_RADIUS && s.px + VIEW_RADIUS < LEVEL_WIDTH;
        for (int octant = 0; octant < 8; octant++) {
            if (inside)
                sweep_octant<false>(s, octant);
            else
                sweep_octant<true>(s, octant);
        }
    }

    if (player.blind_timer != 0) {
        for (int i = 0; i < s.count; i++) grid_info_at(view_list[i]) &= ~GRID_SEEN;
    }
    view_count = s.count;

    for (int i = 0; i < s.count; i++) {
        grid_key key = view_list[i];
        if ((grid_info_at(key) & (GRID_SEEN | GRID_MARKED)) != GRID_SEEN) continue;
        int y = grid_key_y(key), x = grid_key_x(key);
        remember_seen_grid(y, x);
        redraw_grid(y, x);
    }
    for (int i = 0; i < previous; i++) {
        std::uint8_t& g = grid_info[rows[i]][columns[i]];
        g &= ~GRID_MARKED;
        if (!(g & GRID_SEEN)) redraw_grid(rows[i], columns[i]);
    }
}

void clear_view()
{
    if (!grid_info || !view_list) return;
    int count = std::clamp(view_count, 0, GRID_LIST_SIZE);
    for (int i = 0; i < count; i++) {
        grid_key key = view_list[i];
        if (!is_level_key(key)) continue;
        grid_info_at(key) &= static_cast<std::uint8_t>(~seen_and_in_view);
        redraw_grid(grid_key_y(key), grid_key_x(key));
    }
    view_count = 0;
}
