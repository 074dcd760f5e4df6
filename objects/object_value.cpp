/*
 * Prices items and decides which of them may share a stack. get_known_item_value is the price as
 * the player can judge it: an identified item goes through real_value, an unidentified one starts
 * from base_value_of_unknown and gains only what sensing or a feeling has revealed, and a discount
 * comes off last. can_items_stack tests a pair without changing it, and merge_item_stacks then
 * joins them; the merge repeats none of the tests, so the test has to come first. Both lean on the
 * item's `spread`, which lets one record stand for members that differ slightly in pval or in
 * whether they are charging. Sums run in long long and are clamped before they are stored or
 * returned.
 */
#include "objects/object_value.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "data/object_defs.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "objects/object_flags.h"
#include "objects/object_knowledge.h"
#include "support/interned_strings.h"
#include "support/japanese.h"
#include "support/option_words.h"

namespace {

constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;
constexpr int TV_ROD = 66;

// Below this, `discount_code` is a percentage off the price; from here up it is a feeling and
// takes nothing off.
constexpr int FIRST_FEELING = 100;
constexpr int LARGEST_STACK = 99;
constexpr long long LARGEST_FIELD = 32767;

bool option(int number)
{
    return player_options.options[number] != 0;
}

// Null while the tables are not loaded or when the kind is out of range. A non-null result also
// proves that limits_record is set, which real_value relies on.
const object_def* kind_of(const item& object)
{
    if (!object_defs || !limits_record || object.kind <= 0 ||
        object.kind >= limits_record->kind_count)
        return nullptr;
    return &object_defs[object.kind];
}

bool is_ammunition(int tval)
{
    return tval >= 16 && tval <= 18;
}

bool is_weapon(int tval)
{
    return tval >= 19 && tval <= 23;
}

bool is_armour(int tval)
{
    return tval >= 30 && tval <= 38;
}

bool is_jewellery(int tval)
{
    return tval == TV_AMULET || tval == TV_RING;
}

bool bad(const item& object)
{
    return (object.ident & (IDENT_CURSED | IDENT_BROKEN)) != 0;
}

// Prices are never negative: penalties that outweigh the base give 0, and huge sums stop at
// INT32_MAX.
std::int32_t held_value(long long value)
{
    return static_cast<std::int32_t>(std::clamp<long long>(value, 0, INT32_MAX));
}

// Extra dice or sides beyond the kind's (only one may differ at a time).
long long extra_dice_value(const item& object, const object_def& kind, long long per_die,
                           bool sides_count)
{
    // A 3d5 item of a 2d5 kind gains 1 * 5 * per_die, so 500 at 100 per die. A 3d6 item of that
    // kind matches neither test and gains nothing.
    long long value = 0;
    if (object.damage_dice > kind.dice_count && object.damage_sides == kind.dice_sides)
        value += static_cast<long long>(object.damage_dice - kind.dice_count) *
                 object.damage_sides * per_die;
    if (sides_count && object.damage_sides > kind.dice_sides &&
        object.damage_dice == kind.dice_count)
        value += static_cast<long long>(object.damage_sides - kind.dice_sides) *
                 object.damage_dice * per_die;
    return value;
}

// Bonuses a weapon, launcher or staff adds; false when they make it worthless.
bool add_weapon_bonuses(const item& object, const object_def& kind, long long& value)
{
    // Only to-hit and to-dam decide worthlessness; to_a may be negative and merely lowers the sum.
    // `value` is untouched when this returns false.
    if (object.to_h + object.to_d < 0) return false;
    value += static_cast<long long>(object.to_h + object.to_d + object.to_a) * 100;
    value += extra_dice_value(object, kind, 100, true);
    return true;
}

// Adds up a price per point for each flag that the pval drives, then multiplies by the pval.
// Strength and stealth at +2 give (200 + 100) * 2 = 600. The caller rejects negative pvals
// beforehand.
long long pval_value(const item& object)
{
    std::uint32_t flags[item_flag_words];
    get_item_flags(object, flags);
    long long each = 0;
    for (std::uint32_t stat : {FLAG1_STR, FLAG1_INT, FLAG1_WIS, FLAG1_DEX, FLAG1_CON, FLAG1_CHR}) {
        if (flags[0] & stat) each += 200;
    }
    if (flags[0] & FLAG1_STEALTH) each += 100;
    if (flags[0] & FLAG1_SEARCH) each += 100;
    if (flags[0] & FLAG1_INFRA) each += 50;
    if (flags[0] & FLAG1_TUNNEL) each += 50;
    if (flags[0] & FLAG1_BLOWS) each += 2000;
    if (flags[0] & FLAG1_SPEED) each += 30000;
    return each * object.pval;
}

bool has_inscription(const item& object)
{
    return object.inscription != 0;
}

// The pval rule of the stacking test.
bool pvals_stack(const item& a, const item& b, bool forced)
{
    if (a.pval == b.pval) return true;
    if (!option(OPT_variant_pval_stacks)) return false;
    // Signs must agree, so a zero pval stacks only with another zero, even when stacking is
    // forced.
    if ((a.pval > 0) != (b.pval > 0) || (a.pval < 0) != (b.pval < 0)) return false;
    if (option(OPT_stack_force_pvals) || forced) return true;
    const item& lower = a.pval < b.pval ? a : b;
    const item& higher = a.pval < b.pval ? b : a;
    // `spread` counts members one point below the stack's pval. A lower stack with a spread would
    // bring in members two below the higher pval, and one record can hold only two neighbouring
    // values.
    return higher.pval - lower.pval == 1 && lower.spread == 0;
}

bool timeouts_stack(const item& a, const item& b, bool forced)
{
    if (a.timeout == b.timeout || option(OPT_stack_force_times) || forced) return true;
    // Without forcing, unequal timeouts join only when one side is idle, so the merged record
    // needs a single running timeout.
    return (a.timeout == 0 || b.timeout == 0) && option(OPT_variant_time_stacks);
}

// Equal bonuses, pval, names, no random power, timeout, armour and dice.
bool equipment_stacks(const item& a, const item& b, bool forced)
{
    if (a.to_h != b.to_h || a.to_d != b.to_d || a.to_a != b.to_a) return false;
    if (!pvals_stack(a, b, forced)) return false;
    if (a.name1 != b.name1 || a.name2 != b.name2) return false;
    if (a.power_kind != 0 || b.power_kind != 0) return false;
    if (!timeouts_stack(a, b, forced)) return false;
    return a.ac == b.ac && a.damage_dice == b.damage_dice && a.damage_sides == b.damage_sides;
}

// Members of a stack whose timeout runs.
int charging_count(const item& object)
{
    // With timeouts, a non-zero spread is the number of members charging. Zero means all or none
    // of them, and the timeout tells which.
    if (object.spread != 0) return object.spread;
    return object.timeout != 0 ? object.number : 0;
}

}  // namespace

std::int16_t clamp_to_item_field(long long value)
{
    // The floor is 0, not the type's minimum, so negative results become 0 as well.
    return static_cast<std::int16_t>(std::clamp<long long>(value, 0, LARGEST_FIELD));
}

void change_total_weight(long long delta)
{
    player.total_weight = clamp_to_item_field(static_cast<long long>(player.total_weight) + delta);
}

std::int32_t base_value_of_unknown(const item& object)
{
    const object_def* kind = kind_of(object);
    // An aware kind has its list price; otherwise a flat guess by tval keeps the price from giving
    // the kind away.
    if (kind && kind->aware) return kind->cost;
    switch (object.tval) {
    case TV_AMULET:
    case TV_RING:
        return 45;
    case TV_STAFF:
        return 70;
    case TV_WAND:
        return 50;
    case TV_ROD:
        return 90;
    case 70:
    case 75:
        return 20;
    case 80:
        return 5;
    default:
        return 0;
    }
}

std::int32_t real_value(const item& object)
{
    const object_def* kind = kind_of(object);
    if (!kind || kind->cost == 0) return 0;
    long long value = kind->cost;
    if (object.name1 != 0 && artifact_defs && object.name1 < limits_record->artifact_count) {
        // An artifact's cost replaces the kind's, while an ego's cost below is added to it. A zero
        // cost in either record makes the item worthless whatever its bonuses.
        value = artifact_defs[object.name1].cost;
        if (value == 0) return 0;
    } else if (object.name2 != 0 && ego_item_defs && object.name2 < limits_record->ego_count) {
        long long ego_cost = ego_item_defs[object.name2].cost;
        if (ego_cost == 0) return 0;
        value += ego_cost;
    }

    int tval = object.tval;
    // The range is wider than the weapon and armour tests below: tval 24 has its pval priced here
    // but gets no bonus pricing.
    if ((tval >= 16 && tval <= 24) || (tval >= 30 && tval <= 40) || tval == TV_RING) {
        if (object.pval < 0) return 0;
        if (object.pval > 0) value += pval_value(object);
    }

    if (is_jewellery(tval)) {
        if (object.to_a < 0 || object.to_h < 0 || object.to_d < 0) return 0;
        value += static_cast<long long>(object.to_h + object.to_d + object.to_a) * 100;
    } else if (is_ammunition(tval)) {
        if (object.to_h + object.to_d < 0) return 0;
        value += static_cast<long long>(object.to_h + object.to_d) * 5;
        value += extra_dice_value(object, *kind, 5, false);
    } else if (is_weapon(tval)) {
        if (!add_weapon_bonuses(object, *kind, value)) return 0;
    } else if (is_armour(tval)) {
        // To-hit and to-dam count only as far as they differ from the kind's own, which its cost
        // already covers; to_a counts in full. Penalties lower the price without zeroing it
        // outright.
        value += static_cast<long long>(object.to_h - kind->to_h) * 100 +
                 static_cast<long long>(object.to_d - kind->to_d) * 100 +
                 static_cast<long long>(object.to_a) * 100;
    } else if (tval == TV_STAFF) {
        // Each charge adds a twentieth of the value so far, rounded down: 400 with 5 charges
        // becomes 400 + 20 * 5 = 500. This comes before the bonuses so that they don't raise the
        // price of a charge.
        value += (value / 20) * object.pval;
        if (!add_weapon_bonuses(object, *kind, value)) return 0;
    } else if (tval == TV_WAND) {
        value += (value / 20) * object.pval;
    }
    return held_value(value);
}

std::int32_t get_known_item_value(const item& object)
{
    long long value;
    if (item_known(object)) {
        if (bad(object)) return 0;
        value = real_value(object);
    } else {
        // A curse lowers the price of an unidentified item only once it has been felt; until then
        // the item is priced as if sound.
        if ((object.ident & IDENT_FELT) && bad(object)) return 0;
        value = base_value_of_unknown(object);
        int tval = object.tval;
        int bonuses = object.to_h + object.to_d;
        // Sensed bonuses are priced at the same rates as in real_value, but pval flags, extra dice
        // and ego or artifact costs stay out.
        if (object.ident & IDENT_SENSED) {
            if (is_jewellery(tval)) {
                if (object.to_a < 0 || object.to_h < 0 || object.to_d < 0) return 0;
                value += static_cast<long long>(bonuses + object.to_a) * 100;
            } else if (is_ammunition(tval)) {
                if (bonuses < 0) return 0;
                value += static_cast<long long>(bonuses) * 5;
            } else if (is_weapon(tval)) {
                if (bonuses < 0) return 0;
                value += static_cast<long long>(bonuses + object.to_a) * 100;
            } else if (is_armour(tval)) {
                value += static_cast<long long>(bonuses + object.to_a) * 100;
            } else if ((tval == TV_STAFF || tval == TV_WAND) && object.pval >= 1) {
                value += static_cast<long long>(object.pval) * 5;
            }
        } else if ((object.ident & IDENT_FELT) && option(OPT_variant_great_id)) {
            long long feeling = 0;
            // For a felt item the code is a feeling, and each listed one adds a flat sum. Codes
            // not listed add nothing.
            switch (object.discount_code) {
            case 106:
                feeling = 100;
                break;
            case 107:
                feeling = 400;
                break;
            case 108:
                feeling = 10000;
                break;
            case 110:
                feeling = 400;
                break;
            case 111:
                feeling = 800;
                break;
            case 112:
                feeling = 2000;
                break;
            default:
                break;
            }
            // Ammunition is priced at a twentieth of the weapon rate, as with its bonuses (5
            // against 100), so a feeling worth 400 adds 20.
            value += is_ammunition(tval) ? feeling / 20 : feeling;
        }
    }
    // The division rounds the discount down: 25 percent off 250 takes 62 and leaves 188.
    if (object.discount_code >= 1 && object.discount_code < FIRST_FEELING)
        value -= object.discount_code * value / 100;
    return held_value(value);
}

// True when "=s" stands anywhere in the inscription. can_items_stack needs it on both items before
// it counts as forced.
bool inscription_forces_stack(const item& object)
{
    if (object.inscription == 0) return false;
    const char* text = get_interned_string(object.inscription);
    for (const char* p = text; *p != '\0';) {
        unsigned char byte = static_cast<unsigned char>(*p);
        // A two-byte character is stepped over whole, so its second byte is not read as a
        // character. A lead byte just before the terminator is taken singly, or p would jump past
        // the end.
        if (is_sjis_lead_byte(byte) && p[1] != '\0') {
            p += 2;
            continue;
        }
        if (byte == '=' && p[1] == 's') return true;
        ++p;
    }
    return false;
}

bool can_items_stack(const item& a, const item& b)
{
    if (a.kind != b.kind || a.kind == 0) return false;
    // An artifact is one of a kind, even against an equal record.
    if (a.name1 != 0 || b.name1 != 0) return false;
    // Both identified or both not; joining a mixed pair would reveal or lose knowledge, so the
    // charged and worn types insist on it.
    bool known_alike = item_known(a) == item_known(b);
    bool forced = inscription_forces_stack(a) && inscription_forces_stack(b);
    int tval = a.tval;

    switch (tval) {
    case TV_WAND:
    case TV_STAFF:
        if (!known_alike || !pvals_stack(a, b, forced)) return false;
        break;
    case TV_ROD:
        if (!known_alike || !timeouts_stack(a, b, forced)) return false;
        break;
    case 70:
    case 72:
    case 75:
    case 77:
    case 80:
    case 90:
    case 91:
    case 92:
    case 93:
        break;
    case 1:
    case 2:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
        if (!timeouts_stack(a, b, forced)) return false;
        break;
    case 10:
        return false;
    default:
        if (is_ammunition(tval)) {
            if (!known_alike || !equipment_stacks(a, b, forced)) return false;
        } else if (is_weapon(tval) || (tval >= 30 && tval <= 40) || tval == TV_RING) {
            // Without this option both items must be identified; with it, two unidentified ones
            // may also join.
            if (!option(OPT_variant_pval_stacks) && (!item_known(a) || !item_known(b)))
                return false;
            if (!known_alike || !equipment_stacks(a, b, forced)) return false;
        } else if (!item_known(a) || !item_known(b)) {
            return false;
        }
        break;
    }

    if ((a.ident & (IDENT_CURSED | IDENT_BROKEN)) != (b.ident & (IDENT_CURSED | IDENT_BROKEN)))
        return false;
    if (a.power_kind != b.power_kind || a.power_value != b.power_value) return false;
    if (a.race != b.race) return false;
    bool notes = option(OPT_stack_force_notes) || forced;
    // Differing inscriptions join only when one of them is blank, as the merged stack can keep
    // just one. Forced items both carry text, so theirs must be the same.
    if (a.inscription != b.inscription && (!notes || (has_inscription(a) && has_inscription(b))))
        return false;
    if (a.discount_code != b.discount_code) {
        bool a_feeling = a.discount_code >= FIRST_FEELING,
             b_feeling = b.discount_code >= FIRST_FEELING;
        // Two different feelings never join. Two different percentages need the costs option or
        // forcing, and a feeling joins a plain item only if that item has no discount.
        if (a_feeling && b_feeling) return false;
        if (!a_feeling && !b_feeling) {
            if (!option(OPT_stack_force_costs) && !forced) return false;
        } else if (!notes || (a.discount_code != 0 && b.discount_code != 0)) {
            return false;
        }
    }
    // Keeps the sum within LARGEST_STACK, so that the merge's cap loses no members.
    return a.number + b.number < 100;
}

// Folds b into a. b's own count stays as it was, so removing b is left to the caller.
void merge_item_stacks(item& a, const item& b)
{
    int together = a.number + b.number;
    int count = std::min(together, LARGEST_STACK);

    if (a.pval != b.pval && together > 0) {
        // The true sum of all pvals, with the members one below their stack's pval taken off. It
        // is shared out again as a rounded-up pval plus a spread: two at 3 and one at 2 total 8
        // over 3, giving pval 3 and spread 1, since 3 * 3 - 1 = 8.
        long long total = static_cast<long long>(a.pval) * a.number +
                          static_cast<long long>(b.pval) * b.number - a.spread - b.spread;
        long long m = total < 0 ? -total : total;
        long long q = m / together, r = m % together;
        long long pval, spread;
        if (total >= 0) {
            pval = r == 0 ? q : q + 1;
            spread = r == 0 ? 0 : together - r;
        } else {
            // Negative totals work on the magnitude, since the sign would upset the remainder: -5
            // over 3 gives pval -1 and spread 2, as -1 * 3 - 2 = -5.
            pval = -q;
            spread = r;
            // A negative stack stays negative.
            if (pval >= 0) {
                pval = -1;
                spread = 0;
            }
        }
        a.pval = static_cast<std::int16_t>(pval);
        a.spread = static_cast<std::uint8_t>(spread);
    }

    if (a.timeout != b.timeout) {
        int charging = charging_count(a) + charging_count(b);
        // Three charging rods joined to two idle ones give spread 3 of 5. When all are charging
        // the spread goes back to 0, which charging_count reads as the whole stack.
        a.spread = static_cast<std::uint8_t>(charging >= count ? 0 : charging);
        a.timeout = std::max(a.timeout, b.timeout);
    }

    // Stored only now because the pval total and charging_count above need a's old count.
    a.number = static_cast<std::uint8_t>(count);
    if (item_known(b) && !item_known(a)) make_item_known(a);
    a.ident |= b.ident & (IDENT_SENSED | IDENT_SHOWN | IDENT_ALL_FLAGS);
    // b's text wins if it has one; otherwise a keeps its own, so a lone inscription survives from
    // either side.
    if (b.inscription != 0) a.inscription = b.inscription;
    // The larger code wins: of 25 and 50 percent the stack takes 50, and a feeling outlasts an
    // empty code.
    a.discount_code = std::max(a.discount_code, b.discount_code);
    a.uses = std::max(a.uses, b.uses);
    std::uint32_t had[item_flag_words], lacked[item_flag_words], maybe[item_flag_words];
    for (int w = 0; w < item_flag_words; ++w) {
        had[w] = b.has_flags[w];
        lacked[w] = b.lacks_flags[w];
        maybe[w] = b.maybe_flags[w];
    }
    // b's flag knowledge goes through the learning functions instead of being or-ed into a's
    // words, so that their rules apply to it.
    learn_item_has_flags(a, had);
    learn_item_lacks_flags(a, lacked);
    note_item_may_have_flags(a, maybe);
}
