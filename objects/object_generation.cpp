/*
 * Creates random items and gold. `create_random_item` settles on a kind, either by a forced
 * mushroom, a special artifact or a weighted draw from the allocation table, then gives the item
 * its race and weight and passes it to `roll_item_magic`, which makes it an artifact, an ego item
 * or a plain one. Filters steer the draw by rewriting `filtered_chance` in the table, so each
 * temporary filter is followed by reinstalling the previous one. `drop_race`, `forced_mushroom`
 * and `forced_coin_type` are shared inputs that are read here but not cleared. Artifacts are
 * chosen by setting `name1` and only marked as created in `finish_artifact`.
 */
#include "objects/object_generation.h"

#include <algorithm>

#include "data/allocation_tables.h"
#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "game/player_record.h"
#include "level/level_summary.h"
#include "objects/item_magic.h"
#include "objects/item_names.h"
#include "objects/monster_remains.h"
#include "objects/object_flags.h"
#include "objects/object_value.h"
#include "support/message_line.h"
#include "support/option_words.h"
#include "support/random.h"

std::int16_t drop_race = 0;
// Zero means no forcing, so the metal at offset 0 cannot be forced.
std::int16_t forced_coin_type = 0;
// Zero is off, a negative value asks for any mushroom, and a positive one names the sval plus one:
// 1 gives sval 0.
std::int16_t forced_mushroom = 0;
// Assigning the hook alone changes no draw; `apply_kind_filter` must run afterwards, as
// `set_kind_filter` does.
bool (*kind_filter_hook)(int kind) = nullptr;

namespace {

constexpr int TV_SPIKE = 5;
constexpr int TV_SHOT = 16;
constexpr int TV_ARROW = 17;
constexpr int TV_BOLT = 18;
constexpr int TV_BOW = 19;
constexpr int TV_SWORD = 23;
constexpr int TV_CLOAK_SLOT = 24;
constexpr int TV_SOFT_ARMOUR = 30;
constexpr int TV_DRAG_ARMOR = 38;
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;
constexpr int TV_FOOD = 80;
constexpr int TV_MAGIC_BOOK = 90;
constexpr int TV_SONG_BOOK = 92;
constexpr int TV_RUNE_STONE = 93;

// Gold kinds are consecutive from here, one for each metal 0 to 17, so the last is 497.
constexpr int FIRST_GOLD_KIND = 480;
constexpr int LAST_COIN_METAL = 17;
constexpr int MUSHROOM_SVALS = 32;

constexpr int SPECIAL_ARTIFACTS_END = 16;  // 1..15
constexpr int ARTIFACT_INDEX_LIMIT = 256;  // `name1` is a byte
constexpr int GOOD_LEVEL_BONUS = 10;
constexpr int ARTIFACT_RATING = 10;
constexpr int COSTLY_ARTIFACT_RATING = 20;
constexpr std::int32_t COSTLY_ARTIFACT = 50000;
constexpr std::int32_t GREAT_EGO_COST = 1000;

// Null also marks the end of the table, and the search loops of both artifact functions stop on
// it.
const artifact_def* artifact_of(int index)
{
    if (artifact_defs == nullptr || limits_record == nullptr) return nullptr;
    if (index <= 0 || index >= limits_record->artifact_count || index >= ARTIFACT_INDEX_LIMIT)
        return nullptr;
    return &artifact_defs[index];
}

// Gives 0 to n - 1, so `draw(n) == 0` is a chance of one in n. A negative n would become a huge
// unsigned bound and must not be passed.
int draw(int n)
{
    return static_cast<int>(random_below(static_cast<std::uint32_t>(n)));
}

bool option_on(int option)
{
    return player_options.options[option] != 0;
}

bool artifacts_refused()
{
    // The player's depth counts here, not `object_generation_depth`.
    return option_on(OPT_adult_no_artifacts) || player.depth == 0;
}

// An artifact deeper than the player is skipped unless a draw against twice
// the difference comes up.
bool passes_artifact_depth(const artifact_def& artifact)
{
    if (artifact.level <= player.depth) return true;
    // An artifact of level 30 passes at depth 25 one time in 10.
    return draw(2 * (artifact.level - player.depth)) == 0;
}

// Total chance of the rows up to the level; the working chances of those
// rows are their filtered ones.  `end` is one past the last such row.
int prepare_kind_rows(int level, int* end)
{
    int total = 0;
    int i = 0;
    for (; i < kind_allocation_count; ++i) {
        allocation_row& row = kind_allocation[i];
        // Stops at the first deeper row, so the table must be sorted by level.
        if (row.level > level) break;
        row.chance = row.filtered_chance;
        total += row.chance;
    }
    *end = i;
    return total;
}

// `total` and `end` must come from the same `prepare_kind_rows` call, with `total` above 0. For
// chances 10, 0, 5 a value of 12 goes to 2, 2, -3 and picks the third row; a row of chance 0 is
// never picked.
int draw_kind_row(int total, int end)
{
    int value = draw(total);
    for (int i = 0; i < end; ++i) {
        value -= kind_allocation[i].chance;
        if (value < 0) return i;
    }
    return end - 1;
}

void set_item_field(std::int16_t& value, int amount)
{
    value = static_cast<std::int16_t>(std::clamp(value + amount, -32768, 32767));
}

// Indexes the table without a check, so the caller must first have found the artifact through
// `artifact_of`.
void finish_artifact(item& object)
{
    artifact_def& artifact = artifact_defs[object.name1];
    // From now on both artifact searches skip it, so it is not generated twice.
    artifact.created = 1;
    copy_artifact_stats(object, artifact);
    // The artifact, not its base kind, decides.
    object.ident &= static_cast<std::uint8_t>(~(IDENT_BROKEN | IDENT_CURSED));
    if (artifact.cost <= 0) object.ident |= IDENT_BROKEN;
    if (artifact.flags3 & FLAG3_LIGHT_CURSE) object.ident |= IDENT_CURSED;
    raise_level_rating(artifact.cost > COSTLY_ARTIFACT ? COSTLY_ARTIFACT_RATING : ARTIFACT_RATING);
    special_level_flag = true;
    announce_created_item(object);
}

void finish_ego(item& object)
{
    const ego_item_def& ego = ego_item_defs[object.name2];
    if (ego.power_family != 0 && ego.power_family <= POWER_FAMILY_COUNT) {
        // The value is the member's place in its family, from 0 to the count less one.
        object.power_kind = ego.power_family;
        object.power_value =
            static_cast<std::uint8_t>(draw(power_families[ego.power_family].count));
    }
    if (ego.cost <= 0) object.ident |= IDENT_BROKEN;
    if (ego.flags3 & FLAG3_LIGHT_CURSE) object.ident |= IDENT_CURSED;
    // Must follow the two curse tests above, because they decide the sign. With `max_to_h` 5 a
    // sound item gains 1 to 5 and a cursed or broken one loses as much.
    const int sign = (object.ident & (IDENT_CURSED | IDENT_BROKEN)) ? -1 : 1;
    if (ego.max_to_h != 0) set_item_field(object.to_h, sign * (draw(ego.max_to_h) + 1));
    if (ego.max_to_d != 0) set_item_field(object.to_d, sign * (draw(ego.max_to_d) + 1));
    if (ego.max_to_a != 0) set_item_field(object.to_a, sign * (draw(ego.max_to_a) + 1));
    if (ego.max_pval != 0) set_item_field(object.pval, sign * (draw(ego.max_pval) + 1));
    raise_level_rating(ego.rating);
    announce_created_item(object);
}

bool ego_fits(const ego_item_def& ego, const item& object, bool cursed, bool great)
{
    // The match is exact both ways: a cursed roll accepts only egos with the light curse, any
    // other roll only those without it.
    if (((ego.flags3 & FLAG3_LIGHT_CURSE) != 0) != cursed) return false;
    // A great item refuses an ego only when it is both cheap and of level 0.
    if (great && ego.cost < GREAT_EGO_COST && ego.level == 0) return false;
    for (int i = 0; i < ego_kind_range_slots; ++i) {
        if (ego.kind_tval[i] == object.tval && object.sval >= ego.kind_min_sval[i] &&
            object.sval <= ego.kind_max_sval[i])
            return true;
    }
    return false;
}

int boost_drawing_level(int level)
{
    // One draw in 20 is boosted, and always upwards: level 10 becomes 11 at the least (1 + 1280 /
    // 128) and 1281 at the most.
    if (level > 0 && draw(20) == 0) level = 1 + level * 128 / (draw(128) + 1);
    return level;
}

}  // namespace

// `base_chance` is never altered, so any filter can replace another, and a null hook brings back
// the full table.
void apply_kind_filter()
{
    for (int i = 0; i < kind_allocation_count; ++i) {
        allocation_row& row = kind_allocation[i];
        bool accepted = kind_filter_hook == nullptr || kind_filter_hook(row.index);
        row.filtered_chance = accepted ? row.base_chance : 0;
    }
}

void set_kind_filter(bool (*hook)(int kind))
{
    kind_filter_hook = hook;
    apply_kind_filter();
}

// The kind's inscription replaces the item's own, but only when the kind is known to the player or
// the option is on.
void take_default_inscription(item& object)
{
    const object_def* kind = lookup_kind(object.kind);
    if (kind == nullptr || kind->inscription == 0) return;
    if (option_on(OPT_cheat_auto) || kind->aware)
        object.inscription = static_cast<std::int16_t>(kind->inscription);
}

void raise_level_rating(int amount)
{
    level_rating = static_cast<std::int16_t>(std::clamp(level_rating + amount, -32768, 32767));
}

int pick_kind(int level)
{
    if (kind_allocation == nullptr) return 0;
    level = boost_drawing_level(level);
    int end = 0;
    int total = prepare_kind_rows(level, &end);
    if (total <= 0) return 0;

    int chosen = draw_kind_row(total, end);
    // One roll serves both tests: 40 in 100 picks use one draw, 50 use two and 10 use three. The
    // deepest kind is kept, and on equal levels the later draw wins.
    int p = draw(100);
    if (p < 60) {
        int second = draw_kind_row(total, end);
        if (kind_allocation[second].level >= kind_allocation[chosen].level) chosen = second;
    }
    if (p < 10) {
        int third = draw_kind_row(total, end);
        if (kind_allocation[third].level >= kind_allocation[chosen].level) chosen = third;
    }
    return kind_allocation[chosen].index;
}

bool create_random_item(item& object, bool good, bool great)
{
    const int level = object_generation_depth + (good ? GOOD_LEVEL_BONUS : 0);
    const int special_chance = good ? 10 : 1000;
    bool special = false;
    int kind = 0;

    // A forced mushroom goes before all other choices, and fails outright when its option is off.
    if (forced_mushroom != 0) {
        if (!option_on(OPT_variant_mushrooms)) return false;
        if (forced_mushroom < 0) {
            bool (*previous)(int) = kind_filter_hook;
            set_kind_filter(kind_is_mushroom);
            kind = pick_kind(level);
            set_kind_filter(previous);
        } else {
            kind = find_kind(TV_FOOD, forced_mushroom - 1);
        }
    } else if (draw(special_chance) == 0 && try_special_artifact(object)) {
        special = true;
        kind = object.kind;
    } else if (good || drop_race != 0) {
        bool (*previous)(int) = kind_filter_hook;
        // A race drop takes the race's filter even for a good item; good kinds are then enforced
        // only for a race with the drop-good flag.
        set_kind_filter(drop_race != 0 ? kind_in_race_drop : kind_counts_as_good);
        kind = pick_kind(level);
        set_kind_filter(previous);
    } else {
        kind = pick_kind(level);
    }
    // Also catches the 0 that `pick_kind` returns when no row has any chance.
    if (lookup_kind(kind) == nullptr) return false;

    // A special artifact already stands on its kind; making it again would
    // forget which artifact it is.
    if (!special) init_item_from_kind(object, kind);
    take_default_inscription(object);

    // The race must be settled before the weight, which is scaled by that race's symbol.
    choose_part_race(object);
    scale_part_weight(object, object.race);

    // Passes the plain generation depth; the bonus for good items affects only the choice of kind.
    roll_item_magic(object, object_generation_depth, true, good, great);

    // Stacks come after the artifact roll, so an artifact stays single.
    if ((object.tval == TV_SPIKE || (object.tval >= TV_SHOT && object.tval <= TV_BOLT)) &&
        object.name1 == 0) {
        object.number = static_cast<std::uint8_t>(roll_dice(6, 7));
    }

    const object_def& def = object_defs[object.kind];
    // A sound kind of level 30 found at depth 20 raises the level's rating by 10.
    if (!(object.ident & (IDENT_CURSED | IDENT_BROKEN)) && def.level > player.depth) {
        raise_level_rating(def.level - player.depth);
        announce_created_item(object);
    }
    return true;
}

void roll_item_magic(item& object, int level, bool artifacts_allowed, bool good, bool great)
{
    // At level 30, `f1` is 40 and `f2` is 20: an ordinary item has power 1 or 2 in 40 of 100
    // cases, 2 in 8 of them, and a negative power in 24 of the rest. `f1` stops growing at level
    // 65.
    level = std::min(level, 127);
    const int f1 = std::min(level + 10, 75);
    const int f2 = std::min(f1 / 2, 20);

    int power = 0;
    if (good || draw(100) < f1) {
        power = 1;
        if (great || draw(100) < f2) power = 2;
    } else if (draw(100) < f1) {
        power = -1;
        if (draw(100) < f2) power = -2;
    }

    int tries = 0;
    if (power > 1) tries = 1;
    if (great) tries = 4;
    // An item that came in as a special artifact keeps its `name1`, so no further try may replace
    // it.
    if (!artifacts_allowed || object.name1 != 0) tries = 0;
    for (int i = 0; i < tries; ++i) {
        if (try_artifact(object)) break;
    }

    // Handles special and ordinary artifacts alike; returning here keeps ego and kind magic off
    // them.
    if (artifact_of(object.name1) != nullptr) {
        finish_artifact(object);
        return;
    }

    const bool ego_power = power == 2 || power == -2;
    const int tval = object.tval;
    if (tval >= TV_SHOT && tval <= TV_SWORD) {
        if (power != 0) add_weapon_magic(object, level, power);
        if (ego_power) pick_ego(object, power < 0, great);
    } else if (tval == TV_CLOAK_SLOT) {
        // This tval gets no plain bonuses, only an ego at power 2 or -2.
        if (ego_power) pick_ego(object, power < 0, great);
    } else if (tval >= TV_SOFT_ARMOUR && tval <= TV_DRAG_ARMOR) {
        if (power != 0) add_armour_magic(object, level, power);
        if (ego_power) pick_ego(object, power < 0, great);
    } else if (tval == TV_AMULET || tval == TV_RING) {
        // Half of the jewellery without power turns bad; the rest still goes through the call
        // below with power 0.
        if (power == 0 && draw(2) == 0) power = -1;
        add_jewellery_magic(object, level, power);
    } else if (tval == TV_STAFF) {
        const object_def* kind = lookup_kind(object.kind);
        // A worthless kind is always made bad, while any other kind of this tval never is.
        if (kind != nullptr && kind->cost <= 0) {
            power = -1;
        } else if (power < 0) {
            power = 0;
        }
        if (power != 0) add_weapon_magic(object, level, power);
        add_misc_magic(object);
    } else {
        add_misc_magic(object);
    }

    // An ego sets its own broken and cursed marks, so the kind's cost and curse below are not
    // consulted for it.
    if (lookup_ego(object.name2) != nullptr) {
        finish_ego(object);
        return;
    }
    const object_def* kind = lookup_kind(object.kind);
    if (kind == nullptr) return;
    if (kind->cost <= 0) object.ident |= IDENT_BROKEN;
    if (kind->flags3 & FLAG3_LIGHT_CURSE) object.ident |= IDENT_CURSED;
}

bool pick_ego(item& object, bool cursed, bool great)
{
    if (object.name1 != 0 || object.name2 != 0) return false;
    if (ego_allocation == nullptr || ego_item_defs == nullptr) return false;

    // A cursed ego may come from up to 126 levels below the player's depth.
    int level = cursed ? draw(127) + player.depth : boost_drawing_level(player.depth);

    // The first pass sums the chances and the second walks them; both must skip the same rows, or
    // the drawn value would land on the wrong ego.
    int total = 0;
    int end = 0;
    for (; end < ego_allocation_count; ++end) {
        const allocation_row& row = ego_allocation[end];
        if (row.level > level) break;
        const ego_item_def* ego = lookup_ego(row.index);
        if (ego != nullptr && ego_fits(*ego, object, cursed, great)) total += row.filtered_chance;
    }
    if (total <= 0) return false;

    int value = draw(total);
    for (int i = 0; i < end; ++i) {
        const allocation_row& row = ego_allocation[i];
        const ego_item_def* ego = lookup_ego(row.index);
        if (ego == nullptr || !ego_fits(*ego, object, cursed, great)) continue;
        value -= row.filtered_chance;
        if (value >= 0) continue;
        object.name2 = static_cast<std::uint8_t>(row.index);
        if (option_on(OPT_cheat_auto) && ego->inscription != 0)
            object.inscription = static_cast<std::int16_t>(ego->inscription);
        return true;
    }
    return false;
}

bool try_special_artifact(item& object)
{
    if (artifacts_refused()) return false;
    // Tried in index order, so an earlier artifact that passes its rolls shuts out the later ones.
    for (int a = 1; a < SPECIAL_ARTIFACTS_END; ++a) {
        const artifact_def* artifact = artifact_of(a);
        if (artifact == nullptr) break;
        if (artifact->name == 0 || artifact->created != 0) continue;
        if (!passes_artifact_depth(*artifact)) continue;
        if (draw(artifact->rarity) != 0) continue;
        const int kind = find_kind(artifact->tval, artifact->sval);
        if (kind == 0) continue;
        const int kind_level = object_defs[kind].level;
        // A base kind of level 40 at generation depth 30 passes one time in 50.
        if (object_generation_depth < kind_level &&
            draw(5 * (kind_level - object_generation_depth)) != 0)
            continue;
        // The kind goes first, since initialising the item afterwards would lose `name1`.
        init_item_from_kind(object, kind);
        object.name1 = static_cast<std::uint8_t>(a);
        return true;
    }
    return false;
}

bool try_artifact(item& object)
{
    // Only a single item can become an artifact; a pile is refused.
    if (artifacts_refused() || object.number != 1) return false;
    for (int a = SPECIAL_ARTIFACTS_END; artifact_of(a) != nullptr; ++a) {
        const artifact_def& artifact = artifact_defs[a];
        if (artifact.name == 0 || artifact.tval != object.tval || artifact.sval != object.sval ||
            artifact.created != 0)
            continue;
        if (!passes_artifact_depth(artifact)) continue;
        if (draw(artifact.rarity) != 0) continue;
        object.name1 = static_cast<std::uint8_t>(a);
        return true;
    }
    return false;
}

bool create_gold_item(item& object)
{
    const int level = std::max(object_generation_depth, 0);
    // At level 10 the draw of 0 to 11 gives a metal from 0 to 6; one time in 20 the next line adds
    // 1 to 11 more.
    int metal = (draw(level + 2) + 3) / 2 - 1;
    if (draw(20) == 0) metal += draw(level + 1) + 1;
    if (forced_coin_type != 0) metal = forced_coin_type;
    // Keeps boosted and forced metals alike within the gold kinds.
    metal = std::clamp(metal, 0, LAST_COIN_METAL);

    init_item_from_kind(object, FIRST_GOLD_KIND + metal);
    if (object.kind == 0) return false;
    const long long cost = std::max<std::int32_t>(object_defs[object.kind].cost, 0);
    const long long scaled = draw(static_cast<int>(std::min<long long>(cost, 0x7FFFFFFF))) + 1;
    const long long base = draw(8) + 1;
    // For a cost of 10 the amount runs from 19 (8 + 10 + 1) to 98 (80 + 10 + 8).
    object.pval = clamp_to_item_field(8 * scaled + cost + base);
    return true;
}

void announce_created_item(const item& object)
{
    if (!option_on(OPT_cheat_peek)) return;
    char name[ITEM_NAME_SIZE];
    build_item_name(name, sizeof name, object, true, 0);
    if (object.name1 != 0) {
        show_message_format("伝説のアイテム (%s)", name);
    } else if (object.name2 != 0) {
        show_message_format("名のあるアイテム (%s)", name);
    } else {
        show_message_format("アイテム (%s)", name);
    }
}

bool kind_is_mushroom(int kind)
{
    const object_def* def = lookup_kind(kind);
    return def != nullptr && def->tval == TV_FOOD && def->sval < MUSHROOM_SVALS;
}

// Used both as a kind filter and by `kind_in_race_drop`. Tvals without a case pass only as armour
// with no penalty to `to_a`, so shots and cloaks never count as good.
bool kind_counts_as_good(int kind)
{
    const object_def* def = lookup_kind(kind);
    if (def == nullptr) return false;
    const bool plain_or_better = def->to_h >= 0 && def->to_d >= 0;
    switch (def->tval) {
    case TV_ARROW:
    case TV_BOLT:
    case TV_RUNE_STONE:
        return true;
    case TV_BOW:
    case TV_BOW + 1:
    case TV_BOW + 2:
    case TV_BOW + 3:
    case TV_SWORD:
        return plain_or_better;
    case TV_STAFF:
        return def->level >= 50 && plain_or_better;
    case TV_AMULET:
        return def->sval == 8;
    case TV_RING:
        return def->sval == 31;
    case TV_SCROLL:
    case TV_POTION:
        return def->level >= 50;
    case TV_MAGIC_BOOK:
    case TV_MAGIC_BOOK + 1:
    case TV_SONG_BOOK:
        return def->sval >= 4;
    default:
        return def->tval >= TV_SOFT_ARMOUR && def->tval <= TV_DRAG_ARMOR && def->to_a >= 0;
    }
}
