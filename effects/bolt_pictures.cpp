/*
 * Turns one step of a projection and its effect type into a picture from the extra-glyph table.
 * The step's direction picks a row of sixteen entries and the effect's colour class picks the
 * place in that row, so the two numbers simply add up to an index. Nothing is kept between calls.
 */
#include "effects/bolt_pictures.h"

#include "effects/effect_types.h"
#include "screens/pref_file.h"

namespace {

// The pictures use entries 48 to 127 of the extra-glyph table.
constexpr int BOLT_PICTURE_BASE = 48;

enum step_class : int {
    STEP_OTHER = 0,       // also the same grid
    STEP_VERTICAL = 16,   // same column
    STEP_HORIZONTAL = 32, // same row
    STEP_RISING = 48,     // row change is minus the column change
    STEP_FALLING = 64,    // row change equals the column change
};

int classify_step(int y1, int x1, int y2, int x2)
{
    if (y1 == y2 && x1 == x2) return STEP_OTHER;
    if (x1 == x2) return STEP_VERTICAL;
    if (y1 == y2) return STEP_HORIZONTAL;
    // From (5, 5) to (4, 6) the row change is -1 and x1 - x2 is -1, so the step rises; to (6, 6)
    // both changes are 1, so it falls. A step off these lines, such as two rows and one column,
    // ends as STEP_OTHER.
    if (y2 - y1 == x1 - x2) return STEP_RISING;
    if (y2 - y1 == x2 - x1) return STEP_FALLING;
    return STEP_OTHER;
}

}  // namespace

int map_effect_to_bolt_colour(int effect)
{
    switch (effect) {
    case EFFECT_WATER_WEAK:
    case EFFECT_ACID:
    case EFFECT_WATER:
        return 2;
    case EFFECT_LITE_WEAK:
    case EFFECT_LITE:
    case EFFECT_BMUD:
        return 3;
    case EFFECT_PLASMA:
    case EFFECT_METEOR:
    case EFFECT_FIRE:
    case EFFECT_LAVA:
        return 4;
    case EFFECT_POISON:
        return 5;
    case EFFECT_ELEC:
        return 6;
    case EFFECT_FORCE:
    case EFFECT_SHARD:
        return 7;
    case EFFECT_MANA:
    case EFFECT_HOLY_ORB:
    case EFFECT_DARK_WEAK:
    case EFFECT_DARK:
    case EFFECT_SMOKE:
        return 8;
    case EFFECT_GRAVITY:
    case EFFECT_INERTIA:
    case EFFECT_TERRIFY:
    case EFFECT_STEAM:
        return 9;
    case EFFECT_MISSILE:
    case EFFECT_CHAOS:
    case EFFECT_DISENCHANT:
    case EFFECT_EXPLODE:
    case EFFECT_BWATER:
    case EFFECT_VAPOUR:
        return 10;
    case EFFECT_SOUND:
        return 11;
    case EFFECT_NEXUS:
        return 12;
    case EFFECT_NETHER:
    case EFFECT_SALT_WATER:
        return 13;
    case EFFECT_TIME:
        return 14;
    case EFFECT_CONFUSE:
        return 15;
    default:
        return 1;
    }
}

int pick_bolt_picture(int y1, int x1, int y2, int x2, int effect)
{
    // Fire along a row gives 48 + 32 + 4 = 84. The largest sum is 48 + 64 + 15 = 127, so a colour
    // class above 15 would spill into the next row.
    int entry = BOLT_PICTURE_BASE + classify_step(y1, x1, y2, x2) + map_effect_to_bolt_colour(effect);
    return (misc_glyph_table.colours[entry] << 8) | misc_glyph_table.symbols[entry];
}
