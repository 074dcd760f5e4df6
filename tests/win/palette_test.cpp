/*
 * Checks how the colour table becomes what the display uses: colour references, with or without a
 * gamma ramp, or palette indexes on a sixteen-colour display. The tables and display flags are
 * globals, so the fixture fills them with known values before each test. It also starts recording
 * warnings, which the palette test reads.
 */
#include "win/palette.h"

#include <gtest/gtest.h>

#include "screens/pref_file.h"
#include "support/colours.h"
#include "win/drawing_fixture.h"
#include "win/front_end.h"
#include "win/sound.h"
#include "win/tiles.h"

namespace {

class Colours : public testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) {
            // Entry 200 becomes 8, 200, 55, 100: a palette index from 0 to 15, then three
            // components that tell swapped channels apart.
            colour_table[i] = {static_cast<std::uint8_t>(i & 15), static_cast<std::uint8_t>(i),
                               static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i / 2)};
            colour_references[i] = {};
            palette_indexes[i] = 0;
        }
        gamma_setting = 0;
        sixteen_colour_display = paletted_display = false;
        graphics_mode = graphics_mode_active = 0;
        sound_wanted = sound_active = false;
        record_warnings();
    }
    // Tests set these two flags, and drawing in later tests could depend on them.
    void TearDown() override { sixteen_colour_display = paletted_display = false; }
};

}  // namespace

TEST_F(Colours, WithoutGammaTheReferencesAreTheColourTable)
{
    EXPECT_TRUE(rebuild_colour_references());
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) {
        EXPECT_EQ(colour_references[i].red, colour_table[i].red) << i;
        EXPECT_EQ(colour_references[i].green, colour_table[i].green) << i;
        EXPECT_EQ(colour_references[i].blue, colour_table[i].blue) << i;
    }
    // The result tells whether anything changed, so a second call with the same table returns
    // false.
    EXPECT_FALSE(rebuild_colour_references());
}

TEST_F(Colours, AGammaPutsEveryComponentThroughTheRamp)
{
    gamma_setting = 200;
    compute_gamma_ramp(gamma_setting);
    // Guards against a ramp that changes nothing, with which the checks below would pass without
    // any gamma applied.
    ASSERT_NE(gamma_ramp[100], 100);
    rebuild_colour_references();
    for (int i : {0, 1, 77, 255}) {
        EXPECT_EQ(colour_references[i].red, gamma_ramp[colour_table[i].red]) << i;
        EXPECT_EQ(colour_references[i].green, gamma_ramp[colour_table[i].green]) << i;
        EXPECT_EQ(colour_references[i].blue, gamma_ramp[colour_table[i].blue]) << i;
    }
}

TEST_F(Colours, ASixteenColourDisplayTakesThePaletteIndexes)
{
    sixteen_colour_display = true;
    apply_changed_settings();
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) EXPECT_EQ(palette_indexes[i], i & 15) << i;
    // Entry 7 has no zero component, so a 0 here shows that the references were left alone.
    EXPECT_EQ(colour_references[7].red, 0);
}

TEST_F(Colours, OnlyAPalettedDisplayIsToldToChange)
{
    EXPECT_TRUE(create_tile_palette());
    EXPECT_TRUE(recorded_warnings().empty());
    paletted_display = true;
    EXPECT_FALSE(create_tile_palette());
    ASSERT_EQ(recorded_warnings().size(), 1u);
    EXPECT_EQ(recorded_warnings()[0], "画面をHigh ColorもしくはTrue Colorに変更してください。");
}
