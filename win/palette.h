#pragma once

// Colours and the settings that terminal request 10 brings into effect.
// The windows draw in true colour: the palette steps exist only for a
// paletted display, which this platform never reports.

// Builds and realises the palette on a paletted display; true otherwise.
bool create_tile_palette();
void free_tile_palette();

// Rebuilds the 256 colour references from colour_table (through the gamma
// ramp when a gamma is set); true when any changed.
bool rebuild_colour_references();

// Request 10: colours, sound, graphics mode and terminal sizes in line with
// the settings.
void apply_changed_settings();
