/*
 * Checks the BMP loader and the tile mask code by loading files and reading back single pixels.
 * The inputs come from two places: the graphics in the build tree, and small files that each test
 * writes into a directory of its own. Images start zeroed, are filled by load_bmp_file, read
 * through pixel_word and released with free_dib_image. Loads that must succeed use ASSERT, since
 * the pixel reads after them need a real surface.
 */
#include "win/bitmaps.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "win/drawing_fixture.h"

namespace {

std::string built_graf(const char* name)
{
    return std::string(TEST_BINARY_DIR) + "/lib/xtra/graf/" + name;
}

// The split is at a fixed column, not at half the width: a 4-pixel row gives two black and two
// white pixels, a 2-pixel row is black throughout.
pixel half_black_half_white(int x, int)
{
    return x < 2 ? pixel{0, 0, 0} : pixel{255, 255, 255};
}

// In hexadecimal the channels are FA, 78 and 0A, so a loaded pixel is expected to read 0xFFFA780A.
pixel solid_orange(int, int)
{
    return {250, 120, 10};
}

std::uint32_t pixel_word(const dib_image& image, int x, int y)
{
    // Cairo wants a flush before its pixel memory is read directly, or pending drawing could be
    // missed.
    cairo_surface_flush(image.bitmap);
    // The stride is in bytes, so the row is found with a byte pointer and only then viewed as
    // 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(image.bitmap) +
                               y * cairo_image_surface_get_stride(image.bitmap);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace

TEST(TileSetFiles, EveryGeneratedSetLoadsWithWholeTilesAndAMaskOfItsSize)
{
    struct {
        const char* tiles;
        const char* mask;
        int size;
    } sets[] = {
        {"8X8.BMP", nullptr, 8},
        {"16X16.BMP", "mask.bmp", 16},
        {"32x32.bmp", "mask32.bmp", 32},
        {"54x54.bmp", "mask54.bmp", 54},
    };
    for (const auto& set : sets) {
        // Both start zeroed because the 8-pixel set loads no mask, yet the mask is passed to
        // free_dib_image all the same.
        dib_image tiles{}, mask{};
        ASSERT_TRUE(load_bmp_file(nullptr, built_graf(set.tiles).c_str(), &tiles)) << set.tiles;
        EXPECT_EQ(tiles.width % set.size, 0) << set.tiles;
        EXPECT_EQ(tiles.height % set.size, 0) << set.tiles;
        // At least 32 tiles across and 6 down: for the 16-pixel set that means 512 x 96 pixels or
        // more.
        EXPECT_GE(tiles.width / set.size, 32) << set.tiles;
        EXPECT_GE(tiles.height / set.size, 6) << set.tiles;
        // The top-left tile clears a cell: black all over.
        EXPECT_EQ(pixel_word(tiles, 0, 0) & 0xFFFFFF, 0u) << set.tiles;
        // The opposite corner of the same tile. The mask 0xFFFFFF drops the top byte, so only the
        // colour is compared.
        EXPECT_EQ(pixel_word(tiles, set.size - 1, set.size - 1) & 0xFFFFFF, 0u) << set.tiles;
        if (set.mask) {
            ASSERT_TRUE(load_bmp_file(nullptr, built_graf(set.mask).c_str(), &mask)) << set.mask;
            EXPECT_EQ(mask.width, tiles.width) << set.mask;
            EXPECT_EQ(mask.height, tiles.height) << set.mask;
            EXPECT_TRUE(apply_tile_mask(&tiles, mask)) << set.mask;
        }
        free_dib_image(&tiles);
        free_dib_image(&mask);
    }
}

TEST(BitmapFiles, BrokenOrForeignFilesAreRefusedAndLeaveNothingBehind)
{
    std::string dir = fresh_test_directory("bitmap-files");
    ASSERT_TRUE(write_test_bmp(dir + "/good.bmp", 4, 3, solid_orange));
    // The header promises far more pixels than the file holds.
    {
        std::ifstream in(dir + "/good.bmp", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string lying = bytes;
        // Bytes 18 and 22 begin the little-endian width and height. Setting the two low bytes of
        // each to 0x7F claims 32639 x 32639 pixels, while the file holds 4 x 3.
        lying[18] = lying[19] = lying[22] = lying[23] = '\x7F';
        std::ofstream(dir + "/lying.bmp", std::ios::binary) << lying;
        // Thirty bytes end inside the 40-byte info header, which starts at byte 14.
        std::ofstream(dir + "/cut.bmp", std::ios::binary) << bytes.substr(0, 30);
        // Only the two signature bytes change; the length and all other fields stay valid, so the
        // signature alone must cause the refusal.
        std::ofstream(dir + "/magic.bmp", std::ios::binary) << "XY" + bytes.substr(2);
    }
    // A PNG under a BMP name is not a BMP file.
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
        cairo_surface_write_to_png(s, (dir + "/picture.bmp").c_str());
        cairo_surface_destroy(s);
    }
    for (const char* name : {"missing.bmp", "lying.bmp", "cut.bmp", "magic.bmp", "picture.bmp"}) {
        // A new zeroed image for each name, so a field set by one failed load cannot hide or cause
        // a failure in the next.
        dib_image image{};
        EXPECT_FALSE(load_bmp_file(nullptr, (dir + "/" + name).c_str(), &image)) << name;
        EXPECT_EQ(image.pixels, nullptr) << name;
        EXPECT_EQ(image.bitmap, nullptr) << name;
        EXPECT_EQ(image.width, 0) << name;
    }
    dib_image image{};
    ASSERT_TRUE(load_bmp_file(nullptr, (dir + "/good.bmp").c_str(), &image));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    // The last pixel of the last row, which is right only if row order and row padding were
    // handled.
    EXPECT_EQ(pixel_word(image, 3, 2), 0xFFFA780Au);
    free_dib_image(&image);
    EXPECT_EQ(image.bitmap, nullptr);
}

TEST(BitmapFiles, AnOs2CoreHeaderIsReadLikeAnInfoHeader)
{
    std::string dir = fresh_test_directory("bitmap-core-header");
    // 2 x 2 pixels, 24 bits, 12-byte header: rows bottom-up, padded to 4.
    // clang-format off
    const unsigned char file[] = {
        'B', 'M', 38, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0,
        12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0,
        255, 0, 0, 0, 255, 0, 0, 0,     // bottom row: blue, green
        0, 0, 255, 255, 255, 255, 0, 0, // top row: red, white
    };
    // clang-format on
    std::ofstream(dir + "/core.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(file), sizeof file);
    dib_image image{};
    ASSERT_TRUE(load_bmp_file(nullptr, (dir + "/core.bmp").c_str(), &image));
    // The second row in the file is the top one. Its first three bytes 0, 0, 255 are blue, green,
    // red, so the pixel at (0, 0) is red.
    EXPECT_EQ(pixel_word(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel_word(image, 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel_word(image, 0, 1), 0xFF0000FFu);
    EXPECT_EQ(pixel_word(image, 1, 1), 0xFF00FF00u);
    free_dib_image(&image);
}

TEST(TileMasks, BlackKeepsTheTileWhiteLetsThroughAndSizesMustAgree)
{
    std::string dir = fresh_test_directory("tile-masks");
    ASSERT_TRUE(write_test_bmp(dir + "/tiles.bmp", 4, 1, solid_orange));
    ASSERT_TRUE(write_test_bmp(dir + "/mask.bmp", 4, 1, half_black_half_white));
    ASSERT_TRUE(write_test_bmp(dir + "/small.bmp", 2, 1, half_black_half_white));
    dib_image tiles{}, mask{}, small{};
    ASSERT_TRUE(load_bmp_file(nullptr, (dir + "/tiles.bmp").c_str(), &tiles));
    ASSERT_TRUE(load_bmp_file(nullptr, (dir + "/mask.bmp").c_str(), &mask));
    ASSERT_TRUE(load_bmp_file(nullptr, (dir + "/small.bmp").c_str(), &small));
    // The small mask is one row high like the tiles but only 2 pixels wide, so the width alone
    // must make it fail. The checks below then use the same tiles, which also shows that the
    // refusal did not spoil them.
    EXPECT_FALSE(apply_tile_mask(&tiles, small));
    ASSERT_TRUE(apply_tile_mask(&tiles, mask));
    EXPECT_EQ(pixel_word(tiles, 0, 0), 0xFFFA780Au);
    // Under white the whole word becomes zero, top byte included, not opaque black, which would be
    // 0xFF000000.
    EXPECT_EQ(pixel_word(tiles, 3, 0), 0x00000000u);
    free_dib_image(&tiles);
    free_dib_image(&mask);
    free_dib_image(&small);
}
