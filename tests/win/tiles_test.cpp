/*
 * Checks that loading a tile set keeps the picture, mask, source size and set name in step with
 * the chosen graphics mode. The tests set the globals graphics_mode and graphics_dir, call
 * load_tile_graphics directly or go through apply_changed_settings, and read the results from
 * other globals. Warnings are compared as whole strings, so a change of wording breaks these
 * tests. Because the state is global, the fixture releases the tiles before and after each test.
 */
#include "win/tiles.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "screens/pref_conditions.h"
#include "win/drawing_fixture.h"
#include "win/palette.h"

namespace fs = std::filesystem;

namespace {

class TileSets : public testing::Test {
protected:
    // The tests below change the mode, the name and the directory, so these get known values again
    // here. The directory is the built one, which holds the complete sets.
    void SetUp() override
    {
        record_warnings();
        release_tile_graphics();
        graphics_dir = std::string(TEST_BINARY_DIR) + "/lib/xtra/graf";
        graphics_mode = graphics_mode_active = 0;
        graphics_name = "old";
    }
    void TearDown() override { release_tile_graphics(); }
};

// A graphics directory with copies of the built files, leaving some out.
std::string partial_graf(const char* name, std::initializer_list<const char*> kept)
{
    std::string dir = fresh_test_directory(name);
    for (const char* file : kept)
        fs::copy_file(std::string(TEST_BINARY_DIR) + "/lib/xtra/graf/" + file, dir + "/" + file);
    return dir;
}

}  // namespace

TEST_F(TileSets, EachModeLoadsItsSetItsMaskAndNamesItsTileSet)
{
    struct {
        int mode;
        const char* name;
        int size;
        bool mask;
    } modes[] = {
        {1, "old", 8, false},
        {2, "new", 16, true},
        {3, "tessaly", 32, true},
        {4, "tessalyiso", 54, true},
    };
    for (const auto& m : modes) {
        graphics_mode = m.mode;
        ASSERT_TRUE(load_tile_graphics()) << m.mode;
        EXPECT_STREQ(graphics_name, m.name);
        EXPECT_EQ(tile_source_size, m.size);
        EXPECT_EQ(tile_mask_in_use, m.mask);
        EXPECT_EQ(tile_mask.pixels != nullptr, m.mask);
        EXPECT_NE(tile_image.bitmap, nullptr);
        // Releasing inside the loop keeps a later mode from passing on what the one before it left
        // behind.
        release_tile_graphics();
        EXPECT_EQ(tile_image.bitmap, nullptr);
        EXPECT_FALSE(tile_mask_in_use);
    }
    EXPECT_TRUE(recorded_warnings().empty());
}

TEST_F(TileSets, AMissingPictureWarnsWithItsNameAndAMissingMaskWithItsPath)
{
    // With these two files present, modes 2 and 3 get past the picture and fail on the mask, while
    // modes 1 and 4 fail on the picture itself.
    graphics_dir = partial_graf("tiles-partial", {"16X16.BMP", "32x32.bmp"});
    struct {
        int mode;
        std::string warning;
    } cases[] = {
        {1, "ビットマップ '8X8.BMP' を読み込めません。"},
        {2, "ビットマップ '" + graphics_dir + "/mask.bmp' を読み込めません。"},
        {3, "Cannot read bitmap file '" + graphics_dir + "/mask32.bmp'"},
        {4, "ビットマップ '54x54.bmp' を読み込めません。"},
    };
    for (const auto& c : cases) {
        record_warnings();
        graphics_mode = c.mode;
        EXPECT_FALSE(load_tile_graphics()) << c.mode;
        ASSERT_EQ(recorded_warnings().size(), 1u) << c.mode;
        EXPECT_EQ(recorded_warnings()[0], c.warning);
        // In modes 2 and 3 the picture had a file to load, so this also checks that a failed mask
        // leaves no picture behind.
        EXPECT_EQ(tile_image.bitmap, nullptr) << c.mode;
        EXPECT_FALSE(tile_mask_in_use) << c.mode;
    }
}

TEST_F(TileSets, SwitchingFromMode3ToMode1ReleasesTheMask)
{
    graphics_mode = 3;
    apply_changed_settings();
    ASSERT_EQ(graphics_mode_active, 3);
    ASSERT_TRUE(tile_mask_in_use);
    graphics_mode = 1;
    apply_changed_settings();
    EXPECT_EQ(graphics_mode_active, 1);
    EXPECT_FALSE(tile_mask_in_use);
    EXPECT_EQ(tile_mask.pixels, nullptr);
    EXPECT_EQ(tile_source_size, 8);
    EXPECT_STREQ(graphics_name, "old");
}

TEST_F(TileSets, AModeThatCannotLoadFallsBackToText)
{
    graphics_dir = fresh_test_directory("tiles-none");
    graphics_mode = 2;
    apply_changed_settings();
    EXPECT_EQ(graphics_mode, 0);
    EXPECT_EQ(graphics_mode_active, 0);
    ASSERT_EQ(recorded_warnings().size(), 2u);
    EXPECT_EQ(recorded_warnings()[1], "グラフィックスを初期化できません!");
}
