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
// The table's slope words as two 64-bit halves (words 0 and 1, words 2 and
// 3), and its key offsets by octant, laid out for the sweep.
std::uint64_t entry_slopes[VIEW_TABLE_SIZE][2];
std::int16_t octant_offset[8][VIEW_TABLE_SIZE];

// The sweep lists at most the player's grid and 160 entries per octant; the
// rest of the list is left for grids lit by monsters.
constexpr int sweep_list_room = 1 + 8 * (VIEW_TABLE_SIZE - 1);
constexpr int monster_list_room = GRID_LIST_SIZE - sweep_list_room;

constexpr std::uint8_t seen_and_in_view = GRID_SEEN | GRID_IN_VIEW;

// (a, b) of octant o for the octant-0 grid (y, x).
void octant_grid(int octant, int y, int x, int* a, int* b)
{
    switch (octant) {
    case 0:
        *a = y;
        *b = x;
        break;
    case 1:
        *a = x;
        *b = y;
        break;
    case 2:
        *a = x;
        *b = -y;
        break;
    case 3:
        *a = y;
        *b = -x;
        break;
    case 4:
        *a = -y;
        *b = -x;
        break;
    case 5:
        *a = -x;
        *b = -y;
        break;
    case 6:
        *a = -x;
        *b = y;
        break;
    default:
        *a = -y;
        *b = x;
        break;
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
        if (y > VIEW_RADIUS || x > VIEW_RADIUS || grid_distance(0, 0, y, x) > VIEW_RADIUS) return 0;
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
    for (int index = 0; index < VIEW_TABLE_SIZE; index++) {
        const view_table_entry& e = view_table[index];
        entry_slopes[index][0] = (std::uint64_t{e.slope_words[0]} << 32) | e.slope_words[1];
        entry_slopes[index][1] = (std::uint64_t{e.slope_words[2]} << 32) | e.slope_words[3];
        for (int octant = 0; octant < 8; octant++)
            octant_offset[octant][index] = e.octant_offsets[octant];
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

// Keys in the list always name grids of the level; one that does not is
// passed over rather than followed off the arrays.  (A key of a column past
// the level still lands inside its row of grid_info, so the row decides.)
inline bool is_level_key(grid_key key)
{
    return key < LEVEL_HEIGHT * GRID_INFO_ROW_SIZE;
}

inline int step_toward(int from, int to)
{
    return from < to ? from + 1 : from > to ? from - 1 : from;
}

// The grids that became seen in this recomputation (seen now, not marked as
// seen before); the sweep finds them as it goes instead of a second pass.
grid_key newly_seen[GRID_LIST_SIZE];

// What one recomputation works with, kept in locals by the sweep: grid_info
// is written through a byte pointer, which could alias any field of a
// shared record.
struct sweep_state {
    int py, px;
    int radius;
    int count;        // grids listed so far
    int newly_count;  // entries of newly_seen
};

// Gives a listed grid GRID_SEEN.  A grid seen before loses its mark (it
// needs no redrawing); any other is newly seen.
inline void mark_seen(std::uint8_t& g, grid_key key, grid_key* newly, int& newly_count)
{
    if (g & GRID_SEEN) return;
    g |= GRID_SEEN;
    if (g & GRID_MARKED)
        g &= static_cast<std::uint8_t>(~GRID_MARKED);
    else
        newly[newly_count++] = key;
}

// The bits of a grid the sweep reaches first (so neither in view nor seen
// yet): in view, and seen when lit, as mark_seen would make it, in one go.
inline std::uint8_t first_view_bits(std::uint8_t before, bool lit, grid_key key, int& newly_count)
{
    if (!lit) return before | GRID_IN_VIEW;
    newly_seen[newly_count] = key;
    newly_count += (before & GRID_MARKED) ? 0 : 1;
    return static_cast<std::uint8_t>(((before | seen_and_in_view) & ~GRID_MARKED));
}

// One octant.  With `clipped` every grid is checked against the level's
// bounds and a grid off the level stops sight like a wall; without it the
// caller has made sure the whole radius lies on the level.
template <bool clipped>
void sweep_octant(sweep_state& s, int octant)
{
    std::uint64_t live_high = (std::uint64_t{0x3FFFFFFFu} << 32) | 0xFFFFFFFFu;
    std::uint64_t live_low = ~std::uint64_t{0};
    // The entries reached through an open grid.  A grid's links lead only to
    // entries after it in the table, and taking the reached entries in table
    // order is the order a queue of them would have, so no queue is needed.
    std::uint8_t reached[VIEW_TABLE_SIZE];
    std::memset(reached, 0, sizeof reached);
    reached[1] = reached[2] = 1;

    const int py = s.py, px = s.px, radius = s.radius;
    const grid_key player_key = to_grid_key(py, px);
    std::uint8_t* const info = &grid_info[0][0];
    grid_key* const list = view_list;
    const std::int16_t* const offsets = octant_offset[octant];
    int count = s.count;
    int newly_count = s.newly_count;

    for (int index = 1; index < VIEW_TABLE_SIZE; index++) {
        if (!reached[index]) continue;
        const std::uint64_t high = entry_slopes[index][0];
        const std::uint64_t low = entry_slopes[index][1];
        if (!((high & live_high) | (low & live_low))) continue;
        const view_table_entry& e = view_table[index];

        grid_key key;
        if constexpr (clipped) {
            const int gy = py + octant_dy[octant][index];
            const int gx = px + octant_dx[octant][index];
            if (!is_level_grid(gy, gx)) {
                live_high &= ~high;
                live_low &= ~low;
                continue;
            }
            key = to_grid_key(gy, gx);
        } else {
            key = static_cast<grid_key>(player_key + offsets[index]);
        }
        std::uint8_t& g = info[key];
        const std::uint8_t before = g;
        const int distance = e.distance;

        if (before & GRID_BLOCKS_SIGHT) {
            live_high &= ~high;
            live_low &= ~low;
            if (!(before & GRID_IN_VIEW)) {
                // A glowing wall is lit on the side that faces the player
                // only when the grid in front of it glows too.
                const int gy = grid_key_y(key), gx = grid_key_x(key);
                const bool lit =
                    distance < radius ||
                    ((before & GRID_GLOWING) &&
                     (info[to_grid_key(step_toward(gy, py), step_toward(gx, px))] & GRID_GLOWING));
                g = first_view_bits(before, lit, key, newly_count);
                list[count++] = key;
            }
            continue;
        }

        reached[e.next_along] = 1;
        reached[e.next_diagonal] = 1;
        if (!(before & GRID_IN_VIEW)) {
            g = first_view_bits(before, distance < radius || (before & GRID_GLOWING), key,
                                newly_count);
            list[count++] = key;
        }
    }
    s.count = count;
    s.newly_count = newly_count;
}

bool monster_carries_light(const monster& m, int radius, int py, int px)
{
    if (m.race <= 0 || m.sleep != 0 || (m.marks & MARK_HIDDEN)) return false;
    if (!monster_defs || !limits_record || m.race >= limits_record->race_count) return false;
    std::uint32_t flags2 = monster_defs[m.race].flags2;
    if (flags2 & race_flag2_has_lite) return true;
    return (flags2 & race_flag2_need_lite) && radius == 0 && !(grid_info[py][px] & GRID_GLOWING);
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
            grid_key key = to_grid_key(y, x);
            if (!(g & GRID_IN_VIEW)) {
                if (s.count >= monster_list_room) return;
                g |= GRID_IN_VIEW;
                view_list[s.count++] = key;
            }
            mark_seen(g, key, newly_seen, s.newly_count);
        }
    }
}

}  // namespace

void recompute_view()
{
    if (view_table_count == 0) build_view_table();
    if (!grid_info || !view_list || !temp_grid_list) return;

    // Forget the old view, marking the grids that were seen.  The temporary
    // list's two byte arrays hold exactly GRID_LIST_SIZE keys.
    grid_key* const previously_seen = reinterpret_cast<grid_key*>(temp_grid_list);
    const int old_count = std::clamp(view_count, 0, GRID_LIST_SIZE);
    int previous = 0;
    for (int i = 0; i < old_count; i++) {
        const grid_key key = view_list[i];
        if (!is_level_key(key)) continue;
        std::uint8_t& g = grid_info_at(key);
        const std::uint8_t before = g;
        if (before & GRID_SEEN) {
            previously_seen[previous++] = key;
            g = static_cast<std::uint8_t>((before & ~seen_and_in_view) | GRID_MARKED);
        } else {
            g = static_cast<std::uint8_t>(before & ~seen_and_in_view);
        }
    }
    view_count = 0;

    sweep_state s;
    s.py = player.grid_y;
    s.px = player.grid_x;
    s.radius = player.light_radius + (player.light_radius > 0 ? 1 : 0);
    s.count = 0;
    s.newly_count = 0;

    if (is_level_grid(s.py, s.px)) {
        light_from_monsters(s);

        std::uint8_t& here = grid_info[s.py][s.px];
        const grid_key here_key = to_grid_key(s.py, s.px);
        if (!(here & GRID_IN_VIEW)) {
            here |= GRID_IN_VIEW;
            view_list[s.count++] = here_key;
        }
        if (s.radius > 0 || (here & GRID_GLOWING))
            mark_seen(here, here_key, newly_seen, s.newly_count);

        const bool inside = s.py >= VIEW_RADIUS && s.py + VIEW_RADIUS < LEVEL_HEIGHT &&
                            s.px >= VIEW_RADIUS && s.px + VIEW_RADIUS < LEVEL_WIDTH;
        for (int octant = 0; octant < 8; octant++) {
            if (inside)
                sweep_octant<false>(s, octant);
            else
                sweep_octant<true>(s, octant);
        }
    }

    // Blind, nothing is seen (and nothing is newly seen).
    const bool blind = player.blind_timer != 0;
    if (blind) {
        for (int i = 0; i < s.count; i++) grid_info_at(view_list[i]) &= ~GRID_SEEN;
        s.newly_count = 0;
    }
    view_count = s.count;

    for (int i = 0; i < s.newly_count; i++) {
        const int y = grid_key_y(newly_seen[i]), x = grid_key_x(newly_seen[i]);
        remember_seen_grid(y, x);
        redraw_grid(y, x);
    }
    // What was seen before and is not now is drawn again.  The sweep took
    // the marks off the grids still seen, unless blindness then put them
    // out.
    for (int i = 0; i < previous; i++) {
        const grid_key key = previously_seen[i];
        std::uint8_t& g = grid_info_at(key);
        if (!blind && !(g & GRID_MARKED)) continue;
        g &= ~GRID_MARKED;
        if (!(g & GRID_SEEN)) redraw_grid(grid_key_y(key), grid_key_x(key));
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
