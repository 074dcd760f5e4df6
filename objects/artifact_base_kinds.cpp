/*
 * Gives a random artifact a new base item and takes over that item's numbers. One roll picks the
 * item class by fixed odds; a second, which grows with the artifact's level, is looked up in that
 * class's threshold table to get the sval. The resulting tval and sval must name an existing kind,
 * whose fields then overwrite the artifact's own before the starting combat or armour bonus is
 * added.
 */
#include "objects/artifact_base_kinds.h"

#include <algorithm>

#include "data/object_defs.h"
#include "data/object_flag_bits.h"
#include "objects/artifact_power.h"
#include "objects/item_record.h"
#include "support/format.h"
#include "support/random.h"

namespace {

// up_to and from include their value, below doesn't, and otherwise matches every roll.
enum class bound : std::uint8_t { up_to, below, from, otherwise };

// Rules are tried in order and the first match wins, so each row covers only what the rows above
// it left over.
struct sval_rule {
    bound kind;
    int value;
    int sval;
};

using B = bound;

// clang-format off
const sval_rule missile_rules[] = {
    {B::up_to, 9, 2}, {B::below, 30, 12}, {B::below, 60, 13}, {B::from, 90, 24}, {B::otherwise, 0, 23},
};
// The row for 120 must stand before the one for 90, which would otherwise catch it. Rolls of 60 to
// 89 match no bound and fall to the last row: 75 gives 5, 95 gives 3 and 130 gives 6.
const sval_rule digger_rules[] = {
    {B::up_to, 14, 1}, {B::below, 30, 4}, {B::below, 60, 2}, {B::from, 120, 6}, {B::from, 90, 3},
    {B::otherwise, 0, 5},
};
const sval_rule blunt_rules[] = {
    {B::up_to, 2, 2}, {B::up_to, 4, 4}, {B::up_to, 7, 5}, {B::up_to, 14, 8}, {B::up_to, 21, 3},
    {B::up_to, 27, 10}, {B::up_to, 34, 12}, {B::up_to, 44, 13}, {B::below, 60, 15}, {B::below, 80, 6},
    {B::below, 100, 16}, {B::from, 130, 20}, {B::otherwise, 0, 18},
};
const sval_rule polearm_rules[] = {
    {B::up_to, 2, 1}, {B::up_to, 7, 2}, {B::up_to, 16, 5}, {B::up_to, 21, 20}, {B::below, 30, 4},
    {B::up_to, 36, 8}, {B::up_to, 44, 10}, {B::up_to, 53, 11}, {B::below, 64, 22}, {B::up_to, 74, 13},
    {B::up_to, 82, 14}, {B::up_to, 90, 15}, {B::below, 96, 27}, {B::up_to, 105, 25}, {B::up_to, 114, 17},
    {B::from, 130, 30}, {B::otherwise, 0, 28},
};
// Rolls can be negative, and here they have rows of their own: -6 gives 1 and -3 gives 2.
const sval_rule edged_rules[] = {
    {B::below, -5, 1}, {B::below, 0, 2}, {B::up_to, 3, 4}, {B::up_to, 7, 5}, {B::up_to, 11, 7},
    {B::up_to, 14, 8}, {B::up_to, 17, 10}, {B::up_to, 21, 11}, {B::up_to, 25, 12}, {B::below, 30, 15},
    {B::up_to, 34, 16}, {B::up_to, 40, 17}, {B::up_to, 44, 18}, {B::up_to, 50, 21}, {B::below, 64, 20},
    {B::below, 90, 25}, {B::from, 120, 30}, {B::otherwise, 0, 28},
};
const sval_rule footwear_rules[] = {{B::up_to, 14, 2}, {B::from, 60, 6}, {B::otherwise, 0, 3}};
const sval_rule glove_rules[] = {{B::up_to, 14, 1}, {B::from, 60, 5}, {B::otherwise, 0, 2}};
// Rolls below 50 belong to tval 32 and the rest to 33, so the 50 here must match the split in
// base_sval_for_roll.
const sval_rule hat_rules[] = {
    {B::up_to, 8, 2}, {B::below, 20, 3}, {B::below, 40, 5}, {B::below, 50, 6}, {B::below, 70, 10},
    {B::from, 90, 12}, {B::otherwise, 0, 11},
};
const sval_rule shield_rules[] = {
    {B::up_to, 14, 2}, {B::below, 40, 3}, {B::below, 70, 4}, {B::from, 120, 10}, {B::otherwise, 0, 5},
};
const sval_rule cloak_rules[] = {{B::from, 100, 6}, {B::otherwise, 0, 1}};
// Covers three tvals in turn: rolls below 30 are for 36, 30 to 105 for 37, and higher ones for 38.
// That is why the same sval appears more than once, and why the breaks must agree with
// base_sval_for_roll.
const sval_rule body_rules[] = {
    {B::below, 0, 1}, {B::below, 5, 2}, {B::below, 10, 4}, {B::below, 15, 5}, {B::below, 20, 6},
    {B::below, 25, 7}, {B::below, 30, 11}, {B::up_to, 32, 1}, {B::below, 38, 3}, {B::below, 44, 4},
    {B::up_to, 48, 6}, {B::below, 54, 7}, {B::below, 59, 8}, {B::below, 64, 9}, {B::below, 69, 12},
    {B::below, 74, 13}, {B::below, 80, 15}, {B::below, 85, 18}, {B::below, 92, 20}, {B::below, 99, 25},
    {B::below, 106, 30}, {B::up_to, 110, 1}, {B::below, 116, 2}, {B::up_to, 120, 3}, {B::below, 126, 4},
    {B::below, 132, 5}, {B::up_to, 137, 6}, {B::below, 144, 10}, {B::below, 152, 12}, {B::below, 159, 14},
    {B::below, 166, 16}, {B::below, 174, 18}, {B::up_to, 182, 20}, {B::otherwise, 0, 30},
};
// clang-format on

struct base_class {
    int roll_below;
    int tval;
};

// Bounds are cumulative over a roll of 0 to 99, so a row's chance is its bound less the one
// before: tval 36 has 64 - 42, or 22 in 100. The final 100 catches every remaining roll.
const base_class base_classes[] = {
    {6, 19}, {9, 20}, {19, 21}, {33, 23}, {42, 22}, {64, 36}, {71, 30}, {78, 31}, {87, 32}, {94, 34}, {100, 35},
};

template <std::size_t N>
int pick_sval(const sval_rule (&rules)[N], int g)
{
    for (const sval_rule& rule : rules) {
        bool match = false;
        switch (rule.kind) {
            case B::up_to: match = g <= rule.value; break;
            case B::below: match = g < rule.value; break;
            case B::from: match = g >= rule.value; break;
            case B::otherwise: match = true; break;
        }
        if (match) return rule.sval;
    }
    return -1;
}

}  // namespace

// tval is read and written: for headgear and body armour the caller's value only names the class,
// and the roll settles the real one. Other tvals give -1.
int base_sval_for_roll(int& tval, int g)
{
    switch (tval) {
        case 19: return pick_sval(missile_rules, g);
        case 20: return pick_sval(digger_rules, g);
        case 21: return pick_sval(blunt_rules, g);
        case 22: return pick_sval(polearm_rules, g);
        case 23: return pick_sval(edged_rules, g);
        case 30: return pick_sval(footwear_rules, g);
        case 31: return pick_sval(glove_rules, g);
        case 32:
        case 33:
            tval = g >= 50 ? 33 : 32;
            return pick_sval(hat_rules, g);
        case 34: return pick_sval(shield_rules, g);
        case 35: return pick_sval(cloak_rules, g);
        case 36:
        case 37:
        case 38:
            // Stretches the roll over the longer body table, before both the tval split and the
            // lookup. A g of 50 becomes 75, which gives tval 37 and sval 15.
            g = g * 3 / 2;
            tval = g < 30 ? 36 : (g > 105 ? 38 : 37);
            return pick_sval(body_rules, g);
        default: return -1;
    }
}

void choose_artifact_base_kind(int slot)
{
    artifact_def& a = artifact_defs[slot];
    // The higher of the two levels counts, so neither one can pull the roll down.
    int level = std::max<int>(artifact_rating.art_kind_level[slot], a.level);
    int d = static_cast<int>(random_below(100));
    int g = random_normal(2 * level, level);
    int tval = 35;
    for (const base_class& row : base_classes) {
        if (d < row.roll_below) {
            tval = row.tval;
            break;
        }
    }
    int sval = base_sval_for_roll(tval, g);
    // Must follow the sval lookup, which may have changed tval.
    int k = find_kind(tval, sval);
    if (k <= 0) quit_formatted("Illegal tval(%d)/sval(%d) value for artifact %d!", tval, sval, slot);
    artifact_rating.art_base_kind[slot] = static_cast<std::uint16_t>(k);
    const object_def& kind = object_defs[k];
    a.tval = kind.tval;
    a.sval = kind.sval;
    a.pval = kind.pval;
    a.to_h = kind.to_h;
    a.to_d = kind.to_d;
    a.to_a = kind.to_a;
    a.ac = kind.ac;
    a.dice_count = kind.dice_count;
    a.dice_sides = kind.dice_sides;
    a.weight = kind.weight;
    // The flags are replaced, not merged, so abilities have to be added after this function or
    // they are lost.
    a.flags1 = kind.flags1;
    a.flags2 = kind.flags2 | artifact_ignore_bits;
    a.flags3 = kind.flags3;
    // Only an artifact that activated before activates (given back at the end).
    if (a.tval == 38) a.flags3 &= ~FLAG3_ACTIVATE;
    // Added on top of the kind's own values: 5 to 12 each to hit and to damage for weapons, 8 to
    // 22 to armour for worn pieces.
    if (a.tval >= 19 && a.tval <= 23) {
        a.to_h = static_cast<std::int16_t>(a.to_h + 5 + static_cast<int>(random_below(8)));
        a.to_d = static_cast<std::int16_t>(a.to_d + 5 + static_cast<int>(random_below(8)));
    } else if (a.tval >= 30 && a.tval <= 38) {
        a.to_a = static_cast<std::int16_t>(a.to_a + 8 + static_cast<int>(random_below(15)));
    }
}
