/*
 * Rolls the random bonuses of a newly made item and writes them into its fields. A caller picks
 * the function for the item's class; weapons, armour and jewellery take a level, which raises the
 * expected bonus, and a power whose sign usually chooses between adding and reversing. Many
 * amounts come from roll_magic_bonus, often through small_plus_bonus, and are clamped by field
 * before being stored. The order and number of draws decide what later rolls see.
 */
#include "objects/item_magic.h"

#include <algorithm>

#include "data/object_defs.h"
#include "data/record_lookup.h"
#include "data/world_defs.h"
#include "objects/object_generation.h"
#include "objects/object_value.h"
#include "support/random.h"

namespace {

constexpr int TV_EGG = 9;
constexpr int TV_SHOT = 16;
constexpr int TV_BOLT = 18;
constexpr int TV_DIGGING = 20;
constexpr int TV_HAFTED = 21;
constexpr int TV_SWORD = 23;
constexpr int TV_DRAG_ARMOR = 38;
constexpr int TV_LIGHT = 39;
constexpr int TV_AMULET = 40;
constexpr int TV_RING = 45;
constexpr int TV_STAFF = 55;
constexpr int TV_WAND = 65;

constexpr int MOST_DICE = 9;
constexpr int DRAGON_ARMOUR_RATING = 30;
constexpr int FINE_JEWEL_RATING = 25;

int draw(int n)
{
    return static_cast<int>(random_below(static_cast<std::uint32_t>(n)));
}

// random_below (5) + roll_magic_bonus (maximum, level) + 1, drawn in that
// order.
int small_plus_bonus(int maximum, int level)
{
    // Drawn into a variable because C++ leaves the evaluation order of the operands of + open, and
    // the draws must keep their order. A maximum of 5 gives 1 to 10.
    int base = draw(5);
    return base + roll_magic_bonus(maximum, level) + 1;
}

std::int16_t field(long long value)
{
    // Saturates at the 16-bit limits rather than wrapping, so a large bonus cannot turn into a
    // penalty.
    return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
}

void make_broken_and_cursed(item& object)
{
    object.ident |= IDENT_BROKEN | IDENT_CURSED;
}

// A value that an awful item gets reversed, making the item broken and
// cursed.
std::int16_t negated_for(item& object, int power, int value)
{
    if (power < 0) {
        make_broken_and_cursed(object);
        return field(-value);
    }
    return field(value);
}

// Grows a die count or side count by one while the draws allow, up to nine;
// nothing for a weapon without dice.
void grow_dice(const item& object, std::uint8_t& value, int one_in)
{
    // The tests before draw matter: at nine, or without dice, no random number is used up. A
    // failed draw ends the growth.
    while (object.damage_dice * object.damage_sides != 0 && value < MOST_DICE &&
           draw(one_in) == 0) {
        ++value;
    }
}

void add_amulet_magic(item& object, int level, int power)
{
    switch (object.sval) {
    case 0: {
        make_broken_and_cursed(object);
        object.pval = field(-small_plus_bonus(5, level));
        object.to_a = field(-small_plus_bonus(5, level));
        break;
    }
    case 5:
        object.pval = negated_for(object, power, small_plus_bonus(5, level));
        break;
    case 6:
    case 7:
    case 21:
        object.pval = negated_for(object, power, roll_magic_bonus(5, level) + 1);
        break;
    case 8:
        // The power is ignored, so even an awful roll gives two bonuses of 1 to 10, and the item
        // is announced.
        object.pval = field(small_plus_bonus(5, level));
        object.to_a = field(small_plus_bonus(5, level));
        raise_level_rating(FINE_JEWEL_RATING);
        announce_created_item(object);
        break;
    default:
        break;
    }
}

void add_ring_magic(item& object, int level, int power)
{
    switch (object.sval) {
    case 0: {
        make_broken_and_cursed(object);
        object.to_a = field(-(roll_magic_bonus(10, level) + 5));
        object.pval = field(-(roll_magic_bonus(5, level) + 1));
        break;
    }
    case 2:
    case 3:
        make_broken_and_cursed(object);
        object.pval = field(-(roll_magic_bonus(5, level) + 1));
        break;
    case 16: {
        int base = draw(5);
        object.to_a = negated_for(object, power, base + roll_magic_bonus(10, level) + 6);
        break;
    }
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
        object.pval = negated_for(object, power, roll_magic_bonus(5, level) + 1);
        break;
    case 28:
    case 29: {
        int base = draw(5);
        std::int16_t value = negated_for(object, power, base + roll_magic_bonus(10, level) + 6);
        (object.sval == 28 ? object.to_h : object.to_d) = value;
        break;
    }
    case 30: {
        // Two independent rolls of 1 to 15, to-damage first; base is drawn again so the two do not
        // move together.
        int base = draw(5);
        object.to_d = negated_for(object, power, base + roll_magic_bonus(10, level) + 1);
        base = draw(5);
        object.to_h = negated_for(object, power, base + roll_magic_bonus(10, level) + 1);
        break;
    }
    case 31: {
        // Starts at 1 to 10 and gains one more for as long as even-odds draws succeed, with no
        // limit but the one in field. A negative power reverses the total and skips the
        // announcement.
        int speed = small_plus_bonus(5, level);
        while (draw(100) < 50) ++speed;
        object.pval = negated_for(object, power, speed);
        if (power >= 0) {
            raise_level_rating(FINE_JEWEL_RATING);
            announce_created_item(object);
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace

int roll_magic_bonus(int maximum, int level)
{
    level = std::clamp(level, 0, 127);
    // The fractions lost to integer division become chances. Maximum 10 at level 50 gives 500:
    // mean 3, raised to 4 in 116 of 128 cases; the deviation is 2, raised to 3 half the time. The
    // normal draw can stray outside the range, hence the final clamp.
    int mean = maximum * level / 128;
    if (draw(128) < maximum * level % 128) ++mean;
    int deviation = maximum / 4;
    if (draw(4) < maximum % 4) ++deviation;
    int value = random_normal(mean, deviation);
    return std::clamp(value, 0, maximum);
}

void add_weapon_magic(item& object, int level, int power)
{
    // These four rolls are made before power is looked at, so an ordinary item uses as many random
    // numbers for them as a great one.
    int to_hit = small_plus_bonus(5, level);
    int to_dam = small_plus_bonus(5, level);
    int extra_hit = roll_magic_bonus(10, level);
    int extra_dam = roll_magic_bonus(10, level);

    if (power > 0) {
        object.to_h = field(object.to_h + to_hit);
        object.to_d = field(object.to_d + to_dam);
        if (power > 1) {
            object.to_h = field(object.to_h + extra_hit);
            object.to_d = field(object.to_d + extra_dam);
        }
    } else if (power < 0) {
        object.to_h = field(object.to_h - to_hit);
        object.to_d = field(object.to_d - to_dam);
        if (power < -1) {
            object.to_h = field(object.to_h - extra_hit);
            object.to_d = field(object.to_d - extra_dam);
        }
        // Judged on the sum of the final values: +4 and +0 reduced by 2 and 1 leave +2 and -1,
        // which is not cursed.
        if (object.to_h + object.to_d < 0) object.ident |= IDENT_CURSED;
    }

    if (object.tval >= TV_SHOT && object.tval <= TV_BOLT) {
        if (power > 1) grow_dice(object, object.damage_sides, 25);
    } else if (object.tval == TV_DIGGING) {
        // An awful digger loses its own pval for a fresh -6 to -10, while a merely bad one has its
        // existing pval negated.
        if (power < -1) {
            object.pval = field(-(draw(5) + 6));
        } else if (power < 0) {
            object.pval = field(-object.pval);
        }
    } else if ((object.tval >= TV_HAFTED && object.tval <= TV_SWORD) || object.tval == TV_STAFF) {
        if (power > 1) {
            grow_dice(object, object.damage_dice, 15);
            grow_dice(object, object.damage_sides, 15);
        }
    }
}

void add_armour_magic(item& object, int level, int power)
{
    int base = small_plus_bonus(5, level);
    int extra = roll_magic_bonus(10, level);
    if (power > 0) {
        object.to_a = field(object.to_a + base + (power > 1 ? extra : 0));
    } else if (power < 0) {
        object.to_a = field(object.to_a - base - (power < -1 ? extra : 0));
        if (object.to_a < 0) object.ident |= IDENT_CURSED;
    }
    if (object.tval == TV_DRAG_ARMOR) {
        raise_level_rating(DRAGON_ARMOUR_RATING);
        announce_created_item(object);
    }
}

void add_jewellery_magic(item& object, int level, int power)
{
    if (object.tval == TV_AMULET) {
        add_amulet_magic(object, level, power);
    } else if (object.tval == TV_RING) {
        add_ring_magic(object, level, power);
    }
}

void add_misc_magic(item& object)
{
    switch (object.tval) {
    case TV_EGG:
        if (object.race != 0) {
            // Multiplied in long long ahead of the narrowing: a roll of 7 with a wgt of 20 gives
            // 1400.
            long long dice = roll_dice(2, 6);
            object.timeout = clamp_to_item_field(dice * object.wgt * 10);
        }
        break;
    case TV_LIGHT:
        // On entry pval is the most that can be rolled, so a second call would roll within the
        // first result. The test for above 0 keeps draw from getting an empty range.
        if (object.sval <= 1 && object.pval > 0) object.pval = field(draw(object.pval) + 1);
        break;
    case TV_STAFF:
    case TV_WAND:
        roll_charges(object);
        break;
    default:
        break;
    }
}

void roll_charges(item& object)
{
    const object_def* kind = lookup_kind(object.kind);
    // An unknown kind counts as level 0 and gets the largest range, 9 to 23; the ranges shrink
    // with level, down to 2 or 3 from 70 up.
    int level = kind != nullptr ? kind->level : 0;
    int charges;
    if (level < 2) {
        charges = 9 + draw(15);
    } else if (level < 4) {
        charges = 7 + draw(10);
    } else if (level < 40) {
        charges = 7 + draw(8);
    } else if (level < 50) {
        charges = 3 + draw(6);
    } else if (level < 60) {
        charges = 3 + draw(4);
    } else if (level < 70) {
        charges = 2 + draw(3);
    } else {
        charges = 2 + draw(2);
    }
    object.pval = field(charges);
}
