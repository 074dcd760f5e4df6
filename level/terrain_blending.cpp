/*
 * Works out what a grid becomes when a new terrain is laid over the one already there, and applies
 * the result. blend_terrain_at asks mix_terrains for the basic mixture, which tries the fixed
 * pairs first and the flag-based rules after them, and then lets one roll of 1..100 decide both
 * whether a tree takes hold and which variant replaces the result. Throughout, getting the old
 * terrain back means no change. The order of the rules matters, because the first general rule
 * that fits ends the search.
 */
#include "level/terrain_blending.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "data/world_defs.h"
#include "level/level_grids.h"
#include "level/terrain_changes.h"
#include "level/terrain_flags.h"
#include "support/random.h"

namespace {

// Actions named by their flag numbers.
constexpr int ACTION_TUNNEL = TF_TUNNEL;
constexpr int ACTION_HURT_COLD = TF_HURT_COLD;
constexpr int ACTION_CHASM = TF_CHASM;
constexpr int ACTION_TREE = TF_TREE;

bool has(int terrain, int flag)
{
    return terrain_has(terrain, flag);
}

bool is_one_of(int terrain, std::initializer_list<int> set)
{
    for (int t : set) {
        if (terrain == t) return true;
    }
    return false;
}

// A count of 0 while the limits are not loaded makes item_kind_of return 0 and keeps the search in
// mix_waters from running.
int terrain_count()
{
    return limits_record != nullptr ? limits_record->terrain_count : 0;
}

int item_kind_of(int terrain)
{
    if (terrain < 0 || terrain >= terrain_count()) return 0;
    return terrain_defs[terrain].item_kind;
}

// The bit holds just the position inside a 32-bit word, so callers must keep the masks for flags1
// and flags2 apart.
std::uint32_t word_bit(int flag)
{
    return 1u << (flag % 32);
}

// Rows of fixed pairs keyed by the new terrain; every rule of the row is
// tried and the last that matches wins.
int apply_fixed_pairs(int old_terrain, int new_terrain)
{
    const int o = old_terrain;
    const int n = new_terrain;
    int result = o;
    if (n == 193 || n == 196) {
        if (o == 153 || o == 154) result = 196;
    } else if (n == 133 || n == 146) {
        if (has(o, TF_LAVA))
            result = 208;
        else if (has(o, TF_WATER) || has(o, TF_ICE))
            result = n;
    } else if (n == 205 || n == 208) {
        // These tests deliberately have no else: an old 148 ends as 149 whatever the water and dig
        // tests before it gave.
        if (has(o, TF_WATER)) result = n;
        if (has(o, TF_HIDE_DIG)) result = n;
        if (o == 148 || o == 115) result = 149;
        if (o == 145 || o == 216) result = 209;
        if (is_one_of(o, {217, 218, 192, 196})) result = n;
        if (is_one_of(o, {135, 138, 200, 203, 201, 114})) result = 205;
    } else if (n == 209) {
        if (o == 148) result = 149;
        if (is_one_of(o, {200, 203, 201})) result = 205;
    }
    return result;
}

// The lava rule: t is the terrain met by lava.  -1 when no test applies.
int mix_with_lava(int t)
{
    // The narrow cases come first. An oozing ice wall would otherwise be taken by the plain ice
    // wall test, and deep or filled water by the last test, which accepts any water.
    const bool deep_or_filled = has(t, TF_DEEP) || has(t, TF_FILLED);
    if (has(t, TF_ICE) && has(t, TF_WALL) && has(t, TF_CAN_OOZE)) return 116;
    if (has(t, TF_ICE) && has(t, TF_WALL)) return 149;
    if (has(t, TF_HIDE_DIG) && deep_or_filled) return 205;
    if (has(t, TF_WATER) && deep_or_filled) return 208;
    if (has(t, TF_WATER) || has(t, TF_ICE) || has(t, TF_ACID) || has(t, TF_OIL) ||
        has(t, TF_CHASM)) {
        return 210;
    }
    return -1;
}

// Ice walls freeze water met with them; -1 when the wall stays as it is.
int freeze_into_ice_wall(int ice, int water)
{
    if (has(ice, TF_CAN_OOZE)) {
        // The secret case is tested before the plain filled one, which would match it as well.
        if (has(water, TF_WATER) && has(water, TF_FILLED) && has(water, TF_SECRET)) return 118;
        if (has(water, TF_WATER) && has(water, TF_FILLED)) return 119;
        return -1;
    }
    if (has(water, TF_WATER) && has(water, TF_FILLED)) return 150;
    return -1;
}

// Two waters (or water and something else) give the water whose depth bits
// and item kind are exactly the wanted ones; the highest-numbered such
// terrain is taken.
int mix_waters(int o, int n)
{
    // A flag counts if either side has it, and shallow beats filled, which beats deep. Shallow
    // water meeting deep water with the secret flag asks for shallow water, and the secret flag is
    // dropped.
    auto either = [&](int flag) { return has(o, flag) || has(n, flag); };
    std::uint32_t wanted2 = word_bit(TF_WATER);
    std::uint32_t wanted1 = 0;
    if (either(TF_SHALLOW)) {
        wanted2 |= word_bit(TF_SHALLOW);
    } else if (either(TF_FILLED)) {
        wanted2 |= word_bit(TF_FILLED);
        if (either(TF_SECRET)) wanted1 |= word_bit(TF_SECRET);
    } else {
        wanted2 |= word_bit(TF_DEEP);
        if (either(TF_HIDE_SWIM)) wanted2 |= word_bit(TF_HIDE_SWIM);
        if (either(TF_SECRET)) wanted1 |= word_bit(TF_SECRET);
        if (either(TF_LESS)) wanted1 |= word_bit(TF_LESS);
    }
    // Every bit in the masks must match, set or clear, so a terrain that is also lava, ice or
    // chasm is refused although it has the wanted water bits.
    const std::uint32_t mask1 = word_bit(TF_SECRET) | word_bit(TF_LESS);
    const std::uint32_t mask2 = word_bit(TF_WATER) | word_bit(TF_LAVA) | word_bit(TF_SHALLOW) |
                                word_bit(TF_DEEP) | word_bit(TF_FILLED) | word_bit(TF_ICE) |
                                word_bit(TF_CHASM) | word_bit(TF_HIDE_SWIM);
    // The larger kind wins, so an item kind on one side survives mixing with a terrain that has
    // none.
    const int wanted_kind = std::max(item_kind_of(o), item_kind_of(n));
    // Kept when no terrain matches exactly, which leaves the grid as it was.
    int result = o;
    const int count = terrain_count();
    for (int t = 0; t < count; t++) {
        const terrain_def& def = terrain_defs[t];
        if ((def.flags1 & mask1) == wanted1 && (def.flags2 & mask2) == wanted2 &&
            def.item_kind == wanted_kind) {
            result = t;
        }
    }
    return result;
}

// The general rules, tried in order when no fixed pair applied.
int apply_general_rules(int o, int n)
{
    if (o == 0) return n;
    // A wall with none of these other natures simply gives way to the new terrain.
    if (has(o, TF_WALL) && !has(o, TF_WATER) && !has(o, TF_LAVA) && !has(o, TF_ICE) &&
        !has(o, TF_ACID) && !has(o, TF_OIL) && !has(o, TF_CHASM) && !has(o, TF_TREE)) {
        return n;
    }
    if (has(o, TF_CHASM) || has(n, TF_CHASM)) return lookup_terrain_transition(o, ACTION_CHASM);
    // On floor the other terrain is put through the tunnel action, so the result is what it
    // becomes when dug, not the terrain itself. The next line does the same with the sides
    // swapped.
    if (has(o, TF_FLOOR)) return lookup_terrain_transition(n, ACTION_TUNNEL);
    if (has(n, TF_FLOOR)) return lookup_terrain_transition(o, ACTION_TUNNEL);
    if (has(o, TF_GROUND) || has(n, TF_GROUND)) return n;
    if (has(o, TF_LAVA)) {
        const int mixed = mix_with_lava(n);
        // When lava has no rule for the other terrain, the lava stays, whichever side it was on.
        return mixed >= 0 ? mixed : o;
    }
    if (has(n, TF_LAVA)) {
        const int mixed = mix_with_lava(o);
        return mixed >= 0 ? mixed : n;
    }
    if (has(o, TF_ICE)) {
        if (has(o, TF_WALL)) {
            const int frozen = freeze_into_ice_wall(o, n);
            return frozen >= 0 ? frozen : o;
        }
        // Old ice that is not a wall freezes a new terrain hurt by cold and otherwise remains.
        return has(n, TF_HURT_COLD) ? lookup_terrain_transition(n, ACTION_HURT_COLD) : o;
    }
    if (has(n, TF_ICE)) {
        if (has(n, TF_WALL)) {
            const int frozen = freeze_into_ice_wall(n, o);
            // Here the fallback is the old terrain, so a new ice wall that finds no filled water
            // to freeze is not laid.
            return frozen >= 0 ? frozen : o;
        }
        if (has(o, TF_HURT_COLD)) return lookup_terrain_transition(o, ACTION_HURT_COLD);
        if (has(o, TF_HIDE_DIG)) return n;
        return o;
    }
    if (has(o, TF_WATER) || has(n, TF_WATER)) return mix_waters(o, n);
    if (has(o, TF_CAN_DIG) || has(n, TF_CAN_DIG)) return n;
    return o;
}

// One band of the variant table: d in first..last turns the result into
// variant (-1 stands for the old terrain).
struct variant_band {
    std::uint8_t first, last;
    std::int16_t variant;
};
struct variant_row {
    std::int16_t result;
    // Bands left out are zero-filled, and the test on first skips them.
    variant_band bands[3];  // unused bands have first 0
};

constexpr std::int16_t OLD_TERRAIN_VARIANT = -1;

// Rolls that fall in no band keep the result. For 111, a roll of 20 gives 1, a roll of 50 gives
// 153, and 40 or anything above 60 leaves 111.
constexpr variant_row variant_table[] = {
    {49, {{1, 89, OLD_TERRAIN_VARIANT}}},
    {111, {{1, 39, 1}, {41, 60, 153}}},
    {125, {{1, 40, 145}, {41, 60, 143}, {61, 79, 144}}},
    {126, {{1, 60, 154}, {61, 79, 153}}},
    {127, {{1, 60, 158}, {61, 79, 157}}},
    {133, {{1, 15, 155}}},
    {143, {{1, 80, 145}, {81, 89, 142}}},
    {148, {{1, 10, 115}}},
    {149, {{1, 10, 116}}},
    {160, {{1, 60, 208}, {61, 79, 136}}},
    {161, {{1, 60, 217}, {61, 79, 136}}},
    {196, {{1, 25, 193}, {26, 28, 153}}},
    {199, {{1, 10, 135}, {11, 13, 153}}},
    {200, {{1, 10, 135}, {11, 23, 154}}},
    {201, {{1, 5, 155}}},
    {205, {{1, 10, 208}, {11, 13, 206}}},
    {209, {{1, 5, 212}, {6, 10, 211}}},
    {210, {{1, 5, 217}, {6, 10, 216}, {11, 13, 213}}},
    {435, {{1, 30, OLD_TERRAIN_VARIANT}, {31, 90, 411}}},
    {436, {{1, 30, OLD_TERRAIN_VARIANT}, {31, 90, 411}}},
    {440, {{1, 30, OLD_TERRAIN_VARIANT}, {31, 90, 411}}},
    {441, {{1, 30, OLD_TERRAIN_VARIANT}, {31, 90, 411}}},
};

// Leaves out the outermost ring of grids, so the spreading of trees does not reach the level's
// edge or index beyond the arrays.
bool inside_level_area(int y, int x)
{
    return y >= 1 && y <= LEVEL_HEIGHT - 2 && x >= 1 && x <= LEVEL_WIDTH - 2;
}

}  // namespace

int pick_blend_variant(int result, int old_terrain, int d)
{
    for (const variant_row& row : variant_table) {
        if (row.result != result) continue;
        for (const variant_band& band : row.bands) {
            if (band.first != 0 && d >= band.first && d <= band.last) {
                return band.variant == OLD_TERRAIN_VARIANT ? old_terrain : band.variant;
            }
        }
        break;
    }
    return result;
}

int mix_terrains(int old_terrain, int new_terrain)
{
    const int r = apply_fixed_pairs(old_terrain, new_terrain);
    // A fixed pair that yields the old terrain cannot be told from no match, so the general rules
    // are tried then too.
    return r != old_terrain ? r : apply_general_rules(old_terrain, new_terrain);
}

void blend_terrain_at(int y, int x, int terrain)
{
    const int o = grid_terrain[y][x];
    int r = mix_terrains(o, terrain);
    // Returning here comes before the first draw, so an unchanged grid uses up no random numbers
    // and spreads no trees.
    if (r == o) return;

    const int d = 1 + static_cast<int>(random_below(100));
    // A tree is laid only 15 times in 100; the variant table still applies.
    if (has(r, TF_TREE) && d <= 85) r = o;
    // After a refused tree r is the old terrain, so its own variants apply: an old 148 with a roll
    // of 7 becomes 115.
    r = pick_blend_variant(r, o, d);
    if (r != o) change_grid_terrain(y, x, r);
    // The final terrain is tested, not the change, so an old tree that stays also acts on its
    // surroundings.
    if (!has(r, TF_TREE)) return;

    // Bits 24..26 touch the grid itself; bits i + 1 and i + 9 each
    // neighbour i, and bit i + 17 the orthogonal ones once more.
    const std::uint32_t m = random_below(1u << 27);
    // Any one of three bits is enough, which makes 7 chances in 8.
    if ((m & (7u << 24)) != 0) apply_grid_action(y, x, ACTION_TREE);
    for (int i = 0; i < 8; i++) {
        const int ny = y + neighbour_dy[i];
        const int nx = x + neighbour_dx[i];
        if (!inside_level_area(ny, nx)) continue;
        bool touched = (m & (1u << (i + 1))) != 0 || (m & (1u << (i + 9))) != 0;
        // The extra bit lifts the first four neighbours from 3 chances in 4 to 7 in 8. Neighbour 3
        // uses bits 4, 12 and 20, so the groups do not overlap each other or bits 24..26.
        if (i < 4 && (m & (1u << (i + 17))) != 0) touched = true;
        if (touched) apply_grid_action(ny, nx, ACTION_TREE);
    }
}
