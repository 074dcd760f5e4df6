/*
 * Body-flag bits, symbols and flag words of a monster race decide here what it may drop, which
 * races can be the source of a body part, and which part a wound or a kill yields. The `make_*`
 * functions share one path: look up the race, choose a tval and sval from its body bits, then let
 * `make_part` build, inscribe and weigh the item. `choose_part_race` goes the other way, from a
 * finished item to a race, by putting a filter in front of the installed race filter while it
 * draws. That filter takes its input from file-level variables, so they must be set before the
 * draw and put back after it.
 */
#include "objects/monster_remains.h"

#include <cstring>

#include "data/monster_defs.h"
#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "monsters/monster_record.h"
#include "monsters/race_allocation.h"
#include "monsters/race_flags.h"
#include "objects/object_generation.h"
#include "objects/object_value.h"
#include "support/random.h"

// Set by `choose_part_race` for the length of its draw and then restored; `race_fits_part_kind`
// reads it because a race filter receives nothing but the race.
int part_kind = 0;

namespace {

constexpr int TV_SKELETON = 1;
constexpr int TV_BOTTLE = 2;
constexpr int TV_JUNK = 3;
constexpr int TV_CORPSE = 6;
constexpr int TV_SKIN = 8;
constexpr int TV_EGG = 9;
constexpr int TV_STATUE = 11;
constexpr int TV_FIGURINE = 12;

// Tenths by which a body of the symbol weighs its kind's weight, "A".."Z"
// then "a".."z".
constexpr int WEIGHT_FACTORS[52] = {
    500, 5,  10, 300, 100, 10, 0,  40, 1,  5,  20, 15, 30, 30, 30, 50, 20, 10,
    6,   40, 25, 15,  15,  30, 20, 20, 6,  3,  5,  60, 20, 12, 60, 12, 4,  4,
    12,  14, 4,  15,  18,  16, 16, 8,  12, 16, 12, 15, 6,  0,  25, 16};

bool body_bit(const monster_def& race, int bit)
{
    return (race.body_flags >> bit) & 1u;
}

// The race's own (English) name, for the few rules that read it.
const char* race_name(const monster_def& race)
{
    // Without a name the result is an empty string, not null, so `strstr` can search it.
    return monster_names != nullptr && race.name != 0 ? monster_names + race.name : "";
}

// Races with the symbol '<' leave junk items (svals 6, 7 and 8) instead of body parts, and
// `make_part` keeps the kind's weight for them.
bool is_special_remains_race(const monster_def& race)
{
    return race.default_symbol == '<';
}

// The tval selects one body bit, after exceptions by class flag, weight or symbol; a tval that is
// not listed is never dropped. Several cases fall through on purpose, so the order of the labels
// matters.
bool drops_by_tval(const monster_def& race, const object_def& kind)
{
    const std::uint32_t f2 = race.flags2;
    const char symbol = static_cast<char>(race.default_symbol);
    switch (kind.tval) {
    case 1:
    case 3:
    case 8:
        return body_bit(race, 16);
    case 2:
        return body_bit(race, 17);
    case 5:
    case 20:
        return body_bit(race, 19);
    case 12:
    case 55:
    case 65:
    case 66:
        return body_bit(race, 26);
    case 16:
    case 17:
    case 18:
    case 19:
        return body_bit(race, 18);
    case 22:
    case 23:
        // Only a priest that is not also a mage is refused; a race with both flags goes on to the
        // weight rules.
        if ((f2 & RF2_PRIEST) && !(f2 & RF2_MAGE)) return false;
        [[fallthrough]];
    case 21:
        // The limits combine: a race that is both warrior and archer drops only kinds weighing 70
        // to 199.
        if ((f2 & (RF2_ARCHER | RF2_SNEAKY | RF2_PRIEST | RF2_MAGE)) && kind.weight >= 200)
            return false;
        if ((f2 & RF2_WARRIOR) && kind.weight <= 69) return false;
        return body_bit(race, 20);
    case 24:
    case 92:
        return body_bit(race, 21);
    case 32:
    case 34:
    case 37:
    case 38:
        return body_bit(race, 23);
    case 36:
        if (f2 & RF2_WARRIOR) return false;
        [[fallthrough]];
    case 30:
    case 31:
    case 35:
        return body_bit(race, 22);
    case 39:
    case 77:
        return (f2 & (RF2_HAS_LITE | RF2_NEED_LITE)) != 0 || body_bit(race, 24);
    case 45:
        // The symbol alone is enough for this tval; other races need bit 25, as for the two tvals
        // below.
        if (symbol == '=') return true;
        [[fallthrough]];
    case 33:
    case 40:
        return body_bit(race, 25);
    case 70:
        if (symbol == '?') return true;
        [[fallthrough]];
    case 72:
    case 93:
        return body_bit(race, 27);
    case 75:
        return symbol == '!' || body_bit(race, 28);
    case 80:
        return body_bit(race, 29);
    case 90:
        // The two book cases mirror each other: a pure priest is refused here and a pure mage in
        // the next case, while a race with both flags passes these first tests.
        if ((f2 & RF2_PRIEST) && !(f2 & RF2_MAGE)) return false;
        if (symbol == 'p' && !(f2 & RF2_MAGE)) return false;
        return body_bit(race, 27);
    case 91:
        if ((f2 & RF2_MAGE) && !(f2 & RF2_PRIEST)) return false;
        if (symbol == 'q' && !(f2 & RF2_PRIEST)) return false;
        return body_bit(race, 27);
    default:
        return false;
    }
}

// Sval 1 is never tied to a race. Sval 2 also needs bit 31, and every egg needs at least one of
// bits 11 to 13.
bool egg_fits(const monster_def& race, int sval)
{
    if (sval == 1) return false;
    if (sval == 2 && !body_bit(race, 31)) return false;
    if (!body_bit(race, 11) && !body_bit(race, 12) && !body_bit(race, 13)) return false;
    if (race.flags3 & (RF3_DEMON | RF3_UNDEAD)) return false;
    // Matching "aby" finds both "Baby" and "baby", so of the dragons only those with such a name
    // pass.
    if ((race.flags3 & RF3_DRAGON) && std::strstr(race_name(race), "aby") == nullptr) return false;
    return true;
}

bool skin_fits(const monster_def& race, int sval)
{
    switch (sval) {
    // Refused only when the race has bit 3 and none of bits 12 to 15; a race without bit 3 passes.
    case 1:
        return !(body_bit(race, 3) && !body_bit(race, 12) && !body_bit(race, 13) &&
                 !body_bit(race, 14) && !body_bit(race, 15));
    case 2:
        return body_bit(race, 12);
    case 3:
        return body_bit(race, 13);
    case 4:
        return body_bit(race, 14);
    default:
        return true;
    }
}

// The svals pair with the same bits that `make_killing_blow_part` and `make_heavy_wound_part` use,
// so change them together. An unlisted sval, such as the whole corpse of sval 1, accepts any race.
bool corpse_fits(const monster_def& race, int sval)
{
    switch (sval) {
    case 2:
        return body_bit(race, 4);
    case 3:
        return body_bit(race, 5);
    case 4:
        return body_bit(race, 6);
    case 6:
        return body_bit(race, 7);
    case 7:
        return body_bit(race, 8);
    case 12:
        return body_bit(race, 30);
    default:
        return true;
    }
}

bool bottle_fits(const monster_def& race, int sval)
{
    switch (sval) {
    case 1:
        return race.default_symbol == 'E' || race.default_symbol == 'v';
    case 2:
        return race.spells1 == 0 && race.spells2 == 0 && race.spells3 == 0;
    case 3:
        return (race.flags3 & RF3_UNDEAD) != 0;
    case 4:
        return (race.flags3 & RF3_ANIMAL) != 0;
    default:
        return true;
    }
}

bool skeleton_fits(const monster_def& race, int sval)
{
    switch (sval) {
    case 1:
        return body_bit(race, 0);
    case 2:
    case 3:
        return body_bit(race, 1);
    case 4:
        return body_bit(race, 2);
    default:
        return true;
    }
}

// Holds the caller's filter while `part_race_filter` is installed; null at other times.
bool (*previous_race_filter)(int race) = nullptr;

// The part filter goes in front of whatever filter was installed, which is
// still asked first.
bool part_race_filter(int race)
{
    if (previous_race_filter != nullptr && !previous_race_filter(race)) return false;
    return race_fits_part_kind(race);
}

// Makes the item from the kind of (tval, sval) for the race; false when the
// kind does not exist.
bool make_part(item& object, int tval, int sval, const monster_def& race, int race_index)
{
    const int kind = find_kind(tval, sval);
    if (kind == 0) return false;
    init_item_from_kind(object, kind);
    const bool special = is_special_remains_race(race);
    // An inscription already on the item is kept. A unique race gets no default one unless its
    // symbol is '<'.
    if (object.inscription == 0 && (special || !(race.flags1 & RF1_UNIQUE)))
        object.inscription = static_cast<std::int16_t>(object_defs[kind].inscription);
    // Scaling works on the weight the item has now, so it must follow the initialisation from the
    // kind.
    if (!special) scale_part_weight(object, race_index);
    return true;
}

}  // namespace

bool is_body_tval(int tval)
{
    return tval == TV_SKELETON || tval == TV_BOTTLE || tval == TV_CORPSE || tval == TV_SKIN ||
           tval == TV_EGG;
}

// Has the form of a kind filter, and `create_random_item` installs it when `drop_race` is set. An
// unknown race or kind is refused.
bool kind_in_race_drop(int kind)
{
    const monster_def* race = lookup_race(drop_race);
    const object_def* def = lookup_kind(kind);
    if (race == nullptr || def == nullptr) return false;
    if ((race->flags1 & RF1_DROP_GOOD) && !kind_counts_as_good(kind)) return false;
    return drops_by_tval(*race, *def);
}

bool race_fits_part_kind(int race)
{
    const monster_def* def = lookup_race(race);
    const object_def* kind = lookup_kind(part_kind);
    if (def == nullptr || kind == nullptr) return false;
    // With the statue test below, this splits the two figure kinds: statues accept only unique
    // races, figurines only the others.
    if ((def->flags1 & RF1_UNIQUE) && kind->tval != TV_STATUE) return false;
    switch (kind->tval) {
    case TV_SKELETON:
        return skeleton_fits(*def, kind->sval);
    case TV_EGG:
        return egg_fits(*def, kind->sval);
    case TV_SKIN:
        return skin_fits(*def, kind->sval);
    case TV_CORPSE:
        return corpse_fits(*def, kind->sval);
    case TV_BOTTLE:
        return bottle_fits(*def, kind->sval);
    case TV_STATUE:
    case TV_FIGURINE:
        if (def->flags1 & (RF1_NEVER_BLOW | RF1_NEVER_MOVE)) return false;
        if (def->flags2 & RF2_STUPID) return false;
        return kind->tval == TV_FIGURINE || (def->flags1 & RF1_UNIQUE) != 0;
    default:
        return true;
    }
}

void choose_part_race(item& object)
{
    const int tval = object.tval;
    // Tested before the roll, so other items use up no random number here.
    if (!is_body_tval(tval) && tval != TV_STATUE && tval != TV_FIGURINE) return;
    // The chance in percent is half the depth plus 30: 30 at depth 0, 40 at depth 20, and certain
    // from depth 140.
    const bool roll = static_cast<int>(random_below(100)) < player.depth / 2 + 30;
    // A set `drop_race` only forces the search; the race itself is still drawn by depth and may be
    // a different one.
    if (!roll && drop_race == 0) return;

    bool (*installed)(int) = race_filter_hook;
    const int saved_kind = part_kind;
    // Both variables are filled before the filter goes in and reset after it is out, so
    // `part_race_filter` never runs with half its input.
    previous_race_filter = installed;
    part_kind = object.kind;
    set_race_filter(part_race_filter);
    const int race = pick_race_for_level(player.depth);
    set_race_filter(installed);
    part_kind = saved_kind;
    previous_race_filter = nullptr;
    // A draw of 0 means no race fitted, and the item keeps the race it had.
    if (race != 0) object.race = static_cast<std::int16_t>(race);
}

void scale_part_weight(item& object, int race)
{
    if (!is_body_tval(object.tval)) return;
    const monster_def* def = lookup_race(race);
    if (def == nullptr) return;
    const int symbol = def->default_symbol;
    int factor;
    if (symbol >= 'A' && symbol <= 'Z') {
        factor = WEIGHT_FACTORS[symbol - 'A'];
    } else if (symbol >= 'a' && symbol <= 'z') {
        factor = WEIGHT_FACTORS[26 + symbol - 'a'];
    } else {
        // Symbols other than letters leave the weight alone.
        return;
    }
    // A weight of 100 becomes 3000 for 'D' (factor 300) and 60 for 'a' (factor 6). 'G' has factor
    // 0, which the lower limit turns into 1. A second call would scale the result again.
    long long weight = static_cast<long long>(object.wgt) * factor / 10;
    object.wgt = clamp_to_item_field(weight < 1 ? 1 : weight);
}

bool make_race_remains(item& object, int race)
{
    const monster_def* def = lookup_race(race);
    if (def == nullptr) return false;
    if (is_special_remains_race(*def)) return make_part(object, TV_JUNK, 7, *def, race);
    // At least one of these four bits must be set; that is why the last line can make an egg
    // without testing bit 31.
    if (!body_bit(*def, 0) && !body_bit(*def, 1) && !body_bit(*def, 3) && !body_bit(*def, 31))
        return false;
    // Comes before the body tests, so a race hurt by rock leaves a statue even when it has a
    // corpse or skeleton bit.
    if (def->flags3 & RF3_HURT_ROCK) return make_part(object, TV_STATUE, 1, *def, race);
    if (body_bit(*def, 3)) return make_part(object, TV_CORPSE, 1, *def, race);
    if (body_bit(*def, 1)) return make_part(object, TV_SKELETON, 3, *def, race);
    if (body_bit(*def, 0)) return make_part(object, TV_SKELETON, 1, *def, race);
    return make_part(object, TV_EGG, 2, *def, race);
}

bool make_killing_blow_part(item& object, int race)
{
    const monster_def* def = lookup_race(race);
    if (def == nullptr || !body_bit(*def, 4)) return false;
    return make_part(object, TV_CORPSE, 2, *def, race);
}

bool make_heavy_wound_part(item& object, int race)
{
    const monster_def* def = lookup_race(race);
    if (def == nullptr) return false;
    if (is_special_remains_race(*def)) return make_part(object, TV_JUNK, 8, *def, race);

    int tval = 0;
    int sval = 0;
    auto choose = [&](int t, int s) {
        tval = t;
        sval = s;
    };
    // The first matching bit, in the order 30, 5, 8, 6, 7, gives the part that stands if no roll
    // below replaces it.
    if (body_bit(*def, 30)) {
        choose(TV_CORPSE, 12);
    } else if (body_bit(*def, 5)) {
        choose(TV_CORPSE, 3);
    } else if (body_bit(*def, 8)) {
        choose(TV_CORPSE, 7);
    } else if (body_bit(*def, 6)) {
        choose(TV_CORPSE, 4);
    } else if (body_bit(*def, 7)) {
        choose(TV_CORPSE, 6);
    }
    constexpr struct {
        int bit, tval, sval;
    } chances[] = {{6, TV_CORPSE, 4}, {7, TV_CORPSE, 6}, {8, TV_CORPSE, 7}, {2, TV_SKELETON, 4}};
    // Each bit the race has gets its own 30 in 100 roll, and a later success overwrites an earlier
    // one. With bits 5 and 6 the part starts as corpse sval 3 and becomes sval 4 in 30 of 100
    // cases. A race with only bit 2 yields something just when its roll succeeds.
    for (const auto& chance : chances) {
        if (body_bit(*def, chance.bit) && random_below(100) < 30) choose(chance.tval, chance.sval);
    }
    if (tval == 0) return false;
    return make_part(object, tval, sval, *def, race);
}

// Takes an index into `monster_list`, not a race as its siblings do; valid indexes run from 1 to
// the capacity less one.
bool make_wound_part(item& object, int monster_index)
{
    if (monster_list == nullptr || monster_index <= 0 || monster_index >= monster_list_capacity)
        return false;
    const int race = monster_list[monster_index].race;
    const monster_def* def = lookup_race(race);
    if (def == nullptr) return false;
    if (is_special_remains_race(*def)) return make_part(object, TV_JUNK, 6, *def, race);
    // The first matching bit wins and nothing is rolled, so bit 11 hides the other three.
    if (body_bit(*def, 11)) return make_part(object, TV_SKIN, 1, *def, race);
    if (body_bit(*def, 14)) return make_part(object, TV_SKIN, 4, *def, race);
    if (body_bit(*def, 13)) return make_part(object, TV_SKIN, 3, *def, race);
    if (body_bit(*def, 12)) return make_part(object, TV_SKIN, 2, *def, race);
    return false;
}
