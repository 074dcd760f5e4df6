/*
 * Brings the colour, sound, graphics and terminal size settings into effect when
 * apply_changed_settings runs. Each step compares the wanted state with the one in force and acts
 * on a difference, so repeated requests cost little. A sound or graphics setting that cannot be
 * met is logged and turned off.
 */
#include "win/palette.h"

#include "objects/flavors.h"
#include "screens/pref_file.h"
#include "support/colours.h"
#include "support/format.h"
#include "support/terminal.h"
#include "win/front_end.h"
#include "win/sound.h"
#include "win/tiles.h"

bool create_tile_palette()
{
    if (!paletted_display) return true;
    // The windows draw in true colour only; a display that needs a palette
    // is asked to change, and the tiles stay off.
    log_formatted("画面をHigh ColorもしくはTrue Colorに変更してください。");
    return false;
}

void free_tile_palette() {}

bool rebuild_colour_references()
{
    bool changed = false;
    for (int i = 0; i < COLOUR_TABLE_SIZE; ++i) {
        colour_reference c = {colour_table[i].red, colour_table[i].green, colour_table[i].blue};
        // The gamma is applied before the comparison below, so a change of gamma alone also counts
        // as a change.
        if (gamma_setting > 0) {
            c.red = gamma_ramp[c.red];
            c.green = gamma_ramp[c.green];
            c.blue = gamma_ramp[c.blue];
        }
        colour_reference& old = colour_references[i];
        if (old.red != c.red || old.green != c.green || old.blue != c.blue) {
            old = c;
            changed = true;
        }
    }
    return changed;
}

namespace {

void apply_sound_setting()
{
    if (sound_active == sound_wanted) return;
    if (sound_wanted && !ensure_sound_loaded()) {
        log_formatted("サウンドを初期化できません！");
        // Clearing the wish makes both flags false again, so the next request does not retry and
        // log the same failure.
        sound_wanted = false;
    }
    sound_active = sound_wanted;
}

void apply_graphics_setting()
{
    if (graphics_mode_active == graphics_mode) return;
    release_tile_graphics();
    if (graphics_mode != 0 && !load_tile_graphics()) {
        log_formatted("グラフィックスを初期化できません!");
        // Mode 0 needs no tiles, so the failed mode is not tried again at each request.
        graphics_mode = 0;
    }
    graphics_mode_active = graphics_mode;
    restore_default_glyphs();
}

void apply_terminal_sizes()
{
    // resize_terminal and redraw_terminal take no terminal and work on the active one, so each is
    // activated in turn and the caller's is put back.
    terminal_record* was_active = active_terminal;
    for (int i = 0; i < terminal_window_count; ++i) {
        term_window& window = term_windows[i];
        terminal_record* terminal = terminal_windows[i];
        if (!terminal) continue;
        if (window.columns == terminal->width && window.rows == terminal->height) continue;
        activate_terminal(terminal);
        resize_terminal(window.columns, window.rows);
        redraw_terminal();
    }
    activate_terminal(was_active);
}

}  // namespace

void apply_changed_settings()
{
    if (sixteen_colour_display) {
        for (int i = 0; i < COLOUR_TABLE_SIZE; ++i)
            palette_indexes[i] = colour_table[i].palette_index;
    } else if (rebuild_colour_references()) {
        create_tile_palette();
    }
    apply_sound_setting();
    apply_graphics_setting();
    apply_terminal_sizes();
}
