/*
 * Keeps the table of graphics modes and loads the tile pictures for the row that graphics_mode
 * selects. Loading reads the tile picture, applies the mask to it when the row names one, drops
 * the parts no longer needed and builds the palette last. A failure in any of these steps logs a
 * message, releases both images and returns false. The results live in the globals declared here,
 * which release_tile_graphics gives up again.
 */
#include "win/tiles.h"

#include <string>

#include "screens/pref_conditions.h"
#include "support/format.h"
#include "win/palette.h"

const graphics_mode_row graphics_modes[graphics_mode_count] = {
    {"なし(&N)", nullptr, nullptr, nullptr, 0},
    {"旧タイル(&O)", "old", "8X8.BMP", nullptr, 8},
    {"&Brennickさんのタイル", "new", "16X16.BMP", "mask.bmp", 16},
    {"&Tessalyさんのタイル", "tessaly", "32x32.bmp", "mask32.bmp", 32},
    {"Tessalyさんの&ISOタイル(実験的)", "tessalyiso", "54x54.bmp", "mask54.bmp", 54},
};

int graphics_mode = 2;
int tile_source_size = 0;
bool tile_mask_in_use = false;
dib_image tile_image;
dib_image tile_mask;

void release_tile_graphics()
{
    // Only the mask flag and the two images are reset; tile_source_size and graphics_name keep
    // their last values, so neither tells whether a set is loaded.
    tile_mask_in_use = false;
    free_dib_image(&tile_image);
    free_dib_image(&tile_mask);
}

bool load_tile_graphics()
{
    // Mode 0 has no tile file, so it returns false here without a message. The range check also
    // protects the table index below.
    if (graphics_mode < 1 || graphics_mode >= graphics_mode_count) return false;
    const graphics_mode_row& mode = graphics_modes[graphics_mode];
    graphics_name = mode.tile_set_name;
    tile_mask_in_use = mode.mask_file != nullptr;
    term_window* main_window = &term_windows[main_window_index];

    std::string tile_path = graphics_dir + "/" + mode.tile_file;
    if (!load_bmp_file(main_window, tile_path.c_str(), &tile_image)) {
        log_formatted("ビットマップ '%s' を読み込めません。", mode.tile_file);
        release_tile_graphics();
        return false;
    }
    tile_source_size = mode.tile_size;

    if (mode.mask_file) {
        std::string mask_path = graphics_dir + "/" + mode.mask_file;
        // A mask of another size than its tiles cannot be used either.
        if (!load_bmp_file(main_window, mask_path.c_str(), &tile_mask) ||
            !apply_tile_mask(&tile_image, tile_mask)) {
            log_formatted(graphics_mode == 2 ? "ビットマップ '%s' を読み込めません。"
                                             : "Cannot read bitmap file '%s'",
                          mask_path.c_str());
            release_tile_graphics();
            return false;
        }
        // Only the tiles' picture, now carrying the mask's alpha, is drawn
        // from; the decoded tiles and the mask's own picture would only take
        // memory.
        cairo_surface_destroy(tile_mask.bitmap);
        tile_mask.bitmap = nullptr;
    }
    g_object_unref(tile_image.pixels);
    tile_image.pixels = nullptr;

    if (!create_tile_palette()) {
        log_formatted("パレットを実現できません！");
        release_tile_graphics();
        return false;
    }
    return true;
}
