#pragma once

// The debug editor of the character's stats, gold and experience ("e").

// The stat, gold and experience prompts; ESC ends, keeping what was stored.
void edit_character_values();
// The editor, then a redraw of everything.
void run_character_editor();
