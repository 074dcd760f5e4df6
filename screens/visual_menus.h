#pragma once

#include <cstdint>

// The visuals menu ("%": glyphs of races, kinds, terrain and flavors, their
// dumps and editors) and the colour menu ("&": the colour table, its dump and
// editor).

// Where each editor stands, kept for the whole run so that the next visit
// starts where the last one ended.
enum visual_editor {
    VISUAL_EDITOR_RACES,
    VISUAL_EDITOR_KINDS,
    VISUAL_EDITOR_TERRAIN,
    VISUAL_EDITOR_FLAVORS,
    VISUAL_EDITOR_COLOURS,
    VISUAL_EDITOR_COUNT
};
extern int visual_edit_index[VISUAL_EDITOR_COUNT];

// The Japanese names of colours 0 to 15.
extern const char* const colour_names_japanese[16];

// The "%" command.
void show_visuals_menu();

// The "&" command.
void show_colours_menu();

// The glyph dumps of the visuals menu ("2" to "5"): every named record of the
// editor's table (every flavor) appended as preference lines to a file of the
// user directory; -1 when it cannot be opened.  Not for the colour editor.
int append_glyph_dump(visual_editor editor, const char* file_name);

// The colour dump of the colour menu; -1 when the file cannot be opened.
int append_colours_dump(const char* file_name);
