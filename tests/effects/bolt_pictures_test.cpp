/*
 * Checks how a projection's step and effect type select a glyph from misc_glyph_table. Entries
 * from 48 form five rows of 16, one per step direction, and the effect's colour class is the
 * offset within the row. The first test fills the table with recognisable values and decodes the
 * result; the second checks the colour classes alone.
 */
#include "effects/bolt_pictures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "effects/effect_types.h"
#include "screens/pref_file.h"

namespace {

TEST(BoltPictures, StepDirectionAndEffectColourPickTheEntry)
{
    std::memset(&misc_glyph_table, 0, sizeof misc_glyph_table);
    // Colour and symbol both encode the entry, so a wrong pick shows in either half of the
    // picture.
    for (int entry = 48; entry < 128; entry++) {
        misc_glyph_table.colours[entry] = static_cast<std::uint8_t>(entry);
        misc_glyph_table.symbols[entry] = static_cast<std::uint8_t>(200 - entry);
    }
    struct step_case {
        int y1, x1, y2, x2, effect, entry;
    };
    const step_case cases[] = {
        {5, 5, 5, 5, EFFECT_FIRE, 48 + 4},           // blast grid
        {5, 5, 4, 5, EFFECT_ACID, 48 + 16 + 2},      // vertical
        {5, 5, 5, 4, EFFECT_CONFUSE, 48 + 32 + 15},  // horizontal
        {5, 5, 4, 6, EFFECT_TIME, 48 + 48 + 14},     // up and to the right
        {5, 5, 6, 6, EFFECT_NEXUS, 48 + 64 + 12},    // down and to the right
        {5, 5, 3, 6, EFFECT_ARROW, 48 + 1},          // a knight's step: any other
        {5, 5, 6, 4, EFFECT_SALT_WATER, 48 + 48 + 13},
        {5, 5, 4, 4, 104, 48 + 64 + 1},              // a type without its own colour
    };
    for (const step_case& c : cases) {
        // The colour goes in the high byte. Salt water stepping down and left uses entry 48 + 48 +
        // 13 = 109, so the picture is (109 << 8) | 91 = 27995.
        int picture = pick_bolt_picture(c.y1, c.x1, c.y2, c.x2, c.effect);
        EXPECT_EQ(picture, (c.entry << 8) | (200 - c.entry)) << c.y2 << "," << c.x2 << " " << c.effect;
    }
}

TEST(BoltPictures, ColourClassesOfTheEffectTypes)
{
    // Pairs of effect type and expected class. Classes 1 to 15 all occur, and some are shared,
    // such as 9 by steam and gravity.
    const int classes[][2] = {
        {EFFECT_WATER_WEAK, 2}, {EFFECT_BMUD, 3},   {EFFECT_LAVA, 4},     {EFFECT_POISON, 5},
        {EFFECT_ELEC, 6},       {EFFECT_SHARD, 7},  {EFFECT_SMOKE, 8},    {EFFECT_STEAM, 9},
        {EFFECT_VAPOUR, 10},    {EFFECT_SOUND, 11}, {EFFECT_NEXUS, 12},   {EFFECT_NETHER, 13},
        {EFFECT_TIME, 14},      {EFFECT_CONFUSE, 15}, {EFFECT_NONE, 1},   {EFFECT_GRAVITY, 9},
        {EFFECT_HOLY_ORB, 8},   {EFFECT_EXPLODE, 10}, {EFFECT_LITE_WEAK, 3}, {EFFECT_HURT, 1},
    };
    for (const auto& c : classes) EXPECT_EQ(map_effect_to_bolt_colour(c[0]), c[1]) << c[0];
}

}  // namespace
